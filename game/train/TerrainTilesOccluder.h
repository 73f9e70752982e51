#pragma once
// Keeps the first-person camera from drawing terrain tiles the player cannot
// see: a fan of short downward rays ahead of the view finds the tiles in
// sight, and every other tile moves to a layer that camera skips.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class TerrainTilesOccluder : public engine::Component {
 public:
  static constexpr float kFanStep = 30;

  float _maxRayingLineDistance = 250;
  float _terrainRayingDistance = 30;
  float _terrainTileSize = 250;
  engine::LayerMask _terrainsLayer = layers::kTerrainLayers;
  std::vector<engine::Ref<engine::GameObject>> _terrainTiles;
  engine::Ref<engine::GameObject> _terrainRaycastingOriginTR;
  int _terrainLayer = layers::kTerrain;
  int _fpvCameraIgnore = layers::kFpvCameraIgnore;
  float _maxDistanceToTileCenter = 250;

  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // The gun platform swaps the fan's origin between the player and its camera.
  void UpdateOriginRaycastingTR(engine::GameObject* origin) { _terrainRaycastingOriginTR = origin; }

  engine::GameObject* currentTile() const { return _currentTile.get(); }
  std::vector<engine::GameObject*> CollectRaySeenTiles();

 private:
  engine::GameObject* TileOf(engine::GameObject* hit) const;
  void ApplyTilesVisibility(const std::vector<engine::GameObject*>& seen);

  engine::Ref<engine::GameObject> _currentTile;
  engine::Vec3 _rayOrigin{0, 0, 0};
  // The pose the last fan was cast from: the tiles never move, so an unmoved
  // player and view see the same tiles and the rays are not cast again.
  struct Pose {
    engine::GameObject* origin = nullptr;
    engine::Vec3 me{0, 0, 0}, from{0, 0, 0};
    engine::Quat turn{1, 0, 0, 0};
    bool operator==(const Pose&) const = default;
  };
  Pose _lastPose;
  bool _lastPoseValid = false;
};

}  // namespace frostrail
