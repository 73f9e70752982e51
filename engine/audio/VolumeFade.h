#pragma once
// A linear volume fade with an optional callback at its end, shared by audio
// sources (game time) and channels (real time): the owner steps it on its
// clock and applies the volume it returns.
#include <algorithm>
#include <functional>
#include <utility>

namespace engine {

class VolumeFade {
 public:
  struct Step {
    float volume = 0;
    bool ended = false;
    std::function<void()> onDone;  // the fade's callback, once it ended; the owner runs it last
  };

  // Replaces a running fade (its callback is dropped).
  void Start(float from, float to, double seconds, std::function<void()> onComplete = {}) {
    _from = from;
    _to = to;
    _seconds = seconds;
    _elapsed = 0;
    _onDone = std::move(onComplete);
  }
  void Cancel() {
    _seconds = 0;
    _onDone = nullptr;
  }
  void DropCallback() { _onDone = nullptr; }
  bool active() const { return _seconds > 0; }

  // Only while active.
  Step Advance(double dt) {
    _elapsed += dt;
    const double t = std::min(1.0, _elapsed / _seconds);
    Step s;
    s.volume = static_cast<float>(_from + (_to - _from) * t);
    if (t < 1.0) return s;
    s.ended = true;
    _seconds = 0;
    s.onDone = std::move(_onDone);
    _onDone = nullptr;
    return s;
  }

 private:
  float _from = 0, _to = 0;
  double _seconds = 0, _elapsed = 0;
  std::function<void()> _onDone;
};

}  // namespace engine
