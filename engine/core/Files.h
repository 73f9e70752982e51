#pragma once
// The persistent data folder ($XDG_DATA_HOME/frostrail unless overridden).
// Names come from the game and from outside documents, so every name is
// checked to stay inside the folder. Writes replace files atomically.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Temp file in the same folder (".<name>.XXXXXX"), fsync, rename over, fsync
// the folder. The file at `path` is there, old or new, at every instant.
// sync=false skips both fsyncs (tests that write thousands of times).
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     bool sync = true);
// Makes `to` a second name of what `from` holds now (a hard link, renamed
// into place), so the later replacement of `from` leaves `to` with the old
// content. Never follows a link at `to`: one there is replaced, not written
// through. Falls back to an atomic copy where the folder cannot link.
bool KeepLinkedCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr);
// Removes the temp files that writes cut short (a crash, a kill) left in
// `dir` and its subfolders (never through a link); only the folder's owner
// may call it (see DataFolderLock). Returns how many.
std::size_t RemoveInterruptedWrites(const std::filesystem::path& dir);
// Whether a link at the file's own name is followed.
enum class FileLinks { Follow, Refuse };
// Reads a regular file of at most maxBytes. A folder, a device, a pipe or a
// larger file reads as nothing (with the reason in *error), so a damaged or
// hostile file can never take unbounded time or memory.
inline constexpr std::size_t kDefaultReadLimit = 16u << 20;
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = kDefaultReadLimit,
                                         std::string* error = nullptr, FileLinks links = FileLinks::Follow);
// Appends `lines` (each ending in a newline) to `fd` (open for reading and
// appending) so that the file only ever holds whole lines: a last line torn
// by a crash is ended first, and a write that fails half-way (a full disk) is
// cut back to where it began.
bool AppendWholeLines(int fd, std::string_view lines, std::string* error = nullptr);

// Default data and settings folders: XDG_DATA_HOME / XDG_CONFIG_HOME, else
// under the home folder (HOME, else the password database). Empty, with the
// reason logged, when there is no home: never a shared temporary folder.
std::filesystem::path DefaultDataFolder();
std::filesystem::path DefaultConfigFolder();

// One game per data folder: an advisory lock (flock) on its ".lock" file,
// held while the object lives and released by the kernel if the process dies.
class DataFolderLock {
 public:
  // Nothing when another process holds it (*holder then names it: "process
  // 1234") or when the folder cannot be locked at all (*holder empty, logged).
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& dir, std::string* holder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root);
  const std::filesystem::path& root() const { return _root; }
  // Files can be read and written.
  bool usable() const { return _usable; }
  // Files can be read (a read-only folder still holds saved progress).
  bool readable() const { return _readable; }

  // The full path of a name inside the folder, or nothing (with the reason
  // in *why) for a name that would leave it (absolute, "..", empty, NUL) or
  // that passes through a link at any level: a link planted in the folder
  // never leads a read, a write or a delete anywhere else.
  std::optional<std::filesystem::path> Resolve(std::string_view name, std::string* why = nullptr) const;
  bool Exists(std::string_view name) const;
  std::optional<std::string> Read(std::string_view name, std::size_t maxBytes = kDefaultReadLimit) const;
  // Replaces the file atomically; its folders are made on the way.
  bool Write(std::string_view name, std::string_view data) const;
  bool Delete(std::string_view name) const;
  // Appends whole lines (see AppendWholeLines); sync: on disk before it returns.
  bool AppendLines(std::string_view name, std::string_view lines, bool sync, std::string* error = nullptr) const;
  // Keeps what `name` holds now under `copyName` (see KeepLinkedCopy).
  bool KeepCopy(std::string_view name, std::string_view copyName) const;

 private:
  std::filesystem::path _root;
  bool _usable = false;
  bool _readable = false;
};

// Facade on the current engine's data folder.
class Files {
 public:
  static const std::filesystem::path& persistentDataPath();
  static bool Exists(std::string_view name);
  static std::optional<std::string> Read(std::string_view name);
  static bool Write(std::string_view name, std::string_view data);
  static bool Delete(std::string_view name);
  static bool KeepCopy(std::string_view name, std::string_view copyName);
  // The current engine's folder (a copy a worker thread may keep), or an unusable one.
  static DataFolder Folder();
};

}  // namespace engine
