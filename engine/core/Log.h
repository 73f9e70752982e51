#pragma once
// Levelled logging. The default sink writes to stderr; tests install their own.
// Besides the sink, every line may also go to a file (see LogFile).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class DataFolder;

// A log file in the data folder: each line appended whole, with its time and
// level. Once it passes its limit it becomes "<name>.1" (dropping the one
// before) and a new file starts, so the two never hold more than twice the limit.
class LogFile {
 public:
  static constexpr std::size_t kDefaultLimit = 1u << 20;
  // Nothing, with the reason in *why, when the name cannot be opened inside
  // the folder (a link there is refused like everywhere in it).
  static std::shared_ptr<LogFile> Open(const DataFolder& folder, std::string_view name,
                                       std::size_t limit = kDefaultLimit, std::string* why = nullptr);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Write(LogLevel level, std::string_view message);
  const std::filesystem::path& path() const { return _path; }
  // Lines that could not be written (a full disk).
  long long failures() const;

 private:
  LogFile(std::filesystem::path path, int fd, std::size_t limit) : _path(std::move(path)), _fd(fd), _limit(limit) {}
  void Rotate();
  std::filesystem::path _path;
  int _fd;
  std::size_t _limit;
  long long _failures = 0;
  mutable std::mutex _mutex;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);  // empty: back to stderr
  // Also write every line to this file (empty: none).
  static void SetFile(std::shared_ptr<LogFile> file);
  static std::shared_ptr<LogFile> file();
  static void SetLevel(LogLevel level);
  static LogLevel level();
  static void Write(LogLevel level, std::string_view message);

  template <class... A> static void Debug(const A&... a) { Emit(LogLevel::Debug, a...); }
  template <class... A> static void Info(const A&... a) { Emit(LogLevel::Info, a...); }
  template <class... A> static void Warning(const A&... a) { Emit(LogLevel::Warning, a...); }
  template <class... A> static void Error(const A&... a) { Emit(LogLevel::Error, a...); }

 private:
  template <class... A>
  static void Emit(LogLevel l, const A&... a) {
    if (l < level()) return;
    std::ostringstream s;
    (s << ... << a);
    Write(l, s.str());
  }
};

}  // namespace engine
