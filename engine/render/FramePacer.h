#pragma once
// Keeps a window to the display's refresh when its swap does not wait for it
// (no vsync, or a driver that ignores it, as a software renderer does): after
// each frame it sleeps what is left of the refresh period. A swap that waits
// leaves nothing to sleep; a slow frame is not made up for by a burst.
#include <functional>

namespace engine {

class FramePacer {
 public:
  using Now = std::function<double()>;
  using Sleep = std::function<void(double seconds)>;
  // Steady clock and a thread sleep when left empty.
  explicit FramePacer(double hz, Now now = {}, Sleep sleep = {});

  // After the frame's swap.
  void FrameDone();
  double hz() const { return 1.0 / _period; }

 private:
  double _period;
  Now _now;
  Sleep _sleep;
  double _next = -1;
};

}  // namespace engine
