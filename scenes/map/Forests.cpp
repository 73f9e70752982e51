// Trees: groves and a scattering, kept off rails, houses, places and the ravine floor.
#include "scenes/map/MapFiles.h"

#include <cmath>
#include <random>

#include "scenes/map/Geometry.h"

namespace scenes::mapfile {

// Reads the forest settings, then plants groves first and the scattering second, appending to
// m.trees. Both go through the same site test, which reads the terrain, rails, houses, places and
// bridge in m, so those must be filled in beforehand. A rejected spot is dropped, not retried, so
// the counts are attempts and fewer trees may stand.
void GrowForests(Reader& r, MapData& m) {
  const json* f = r.Object(r.doc(), "forests", "forests");
  if (!f) return;
  int seed = 1, scatter = 0;
  r.Int(*f, "seed", "forests", &seed);
  r.IntIn(*f, "scatter", "forests", &scatter, 0, kMaxTrees, false);
  float clearRail = 9, clearHouse = 10, clearPlace = 6, clearRavine = 4;
  if (const json* c = r.Object(*f, "clearance", "forests", false)) {
    r.NumIn(*c, "rail", "forests: clearance", &clearRail, 0, 50, false);
    r.NumIn(*c, "house", "forests: clearance", &clearHouse, 0, 1000, false);
    r.NumIn(*c, "place", "forests: clearance", &clearPlace, 0, 1000, false);
    r.NumIn(*c, "ravineFloor", "forests: clearance", &clearRavine, 0, 1000, false);
  }
  std::mt19937 rng(static_cast<std::uint32_t>(seed));
  std::uniform_real_distribution<float> u01(0, 1);
  float bedDist, bedY;
  auto free = [&](float x, float z) {
    if (!m.terrain.Inside(x, z)) return false;
    if (m.rails.NearestBed(x, z, clearRail, &bedDist, &bedY)) return false;
    for (const House& h : m.houses) {
      // Half the longer side serves as the house's radius, whatever its rotation: an 8 by 12 house
      // with clearance 10 keeps trees 16 away.
      float reach = 0.5f * std::max(h.size.x, h.size.z) + clearHouse;
      if (glm::length(Vec2(x - h.position.x, z - h.position.z)) < reach) return false;
    }
    for (const Place& p : m.places) {
      if (glm::length(Vec2(x - p.position.x, z - p.position.z)) < clearPlace) return false;
    }
    Vec3 a = m.bridge.a, b = m.bridge.b;
    float t;
    if (SegmentDistance({x, z}, {a.x, a.z}, {b.x, b.z}, &t) < 12) return false;
    if (m.terrain.RavineFactor(x, z) > 0.05f && m.terrain.DistanceToRavine(x, z) < m.terrain.ravine.width * 0.5f + clearRavine)
      return false;
    return true;
  };
  auto plant = [&](float x, float z) {
    // Rejected spots draw no height or radius, so changing a clearance also shifts the random
    // trees that follow, even with the same seed.
    if (!free(x, z)) return;
    Tree t;
    t.height = 6.5f + 5.5f * u01(rng);
    t.radius = t.height * (0.26f + 0.06f * u01(rng));
    t.base = {x, m.terrain.GridHeight(x, z), z};
    m.trees.push_back(t);
  };
  long long planned = 0;
  if (const json* groves = r.Array(*f, "groves", "forests", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < groves->size(); ++i) {
      const json& g = (*groves)[i];
      std::string e = "forests: groves[" + std::to_string(i) + "]";
      float x = 0, z = 0, radius = 0;
      int count = 0;
      // The single & keeps evaluating after a failure, so all four fields are read.
      if (!g.is_object() || !(r.Num(g, "x", e, &x) & r.Num(g, "z", e, &z) & r.NumIn(g, "radius", e, &radius, 0, kMaxRadius) &
                              r.IntIn(g, "count", e, &count, 0, kMaxTrees))) {
        continue;
      }
      planned += count;
      // Checked before planting, with the scattering's share reserved; going over also skips the
      // scattering.
      if (planned + scatter > kMaxTrees) {
        r.Fail(e, "brings the forests to more than " + std::to_string(kMaxTrees) + " trees");
        return;
      }
      for (int k = 0; k < count; ++k) {
        // The square root spreads trees evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        float a = u01(rng) * 2 * engine::kPi, d = std::sqrt(u01(rng)) * radius;
        plant(x + std::cos(a) * d, z + std::sin(a) * d);
      }
    }
  }
  const Terrain& t = m.terrain;
  for (int k = 0; k < scatter; ++k) plant(glm::mix(t.minX, t.maxX, u01(rng)), glm::mix(t.minZ, t.maxZ, u01(rng)));
}

}  // namespace scenes::mapfile
