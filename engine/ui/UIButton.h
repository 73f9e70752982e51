#pragma once
// A button: runs its listeners when a pointer is pressed and released over
// it, or when pressed by name (scripts, tests). A button that is not
// interactable shows its disabled tint and runs nothing. The tint applies to
// the image on the same object.
#include "engine/core/Event.h"
#include "engine/ui/UIInteractive.h"

namespace engine {

class UIButton : public UIInteractive {
 public:
  Event<> onClick;
  Color normalColor = kColorWhite;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Held by a pointer that is over it: the pressed look.
  bool pressed() const { return held() && _over; }
  Color tint() const;
  // Runs the listeners when the button is usable; false otherwise.
  bool Click();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel(int) override { _over = false; }
  void DumpState(nlohmann::json& out) const override;

 private:
  bool _over = false;
};

}  // namespace engine
