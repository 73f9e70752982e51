#include "engine/render/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(double hz, Now now, Sleep sleep)
    : _period(1.0 / std::clamp(hz, 1.0, 1000.0)), _now(std::move(now)), _sleep(std::move(sleep)) {
  if (!_now) {
    _now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  }
  if (!_sleep) _sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

void FramePacer::FrameDone() {
  const double t = _now();
  // The first frame, or one more than a period late: the schedule starts again from now.
  if (_next < 0 || t - _next > _period) {
    _next = t + _period;
    return;
  }
  if (t < _next) _sleep(_next - t);
  _next += _period;
}

}  // namespace engine
