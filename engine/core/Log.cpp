#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogConfig {
  std::mutex mutex;
  Log::Sink sink;
  LogLevel level = LogLevel::Info;
};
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

void Log::SetLevel(LogLevel level) { Config().level = level; }
LogLevel Log::level() { return Config().level; }

void Log::Write(LogLevel level, std::string_view message) {
  if (level < Config().level || level == LogLevel::Off) return;
  Sink sink;
  {
    std::lock_guard lock(Config().mutex);
    sink = Config().sink;
  }
  if (sink) {
    sink(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

}  // namespace engine
