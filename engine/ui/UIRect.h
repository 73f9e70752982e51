#pragma once
// The rectangle of a UI object, relative to its parent's rectangle. The
// anchors pick a point (or a box, when min and max differ) in the parent;
// `anchoredPosition` moves the pivot from that point and `sizeDelta` is the
// size (or what is added to the anchor box). The transform's local scale
// scales the rectangle about its pivot, and its children with it.
// An object under a canvas without a UIRect takes its parent's rectangle.
#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace engine {

class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Fill the parent completely.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
  // A fixed-size box at one anchor point of the parent.
  void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
  }

  // Rectangle on screen, with the parent rectangle and the accumulated scale
  // (canvas scale times the local scales above) given.
  ScreenRect Compute(const ScreenRect& parent, Vec2 scale) const;
  // Where the object lies on screen now (empty rect when not under a canvas).
  ScreenRect screenRect() const;
  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
