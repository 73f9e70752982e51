#pragma once
// Heightfield terrain cut into square tiles. Each tile is its own object with
// a MeshRenderer, positioned at its corner and put on a layer of its own
// choosing, so a camera's culling mask can hide tiles one by one.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class TerrainTile : public Component {
 public:
  TerrainTile() { MarkWithoutFrameHandlers(); }
  int tileX = 0, tileZ = 0;
  float size = 250;
  int cells = 32;
  void DumpState(nlohmann::json& out) const override;
};

struct TerrainTileSettings {
  Mesh::HeightFunction height;     // world height at (x, z); called from several threads at once
  Vec2 origin{0, 0};               // world corner of tile (0, 0)
  int tilesX = 4, tilesZ = 4;
  float tileSize = 250;
  int cellsPerTile = 32;
  int layer = 3;                   // the drawn terrain layer
  std::shared_ptr<Material> material;  // none: white snow
  std::string namePrefix = "TerrainTile";
  Transform* parent = nullptr;
  // Gentle hills shade themselves well enough by the sun's angle: the ground
  // takes shadows but casts none, which keeps it out of the shadow pass.
  bool castShadows = false;
};

// Creates tilesX x tilesZ tile objects named "<prefix>_<x>_<z>", in rows of x.
std::vector<GameObject*> BuildTerrainTiles(Scene& scene, const TerrainTileSettings& settings);

}  // namespace engine
