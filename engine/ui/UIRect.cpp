/*
 * Turns anchors, pivot and offsets into pixel rectangles; screenRect() asks the current UI system,
 * which walks down from the canvas and calls Compute() at each level.
 */
#include "engine/ui/UIRect.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace engine {

ScreenRect UIRect::Compute(const ScreenRect& parent, Vec2 scale) const {
  const float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
  const float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
  ScreenRect r;
  r.w = std::max(0.0f, (ax1 - ax0) + sizeDelta.x * scale.x);
  r.h = std::max(0.0f, (ay1 - ay0) + sizeDelta.y * scale.y);
  // The pivot point is placed first and the size spreads around it: in a parent 1000 wide at x 0,
  // with anchors and pivot 0.5, position 10, width 100 and scale 2, px is 520, w is 200 and x is
  // 420.
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * scale.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * scale.y;
  r.x = px - r.w * pivot.x;
  r.y = py - r.h * pivot.y;
  return r;
}

ScreenRect UIRect::screenRect() const {
  Engine* e = Engine::Current();
  UISystem* ui = e ? e->GetSystem<UISystem>() : nullptr;
  if (!ui) return {};
  auto r = ui->ScreenRectOf(gameObject());
  return r ? *r : ScreenRect{};
}

void UIRect::DumpState(nlohmann::json& out) const {
  out["anchoredPosition"] = {anchoredPosition.x, anchoredPosition.y};
  out["sizeDelta"] = {sizeDelta.x, sizeDelta.y};
}

}  // namespace engine
