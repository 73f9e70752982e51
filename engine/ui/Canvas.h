#pragma once
// A screen-space canvas: the root of a tree of UI objects. Canvases draw in
// ascending sort order (higher on top), and within one canvas in hierarchy
// order (children over their parents, later siblings over earlier ones).
// Canvas units follow the reference resolution, scaled to the window by a
// blend of width and height match, so a HUD authored at 1920x1080 keeps its
// proportions on other screens.
#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortOrder = 0;
  Vec2 referenceResolution{1920, 1080};
  // 0 matches the width, 1 the height; between them a logarithmic blend.
  float matchWidthOrHeight = 0.5f;

  // Pixels per canvas unit on a screen of the given size.
  float ScaleFactor(Vec2 screenSize) const;
  // Makes sure the engine has a UI system to lay out and draw this canvas.
  void Awake() override;
  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
