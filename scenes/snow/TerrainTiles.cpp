// The ground: render tiles the culler shows and hides, each with the height
// field collider the player and the train stand on.
#include "scenes/snow/SnowAssembly.h"

#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Terrain.h"

namespace scenes {

float DrawnGroundHeight(const Terrain& t, float x, float z) {
  // The tiles' quads: corners sampled on the ground's grid, split from the
  // corner at (x, z + 1) to the one at (x + 1, z), as the tile mesh does.
  const float step = t.tileSize / static_cast<float>(kRenderCellsPerTile);
  const float fx = (x - t.minX) / step, fz = (z - t.minZ) / step;
  const float i = std::floor(fx), j = std::floor(fz), tx = fx - i, tz = fz - j;
  const float x0 = t.minX + i * step, z0 = t.minZ + j * step;
  const float h00 = t.GridHeight(x0, z0), h10 = t.GridHeight(x0 + step, z0);
  const float h01 = t.GridHeight(x0, z0 + step), h11 = t.GridHeight(x0 + step, z0 + step);
  if (tx + tz <= 1) return h00 + tx * (h10 - h00) + tz * (h01 - h00);
  return h11 + (1 - tx) * (h01 - h11) + (1 - tz) * (h10 - h11);
}

void SnowAssembly::BuildTerrain() {
  const Terrain& t = _map.terrain;
  GameObject* root = _scene.CreateObject(names::kTerrainRoot);
  std::vector<GameObject*> tiles;
  engine::TerrainTileSettings ts;
  ts.height = [&t](float x, float z) { return t.GridHeight(x, z); };
  ts.origin = {t.minX, t.minZ};
  ts.tilesX = t.tilesX();
  ts.tilesZ = t.tilesZ();
  ts.tileSize = t.tileSize;
  ts.cellsPerTile = kRenderCellsPerTile;
  ts.layer = t.tileLayer;
  ts.material = _palette.snow;
  ts.namePrefix = "TerrainTile";
  ts.parent = &root->transform();
  tiles = engine::BuildTerrainTiles(_scene, ts);
  int n = t.cellsPerTile() + 1;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    int x = static_cast<int>(i) % t.tilesX(), z = static_cast<int>(i) / t.tilesX();
    GameObject* tile = tiles[i];
    tile->SetTag(tags::kTerrain);
    tile->SetLayer(t.tileLayer);
    tile->AddComponent<engine::HeightfieldCollider>(n, n, t.cellSize, t.TileHeights(x, z));
  }
}

}  // namespace scenes
