/*
 * Draws the HUD marks pixel by pixel from shape functions. RimmedMark samples the shape, then
 * colours the fill and its rim; the two sprite functions call it once each and keep the result.
 */
#include "game/content/HudMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace frostrail {

std::shared_ptr<engine::Sprite> RimmedMark(const char* name, int n, float rim,
                                           const std::function<bool(float, float)>& shape, MarkColour fill,
                                           MarkColour rimColour) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
  // The whole shape is sampled before any colouring, because the rim test looks at neighbours on
  // all sides, including rows not yet reached.
  std::vector<bool> inside(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) inside[static_cast<std::size_t>(y) * n + x] = shape(x + 0.5f, y + 0.5f);
  }
  // Rounded up so the search square covers a fractional rim; the distance test then trims it to a
  // circle. With rim 2.5, r is 3: offset (2, 1) counts, as 5 <= 6.25, but (2, 2) does not, as 8 is
  // more.
  const int r = static_cast<int>(std::ceil(rim));
  auto put = [&](std::size_t i, const MarkColour& c) {
    for (int k = 0; k < 4; ++k) px[i + k] = c[k];
  };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
      if (inside[static_cast<std::size_t>(y) * n + x]) {
        put(i, fill);
        continue;
      }
      bool near = false;
      for (int dy = -r; dy <= r && !near; ++dy) {
        for (int dx = -r; dx <= r && !near; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= n || sy >= n || dx * dx + dy * dy > rim * rim) continue;
          near = inside[static_cast<std::size_t>(sy) * n + sx];
        }
      }
      if (near) put(i, rimColour);
    }
  }
  return engine::Sprite::FromPixels(name, n, n, std::move(px));
}

namespace {
constexpr MarkColour kWhite{255, 255, 255, 255}, kDarkRim{10, 14, 20, 200};
}  // namespace

std::shared_ptr<engine::Sprite> CenterDotSprite() {
  // Radius 10 plus rim 5 reaches 15 of the 16 pixels from centre to edge, so the rim is not cut
  // off.
  static const std::shared_ptr<engine::Sprite> dot = RimmedMark(
      "CenterDot", 32, 5.0f, [](float x, float y) { return std::hypot(x - 16.0f, y - 16.0f) <= 10.0f; }, kWhite,
      kDarkRim);
  return dot;
}

std::shared_ptr<engine::Sprite> GunCrossSprite() {
  static const std::shared_ptr<engine::Sprite> cross = RimmedMark("GunCross", 96, 3.0f, [](float x, float y) {
    // Folding by absolute distance makes one test serve both opposite arms. They end at 44, and
    // the rim of 3 takes them to 47, just inside the half-width of 48.
    const float c = 48.0f, dx = std::abs(x - c), dy = std::abs(y - c);
    const bool dot = std::hypot(dx, dy) <= 4.0f;
    const bool horizontal = dy <= 2.5f && dx >= 13.0f && dx <= 44.0f;
    const bool vertical = dx <= 2.5f && dy >= 13.0f && dy <= 44.0f;
    return dot || horizontal || vertical;
  }, kWhite, kDarkRim);
  return cross;
}

}  // namespace frostrail
