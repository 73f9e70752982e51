#pragma once
// Base of the widgets that take pointer input (mouse or touch): buttons,
// sliders, the joystick and the look pad. The UI system hands a pointer to
// the topmost widget under it and keeps sending it that pointer's drags until
// it is lifted, or cancels it when the widget goes away or stops being usable.
#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace engine {

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};       // movement since the last event of this pointer
  ScreenRect rect;        // the widget's rectangle on screen
  bool inside = false;    // the pointer is over the widget
};

class UIInteractive : public Component {
 public:
  UIInteractive() = default;
  // A copy starts with no pointer on it.
  UIInteractive(const UIInteractive& o) : Component(o), interactable(o.interactable) {}

  bool interactable = true;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Some pointer is down on this widget.
  bool held() const { return _pointers > 0; }
  // Counts pointer presses, so a press and release inside one frame is not lost.
  unsigned pressCount() const { return _presses; }

  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerCancel(int /*pointerId*/) {}

 private:
  friend class UISystem;
  int _pointers = 0;
  unsigned _presses = 0;
};

}  // namespace engine
