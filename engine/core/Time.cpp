#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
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
double Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(double s) { T().timeScale = std::max(0.0, s); }
long long Time::frameCount() { return T().frameCount; }

}  // namespace engine
