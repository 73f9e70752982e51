/*
 * Builds a grid of terrain tiles in two passes: worker threads make the meshes, then the calling
 * thread creates the scene objects and hands each its mesh. Both passes share one tile index,
 * counted along x first, and one function from index to corner, so a mesh and its object agree on
 * position. All tiles share a single material.
 */
#include "engine/render/Terrain.h"

#include <algorithm>
#include <thread>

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
  // Written as !(tileSize > 0) so that a NaN size is refused too.
  if (s.tilesX <= 0 || s.tilesZ <= 0 || !(s.tileSize > 0)) {
    Log::Error("Terrain: bad tile layout ", s.tilesX, "x", s.tilesZ, " of size ", s.tileSize, "; no terrain built");
    return tiles;
  }
  auto material = s.material ? s.material : Material::Create(Vec4(1), "Snow");
  // The tiles' meshes are independent and most of the cost: made side by side,
  // the objects then in order on this thread.
  const int count = s.tilesX * s.tilesZ;
  std::vector<std::shared_ptr<Mesh>> meshes(static_cast<std::size_t>(count));
  // Tile index to world corner: with 4 tiles along x and size 250, index 6 is column 2, row 1, at
  // origin + (500, 250).
  auto corner = [&](int i) { return s.origin + Vec2((i % s.tilesX) * s.tileSize, (i / s.tilesX) * s.tileSize); };
  // hardware_concurrency may return 0, which the clamp raises to 1. The upper bound means no
  // thread is without a tile.
  const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, count));
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      // Worker w takes every workers-th tile: with 16 tiles and 8 workers, worker 3 makes 3 and
      // 11. No two threads write the same slot, so no lock is needed.
      for (int i = w; i < count; i += workers) {
        meshes[static_cast<std::size_t>(i)] = Mesh::HeightfieldTile(s.height, corner(i), s.tileSize, s.cellsPerTile);
        // The colliders keep their own heights: the drawn tile needs no copy of its own.
        meshes[static_cast<std::size_t>(i)]->releaseAfterUpload = true;
      }
    });
  }
  // The threads use this function's locals by reference, and the loop below moves the meshes out,
  // so all must finish first.
  for (auto& t : pool) t.join();
  for (int z = 0; z < s.tilesZ; ++z) {
    for (int x = 0; x < s.tilesX; ++x) {
      const int i = z * s.tilesX + x;
      const Vec2 c = corner(i);
      GameObject* go = scene.CreateObject(s.namePrefix + "_" + std::to_string(x) + "_" + std::to_string(z), s.parent);
      go->transform().SetPosition(Vec3(c.x, 0, c.y));
      go->SetLayer(s.layer);
      go->AddComponent<MeshRenderer>(std::move(meshes[static_cast<std::size_t>(i)]), material)->castShadows =
          s.castShadows;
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
