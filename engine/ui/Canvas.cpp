/*
 * Turns a screen size into a canvas scale and has the engine provide a UI system when a canvas
 * wakes.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float m = Clamp01(matchWidthOrHeight);
  // Logarithms let opposite ratios cancel: at 0.5, double width and half height give exp2(0) = 1,
  // not the plain average 1.25.
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(lw, lh, m));
}

void Canvas::Awake() { gameObject().scene().engine().GetOrAddSystem<UISystem>(); }

void Canvas::DumpState(nlohmann::json& out) const { out["sortOrder"] = sortOrder; }

}  // namespace engine
