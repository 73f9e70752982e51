/*
 * Parses one JSON document and hands its fields out through typed readers that check presence,
 * type and range first. The constructor parses; loaders then take doc() and pass its objects to
 * the readers, which look up a key, write the output on success alone, and otherwise send a
 * message through Fail to the caller's error list. Fail also clears the flag behind ok(), so
 * loading can go on after a problem and still be known to have failed. Since a refused or absent
 * field leaves the output as it was, the value a variable holds before the call serves as its
 * default.
 */
#pragma once
// Reads one map file's JSON and reports each problem as "file: entry: what".
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string_view>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "scenes/map/MapLimits.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

// Reads one file and reports problems as "file: entry: what".
class Reader {
 public:
  // `errors` is kept as a pointer and written on every failure, so it must not be null and must
  // outlive the reader. `text` is needed only during this call.
  Reader(std::string file, std::string_view text, std::vector<std::string>* errors)
      : _file(std::move(file)), _errors(errors) {
    try {
      _doc = json::parse(text);
      // An array or a bare number also parses without an exception, but the loaders look up keys
      // by name, so any other root leaves both flags false.
      _ok = _parsed = _doc.is_object();
      if (!_ok) Fail("", "is not a JSON object");
    } catch (const json::exception& e) {
      Fail("", std::string("is not valid JSON (") + e.what() + ")");
    }
  }
  bool ok() const { return _ok; }  // parsed, and nothing wrong found so far
  // Stays true when a field is refused later, so it tells an unreadable document from a readable
  // one with bad entries.
  bool parsed() const { return _parsed; }
  const json& doc() const { return _doc; }
  const std::string& file() const { return _file; }

  void Fail(const std::string& entry, const std::string& what) {
    _ok = false;
    _errors->push_back(entry.empty() ? _file + ": " + what : _file + ": " + entry + ": " + what);
  }

  // Field readers: `entry` names the object for messages.
  bool Num(const json& o, const char* key, const std::string& entry, float* out, bool required = true) {
    // On a value that is not an object, find gives end(), so such a value is treated as lacking
    // the key and nothing throws.
    auto it = o.find(key);
    if (it == o.end()) {
      // An absent optional field returns false without a message, so false alone does not mean
      // that an error was recorded.
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    if (!it->is_number()) {
      Fail(entry, std::string("\"") + key + "\" is not a number");
      return false;
    }
    float v = AsFloat(*it);
    if (!std::isfinite(v)) {
      Fail(entry, std::string("\"") + key + "\" is not finite");
      return false;
    }
    *out = v;
    return true;
  }
  bool Int(const json& o, const char* key, const std::string& entry, int* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    // A number written as 3.0 is refused too, because the parser stores it as floating point.
    if (!it->is_number_integer()) {
      Fail(entry, std::string("\"") + key + "\" is not an integer");
      return false;
    }
    // The parser keeps non-negative integers as unsigned, so each sign is compared in its own
    // type. Read as int64, 18446744073709551615 would become -1 and pass.
    if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                                 : (it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX)) {
      Fail(entry, std::string("\"") + key + "\" is out of range");
      return false;
    }
    *out = it->get<int>();
    return true;
  }
  // The same, within [lo, hi]: every size and count of the map is bounded, so
  // damaged data can never ask for unbounded time or memory.
  bool NumIn(const json& o, const char* key, const std::string& entry, float* out, float lo, float hi,
             bool required = true) {
    // Reading into a copy keeps the caller's default when the value fails the range test. `*out`
    // is read here, so it must be initialised even for a required field.
    float v = *out;
    if (!Num(o, key, entry, &v, required)) return false;
    if (v < lo || v > hi) {
      Fail(entry, std::string("\"") + key + "\" is " + Number(v) + "; it must lie within " + Number(lo) + ".." +
                      Number(hi));
      return false;
    }
    *out = v;
    return true;
  }
  bool IntIn(const json& o, const char* key, const std::string& entry, int* out, int lo, int hi,
             bool required = true) {
    int v = *out;
    if (!Int(o, key, entry, &v, required)) return false;
    if (v < lo || v > hi) {
      Fail(entry, std::string("\"") + key + "\" is " + std::to_string(v) + "; it must lie within " +
                      std::to_string(lo) + ".." + std::to_string(hi));
      return false;
    }
    *out = v;
    return true;
  }
  // A JSON number as a float; beyond the float range it reads as infinity
  // (which every reader refuses) rather than an undefined conversion.
  static float AsFloat(const json& v) {
    // `v` must be a number, or get throws. The negated comparison below also catches NaN. A huge
    // negative number comes out as positive infinity, which is enough for the readers here: they
    // test only finiteness or magnitude.
    double d = v.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
      return std::isnan(d) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
  }
  // Stream formatting drops trailing zeros, so 0.1 prints as "0.1" where std::to_string would give
  // "0.100000".
  static std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  bool Str(const json& o, const char* key, const std::string& entry, std::string* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    // An empty string is an error even for an optional field: to keep the default, the key has to
    // be left out.
    if (!it->is_string() || it->get<std::string>().empty()) {
      Fail(entry, std::string("\"") + key + "\" is not a non-empty string");
      return false;
    }
    *out = it->get<std::string>();
    return true;
  }
  bool Bool(const json& o, const char* key, const std::string& entry, bool* out) {
    auto it = o.find(key);
    // The flag is always optional. The return value says whether one was read, not whether it is
    // true.
    if (it == o.end()) return false;
    if (!it->is_boolean()) {
      Fail(entry, std::string("\"") + key + "\" is not true or false");
      return false;
    }
    *out = it->get<bool>();
    return true;
  }
  // [x, z] pairs.
  bool XZ(const json& v, const std::string& entry, const char* what, Vec2* out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      Fail(entry, std::string(what) + " is not an [x, z] pair");
      return false;
    }
    // The second number is the map's z but lands in Vec2's y, so users of the pair read z from
    // there.
    Vec2 p{AsFloat(v[0]), AsFloat(v[1])};
    if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)) {
      Fail(entry, std::string(what) + " lies beyond " + Number(kMaxCoordinate) + " m");
      return false;
    }
    *out = p;
    return true;
  }
  bool Vec(const json& o, const char* key, const std::string& entry, Vec3* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
      Fail(entry, std::string("\"") + key + "\" is not a list of three numbers");
      return false;
    }
    Vec3 v{AsFloat((*it)[0]), AsFloat((*it)[1]), AsFloat((*it)[2])};
    if (!(std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.z) <= kMaxCoordinate)) {
      Fail(entry, std::string("\"") + key + "\" lies beyond " + Number(kMaxCoordinate) + " m");
      return false;
    }
    *out = v;
    return true;
  }
  // The result points into `o` and stays valid only as long as that does. Null covers absent,
  // wrong type and too long alike, so callers just skip the list.
  const json* Array(const json& o, const char* key, const std::string& entry, bool required = true,
                    std::size_t maxEntries = kMaxListEntries) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    if (!it->is_array()) {
      Fail(entry, std::string("\"") + key + "\" is not a list");
      return nullptr;
    }
    // A list that is too long is refused whole, not cut to the limit.
    if (it->size() > maxEntries) {
      Fail(entry, std::string("\"") + key + "\" has " + std::to_string(it->size()) + " entries; at most " +
                      std::to_string(maxEntries) + " are allowed");
      return nullptr;
    }
    return &*it;
  }
  const json* Object(const json& o, const char* key, const std::string& entry, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    if (!it->is_object()) {
      Fail(entry, std::string("\"") + key + "\" is not an object");
      return nullptr;
    }
    return &*it;
  }
  // "list[3] \"Name\"" for messages.
  static std::string EntryName(const std::string& list, std::size_t i, const json& o) {
    std::string s = list + "[" + std::to_string(i) + "]";
    // Loaders build this name before they know that the entry is an object; find copes with any
    // type, and a name that is not a string is left out.
    auto it = o.find("name");
    if (it != o.end() && it->is_string()) s += " \"" + it->get<std::string>() + "\"";
    return s;
  }

 private:
  std::string _file;
  std::vector<std::string>* _errors;
  json _doc;
  bool _ok = false;
  bool _parsed = false;
};

// Checks and claims the name in one step, so it stays taken even if the caller drops the entry
// afterwards. Kinds of entry that must not share names have to pass the same set.
inline bool UniqueName(Reader& r, std::set<std::string>& names, const std::string& entry, const std::string& name) {
  if (!names.insert(name).second) {
    r.Fail(entry, "the name \"" + name + "\" is used twice");
    return false;
  }
  return true;
}

}  // namespace scenes
