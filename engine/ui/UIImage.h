#pragma once
// A coloured rectangle, optionally showing a sprite, optionally only partly
// filled (health bars, gauges, radial timers).
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITypes.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UIImage : public Component {
 public:
  Color color = kColorWhite;
  std::shared_ptr<Sprite> sprite;
  FillMethod fillMethod = FillMethod::None;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the
  // bottom, 1 from the top. Radial: the fill starts at the top.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Takes pointer presses (and so blocks what lies below it).
  bool raycastTarget = true;
  bool preserveAspect = false;

  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float v) { _fillAmount = Clamp01(v); }
  float alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = Clamp01(a); }

  void DumpState(nlohmann::json& out) const override;

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
