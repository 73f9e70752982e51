#pragma once
// The ground of the snow map: a height field made of a base height, hills,
// noise and the ravine, flattened under buildings, pulled onto the authored
// places, with the rail beds cut in; baked once onto the collider grid.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

struct Hill {
  std::string name;
  Vec2 center{0, 0};
  float radius = 100;
  float height = 10;  // negative: a hollow
};

struct Pad {  // ground flattened under a building
  std::string name;
  Vec2 center{0, 0};
  float radius = 10;
  float height = 0;  // filled in: the ground at the centre before flattening
};

struct Anchor {  // an authored point the ground must pass through
  std::string name;
  Vec2 at{0, 0};
  float y = 0;
  float residual = 0;  // filled in
};

struct RavineDesc {
  std::string name;
  std::vector<Vec2> points;  // the last point is the closed (tapering) end
  float width = 50, floorWidth = 10, depth = 25, taper = 80;
};

struct RailBedDesc {
  float halfWidth = 3.5f, blend = 8, depth = 0.3f, smoothing = 45, sampleStep = 2;
};

class RouteSet;

// The ground height field. `NaturalHeight` is the terrain before the rail beds
// are cut in; `Height` is the final ground, and `GridHeight` the same sampled
// on the collider grid (what the physics and the renderer see).
class Terrain {
 public:
  float minX = -750, maxX = 750, minZ = -600, maxZ = 400;
  float tileSize = 250, cellSize = 2;
  int tileLayer = 3, hiddenTileLayer = 11;
  float baseHeight = 20;
  std::uint32_t noiseSeed = 1;
  int noiseOctaves = 4;
  float noiseWavelength = 300, noiseAmplitude = 5;
  std::vector<Hill> hills;
  RavineDesc ravine;
  std::vector<Pad> pads;
  std::vector<Anchor> anchors;
  float anchorRadius = 60;
  RailBedDesc railBed;

  int tilesX() const;
  int tilesZ() const;
  int cellsPerTile() const;  // cells along one tile side
  bool Inside(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }

  float RawHeight(float x, float z) const;      // base, hills, noise, ravine
  float PaddedHeight(float x, float z) const;   // + building pads
  float NaturalHeight(float x, float z) const;  // + pulled onto the anchors
  float Height(float x, float z) const;         // + rail beds
  float GridHeight(float x, float z) const;     // bilinear on the baked grid (Height outside it)
  // Unit normal of the grid surface.
  Vec3 GridNormal(float x, float z) const;
  // Depth of the ravine cut at (x, z) before scaling (0 outside, 1 on its floor).
  float RavineFactor(float x, float z) const;
  float DistanceToRavine(float x, float z) const;

  // Fills pad heights and anchor residuals; call after hills, pads and anchors are set.
  void Prepare();
  // Rail beds come from the routes; the grid is baked once both are known.
  void SetRails(const RouteSet* routes) { _routes = routes; }
  void BakeGrid();
  bool baked() const { return !_grid.empty(); }
  int gridColumns() const { return _gridCols; }
  int gridRows() const { return _gridRows; }
  const std::vector<float>& grid() const { return _grid; }
  // Heights of one tile (columns x rows = cells + 1 each), relative to y = 0,
  // sample (i, j) at tile corner + (i * cellSize, j * cellSize).
  std::vector<float> TileHeights(int tileX, int tileZ) const;
  Vec2 TileCorner(int tileX, int tileZ) const { return {minX + tileX * tileSize, minZ + tileZ * tileSize}; }

 private:
  float Noise(float x, float z) const;
  const RouteSet* _routes = nullptr;
  std::vector<float> _ravineLengths;  // cumulative, along the ravine's points
  std::vector<float> _grid;
  int _gridCols = 0, _gridRows = 0;
};

}  // namespace scenes
