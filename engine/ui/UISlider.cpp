/*
 * Keeps a slider's value inside its range: the setters pass through Constrain(), and SetValue()
 * calls the listeners only when the result differs. Presses and drags arrive through
 * SetFromPointer() and end in SetValue() as well.
 */
#include "engine/ui/UISlider.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

float UISlider::Constrain(float v) const {
  // NaN compares false with both bounds and would pass through the clamp, so input that is not
  // finite becomes the minimum.
  if (!std::isfinite(v)) v = _min;
  v = std::clamp(v, _min, _max);
  if (_whole) v = std::round(v);
  return v;
}

float UISlider::normalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void UISlider::SetRange(float lo, float hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    Log::Warning("UI: slider '", gameObject().path(), "' ignores a range that is not finite");
    return;
  }
  if (hi < lo) std::swap(lo, hi);
  _min = lo;
  _max = hi;
  SetValue(_value);
}

void UISlider::SetWholeNumbers(bool whole) {
  _whole = whole;
  SetValue(_value);
}

void UISlider::SetValueWithoutNotify(float v) { _value = Constrain(v); }

void UISlider::SetValue(float v) {
  const float next = Constrain(v);
  if (next == _value) return;
  // Stored before the listeners run, so they read the new value, and it stays set when one of them
  // throws.
  _value = next;
  try {
    onValueChanged.Invoke(_value);
  } catch (const std::exception& ex) {
    Log::Error("UI: a listener of slider '", gameObject().path(), "' failed: ", ex.what());
  } catch (...) {
    Log::Error("UI: a listener of slider '", gameObject().path(), "' failed");
  }
}

void UISlider::SetFromPointer(const PointerEvent& e) {
  if (e.rect.w <= 0) return;
  SetNormalizedValue((e.position.x - e.rect.x) / e.rect.w);
}

void UISlider::DumpState(nlohmann::json& out) const {
  out["value"] = _value;
  out["interactable"] = interactable;
}

}  // namespace engine
