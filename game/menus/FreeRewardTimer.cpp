/*
 * Keeps the wait as a deadline and derives the seconds from it; with 0.9 s to go the answer is
 * already 0.
 */
#include "game/menus/FreeRewardTimer.h"

#include <cmath>

#include "engine/core/Time.h"

namespace frostrail {

int FreeRewardTimer::SecondsLeft() {
  const double left = nextFreeRewardTime - engine::Time::realtimeSinceStartup();
  return static_cast<int>(std::trunc(left));
}

void FreeRewardTimer::StartWait(double seconds) {
  nextFreeRewardTime = engine::Time::realtimeSinceStartup() + seconds;
}

}  // namespace frostrail
