// Forests: the trees of each ground tile batched into one mesh, each trunk a
// capsule the player bumps into.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace scenes {

void SnowAssembly::BuildTrees() {
  const Terrain& t = _map.terrain;
  GameObject* root = _scene.CreateObject("Trees");
  std::map<std::pair<int, int>, std::vector<const Tree*>> byTile;
  for (const Tree& tr : _map.trees) {
    int x = std::clamp(static_cast<int>((tr.base.x - t.minX) / t.tileSize), 0, t.tilesX() - 1);
    int z = std::clamp(static_cast<int>((tr.base.z - t.minZ) / t.tileSize), 0, t.tilesZ() - 1);
    byTile[{x, z}].push_back(&tr);
  }
  auto cone = Cone(1.0f, 1.0f, 7);
  auto trunk = Mesh::Cylinder(0.25f, 1.0f, 6);
  for (auto& [tile, list] : byTile) {
    Vec2 c = t.TileCorner(tile.first, tile.second);
    GameObject* go = Make(_scene, "Trees_" + std::to_string(tile.first) + "_" + std::to_string(tile.second),
                          &root->transform(), {c.x, 0, c.y}, 0, layers::kProps);
    MarkObstacle(go);
    auto needles = std::make_shared<Mesh>(), trunks = std::make_shared<Mesh>();
    // Nothing reads the batches back: the renderer's copy is the only one kept.
    needles->releaseAfterUpload = trunks->releaseAfterUpload = true;
    for (const Tree* tr : list) {
      Vec3 local = tr->base - Vec3(c.x, 0, c.y);
      go->AddComponent<engine::CapsuleCollider>(0.35f, 3.0f, local + Vec3(0, 1.5f, 0));
      float h = tr->height;
      trunks->Append(*trunk, Pose(local + Vec3(0, h * 0.15f, 0), engine::kQuatIdentity, {1, h * 0.3f, 1}));
      for (int k = 0; k < 3; ++k) {
        float r = tr->radius * (1.0f - 0.25f * k), ch = h * (0.55f - 0.08f * k);
        needles->Append(*cone, Pose(local + Vec3(0, h * (0.22f + 0.22f * k), 0), engine::kQuatIdentity, {r, ch, r}));
      }
    }
    AddRenderer(go, needles, _palette.pine);
    GameObject* tk = MakeLocal(_scene, "Trunks", &go->transform(), Vec3(0), layers::kProps);
    // Far off, the crowns hide what shows of a trunk below them.
    AddRenderer(tk, trunks, _palette.woodDark)->drawDistance = 250.0f;
  }
}

}  // namespace scenes
