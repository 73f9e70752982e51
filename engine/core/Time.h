#pragma once
// Game time (scaled, stops at time scale 0) and real time since start-up.
// Inside a fixed step, time() and deltaTime() report the fixed clock.
//
// The pause has one owner: whatever pauses the game (a pop-up, an ad, a skip
// waiting for its video) takes a hold under its own name and gives that hold
// back. Game time stands still while any hold is left, so closing one pop-up
// never lets the game run behind another.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct PauseHold {
  std::string name;
  const Component* owner = nullptr;  // the hold ends with it
};

struct TimeState {
  double time = 0;            // game time of the frame
  double fixedTime = 0;       // game time of the current/last fixed step
  double unscaledTime = 0;    // sum of capped unscaled frame deltas
  double realtimeSinceStartup = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  // catch-up cap per frame
  double timeScale = 1.0;     // the scale set; 0 while a pause hold is left
  std::vector<PauseHold> pauseHolds;
  long long frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;

  double scaleNow() const { return pauseHolds.empty() ? timeScale : 0.0; }
};

class Time {
 public:
  static double time();
  static double deltaTime();
  static double unscaledDeltaTime();
  static double unscaledTime();
  static double fixedDeltaTime();
  static double fixedTime();
  static double realtimeSinceStartup();
  // The scale game time runs at now: the one set, or 0 while the game is held.
  static double timeScale();
  static void SetTimeScale(double scale);
  // Takes the hold named `who` for `owner` (once: a second take changes
  // nothing) and gives it back. A component's hold also ends with it.
  static void HoldPause(std::string_view who, const Component* owner = nullptr);
  static void ReleasePause(std::string_view who, const Component* owner = nullptr);
  static bool PauseHeld(std::string_view who);
  static bool paused();
  static std::vector<std::string> pauseHolds();
  static long long frameCount();
};

}  // namespace engine
