#include "game/common/GameLog.h"

#include <utility>

namespace frostrail {

namespace {
GameLog::Sink& CurrentSink() {
  static GameLog::Sink sink;
  return sink;
}
}  // namespace

void GameLog::LogInfo(std::string_view message) {
  if (auto& s = CurrentSink()) s(Level::Info, message);
}

void GameLog::LogError(std::string_view message) {
  if (auto& s = CurrentSink()) s(Level::Error, message);
}

void GameLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

}  // namespace frostrail
