#pragma once
// The screen's top band, shared by the subtitles and the tutorial's panel:
// canvases sized by the window's height (as the HUD's are) whose bands run
// across the width less the HUD's corners, where the pause button (left) and
// the map (right) sit.
#include "engine/core/GameObject.h"
#include "engine/ui/UIRect.h"

namespace scenes {

inline constexpr float kCornerMargin = 290;

// Across the parent's width less `margin` at each side, keeping its height.
inline void StretchAcross(engine::GameObject* go, float margin = kCornerMargin) {
  if (auto* r = go->GetComponent<engine::UIRect>()) {
    r->anchorMin.x = 0;
    r->anchorMax.x = 1;
    r->sizeDelta.x = -2 * margin;
  }
}

}  // namespace scenes
