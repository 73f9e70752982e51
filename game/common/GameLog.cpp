/*
 * Sends each line either to the installed sink or to the engine's log, never to both.
 */
#include "game/common/GameLog.h"

#include <utility>

#include "engine/core/Log.h"

namespace frostrail {

namespace {
GameLog::Sink& CurrentSink() {
  // Being local to the function, the sink is built on first use, so logging during static
  // initialisation works.
  static GameLog::Sink sink;
  return sink;
}
}  // namespace

void GameLog::LogInfo(std::string_view message) {
  if (auto& s = CurrentSink()) {
    s(Level::Info, message);
    return;
  }
  engine::Log::Write(engine::LogLevel::Info, message);
}

void GameLog::LogError(std::string_view message) {
  if (auto& s = CurrentSink()) {
    s(Level::Error, message);
    return;
  }
  engine::Log::Write(engine::LogLevel::Error, message);
}

void GameLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

}  // namespace frostrail
