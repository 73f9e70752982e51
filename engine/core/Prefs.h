#pragma once
// Key-value preference store: ints, floats and strings. Durable: a change made
// in a frame is on disk by the end of that frame; a write that dies half-way
// never loses the previous state; a damaged file falls back to the last good
// copy and is reported.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<long long, double, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // An empty path keeps the store in memory only.
  explicit PreferenceStore(std::filesystem::path file = {}, bool fsync = true);
  ~PreferenceStore();

  // Reads the file (or its last good copy). False when nothing usable was there.
  // A file over kPrefsFileLimit counts as damaged.
  bool Load();
  // Reads but never writes (a read-only data folder): saves are dropped, and
  // the first one says so.
  void SetReadOnly(bool readOnly) { _readOnly = readOnly; }
  // Writes when there are unsaved changes. False on a failed write (kept dirty).
  bool Save();
  bool dirty() const { return _dirty; }
  // Set when the last Load found the main file damaged.
  bool recoveredFromBackup() const { return _recovered; }

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  void SetInt(std::string_view key, int v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const Values& values() const { return _values; }
  void ToJson(nlohmann::json& out) const;

 private:
  enum class OnDisk { Unknown, Good, Bad };  // what the file at _file holds now
  std::string Serialize() const;
  void KeepDamagedCopy();
  void NoteOnDisk();  // records what the file is now, after a read or a write
  bool UnchangedOnDisk() const;
  std::filesystem::path _file;
  bool _fsync;
  Values _values;
  bool _dirty = false;
  bool _recovered = false;
  bool _readOnly = false;
  bool _saidReadOnly = false;
  OnDisk _onDisk = OnDisk::Unknown;
  // Identity of the file as last read or written: a save checks it with one
  // stat instead of re-reading the file.
  struct Identity {
    unsigned long long inode = 0, size = 0;
    long long mtimeNs = 0;
    bool operator==(const Identity&) const = default;
  } _identity;
};

// The largest preference file read; a larger one is damaged. Real ones hold a
// few hundred short entries.
inline constexpr std::size_t kPrefsFileLimit = 4u << 20;

// Parses preference file text into `out` (left alone on failure). Stands on
// its own so fuzzers and tests can feed it any bytes.
bool ParsePreferenceText(std::string_view text, PreferenceStore::Values& out);

// Facade on the current engine's store.
class Prefs {
 public:
  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0);
  static std::string GetString(std::string_view key, std::string_view def = {});
  static void SetInt(std::string_view key, int v);
  static void SetFloat(std::string_view key, float v);
  static void SetString(std::string_view key, std::string_view v);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
