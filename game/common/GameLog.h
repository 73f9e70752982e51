#pragma once
// The game's logging facade. The shipped build prints nothing; a sink can be
// installed (tests, developer runs) to see what the game reports.
#include <functional>
#include <string_view>

namespace frostrail {

class GameLog {
 public:
  enum class Level { Info, Error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void LogInfo(std::string_view message);
  static void LogError(std::string_view message);

  // Empty: silent again.
  static void SetSink(Sink sink);
};

}  // namespace frostrail
