#pragma once
// Small value types shared by the widgets. Screen coordinates are pixels with
// the origin at the top-left corner and y growing downwards; anchors and
// pivots use the same orientation ((0, 0) is top-left, (1, 1) bottom-right).
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

using Color = Vec4;  // r, g, b, a in [0, 1]

inline constexpr Color kColorWhite{1, 1, 1, 1};
inline constexpr Color kColorBlack{0, 0, 0, 1};
inline constexpr Color kColorClear{0, 0, 0, 0};

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;

  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Where text sits inside its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

}  // namespace engine
