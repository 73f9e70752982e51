#pragma once
// Key-value preference store: ints, floats and strings. Durable: a change made
// in a frame is on disk by the end of that frame; a write that dies half-way
// never loses the previous state; a damaged file falls back to the last good
// copy and is reported.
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

  // An empty path keeps the store in memory only.
  explicit PreferenceStore(std::filesystem::path file = {}, bool fsync = true);
  ~PreferenceStore();

  // Reads the file (or its last good copy). False when nothing usable was there.
  bool Load();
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
  const std::map<std::string, Value, std::less<>>& values() const { return _values; }
  void ToJson(nlohmann::json& out) const;

 private:
  bool ParseInto(const std::string& text, std::map<std::string, Value, std::less<>>& out) const;
  std::string Serialize() const;
  std::filesystem::path _file;
  bool _fsync;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
  bool _recovered = false;
};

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
