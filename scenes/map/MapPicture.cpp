/*
 * Paints a loaded MapData into an RGB image and can save it as PNG. RenderMapPicture sizes the
 * image from the terrain's bounds, shades the ground pixel by pixel, then draws layer upon layer
 * through one Canvas, converting world points with WorldToPixel. Order decides what stays visible:
 * trees and volumes lie under rails, houses and markers, and the legend comes last. Positions are
 * mostly in metres and scale with the picture, while most marker sizes and text offsets are in
 * pixels and do not.
 */
#include "scenes/map/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/Log.h"
#include "scenes/map/MapCanvas.h"

#ifdef FROSTRAIL_STB_WRITE_IMPL
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace scenes {

namespace {

using mapdraw::Canvas;
using mapdraw::Mix;
using mapdraw::Rgb;

// Text through stb_easy_font's quads, scaled, with a light halo for reading on any ground.
void Text(Canvas& canvas, float x, float y, const std::string& text, Rgb c, float scale = 2) {
  // Shared by all calls, so text must not be drawn from two threads at once. At 64 bytes a quad it
  // holds 1024 quads; the library stops when it is full.
  static char buffer[64 * 1024];
  // stb_easy_font takes a non-const char pointer, hence the copy.
  std::string copy = text;
  int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
  // The whole halo is drawn before any ink; doing both letter by letter would let one letter's
  // halo wash over its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    Rgb col = pass == 0 ? Rgb{1, 1, 1} : c;
    float grow = pass == 0 ? 1.2f : 0.0f;
    for (int q = 0; q < quads; ++q) {
      auto* v = reinterpret_cast<float*>(buffer + q * 4 * 16);
      // A vertex is three floats and four colour bytes, so v[8] begins vertex 2, the corner
      // opposite vertex 0.
      float qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];  // vertices 0 and 2 (16 bytes each)
      int x0 = static_cast<int>(std::floor(x + qx0 * scale - grow)), x1 = static_cast<int>(std::ceil(x + qx1 * scale + grow));
      int y0 = static_cast<int>(std::floor(y + qy0 * scale - grow)), y1 = static_cast<int>(std::ceil(y + qy1 * scale + grow));
      for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) canvas.Blend(px, py, col, pass == 0 ? 0.7f : 1.0f);
      }
    }
  }
}
// The scale must match the one passed to Text, or centred labels shift; both default to 2.
float TextWidth(const std::string& text, float scale = 2) {
  std::string copy = text;
  return stb_easy_font_width(copy.data()) * scale;
}

const Rgb kInk{0.12f, 0.12f, 0.16f};
const Rgb kRouteA{0.62f, 0.12f, 0.1f}, kRouteB{0.12f, 0.22f, 0.6f}, kRouteC{0.15f, 0.45f, 0.2f};
const Rgb kHouse{0.5f, 0.3f, 0.16f};
const Rgb kPine{0.08f, 0.25f, 0.15f};

Rgb KindColour(const std::string& kind) {
  static const std::map<std::string, Rgb> colours = {
      {"story", {0.85f, 0.1f, 0.1f}},  {"guide", {0.1f, 0.5f, 0.9f}},   {"npc", {0.7f, 0.2f, 0.7f}},
      {"patrol", {0.55f, 0.1f, 0.5f}}, {"hide", {0.3f, 0.3f, 0.3f}},     {"marker", {0.95f, 0.65f, 0.05f}},
      {"camera", {0.1f, 0.6f, 0.6f}},  {"monster", {0.45f, 0.05f, 0.35f}}, {"tutorial", {0.2f, 0.7f, 0.3f}},
      {"item", {0.9f, 0.55f, 0.1f}},   {"lookAt", {0.5f, 0.5f, 0.5f}}};
  auto it = colours.find(kind);
  return it == colours.end() ? kInk : it->second;
}

}  // namespace

// Rows count down from the north edge while z grows northward, so z is subtracted from the origin.
// With origin (-100, 200) and 2 pixels per metre, the point (-90, 190) lands on (20, 20). Points
// outside the map give pixels outside the image, which Blend drops.
void MapImage::WorldToPixel(float x, float z, float* px, float* py) const {
  *px = (x - originX) * pixelsPerMetre;
  *py = (originZ - z) * pixelsPerMetre;
}

std::vector<std::uint8_t> MapImage::Rgba() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    out[i * 4] = rgb[i * 3];
    out[i * 4 + 1] = rgb[i * 3 + 1];
    out[i * 4 + 2] = rgb[i * 3 + 2];
    out[i * 4 + 3] = 255;
  }
  return out;
}

MapImage RenderMapPicture(const MapData& m, float ppm) {
  const Terrain& t = m.terrain;
  MapImage img;
  img.pixelsPerMetre = ppm;
  img.originX = t.minX;
  img.originZ = t.maxZ;
  // Rounded to whole pixels: a span of 801 m at 0.5 pixels per metre gives 401 columns.
  img.width = static_cast<int>(std::lround((t.maxX - t.minX) * ppm));
  img.height = static_cast<int>(std::lround((t.maxZ - t.minZ) * ppm));
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 255);
  Canvas c(img);
  auto P = [&](float x, float z) {
    engine::Vec2 p;
    img.WorldToPixel(x, z, &p.x, &p.y);
    return p;
  };

  // Ground: snow shaded by the slope toward a light in the north-west, rock where it is steep.
  const Vec3 light = glm::normalize(Vec3(-0.6f, 0.9f, 0.5f));
  // The height range of the whole grid sets the snow tint, from bluish at the lowest point to near
  // white at the highest.
  float lo = 1e30f, hi = -1e30f;
  for (float h : t.grid()) lo = std::min(lo, h), hi = std::max(hi, h);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // The inverse of WorldToPixel, taken at the pixel's centre.
      float wx = t.minX + (x + 0.5f) / ppm, wz = t.maxZ - (y + 0.5f) / ppm;
      Vec3 n = t.GridNormal(wx, wz);
      float h = t.GridHeight(wx, wz);
      // Level ground comes out at about 1.0, since the light's y is about 0.755 after normalising:
      // 0.55 + 0.6 * 0.755. Slopes facing the light reach 1.15 at most, and Blend clamps the
      // excess.
      float shade = std::clamp(0.55f + 0.6f * glm::dot(n, light), 0.0f, 1.15f);
      // Perfectly flat ground would divide by zero, so it takes the middle tint.
      float f = hi > lo ? (h - lo) / (hi - lo) : 0.5f;
      Rgb snow = Mix({0.78f, 0.84f, 0.93f}, {0.99f, 0.99f, 1.0f}, f);
      // Rock starts to show where the slope passes about 37 degrees (n.y = 0.8) and replaces the
      // snow entirely at n.y = 0.55, about 57 degrees.
      if (n.y < 0.8f) snow = Mix(snow, {0.55f, 0.55f, 0.6f}, std::clamp((0.8f - n.y) * 4, 0.0f, 1.0f));
      // Height lines every 5 m.
      float band = std::fmod(h, 5.0f);
      // fmod keeps the sign: -3 gives -3, which becomes 2. Without this, all ground below zero
      // would pass the test for a height line.
      if (band < 0) band += 5;
      float lineA = (band < 0.25f) ? 0.12f : 0.0f;
      Rgb col{snow.r * shade, snow.g * shade, snow.b * shade};
      col = Mix(col, {0.4f, 0.45f, 0.55f}, lineA);
      c.Blend(x, y, col, 1);
    }
  }
  for (const Tree& tr : m.trees) {
    auto p = P(tr.base.x, tr.base.z);
    // The 1.2 pixel minimum keeps trees visible at small scales: a radius of 2.2 m at 0.5 pixels
    // per metre would give only 0.88.
    c.Disc(p.x, p.y, std::max(1.2f, tr.radius * 0.8f * ppm), kPine, 0.9f);
  }

  // Volumes under everything else.
  for (const VolumeDesc& v : m.volumes) {
    Rgb col = v.kind == "safeZone" ? Rgb{0.1f, 0.6f, 0.2f}
              : v.kind == "milestoneTrigger" ? Rgb{0.95f, 0.5f, 0.05f}
              : v.kind == "boundary" ? Rgb{0.8f, 0.1f, 0.1f}
                                     : Rgb{0.55f, 0.2f, 0.7f};
    if (v.kind == "footstepZone") continue;  // the houses show them
    float yaw = v.yaw * engine::kDeg2Rad;
    // The box's own x and z axes after turning by yaw about the vertical: at 90 degrees ax is (0,
    // 0, -1) and az is (1, 0, 0).
    Vec3 ax(std::cos(yaw), 0, -std::sin(yaw)), az(std::sin(yaw), 0, std::cos(yaw));
    std::vector<engine::Vec2> quad;
    // The corners go round the box in order, so Outline draws sides and not diagonals. The labels
    // below rely on this too: without yaw, quad[2] is the north-east corner and quad[3] the
    // north-west.
    for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      Vec3 w = v.center + ax * (sx * v.size.x * 0.5f) + az * (sz * v.size.z * 0.5f);
      quad.push_back(P(w.x, w.z));
    }
    // Boundaries get an outline only, so they do not tint the ground they cover.
    if (v.kind != "boundary") c.Polygon(quad, col, 0.25f);
    c.Outline(quad, v.kind == "boundary" ? 2.0f : 1.5f, col);
    if (v.kind == "milestoneTrigger") Text(c, quad[2].x + 4, quad[2].y - 4, v.name, col, 1.5f);
    if (v.kind == "boundary") Text(c, quad[3].x + 4, quad[3].y + 4, v.name, col, 1.5f);
  }

  // Rails, with an arrow head every 120 m for the direction of travel.
  for (const Route& r : m.rails.routes) {
    Rgb col = r.zone == "A" ? kRouteA : r.zone == "B" ? kRouteB : kRouteC;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty route. The flag of
    // sample i decides the look of the segment that starts there.
    for (std::size_t i = 0; i + 1 < r.samples.size(); ++i) {
      auto a = P(r.samples[i].x, r.samples[i].z), b = P(r.samples[i + 1].x, r.samples[i + 1].z);
      c.Line(a.x, a.y, b.x, b.y, r.onBridge[i] ? 5.0f : 3.0f, r.onBridge[i] ? Rgb{0.35f, 0.22f, 0.1f} : col);
    }
    // A route of 300 m gets arrows at 60 and 180; one of 80 m or less gets none.
    for (float d = 60; d < r.length - 20; d += 120) {
      // The tip lies 6 m ahead of the point, the two wings 3 m behind it and 4 m to either side.
      // (-tg.z, tg.x) points left of travel.
      Vec3 p = r.PointAt(d), tg = r.TangentAt(d);
      auto tip = P(p.x + tg.x * 6, p.z + tg.z * 6);
      auto l = P(p.x - tg.z * 4 - tg.x * 3, p.z + tg.x * 4 - tg.z * 3);
      auto rr = P(p.x + tg.z * 4 - tg.x * 3, p.z - tg.x * 4 - tg.z * 3);
      c.Polygon({tip, l, rr}, col, 1);
    }
    Vec3 mid = r.PointAt(r.length * 0.5f), tg = r.TangentAt(r.length * 0.5f);
    // The label sits 14 m to the right of travel at the route's midpoint, centred on its own
    // width.
    auto lp = P(mid.x + tg.z * 14, mid.z - tg.x * 14);
    Text(c, lp.x - TextWidth(r.name) * 0.5f, lp.y - 7, r.name, col);
  }
  for (std::size_t i = 0; i < m.bridge.pillarTops.size(); ++i) {
    auto p = P(m.bridge.pillarTops[i].x, m.bridge.pillarTops[i].z);
    c.Disc(p.x, p.y, 2.5f, {0.3f, 0.3f, 0.32f});
  }
  {
    auto a = P(m.bridge.a.x, m.bridge.a.z);
    Text(c, a.x + 8, a.y + 8, m.bridge.name, {0.35f, 0.22f, 0.1f});
  }
  for (const Junction& j : m.junctions) {
    // The junction is a point in the plane, so its y is the world's z.
    auto p = P(j.at.x, j.at.y);
    c.Ring(p.x, p.y, 7, 2, kInk);
    Text(c, p.x + 9, p.y - 16, j.name, kInk);
  }
  for (const Lever& lv : m.levers) {
    auto p = P(lv.position.x, lv.position.z);
    c.Polygon({{p.x - 3, p.y - 3}, {p.x + 3, p.y - 3}, {p.x + 3, p.y + 3}, {p.x - 3, p.y + 3}}, {0.9f, 0.75f, 0.1f}, 1);
    c.Outline({{p.x - 3, p.y - 3}, {p.x + 3, p.y - 3}, {p.x + 3, p.y + 3}, {p.x - 3, p.y + 3}}, 1, kInk);
    Text(c, p.x + 6, p.y + 2, "lever " + lv.zone + " R:" + lv.right + " L:" + lv.left, kInk, 1.5f);
  }
  for (const TrainStart& ts : m.trainStarts) {
    const Route* r = m.FindRoute(ts.route);
    // A start whose route is not found is left out of the picture.
    if (!r) continue;
    Vec3 p = r->PointAt(ts.distance);
    auto q = P(p.x, p.z);
    c.Disc(q.x, q.y, 4.5f, {0.05f, 0.05f, 0.05f});
    std::string cps;
    for (int cp : ts.checkpoints) {
      if (!cps.empty()) cps += ',';
      cps += std::to_string(cp);
    }
    Text(c, q.x + 7, q.y + 6, "train CP " + cps, {0.05f, 0.05f, 0.05f}, 1.5f);
  }

  for (const House& h : m.houses) {
    float yaw = h.yaw * engine::kDeg2Rad;
    Vec3 ax(std::cos(yaw), 0, -std::sin(yaw)), az(std::sin(yaw), 0, std::cos(yaw));
    std::vector<engine::Vec2> quad;
    for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      Vec3 w = h.position + ax * (sx * h.size.x * 0.5f) + az * (sz * h.size.z * 0.5f);
      quad.push_back(P(w.x, w.z));
    }
    // Houses hidden at the start are drawn fainter.
    c.Polygon(quad, kHouse, h.hiddenAtStart ? 0.45f : 0.95f);
    c.Outline(quad, 1.5f, {0.25f, 0.14f, 0.07f});
    // Any side other than "south" puts the door on the +z wall. The offset runs along az, so the
    // door turns with the house.
    float dz = (h.door.side == "south" ? -0.5f : 0.5f) * h.size.z;
    Vec3 d = h.position + az * dz;
    auto dp = P(d.x, d.z);
    c.Disc(dp.x, dp.y, 2.5f, {0.95f, 0.85f, 0.4f});
    auto lp = P(h.position.x + h.size.x * 0.5f + 3, h.position.z + h.size.z * 0.5f);
    Text(c, lp.x, lp.y, h.name, {0.25f, 0.14f, 0.07f});
  }
  for (const ItemDesc& it : m.items) {
    auto p = P(it.position.x, it.position.z);
    c.Disc(p.x, p.y, 2.5f, KindColour("item"));
    // Items in a group get a dot without a label, which keeps clusters readable.
    if (it.group.empty()) Text(c, p.x + 5, p.y + 4, it.itemUniqueID, KindColour("item"), 1.5f);
  }
  for (const Plate& pl : m.plates) {
    auto p = P(pl.position.x, pl.position.z);
    c.Disc(p.x, p.y, 2.0f, {0.45f, 0.47f, 0.55f});
  }
  for (const Place& pl : m.places) {
    auto p = P(pl.position.x, pl.position.z);
    Rgb col = KindColour(pl.kind);
    if (pl.kind == "lookAt" || pl.kind == "tutorial") continue;
    c.Disc(p.x, p.y, pl.kind == "story" ? 4.0f : 3.0f, col);
    std::string label = pl.label.empty() ? pl.name : pl.label;
    // Patrol and hiding points show their name in the data even when they have a label; other
    // kinds prefer the label.
    if (pl.kind == "patrol" || pl.kind == "hide") label = pl.name;
    // The dot is already drawn by now, so a marker without a label still shows, just without text.
    if (pl.kind == "marker" && pl.label.empty()) continue;
    if (pl.kind == "story" || pl.kind == "patrol" || pl.kind == "hide" || pl.kind == "marker" || pl.kind == "guide" ||
        pl.kind == "monster" || pl.kind == "camera" || pl.kind == "npc") {
      Text(c, p.x + 6, p.y - 4, label, col, pl.kind == "story" ? 2.0f : 1.5f);
    }
  }

  // Legend.
  c.Polygon({{8, 8}, {330, 8}, {330, 128}, {8, 128}}, {1, 1, 1}, 0.75f);
  Text(c, 16, 14, "FROSTRAIL - SNOW MAP", kInk, 2.5f);
  c.Line(16, 50, 46, 50, 3, kRouteA);
  Text(c, 54, 44, "A line (from the train house)", kInk, 1.5f);
  c.Line(16, 68, 46, 68, 3, kRouteB);
  Text(c, 54, 62, "B-INV line", kInk, 1.5f);
  c.Line(16, 86, 46, 86, 3, kRouteC);
  Text(c, 54, 80, "C1 turning loop", kInk, 1.5f);
  c.Ring(31, 104, 6, 2, kInk);
  Text(c, 54, 98, "junction    lever    safe zone (green)", kInk, 1.5f);
  // The scale is given in whole metres: 0.5 pixels per metre reads "1 px = 2 m".
  Text(c, 16, 114, "1 px = " + std::to_string(static_cast<int>(std::round(1 / ppm))) + " m, north up", kInk, 1.5f);
  return img;
}

bool WriteMapPicture(const MapData& map, const std::string& path) {
  MapImage img = RenderMapPicture(map, 1.0f);
  // The rows are packed without padding, so the stride is width * 3. stb returns 0 on failure.
  if (!stbi_write_png(path.c_str(), img.width, img.height, 3, img.rgb.data(), img.width * 3)) {
    engine::Log::Error("Map picture: cannot write \"", path, "\"");
    return false;
  }
  engine::Log::Info("Map picture: wrote ", img.width, "x", img.height, " to \"", path, "\"");
  return true;
}

}  // namespace scenes
