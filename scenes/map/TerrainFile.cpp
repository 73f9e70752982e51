// terrain.json: the bounds, tiles and layers of the ground and what shapes it.
#include "scenes/map/MapFiles.h"

#include <cmath>

namespace scenes::mapfile {

void LoadTerrain(Reader& r, Terrain& t) {
  const json& d = r.doc();
  if (const json* b = r.Object(d, "bounds", "bounds")) {
    r.Num(*b, "minX", "bounds", &t.minX);
    r.Num(*b, "maxX", "bounds", &t.maxX);
    r.Num(*b, "minZ", "bounds", &t.minZ);
    r.Num(*b, "maxZ", "bounds", &t.maxZ);
    if (t.minX >= t.maxX || t.minZ >= t.maxZ) r.Fail("bounds", "minimum is not below maximum");
  }
  r.Num(d, "tileSize", "tileSize", &t.tileSize);
  r.Num(d, "cellSize", "cellSize", &t.cellSize);
  if (t.cellSize <= 0 || t.tileSize <= 0) {
    r.Fail("tileSize", "tile and cell sizes must be positive");
  } else if (std::fabs(t.tileSize / t.cellSize - std::round(t.tileSize / t.cellSize)) > 1e-3f) {
    r.Fail("cellSize", "does not divide the tile size");
  } else if (std::fabs((t.maxX - t.minX) / t.tileSize - std::round((t.maxX - t.minX) / t.tileSize)) > 1e-3f ||
             std::fabs((t.maxZ - t.minZ) / t.tileSize - std::round((t.maxZ - t.minZ) / t.tileSize)) > 1e-3f) {
    r.Fail("tileSize", "does not divide the bounds into whole tiles");
  }
  r.Int(d, "tileLayer", "tileLayer", &t.tileLayer);
  r.Int(d, "hiddenTileLayer", "hiddenTileLayer", &t.hiddenTileLayer);
  for (int layer : {t.tileLayer, t.hiddenTileLayer}) {
    if (layer < 0 || layer > 31) r.Fail("tileLayer", "layers must be 0..31");
  }
  if (t.tileLayer == t.hiddenTileLayer) r.Fail("hiddenTileLayer", "must differ from tileLayer");
  r.Num(d, "baseHeight", "baseHeight", &t.baseHeight);
  if (const json* n = r.Object(d, "noise", "noise")) {
    int seed = 0;
    if (r.Int(*n, "seed", "noise", &seed)) t.noiseSeed = static_cast<std::uint32_t>(seed);
    r.Int(*n, "octaves", "noise", &t.noiseOctaves);
    r.Num(*n, "wavelength", "noise", &t.noiseWavelength);
    r.Num(*n, "amplitude", "noise", &t.noiseAmplitude);
    if (t.noiseWavelength <= 0 || t.noiseOctaves < 0 || t.noiseOctaves > 8) {
      r.Fail("noise", "wavelength must be positive and octaves 0..8");
    }
  }
  std::set<std::string> names;
  if (const json* hills = r.Array(d, "hills", "hills")) {
    for (std::size_t i = 0; i < hills->size(); ++i) {
      const json& o = (*hills)[i];
      std::string e = Reader::EntryName("hills", i, o);
      Hill h;
      bool ok = o.is_object() && r.Str(o, "name", e, &h.name) & r.Num(o, "x", e, &h.center.x) &
                                     r.Num(o, "z", e, &h.center.y) & r.Num(o, "radius", e, &h.radius) &
                                     r.Num(o, "height", e, &h.height);
      if (!o.is_object()) r.Fail(e, "is not an object");
      if (ok && h.radius <= 0) r.Fail(e, "radius must be positive");
      if (ok && UniqueName(r, names, e, h.name)) t.hills.push_back(h);
    }
  }
  if (const json* rv = r.Object(d, "ravine", "ravine")) {
    r.Str(*rv, "name", "ravine", &t.ravine.name);
    r.Num(*rv, "width", "ravine", &t.ravine.width);
    r.Num(*rv, "floorWidth", "ravine", &t.ravine.floorWidth);
    r.Num(*rv, "depth", "ravine", &t.ravine.depth);
    r.Num(*rv, "taper", "ravine", &t.ravine.taper);
    if (t.ravine.floorWidth >= t.ravine.width) r.Fail("ravine", "floorWidth must be below width");
    if (const json* pts = r.Array(*rv, "points", "ravine")) {
      for (std::size_t i = 0; i < pts->size(); ++i) {
        Vec2 p;
        if (r.XZ((*pts)[i], "ravine", ("points[" + std::to_string(i) + "]").c_str(), &p)) t.ravine.points.push_back(p);
      }
      if (t.ravine.points.size() < 2) r.Fail("ravine", "needs at least two points");
    }
  }
  if (const json* pads = r.Array(d, "pads", "pads")) {
    for (std::size_t i = 0; i < pads->size(); ++i) {
      const json& o = (*pads)[i];
      std::string e = Reader::EntryName("pads", i, o);
      Pad p;
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      bool ok = r.Str(o, "name", e, &p.name) & r.Num(o, "x", e, &p.center.x) & r.Num(o, "z", e, &p.center.y) &
                r.Num(o, "radius", e, &p.radius);
      if (ok && UniqueName(r, names, e, p.name)) t.pads.push_back(p);
    }
  }
  r.Num(d, "anchorRadius", "anchorRadius", &t.anchorRadius);
  if (const json* rb = r.Object(d, "railBed", "railBed")) {
    r.Num(*rb, "halfWidth", "railBed", &t.railBed.halfWidth);
    r.Num(*rb, "blend", "railBed", &t.railBed.blend);
    r.Num(*rb, "depth", "railBed", &t.railBed.depth);
    r.Num(*rb, "smoothing", "railBed", &t.railBed.smoothing);
    r.Num(*rb, "sampleStep", "railBed", &t.railBed.sampleStep);
    if (t.railBed.sampleStep <= 0.1f) r.Fail("railBed", "sampleStep must be above 0.1");
  }
}

}  // namespace scenes::mapfile
