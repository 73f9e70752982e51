#pragma once
// The screen's top band, shared by the subtitles and the tutorial's panel:
// canvases sized by the window's height (as the HUD's are) whose bands run
// across the width less the HUD's corners, where the pause button (left) and
// the map (right) sit.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace scenes {

// A root canvas sized by the window's height, as the HUD's are.
inline engine::GameObject* HeightCanvas(engine::Scene& scene, const std::string& name, int sortOrder) {
  engine::GameObject* go = scene.CreateObject(name);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->sortOrder = sortOrder;
  canvas->matchWidthOrHeight = 1;
  return go;
}

// Canvas units left free at the left (the pause button) and at the right
// (the map's hint, the skip button).
inline constexpr float kLeftCornerWidth = 170;
inline constexpr float kRightCornerWidth = 290;

// Across the parent's width between the corners, less `inset` more at each
// side, keeping its height.
inline void StretchAcross(engine::GameObject* go, float inset = 0) {
  if (auto* r = go->GetComponent<engine::UIRect>()) {
    const float left = kLeftCornerWidth + inset, right = kRightCornerWidth + inset;
    r->anchorMin.x = 0;
    r->anchorMax.x = 1;
    r->sizeDelta.x = -(left + right);
    r->anchoredPosition.x = (left - right) * 0.5f;
  }
}

}  // namespace scenes
