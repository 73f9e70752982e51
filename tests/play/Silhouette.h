#pragma once
// What an object adds to a picture: the pixels that change between a frame
// drawn without it and the same view drawn with it, their box and colours.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/Png.h"

namespace playtest {

struct Rgb {
  int r, g, b;
};

inline Rgb At(const engine::PixelImage& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

struct Silhouette {
  int pixels = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  std::vector<bool> changed;

  float width() const { return static_cast<float>(x1 - x0 + 1); }
  float height() const { return static_cast<float>(y1 - y0 + 1); }
  float centreX() const { return (x0 + x1) * 0.5f; }
  float centreY() const { return (y0 + y1) * 0.5f; }
  // The part of its pixels that pass `test` in `img`.
  float share(const std::function<bool(const Rgb&)>& test, const engine::PixelImage& img) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (changed[static_cast<std::size_t>(y) * img.width + x] && test(At(img, x, y))) ++n;
      }
    }
    return pixels ? static_cast<float>(n) / static_cast<float>(pixels) : 0.0f;
  }
  // The mean colour of its pixels in `img`.
  Rgb mean(const engine::PixelImage& img) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (!changed[static_cast<std::size_t>(y) * img.width + x]) continue;
        const Rgb c = At(img, x, y);
        r += c.r, g += c.g, b += c.b, ++n;
      }
    }
    return n ? Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)} : Rgb{0, 0, 0};
  }
};

inline Silhouette Difference(const engine::PixelImage& without, const engine::PixelImage& with) {
  Silhouette s;
  s.changed.assign(static_cast<std::size_t>(with.width) * with.height, false);
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const Rgb a = At(without, x, y), b = At(with, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30) continue;
      s.changed[static_cast<std::size_t>(y) * with.width + x] = true;
      ++s.pixels;
      s.x0 = std::min(s.x0, x);
      s.y0 = std::min(s.y0, y);
      s.x1 = std::max(s.x1, x);
      s.y1 = std::max(s.y1, y);
    }
  }
  return s;
}

// How far apart two colours are, channel by channel.
inline int ColourDistance(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace playtest
