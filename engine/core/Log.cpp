/*
 * Sends a message that passes the level filter to the log file, if one is set, and then to the
 * sink or, without one, to stderr. The shared settings and each LogFile have separate mutexes, so
 * slow file output does not hold up a change of settings. A file that would outgrow its limit is
 * first renamed to an older name and started afresh.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/core/Files.h"

namespace engine {

namespace {
struct LogConfig {
  std::mutex mutex;
  Log::Sink sink;
  std::shared_ptr<LogFile> file;
  LogLevel level = LogLevel::Info;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogConfig& Config() {
  static LogConfig c;
  return c;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void Log::SetSink(Sink sink) {
  std::lock_guard lock(Config().mutex);
  Config().sink = std::move(sink);
}

void Log::SetFile(std::shared_ptr<LogFile> file) {
  std::lock_guard lock(Config().mutex);
  Config().file = std::move(file);
}

std::shared_ptr<LogFile> Log::file() {
  std::lock_guard lock(Config().mutex);
  return Config().file;
}

void Log::SetLevel(LogLevel level) { Config().level = level; }
LogLevel Log::level() { return Config().level; }

void Log::Write(LogLevel level, std::string_view message) {
  if (level < Config().level || level == LogLevel::Off) return;
  Sink sink;
  std::shared_ptr<LogFile> file;
  {
    // The targets are copied under the lock and used after it is released. A sink may therefore
    // log or call SetSink itself without deadlock, and the shared_ptr keeps the file open even if
    // another thread replaces it meanwhile.
    std::lock_guard lock(Config().mutex);
    sink = Config().sink;
    file = Config().file;
  }
  if (file) file->Write(level, message);
  if (sink) {
    sink(level, message);
    return;
  }
  // The explicit length is needed because a string_view need not end in a NUL.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

namespace {
// AppendWholeLines needs a descriptor open for both reading and appending, hence O_RDWR with
// O_APPEND.
constexpr int kLogFileFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
// One message is at most this much of the file: a runaway line cannot fill it alone.
constexpr std::size_t kMaxLineBytes = 4096;

// "a\nb" at info level becomes the time, " [info] a", then "b" on an indented line. The cut counts
// bytes of the message, before indents are added.
std::string FileLine(LogLevel level, std::string_view message) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = stamp;
  line.append(" [").append(LevelName(level)).append("] ");
  const std::size_t start = line.size();
  for (char c : message.substr(0, kMaxLineBytes)) {
    // A message of several lines stays one entry: its later lines are indented.
    if (c == '\n') line.append("\n    ");
    else if (c != '\r') line.push_back(c);
  }
  if (message.size() > kMaxLineBytes) line.append(" [...]");
  // A message that is empty or holds only '\r' still leaves a visible entry.
  if (line.size() == start) line.push_back('-');
  line.push_back('\n');
  return line;
}
}  // namespace

std::shared_ptr<LogFile> LogFile::Open(const DataFolder& folder, std::string_view name, std::size_t limit,
                                       std::string* why) {
  std::string reason;
  auto path = folder.usable() ? folder.Resolve(name, &reason) : std::nullopt;
  if (!path) {
    if (why) *why = folder.usable() ? reason : "the data folder cannot be written";
    return nullptr;
  }
  const int fd = ::open(path->c_str(), kLogFileFlags, 0644);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the name itself is a link.
    if (why) *why = errno == ELOOP ? std::string("a link, which is not followed") : std::strerror(errno);
    return nullptr;
  }
  return std::shared_ptr<LogFile>(new LogFile(*path, fd, limit));
}

LogFile::~LogFile() {
  if (_fd >= 0) ::close(_fd);
}

long long LogFile::failures() const {
  std::lock_guard lock(_mutex);
  return _failures;
}

// Called with _mutex held. Only one older file is kept, as the rename replaces the previous ".1".
// If the rename fails, the current descriptor stays in use and the file goes on growing.
void LogFile::Rotate() {
  std::filesystem::path older = _path;
  older += ".1";
  // rename() replaces a link at the older name itself, never what it points at.
  if (::rename(_path.c_str(), older.c_str()) != 0) return;
  ::close(_fd);
  // O_EXCL insists on a new file. If the open fails, _fd is negative and Write counts failures
  // instead of writing.
  _fd = ::open(_path.c_str(), kLogFileFlags | O_EXCL, 0644);
}

void LogFile::Write(LogLevel level, std::string_view message) {
  const std::string line = FileLine(level, message);
  std::lock_guard lock(_mutex);
  struct stat st {};
  // With a limit of 1000 and 950 bytes present, a 50-byte line still fits but a 51-byte line
  // rotates first. An empty file is not rotated, so a line longer than the limit is still written.
  if (_fd >= 0 && ::fstat(_fd, &st) == 0 && st.st_size > 0 &&
      static_cast<std::size_t>(st.st_size) + line.size() > _limit) {
    Rotate();
  }
  // Nowhere to say it went wrong but here: counted, never written to the log itself.
  if (_fd < 0 || !AppendWholeLines(_fd, line)) ++_failures;
}

}  // namespace engine
