/*
 * Draws a top-down picture of the map data, either the whole map or a square piece of it. An area
 * in metres and a width in pixels fix the scale in PlayerMapFrame; trees, rails and houses then go
 * from world to pixels through that image. RenderPlayerMap paints back to front on one Canvas, so
 * the order of its calls decides what covers what. Only the ground is drawn by several threads,
 * and they are joined before the next layer starts. Lines and marks grow with the scale but keep a
 * minimum size in pixels, so they stay visible on a wide view.
 */
#include "scenes/map/PlayerMap.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "scenes/map/MapCanvas.h"

namespace scenes {

namespace {

using mapdraw::Canvas;
using mapdraw::Mix;
using mapdraw::Rgb;

const Rgb kLowSnow{0.72f, 0.79f, 0.88f}, kHighSnow{0.98f, 0.98f, 1.0f}, kRock{0.5f, 0.51f, 0.57f};
const Rgb kHeightLine{0.33f, 0.4f, 0.54f};
const Rgb kForest{0.12f, 0.29f, 0.2f};
const Rgb kRailBed{0.6f, 0.56f, 0.5f}, kRail{0.16f, 0.14f, 0.13f};
const Rgb kDeck{0.45f, 0.3f, 0.16f}, kPillar{0.36f, 0.36f, 0.4f};
const Rgb kRoof{0.6f, 0.28f, 0.2f}, kRoofEdge{0.3f, 0.13f, 0.09f}, kRidge{0.78f, 0.47f, 0.36f};
const Rgb kInk{0.12f, 0.12f, 0.16f};
// Metres. The bold step is a multiple of the fine one, so every fifth line is blended twice and
// comes out darker.
constexpr float kHeightLineStep = 10, kBoldLineStep = 50;

// The ground: snow tinted by height and shaded by its slope toward a light
// in the north-west, rock where it is steep, a fine line every 10 m of height.
// Rows from `y0` to `y1`: bands of rows are drawn side by side.
void DrawGroundRows(const MapData& m, const MapArea& area, float lo, float hi, int y0, int y1, Canvas& c,
                    const MapImage& img) {
  const Terrain& t = m.terrain;
  const Vec3 light = glm::normalize(Vec3(-0.55f, 0.75f, 0.45f));
  const float ppm = img.pixelsPerMetre;
  auto heightAt = [&](int x, int y) {
    // The half pixel samples the pixel's centre. Image rows run south while z grows north, hence
    // the subtraction.
    return t.GridHeight(area.westX + (x + 0.5f) / ppm, area.northZ - (y + 0.5f) / ppm);
  };
  // Floor, not a plain cast: heights of -3 and 3 fall in bands -1 and 0, so the line at height 0
  // is drawn, whereas a cast would put both in 0.
  auto band = [](float v, float step) { return static_cast<int>(std::floor(v / step)); };
  // One column more than the picture, so the last pixel also has an eastern neighbour.
  std::vector<float> row(static_cast<std::size_t>(img.width) + 1), below(row.size());
  for (int x = 0; x <= img.width; ++x) row[x] = heightAt(x, y0);
  for (int y = y0; y < y1; ++y) {
    // For the last row this reads heights that belong to the next band or lie below the picture;
    // nothing is drawn there. The swap at the end of the loop reuses them, so each height is
    // looked up once per band.
    for (int x = 0; x <= img.width; ++x) below[x] = heightAt(x, y + 1);
    for (int x = 0; x < img.width; ++x) {
      // The slope from the neighbouring pixels' heights (east, and south one row down).
      const float h = row[x];
      // Height differences times pixels per metre give the slope: a rise of 0.5 m to the next
      // pixel at 2 pixels per metre is a slope of 1. The signs differ because the second neighbour
      // lies south, toward smaller z.
      const Vec3 n = glm::normalize(Vec3(-(row[x + 1] - h) * ppm, 1.0f, (below[x] - h) * ppm));
      // Flat terrain has hi equal to lo; the middle tint avoids a division by zero.
      const float f = hi > lo ? std::clamp((h - lo) / (hi - lo), 0.0f, 1.0f) : 0.5f;
      Rgb ground = Mix(kLowSnow, kHighSnow, std::sqrt(f));
      // Rock fades in with steepness: a slope of 1 has n.y of about 0.71, which gives a rock share
      // of about 0.76, and below 0.66 it is all rock.
      if (n.y < 0.86f) ground = Mix(ground, kRock, std::clamp((0.86f - n.y) * 5, 0.0f, 1.0f));
      const float shade = std::clamp(0.6f + 0.5f * glm::dot(n, light), 0.38f, 1.1f);
      Rgb col{ground.r * shade, ground.g * shade, ground.b * shade};
      // A height line where this pixel and its right or lower neighbour lie in different bands.
      for (float step : {kHeightLineStep, kBoldLineStep}) {
        const int b = band(h, step);
        if (b != band(row[x + 1], step) || b != band(below[x], step)) {
          col = Mix(col, kHeightLine, step == kBoldLineStep ? 0.42f : 0.2f);
        }
      }
      c.Blend(x, y, col, 1);
    }
    std::swap(row, below);
  }
}

void DrawGround(const MapData& m, const MapArea& area, MapImage& img, Canvas& c) {
  float lo = 1e30f, hi = -1e30f;
  // The range covers the whole terrain, not just the area drawn, so a given height has the same
  // tint on every picture of the map.
  for (float h : m.terrain.grid()) lo = std::min(lo, h), hi = std::max(hi, h);
  // Each band reads the map and writes its own rows only.
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  // Rounded up so that no row is left over: 1001 rows in 8 bands give 126 each and 119 for the
  // last. The clamp above also turns a hardware_concurrency of 0 into 1, so the divisor is never
  // zero.
  const int rows = (img.height + bands - 1) / bands;
  std::vector<std::future<void>> work;
  for (int y0 = 0; y0 < img.height; y0 += rows) {
    const int y1 = std::min(img.height, y0 + rows);
    // y0 and y1 are copied because the loop moves on while the task runs. The rest is held by
    // reference, which works because this function waits for every task.
    work.push_back(std::async(std::launch::async, [&, y0, y1] { DrawGroundRows(m, area, lo, hi, y0, y1, c, img); }));
  }
  // get also passes on an exception thrown in a band.
  for (auto& w : work) w.get();
}

void DrawRails(const MapData& m, const MapImage& img, Canvas& c) {
  const float ppm = img.pixelsPerMetre;
  auto P = [&](const Vec3& w) {
    engine::Vec2 p;
    img.WorldToPixel(w.x, w.z, &p.x, &p.y);
    return p;
  };
  // A slide shows a small piece: most of the network lies off it.
  const float margin = 12 * ppm;
  // True only if both ends lie beyond the same side, so a long segment that crosses the picture is
  // still drawn.
  auto off = [&](engine::Vec2 a, engine::Vec2 b) {
    return std::max(a.x, b.x) < -margin || std::min(a.x, b.x) > img.width + margin || std::max(a.y, b.y) < -margin ||
           std::min(a.y, b.y) > img.height + margin;
  };
  const float bed = std::max(4.0f, 5.0f * ppm), rail = std::max(2.0f, 1.4f * ppm);
  const float deck = std::max(5.0f, 8.0f * ppm);
  // All beds and sleepers come first and all rails second, so where routes meet, the bed of one
  // never covers the rails of another.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Route& r : m.rails.routes) {
      // Written as i + 1 < size so that an empty route does not wrap around. onBridge[i] describes
      // the segment from sample i to i + 1.
      for (std::size_t i = 0; i + 1 < r.samples.size(); ++i) {
        const auto a = P(r.samples[i]), b = P(r.samples[i + 1]);
        if (off(a, b)) continue;
        if (pass == 0) {
          c.Line(a.x, a.y, b.x, b.y, r.onBridge[i] ? deck : bed, r.onBridge[i] ? kDeck : kRailBed, 0.95f);
        } else {
          c.Line(a.x, a.y, b.x, b.y, rail, kRail);
        }
      }
      // Sleepers, where they can be seen.
      if (pass == 0 && ppm >= 2) {
        for (float d = 0; d < r.length; d += 3.0f) {
          const Vec3 p = r.PointAt(d), tg = r.TangentAt(d);
          // (-tg.z, 0, tg.x) is the tangent turned a quarter in plan, so the sleeper lies across
          // the track and reaches to both sides of its centre line.
          const auto a = P(p + Vec3(-tg.z, 0, tg.x) * 1.6f), b = P(p - Vec3(-tg.z, 0, tg.x) * 1.6f);
          if (off(a, b)) continue;
          c.Line(a.x, a.y, b.x, b.y, std::max(1.0f, 0.35f * ppm), kRail, 0.55f);
        }
      }
    }
  }
  for (const Vec3& top : m.bridge.pillarTops) {
    const auto p = P(top);
    c.Disc(p.x, p.y, std::max(2.0f, 2.2f * ppm), kPillar);
  }
  for (const Junction& j : m.junctions) {
    const auto p = P(Vec3(j.at.x, 0, j.at.y));
    const float r = std::max(6.0f, 4.5f * ppm);
    c.Disc(p.x, p.y, r, {1, 1, 1});
    c.Ring(p.x, p.y, r, std::max(2.0f, 0.8f * ppm), kInk);
  }
  for (const Lever& lv : m.levers) {
    const auto p = P(lv.position);
    const float s = std::max(4.0f, 1.8f * ppm);
    const std::vector<engine::Vec2> box{{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y + s}, {p.x - s, p.y + s}};
    c.Polygon(box, {0.95f, 0.78f, 0.15f}, 1);
    c.Outline(box, std::max(1.0f, 0.4f * ppm), kInk);
  }
}

void DrawHouses(const MapData& m, const MapImage& img, Canvas& c) {
  const float ppm = img.pixelsPerMetre;
  for (const House& h : m.houses) {
    if (!OnPlayerMap(h)) continue;
    const float yaw = h.yaw * engine::kDeg2Rad;
    // The house's own x and z axes after its yaw: at 90 degrees x points to (0, 0, -1) and z to
    // (1, 0, 0).
    const Vec3 ax(std::cos(yaw), 0, -std::sin(yaw)), az(std::sin(yaw), 0, std::cos(yaw));
    std::vector<engine::Vec2> roof, shadow;
    // The corners go round the outline in order; any other order would make the polygon cross
    // itself.
    for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      const Vec3 w = h.position + ax * (sx * h.size.x * 0.5f) + az * (sz * h.size.z * 0.5f);
      engine::Vec2 p;
      img.WorldToPixel(w.x, w.z, &p.x, &p.y);
      roof.push_back(p);
      // Shifted right and down, away from the light in the north-west, by 1.5 m at the picture's
      // scale and by at least 1.5 pixels.
      shadow.push_back(p + engine::Vec2(1.5f, 1.5f) * std::max(1.0f, ppm));
    }
    c.Polygon(shadow, {0.1f, 0.12f, 0.18f}, 0.3f);
    c.Polygon(roof, kRoof, 1);
    // The ridge along the longer side.
    const bool alongX = h.size.x >= h.size.z;
    const Vec3 half = alongX ? ax * (h.size.x * 0.5f) : az * (h.size.z * 0.5f);
    engine::Vec2 a, b;
    img.WorldToPixel(h.position.x - half.x, h.position.z - half.z, &a.x, &a.y);
    img.WorldToPixel(h.position.x + half.x, h.position.z + half.z, &b.x, &b.y);
    c.Line(a.x, a.y, b.x, b.y, std::max(1.0f, 0.5f * ppm), kRidge);
    c.Outline(roof, std::max(1.2f, 0.4f * ppm), kRoofEdge);
  }
}

}  // namespace

bool OnPlayerMap(const House& house) { return !house.hiddenAtStart; }

MapArea WholeMap(const MapData& map) {
  const Terrain& t = map.terrain;
  return {t.minX, t.maxZ, t.maxX - t.minX, t.maxZ - t.minZ};
}

// The point is the centre of the square: x 100, z 50 and 40 metres give a west edge of 80 and a
// north edge of 70.
MapArea AreaAround(float x, float z, float metres) {
  return {x - metres * 0.5f, z + metres * 0.5f, metres, metres};
}

MapImage PlayerMapFrame(const MapArea& area, int widthPixels) {
  MapImage img;
  img.width = std::max(1, widthPixels);
  // One scale serves both directions: 400 x 200 m at 800 pixels is 2 pixels per metre and 400
  // rows. The lower limits prevent a division by zero and an empty picture.
  img.pixelsPerMetre = static_cast<float>(img.width) / std::max(1.0f, area.width);
  img.height = std::max(1, static_cast<int>(std::lround(area.depth * img.pixelsPerMetre)));
  img.originX = area.westX;
  img.originZ = area.northZ;
  return img;
}

// The drawing function holds `map` by reference, so the map must stay alive and in place for as
// long as that function may still be called; area and width are copied.
std::shared_ptr<engine::Sprite> PlayerMapSprite(const MapData& map, const MapArea& area, int widthPixels,
                                                std::string name) {
  // RenderPlayerMap takes its size from the same function, so the size announced here matches the
  // pixels delivered later.
  const MapImage frame = PlayerMapFrame(area, widthPixels);
  return engine::Sprite::Deferred(std::move(name), frame.width, frame.height,
                                  [&map, area, widthPixels] { return RenderPlayerMap(map, area, widthPixels).Rgba(); });
}

MapImage RenderPlayerMap(const MapData& m, const MapArea& area, int widthPixels) {
  MapImage img = PlayerMapFrame(area, widthPixels);
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 255);
  Canvas c(img);
  DrawGround(m, area, img, c);
  const float ppm = img.pixelsPerMetre;
  for (const Tree& tr : m.trees) {
    engine::Vec2 p;
    img.WorldToPixel(tr.base.x, tr.base.z, &p.x, &p.y);
    // The 20 pixels of slack keep trees whose centre is just outside but whose disc reaches into
    // the picture.
    if (p.x < -20 || p.y < -20 || p.x > img.width + 20 || p.y > img.height + 20) continue;
    c.Disc(p.x, p.y, std::max(1.3f, tr.radius * 0.9f * ppm), kForest, 0.85f);
  }
  DrawRails(m, img, c);
  DrawHouses(m, img, c);
  // A dark edge round the picture.
  const float edge = std::max(2.0f, 0.004f * img.width);
  const std::vector<engine::Vec2> frame{{0, 0}, {static_cast<float>(img.width), 0},
                                        {static_cast<float>(img.width), static_cast<float>(img.height)},
                                        {0, static_cast<float>(img.height)}};
  c.Outline(frame, edge * 2, kInk);
  return img;
}

}  // namespace scenes
