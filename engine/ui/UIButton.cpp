/*
 * Turns pointer events into clicks: a release inside the rectangle goes through Click, the same
 * guarded path a direct call takes, while _over follows the pointer for the pressed tint.
 */
#include "engine/ui/UIButton.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Color UIButton::tint() const {
  if (!interactable) return disabledColor;
  return pressed() ? pressedColor : normalColor;
}

bool UIButton::Click() {
  if (!IsInteractable()) return false;
  // A listener's failure must not escape into the frame.
  try {
    onClick.Invoke();
  } catch (const std::exception& ex) {
    Log::Error("UI: a listener of button '", gameObject().path(), "' failed: ", ex.what());
  } catch (...) {
    Log::Error("UI: a listener of button '", gameObject().path(), "' failed");
  }
  // True says the button was usable, even when a listener threw.
  return true;
}

void UIButton::OnPointerDown(const PointerEvent& e) { _over = e.inside; }
void UIButton::OnPointerDrag(const PointerEvent& e) { _over = e.inside; }

void UIButton::OnPointerUp(const PointerEvent& e) {
  // Cleared first, so listeners already see the button unpressed.
  _over = false;
  if (e.inside) Click();
}

void UIButton::DumpState(nlohmann::json& out) const { out["interactable"] = interactable; }

}  // namespace engine
