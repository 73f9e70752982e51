/*
 * Turns shapes into coverage values on the pixels of a MapImage. Disc, Ring and Line walk a
 * bounding box and derive a soft edge from each pixel centre's distance; Polygon fills hard-edged
 * spans. They all end in Blend, which alone writes bytes and clips to the picture, so a shape may
 * hang over an edge. Later calls cover earlier ones.
 */
#pragma once
// Drawing on a map picture on the CPU: blended pixels, discs, rings, lines,
// convex polygons, shared by the debug picture and the player's map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/map/MapPicture.h"

namespace scenes::mapdraw {

struct Rgb {
  float r, g, b;
};

// Holds a reference, so the image must outlive the canvas, with rgb already sized to width *
// height * 3.
class Canvas {
 public:
  explicit Canvas(MapImage& img) : _img(img) {}

  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= _img.width || y >= _img.height || a <= 0) return;
    a = std::min(a, 1.0f);
    std::uint8_t* p = &_img.rgb[(static_cast<std::size_t>(y) * _img.width + x) * 3];
    // Colours run from 0 to 1. The clamp stops a shaded colour above 1 from wrapping the byte: 1.1
    // * 255 = 280.5 is stored as 255.
    p[0] = static_cast<std::uint8_t>(std::clamp(p[0] * (1 - a) + c.r * 255 * a, 0.0f, 255.0f));
    p[1] = static_cast<std::uint8_t>(std::clamp(p[1] * (1 - a) + c.g * 255 * a, 0.0f, 255.0f));
    p[2] = static_cast<std::uint8_t>(std::clamp(p[2] * (1 - a) + c.b * 255 * a, 0.0f, 255.0f));
  }
  void Disc(float cx, float cy, float r, Rgb c, float a = 1) {
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        // Coverage falls from 1 to 0 over one pixel around the rim: with r = 3, d = 2.5 gives 1, d
        // = 3 gives 0.5 and d = 3.5 gives 0.
        Blend(x, y, c, a * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
      }
    }
  }
  void Ring(float cx, float cy, float r, float w, Rgb c) {
    int x0 = static_cast<int>(cx - r - w - 1), x1 = static_cast<int>(cx + r + w + 1);
    int y0 = static_cast<int>(cy - r - w - 1), y1 = static_cast<int>(cy + r + w + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        // Here d is the distance from the circle itself, so w is the full stroke width, half
        // inside r and half outside.
        float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
        Blend(x, y, c, std::clamp(w * 0.5f - d + 0.5f, 0.0f, 1.0f));
      }
    }
  }
  void Line(float ax, float ay, float bx, float by, float w, Rgb c, float a = 1) {
    float len = std::hypot(bx - ax, by - ay);
    int x0 = static_cast<int>(std::min(ax, bx) - w - 1), x1 = static_cast<int>(std::max(ax, bx) + w + 1);
    int y0 = static_cast<int>(std::min(ay, by) - w - 1), y1 = static_cast<int>(std::max(ay, by) + w + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        // Clamping t to the segment gives round ends; a zero-length line keeps t = 0 and becomes a
        // dot.
        float t = len > 0 ? std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / (len * len), 0.0f, 1.0f) : 0;
        float d = std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay)));
        Blend(x, y, c, a * std::clamp(w * 0.5f - d + 0.5f, 0.0f, 1.0f));
      }
    }
  }
  // Convex polygon, even-odd by scanline.
  void Polygon(const std::vector<engine::Vec2>& pts, Rgb c, float a) {
    float minY = 1e30f, maxY = -1e30f;
    for (auto& p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY) + 1; ++y) {
      float sy = y + 0.5f;
      std::vector<float> xs;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        auto p = pts[i], q = pts[(i + 1) % pts.size()];
        // The half-open test counts a vertex shared by two edges once where the outline passes
        // through the scanline, and skips horizontal edges, so q.y - p.y is never zero here.
        if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy)) xs.push_back(p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x));
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        // The right end is exclusive, so two polygons sharing an edge do not blend the same pixel
        // twice.
        for (int x = static_cast<int>(std::round(xs[k])); x < static_cast<int>(std::round(xs[k + 1])); ++x) Blend(x, y, c, a);
      }
    }
  }
  void Outline(const std::vector<engine::Vec2>& pts, float w, Rgb c) {
    for (std::size_t i = 0; i < pts.size(); ++i) {
      auto p = pts[i], q = pts[(i + 1) % pts.size()];
      Line(p.x, p.y, q.x, q.y, w, c);
    }
  }
 private:
  MapImage& _img;
};

inline Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

}  // namespace scenes::mapdraw
