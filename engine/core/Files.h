#pragma once
// The persistent data folder ($XDG_DATA_HOME/frostrail unless overridden).
// Names come from the game and from outside documents, so every name is
// checked to stay inside the folder. Writes replace files atomically.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Temp file in the same folder, fsync, rename over, fsync the folder.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
// Reads a regular file of at most maxBytes. A folder, a device, a pipe or a
// larger file reads as nothing (with the reason in *error), so a damaged or
// hostile file can never take unbounded time or memory.
inline constexpr std::size_t kDefaultReadLimit = 16u << 20;
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = kDefaultReadLimit,
                                         std::string* error = nullptr);

// Default data folder from the environment (XDG_DATA_HOME, then HOME).
std::filesystem::path DefaultDataFolder();
std::filesystem::path DefaultConfigFolder();

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);
  const std::filesystem::path& root() const { return _root; }
  bool usable() const { return _usable; }

  // The full path of a name inside the folder, or nothing for a name that
  // would leave it (absolute, "..", empty, NUL).
  std::optional<std::filesystem::path> Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  std::optional<std::string> Read(std::string_view name) const;
  bool Write(std::string_view name, std::string_view data) const;
  bool Delete(std::string_view name) const;

 private:
  std::filesystem::path _root;
  bool _usable = false;
};

// Facade on the current engine's data folder.
class Files {
 public:
  static const std::filesystem::path& persistentDataPath();
  static bool Exists(std::string_view name);
  static std::optional<std::string> Read(std::string_view name);
  static bool Write(std::string_view name, std::string_view data);
  static bool Delete(std::string_view name);
};

}  // namespace engine
