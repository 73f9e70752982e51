#pragma once
// A horizontal slider between minValue and maxValue (left to right). Setting
// the value clamps it (and rounds it for whole numbers) and notifies the
// listeners when it changed. Dragging on it sets the value from the pointer.
// Drawn as a track, a fill up to the value and a round handle.
#include "engine/core/Event.h"
#include "engine/ui/UIInteractive.h"

namespace engine {

class UISlider : public UIInteractive {
 public:
  Event<float> onValueChanged;
  Color backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
  Color fillColor{0.95f, 0.75f, 0.1f, 1.0f};
  Color handleColor = kColorWhite;
  bool showHandle = true;

  float minValue() const { return _min; }
  float maxValue() const { return _max; }
  bool wholeNumbers() const { return _whole; }
  float value() const { return _value; }
  float normalizedValue() const;

  // Re-clamps the value into the new range (and notifies when that moves it).
  void SetRange(float minValue, float maxValue);
  void SetWholeNumbers(bool whole);
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetNormalizedValue(float t) { SetValue(Lerp(_min, _max, Clamp01(t))); }

  void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e); }
  void OnPointerDrag(const PointerEvent& e) override { SetFromPointer(e); }
  void DumpState(nlohmann::json& out) const override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(const PointerEvent& e);

  float _min = 0, _max = 1, _value = 0;
  bool _whole = false;
};

}  // namespace engine
