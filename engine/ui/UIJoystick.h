#pragma once
// Touch widgets that feed the input facade: an on-screen stick and a look pad.
#include "engine/ui/UIInteractive.h"

namespace engine {

// A stick centred in its rectangle. Its value is the finger's offset from
// the centre over half the rectangle's smaller side, at most 1 long, with +x
// right and +y up; it springs back to zero when the finger lifts.
class UIJoystick : public UIInteractive {
 public:
  float deadZone = 0.1f;
  Color baseColor{1, 1, 1, 0.25f};
  Color knobColor{1, 1, 1, 0.6f};

  Vec2 value() const { return _value; }

  void OnPointerDown(const PointerEvent& e) override { Track(e); }
  void OnPointerDrag(const PointerEvent& e) override { Track(e); }
  void OnPointerUp(const PointerEvent&) override { _value = {0, 0}; }
  void OnPointerCancel(int) override { _value = {0, 0}; }
  void OnDisable() override { _value = {0, 0}; }

 private:
  void Track(const PointerEvent& e);
  Vec2 _value{0, 0};
};

// An area where dragging a finger turns the view: it collects the movement
// in pixels until the input source takes it.
class UITouchPad : public UIInteractive {
 public:
  void OnPointerDrag(const PointerEvent& e) override { _delta += e.delta; }
  void OnDisable() override { _delta = {0, 0}; }
  Vec2 TakeDelta() {
    Vec2 d = _delta;
    _delta = {0, 0};
    return d;
  }

 private:
  Vec2 _delta{0, 0};
};

}  // namespace engine
