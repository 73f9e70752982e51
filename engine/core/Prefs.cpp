/*
 * Loads, edits and saves a map of typed preferences kept as JSON, and forwards the static Prefs
 * calls to the current engine's store or to a memory-only one. Setters change only the map and
 * raise _dirty; Save is what reaches the disk. _onDisk and _identity carry what is known about the
 * main file from Load to Save, which uses them to decide whether that file may replace the .bak
 * copy. Call Load before the first setter, as a successful read replaces the whole map.
 */
#include "engine/core/Prefs.h"

#include <sys/stat.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
fs::path Sibling(const fs::path& f, const char* suffix) { return fs::path(f.string() + suffix); }
}  // namespace

PreferenceStore::PreferenceStore(fs::path file, bool fsync) : _file(std::move(file)), _fsync(fsync) {}

PreferenceStore::~PreferenceStore() {
  // A failed save is only logged here, since a destructor has no caller to return the result to.
  if (_dirty) Save();
}

// Values are collected in a local map and moved out only at the end, so a bad entry halfway leaves
// out untouched. The three sections share that one map: a key present in both ints and strings
// ends up as the string, because strings are read last.
bool ParsePreferenceText(std::string_view text, PreferenceStore::Values& out) {
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("ints") || !j.contains("floats") || !j.contains("strings")) {
    return false;
  }
  const auto& ints = j["ints"];
  const auto& floats = j["floats"];
  const auto& strings = j["strings"];
  if (!ints.is_object() || !floats.is_object() || !strings.is_object()) return false;
  PreferenceStore::Values values;
  for (auto& [k, v] : ints.items()) {
    // One entry of the wrong type rejects the whole text; 3.0 under ints counts as a float and
    // does so too.
    if (!v.is_number_integer()) return false;
    values[k] = v.get<long long>();
  }
  for (auto& [k, v] : floats.items()) {
    if (v.is_null()) {
      Log::Error("preference ", k, " held no number; dropped");  // written by an older build
      continue;
    }
    if (!v.is_number()) return false;
    values[k] = v.get<double>();
  }
  for (auto& [k, v] : strings.items()) {
    if (!v.is_string()) return false;
    values[k] = v.get<std::string>();
  }
  out = std::move(values);
  return true;
}

std::string PreferenceStore::Serialize() const {
  nlohmann::json j;
  // The sections are created even when empty, because the parser refuses text that lacks one of
  // them.
  j["ints"] = nlohmann::json::object();
  j["floats"] = nlohmann::json::object();
  j["strings"] = nlohmann::json::object();
  for (auto& [k, v] : _values) {
    if (auto* i = std::get_if<long long>(&v)) j["ints"][k] = *i;
    else if (auto* f = std::get_if<double>(&v)) j["floats"][k] = *f;
    else j["strings"][k] = std::get<std::string>(v);
  }
  return j.dump(1);
}

namespace {
bool StatIdentity(const fs::path& f, unsigned long long& inode, unsigned long long& size, long long& mtimeNs) {
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link fails the regular-file test instead of
  // reporting its target.
  if (::lstat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  inode = st.st_ino;
  size = static_cast<unsigned long long>(st.st_size);
  mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}
}  // namespace

void PreferenceStore::NoteOnDisk() {
  // Cleared first, so a failed stat leaves zeros rather than the identity of an earlier file.
  _identity = {};
  StatIdentity(_file, _identity.inode, _identity.size, _identity.mtimeNs);
}

bool PreferenceStore::UnchangedOnDisk() const {
  Identity now;
  return StatIdentity(_file, now.inode, now.size, now.mtimeNs) && now == _identity;
}

void PreferenceStore::KeepDamagedCopy() {
  if (_readOnly) return;
  std::string err;
  if (!KeepLinkedCopy(_file, Sibling(_file, ".damaged"), &err)) {
    Log::Error("could not keep the damaged preferences for a look: ", err);
  }
}

bool PreferenceStore::Load() {
  _recovered = false;
  _onDisk = OnDisk::Unknown;
  if (_file.empty()) return false;
  const fs::path backup = Sibling(_file, ".bak");
  std::error_code ec;
  std::string why;
  // A link planted at either name is never followed: what it points at is not ours.
  if (auto text = ReadWholeFile(_file, kPrefsFileLimit, &why, FileLinks::Refuse)) {
    if (ParsePreferenceText(*text, _values)) {
      _onDisk = OnDisk::Good;
      NoteOnDisk();
      _dirty = false;
      return true;
    }
    why = "damaged";
  }
  // A missing file is not damage: it raises no error, yet the backup is still tried below.
  if (fs::symlink_status(_file, ec).type() != fs::file_type::not_found) {
    // There but unreadable as preferences: torn, garbage, too big, not a file.
    Log::Error("preferences file ", _file.string(), " is ", why, "; restoring the last good copy");
    _onDisk = OnDisk::Bad;
    if (!fs::is_symlink(_file, ec)) KeepDamagedCopy();
    _recovered = true;
  } else {
    _onDisk = OnDisk::Good;  // nothing there to protect
  }
  if (auto text = ReadWholeFile(backup, kPrefsFileLimit, nullptr, FileLinks::Refuse)) {
    if (ParsePreferenceText(*text, _values)) {
      // Put the good copy back in place at the next save.
      _dirty = true;
      return true;
    }
    Log::Error("last good copy of the preferences ", backup.string(), " is damaged too; starting empty");
  }
  _values.clear();
  _dirty = _recovered;  // write a sound file over the damaged one
  return false;
}

bool PreferenceStore::Save() {
  if (!_dirty) return true;
  if (_file.empty()) {
    _dirty = false;
    return true;
  }
  if (_readOnly) {
    if (!_saidReadOnly) Log::Warning("the data folder is read-only: nothing will be saved this run");
    _saidReadOnly = true;
    _dirty = false;
    return true;
  }
  std::error_code ec;
  const bool present = fs::symlink_status(_file, ec).type() != fs::file_type::not_found;
  // The probe runs unless the file is already known to be bad, or is known good with the same
  // inode, size and time. For example, a first Load that found no file sets Good with a zero
  // identity; if a file has appeared since, it does not match and is parsed here.
  if (present && (_onDisk != OnDisk::Good || !UnchangedOnDisk()) && _onDisk != OnDisk::Bad) {
    // Never loaded, or changed behind our back: look once before it becomes the backup.
    Values probe;
    auto current = ReadWholeFile(_file, kPrefsFileLimit, nullptr, FileLinks::Refuse);
    _onDisk = current && ParsePreferenceText(*current, probe) ? OnDisk::Good : OnDisk::Bad;
  }
  // The current file, known good, becomes the last good copy: a second name
  // for it, so prefs.json itself is in place at every instant of the save.
  if (present && _onDisk == OnDisk::Good) {
    // A bad file skips this step, so the .bak copy that Load fell back on is not replaced by it.
    std::string err;
    if (!KeepLinkedCopy(_file, Sibling(_file, ".bak"), &err)) {
      Log::Warning("could not keep the last good preferences: ", err);
    }
  }
  std::string err;
  // _dirty stays set on failure, so the next Save tries again.
  if (!AtomicWriteFile(_file, Serialize(), &err, _fsync)) {
    Log::Error("cannot save preferences to ", _file.string(), ": ", err);
    return false;
  }
  _onDisk = OnDisk::Good;
  NoteOnDisk();
  _dirty = false;
  return true;
}

// A key holding another type yields the default. Nothing is converted, so GetInt on a value stored
// by SetFloat returns def.
int PreferenceStore::GetInt(std::string_view key, int def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  if (auto* i = std::get_if<long long>(&it->second)) return static_cast<int>(*i);
  return def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  if (auto* f = std::get_if<double>(&it->second)) return static_cast<float>(*f);
  return def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}

// Replaces whatever type the key held, and marks the store dirty even when the value is the same.
void PreferenceStore::SetInt(std::string_view key, int v) {
  _values[std::string(key)] = static_cast<long long>(v);
  _dirty = true;
}

void PreferenceStore::SetFloat(std::string_view key, float v) {
  if (!std::isfinite(v)) {
    // JSON has no NaN or infinity: storing one would make the whole file unreadable.
    Log::Error("preference ", key, ": ignoring a value that is not a finite number");
    return;
  }
  _values[std::string(key)] = static_cast<double>(v);
  _dirty = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view v) {
  _values[std::string(key)] = std::string(v);
  _dirty = true;
}

bool PreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  // Nothing changed, so no write is caused.
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
}

void PreferenceStore::DeleteAll() {
  if (_values.empty()) return;
  _values.clear();
  _dirty = true;
}

// Writes one flat object without the per-type sections of the saved file, so this is not the
// format ParsePreferenceText expects.
void PreferenceStore::ToJson(nlohmann::json& out) const {
  out = nlohmann::json::object();
  for (auto& [k, v] : _values) {
    std::visit([&](auto& x) { out[k] = x; }, v);
  }
}

// Facade on the current engine's store.
namespace {
PreferenceStore& P() {
  // Built with an empty path, so its Save writes nothing and just clears the dirty flag.
  static PreferenceStore memoryOnly;
  Engine* e = Engine::Current();
  return e ? e->prefs() : memoryOnly;
}
}  // namespace

int Prefs::GetInt(std::string_view k, int d) { return P().GetInt(k, d); }
float Prefs::GetFloat(std::string_view k, float d) { return P().GetFloat(k, d); }
std::string Prefs::GetString(std::string_view k, std::string_view d) { return P().GetString(k, d); }
void Prefs::SetInt(std::string_view k, int v) { P().SetInt(k, v); }
void Prefs::SetFloat(std::string_view k, float v) { P().SetFloat(k, v); }
void Prefs::SetString(std::string_view k, std::string_view v) { P().SetString(k, v); }
bool Prefs::HasKey(std::string_view k) { return P().HasKey(k); }
void Prefs::DeleteKey(std::string_view k) { P().DeleteKey(k); }
void Prefs::DeleteAll() { P().DeleteAll(); }
void Prefs::Save() { P().Save(); }

}  // namespace engine
