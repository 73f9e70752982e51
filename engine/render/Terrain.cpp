#include "engine/render/Terrain.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void TerrainTile::DumpState(nlohmann::json& out) const {
  out["tile"] = {tileX, tileZ};
  out["size"] = size;
}

std::vector<GameObject*> BuildTerrainTiles(Scene& scene, const TerrainTileSettings& s) {
  std::vector<GameObject*> tiles;
  if (s.tilesX <= 0 || s.tilesZ <= 0 || !(s.tileSize > 0)) {
    Log::Error("Terrain: bad tile layout ", s.tilesX, "x", s.tilesZ, " of size ", s.tileSize, "; no terrain built");
    return tiles;
  }
  auto material = s.material ? s.material : Material::Create(Vec4(1), "Snow");
  for (int z = 0; z < s.tilesZ; ++z) {
    for (int x = 0; x < s.tilesX; ++x) {
      Vec2 corner = s.origin + Vec2(x * s.tileSize, z * s.tileSize);
      GameObject* go = scene.CreateObject(s.namePrefix + "_" + std::to_string(x) + "_" + std::to_string(z), s.parent);
      go->transform().SetPosition(Vec3(corner.x, 0, corner.y));
      go->SetLayer(s.layer);
      auto mesh = Mesh::HeightfieldTile(s.height, corner, s.tileSize, s.cellsPerTile);
      go->AddComponent<MeshRenderer>(mesh, material);
      auto* tile = go->AddComponent<TerrainTile>();
      tile->tileX = x;
      tile->tileZ = z;
      tile->size = s.tileSize;
      tile->cells = s.cellsPerTile;
      tiles.push_back(go);
    }
  }
  return tiles;
}

}  // namespace engine
