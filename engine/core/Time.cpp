/*
 * Answers time and pause queries from the current engine's TimeState, and writes the scale and the
 * pause holds back to it. Both meet in scaleNow(): the scale that was set applies only while the
 * list of holds is empty.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Without a current engine, calls share one static state that starts from the defaults, so callers
// need no null check.
TimeState& T() {
  static TimeState none;
  Engine* e = Engine::Current();
  return e ? e->time() : none;
}
}  // namespace

double Time::time() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
double Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::fixedDeltaTime() { return T().fixedDeltaTime; }
double Time::fixedTime() { return T().fixedTime; }
double Time::realtimeSinceStartup() { return T().realtimeSinceStartup; }
double Time::timeScale() { return T().scaleNow(); }
// A negative scale becomes 0. During a pause the value is only stored, and timeScale() goes on
// giving 0 until the last hold is released.
void Time::SetTimeScale(double s) { T().timeScale = std::max(0.0, s); }

// Name and owner together identify a hold, so one name under two owners makes two entries and each
// needs its own release.
void Time::HoldPause(std::string_view who, const Component* owner) {
  auto& holds = T().pauseHolds;
  const bool held =
      std::any_of(holds.begin(), holds.end(), [&](const PauseHold& h) { return h.name == who && h.owner == owner; });
  if (!held) holds.push_back({std::string(who), owner});
}

void Time::ReleasePause(std::string_view who, const Component* owner) {
  std::erase_if(T().pauseHolds, [&](const PauseHold& h) { return h.name == who && h.owner == owner; });
}

// Matches on the name alone, whichever owner took the hold.
bool Time::PauseHeld(std::string_view who) {
  const auto& holds = T().pauseHolds;
  return std::any_of(holds.begin(), holds.end(), [who](const PauseHold& h) { return h.name == who; });
}

bool Time::paused() { return !T().pauseHolds.empty(); }

std::vector<std::string> Time::pauseHolds() {
  std::vector<std::string> out;
  for (const PauseHold& h : T().pauseHolds) out.push_back(h.name);
  return out;
}
long long Time::frameCount() { return T().frameCount; }

}  // namespace engine
