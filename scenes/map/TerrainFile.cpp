// terrain.json: the bounds, tiles and layers of the ground and what shapes it.
#include "scenes/map/MapFiles.h"

#include <cmath>

namespace scenes::mapfile {

// Copies the parsed document into `t` section by section and reports each broken rule through
// `r.Fail`. A failure does not end the load, so one pass can report several problems, and `t` may
// hold refused values afterwards. Hills and pads are collected in local entries and added once
// their fields are read and their names are checked. Pad heights are not read: `Terrain::Prepare`
// fills them and has to run after this.
void LoadTerrain(Reader& r, Terrain& t) {
  const json& d = r.doc();
  if (const json* b = r.Object(d, "bounds", "bounds")) {
    // The single & runs all four reads. With && the first failure would leave the later bounds
    // unread and their errors unreported.
    bool ok = r.NumIn(*b, "minX", "bounds", &t.minX, -kMaxCoordinate, kMaxCoordinate) &
              r.NumIn(*b, "maxX", "bounds", &t.maxX, -kMaxCoordinate, kMaxCoordinate) &
              r.NumIn(*b, "minZ", "bounds", &t.minZ, -kMaxCoordinate, kMaxCoordinate) &
              r.NumIn(*b, "maxZ", "bounds", &t.maxZ, -kMaxCoordinate, kMaxCoordinate);
    // Order and span are compared only when all four bounds were read. Equal bounds fail too,
    // since the map would have no extent on that side.
    if (ok && (t.minX >= t.maxX || t.minZ >= t.maxZ)) {
      r.Fail("bounds", "minimum is not below maximum");
    } else if (ok && (t.maxX - t.minX > kMaxMapSpan || t.maxZ - t.minZ > kMaxMapSpan)) {
      r.Fail("bounds", "spans " + Reader::Number(t.maxX - t.minX) + " x " + Reader::Number(t.maxZ - t.minZ) +
                           " m; at most " + Reader::Number(kMaxMapSpan) + " m along each side");
    }
  }
  r.Num(d, "tileSize", "tileSize", &t.tileSize);
  r.Num(d, "cellSize", "cellSize", &t.cellSize);
  // Both sizes must be positive before anything else is tested, because the later branches divide
  // by them. Being one else-if chain, it reports only the first size rule that breaks.
  if (t.cellSize <= 0 || t.tileSize <= 0) {
    r.Fail("tileSize", "tile and cell sizes must be positive");
  } else if (t.cellSize < 0.5f || t.cellSize > t.tileSize) {
    r.Fail("cellSize", "must lie within 0.5 m and the tile size");
  } else if (t.tileSize / t.cellSize > kMaxCellsPerTile) {
    // The quotient is the number of cells along one tile side: the default 250 m tile with 2 m
    // cells gives 125.
    r.Fail("cellSize", "gives more than " + std::to_string(kMaxCellsPerTile) + " cells along a tile");
  } else if ((t.maxX - t.minX) / t.tileSize * ((t.maxZ - t.minZ) / t.tileSize) > kMaxTiles) {
    // Tiles along x times tiles along z: the default bounds of 1500 x 1000 m with 250 m tiles give
    // 6 * 4 = 24.
    r.Fail("tileSize", "gives more than " + std::to_string(kMaxTiles) + " tiles");
  } else if (((t.maxX - t.minX) / t.cellSize + 1) * ((t.maxZ - t.minZ) / t.cellSize + 1) >
             static_cast<float>(kMaxGridSamples)) {
    // Samples sit on cell corners, so each side has one more than its cells: the defaults give 751
    // * 501 = 376251.
    r.Fail("cellSize", "gives more than " + std::to_string(kMaxGridSamples) + " ground samples");
  } else if (std::fabs(t.tileSize / t.cellSize - std::round(t.tileSize / t.cellSize)) > 1e-3f) {
    // The quotient must lie within 0.001 of a whole number, which leaves room for float rounding.
    // 250 / 2 = 125 passes; 250 / 3 = 83.33 fails.
    r.Fail("cellSize", "does not divide the tile size");
  } else if (std::fabs((t.maxX - t.minX) / t.tileSize - std::round((t.maxX - t.minX) / t.tileSize)) > 1e-3f ||
             std::fabs((t.maxZ - t.minZ) / t.tileSize - std::round((t.maxZ - t.minZ) / t.tileSize)) > 1e-3f) {
    // Both sides must hold whole tiles. On 1500 x 1000 m a 300 m tile fits x five times but z 3.33
    // times, so it fails.
    r.Fail("tileSize", "does not divide the bounds into whole tiles");
  }
  r.Int(d, "tileLayer", "tileLayer", &t.tileLayer);
  r.Int(d, "hiddenTileLayer", "hiddenTileLayer", &t.hiddenTileLayer);
  for (int layer : {t.tileLayer, t.hiddenTileLayer}) {
    if (layer < 0 || layer > 31) r.Fail("tileLayer", "layers must be 0..31");
  }
  if (t.tileLayer == t.hiddenTileLayer) r.Fail("hiddenTileLayer", "must differ from tileLayer");
  r.NumIn(d, "baseHeight", "baseHeight", &t.baseHeight, -kMaxHeight, kMaxHeight);
  if (const json* n = r.Object(d, "noise", "noise")) {
    int seed = 0;
    // The seed is read as a signed int and wraps into the unsigned field, so -1 becomes
    // 4294967295. If the read fails, the earlier seed stays.
    if (r.Int(*n, "seed", "noise", &seed)) t.noiseSeed = static_cast<std::uint32_t>(seed);
    r.Int(*n, "octaves", "noise", &t.noiseOctaves);
    r.NumIn(*n, "wavelength", "noise", &t.noiseWavelength, 0, kMaxCoordinate);
    r.NumIn(*n, "amplitude", "noise", &t.noiseAmplitude, -kMaxHeight, kMaxHeight);
    // The range given for the wavelength starts at 0, so zero itself is refused here. The octaves
    // were read without a range and get their limits here; 0 octaves is accepted.
    if (t.noiseWavelength <= 0 || t.noiseOctaves < 0 || t.noiseOctaves > 8) {
      r.Fail("noise", "wavelength must be positive and octaves 0..8");
    }
  }
  // One set serves hills and pads, so a pad's name is checked against the names of the hills as
  // well.
  std::set<std::string> names;
  if (const json* hills = r.Array(d, "hills", "hills", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < hills->size(); ++i) {
      const json& o = (*hills)[i];
      std::string e = Reader::EntryName("hills", i, o);
      Hill h;
      // && keeps the fields of a non-object from being read, while the & between the reads lets
      // every bad field of one entry be reported. The file's z goes into `center.y`, as Vec2 has
      // no z.
      bool ok = o.is_object() && r.Str(o, "name", e, &h.name) & r.NumIn(o, "x", e, &h.center.x, -kMaxCoordinate, kMaxCoordinate) &
                                     r.NumIn(o, "z", e, &h.center.y, -kMaxCoordinate, kMaxCoordinate) &
                                     r.NumIn(o, "radius", e, &h.radius, 0, kMaxRadius) &
                                     r.NumIn(o, "height", e, &h.height, -kMaxHeight, kMaxHeight);
      if (!o.is_object()) r.Fail(e, "is not an object");
      if (ok && h.radius <= 0) r.Fail(e, "radius must be positive");
      // An entry reaches the name check only when all its fields were read.
      if (ok && UniqueName(r, names, e, h.name)) t.hills.push_back(h);
    }
  }
  if (const json* rv = r.Object(d, "ravine", "ravine")) {
    r.Str(*rv, "name", "ravine", &t.ravine.name);
    r.NumIn(*rv, "width", "ravine", &t.ravine.width, 0, kMaxRadius);
    r.NumIn(*rv, "floorWidth", "ravine", &t.ravine.floorWidth, 0, kMaxRadius);
    r.NumIn(*rv, "depth", "ravine", &t.ravine.depth, -kMaxHeight, kMaxHeight);
    r.NumIn(*rv, "taper", "ravine", &t.ravine.taper, 0, kMaxCoordinate);
    // Equal widths fail as well, so the ravine is always wider at the top than on its floor.
    if (t.ravine.floorWidth >= t.ravine.width) r.Fail("ravine", "floorWidth must be below width");
    if (const json* pts = r.Array(*rv, "points", "ravine", true, kMaxRavinePoints)) {
      for (std::size_t i = 0; i < pts->size(); ++i) {
        Vec2 p;
        if (r.XZ((*pts)[i], "ravine", ("points[" + std::to_string(i) + "]").c_str(), &p)) t.ravine.points.push_back(p);
      }
      // Counts the points that were read, not the entries in the file: three entries of which two
      // fail leave one point and add this failure.
      if (t.ravine.points.size() < 2) r.Fail("ravine", "needs at least two points");
    }
  }
  if (const json* pads = r.Array(d, "pads", "pads", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < pads->size(); ++i) {
      const json& o = (*pads)[i];
      std::string e = Reader::EntryName("pads", i, o);
      Pad p;
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      // The lower limit of 0.1 already rules out a zero radius, so pads need no separate test as
      // the hills do.
      bool ok = r.Str(o, "name", e, &p.name) & r.NumIn(o, "x", e, &p.center.x, -kMaxCoordinate, kMaxCoordinate) &
                r.NumIn(o, "z", e, &p.center.y, -kMaxCoordinate, kMaxCoordinate) &
                r.NumIn(o, "radius", e, &p.radius, 0.1f, kMaxRadius);
      if (ok && UniqueName(r, names, e, p.name)) t.pads.push_back(p);
    }
  }
  r.NumIn(d, "anchorRadius", "anchorRadius", &t.anchorRadius, 0.1f, kMaxRadius);
  if (const json* rb = r.Object(d, "railBed", "railBed")) {
    // The bed's reach is searched at every ground sample: it stays a few metres.
    r.NumIn(*rb, "halfWidth", "railBed", &t.railBed.halfWidth, 0.5f, 50);
    r.NumIn(*rb, "blend", "railBed", &t.railBed.blend, 0, 100);
    r.NumIn(*rb, "depth", "railBed", &t.railBed.depth, -10, 10);
    r.NumIn(*rb, "smoothing", "railBed", &t.railBed.smoothing, 0, 1000);
    r.NumIn(*rb, "sampleStep", "railBed", &t.railBed.sampleStep, 0.2f, 8);
  }
}

}  // namespace scenes::mapfile
