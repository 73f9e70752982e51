#pragma once
// Game time (scaled, stops at time scale 0) and real time since start-up.
// Inside a fixed step, time() and deltaTime() report the fixed clock.
namespace engine {

struct TimeState {
  double time = 0;            // game time of the frame
  double fixedTime = 0;       // game time of the current/last fixed step
  double unscaledTime = 0;    // sum of capped unscaled frame deltas
  double realtimeSinceStartup = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  // catch-up cap per frame
  double timeScale = 1.0;
  long long frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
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
  static double timeScale();
  static void SetTimeScale(double scale);
  static long long frameCount();
};

}  // namespace engine
