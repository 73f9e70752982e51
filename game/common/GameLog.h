#pragma once
// The game's logging facade: its lines go to the engine's log (stderr, and
// the log file in the data folder). A sink installed in its place (tests)
// takes them instead.
#include <functional>
#include <string_view>

namespace frostrail {

class GameLog {
 public:
  enum class Level { Info, Error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void LogInfo(std::string_view message);
  static void LogError(std::string_view message);

  // Empty: back to the engine's log.
  static void SetSink(Sink sink);
};

}  // namespace frostrail
