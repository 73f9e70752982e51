// The ground: render tiles the culler shows and hides, each with the height
// field collider the player and the train stand on.
#include "scenes/snow/SnowAssembly.h"

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Terrain.h"

namespace scenes {

namespace {
constexpr int kRenderCellsPerTile = 50;  // 5 m quads: the collider keeps the 2 m grid
}  // namespace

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
