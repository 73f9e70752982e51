#pragma once
// Levelled logging. The default sink writes to stderr; tests install their own.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);  // empty: back to stderr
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
