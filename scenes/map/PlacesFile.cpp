// places.json: the named points of the map, and their heights once the ground is baked.
#include "scenes/map/MapFiles.h"

#include <cmath>

namespace scenes::mapfile {

// First of two steps. The terrain's bounds must be known for Inside, but its grid is not read:
// places get y = 0, and authored heights go to the terrain as anchors.
void LoadPlaces(Reader& r, MapData& m) {
  const json* list = r.Array(r.doc(), "places", "places");
  if (!list) return;
  std::set<std::string> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& o = (*list)[i];
    std::string e = Reader::EntryName("places", i, o);
    if (!o.is_object()) {
      r.Fail(e, "is not an object");
      continue;
    }
    Place p;
    float x = 0, z = 0;
    bool ok = r.Str(o, "name", e, &p.name) & r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z) &
              r.Str(o, "kind", e, &p.kind);
    r.Str(o, "label", e, &p.label, false);
    // True only if a "y" was present and within range, so a refused one adds no anchor.
    p.authoredY = r.NumIn(o, "y", e, &p.authored, -kMaxHeight, kMaxHeight, false);
    r.NumIn(o, "height", e, &p.height, -kMaxHeight, kMaxHeight, false);
    r.Num(o, "yaw", e, &p.yaw, false);
    r.Num(o, "pitch", e, &p.pitch, false);
    p.position = {x, 0, z};
    if (!ok) continue;
    if (!m.terrain.Inside(x, z)) {
      r.Fail(e, "lies outside the map");
      continue;
    }
    if (UniqueName(r, names, e, p.name)) {
      // Only places with a "y" count toward this limit.
      if (p.authoredY && m.terrain.anchors.size() >= kMaxGroundShapes) {
        r.Fail(e, "more than " + std::to_string(kMaxGroundShapes) + " places give a \"y\"");
        continue;
      }
      if (p.authoredY) m.terrain.anchors.push_back({p.name, {x, z}, p.authored, 0});
      m.places.push_back(p);
    }
  }
}

void CheckPlaces(Reader& r, MapData& m) {
  for (Place& p : m.places) {
    float ground = m.terrain.GridHeight(p.position.x, p.position.z);
    if (p.authoredY && std::fabs(ground - p.authored) > 0.5f) {
      r.Fail("places \"" + p.name + "\"", "authored y " + std::to_string(p.authored) + " is " +
                                            std::to_string(ground - p.authored) + " m off the ground");
    }
    // The place follows the ground even when the authored height disagrees. Assigning rather than
    // adding makes a repeated call harmless.
    p.position.y = ground + p.height;
  }
}

}  // namespace scenes::mapfile
