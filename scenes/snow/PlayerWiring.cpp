// The player rig at its spawn, and the volumes that report the player: safe
// zones, footstep surfaces, the train's presence detectors.
#include "game/player/PlayerSimpleInventory.h"
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/TrainWiring.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/player/FoostepsChangerZone.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSafeZoneDetector.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TerrainTilesOccluder.h"
#include "engine/render/Camera.h"
#include "scenes/snow/PlayerRig.h"

namespace scenes {

void SnowAssembly::BuildPlayer() {
  const Place* spawn = _map.FindPlace("PlayerSpawn");
  // Walkable: the ground tiles (shown or culled), buildings, props, the train's floor.
  const engine::LayerMask walkable = engine::LayerBit(layers::kDefault) | engine::LayerBit(layers::kTerrain) |
                                     engine::LayerBit(layers::kFpvCameraIgnore) |
                                     engine::LayerBit(layers::kSteamTrain) | engine::LayerBit(layers::kProps) |
                                     engine::LayerBit(layers::kDestructibleByWeapon);
  frostrail::PlayerRigOptions ro;
  ro.groundLayers = walkable;
  ro.stairsLayers = walkable;
  ro.yawDegrees = spawn->yaw;
  frostrail::PlayerRig rig = frostrail::BuildPlayerRig(_scene, spawn->position, ro);
  WirePlayerVolumes(rig);
  // What the player carries: the house key and the story's boxes.
  rig.root->AddComponent<frostrail::PlayerSimpleInventory>();
  GameObject* fanOrigin = MakeLocal(_scene, "TerrainRaycasterOrigin", &rig.root->transform(), {0, 1.6f, 0},
                                    layers::kPlayer);
  WireTerrainCuller(rig, fanOrigin);
  if (_train) WireTrainToPlayer(rig, fanOrigin);
  BuildShopAndSettings(rig);
}

// The first-person camera skips the culled tiles' layer; the culler, riding
// with the player, decides which tiles are on it.
void SnowAssembly::WireTerrainCuller(const frostrail::PlayerRig& rig, GameObject* fanOrigin) {
  GameObject* terrain = _scene.Find(names::kTerrainRoot);
  if (!terrain) return;
  rig.camera->cullingMask &= ~engine::LayerBit(layers::kFpvCameraIgnore);
  // The gun camera follows the same fan; other shots and the map view draw every tile.
  if (Transform* gunCam = _train ? _train->transform().Find("GunPlatformCam") : nullptr) {
    if (auto* shot = gunCam->gameObject().GetComponent<engine::CameraShot>()) {
      shot->cullingMask &= ~engine::LayerBit(layers::kFpvCameraIgnore);
    }
  }
  auto* culler = rig.root->AddComponent<frostrail::TerrainTilesOccluder>();
  culler->_terrainTileSize = _map.terrain.tileSize;
  culler->_terrainLayer = _map.terrain.tileLayer;
  culler->_terrainRaycastingOriginTR = fanOrigin;
  for (Transform* tile : terrain->transform().children()) culler->_terrainTiles.emplace_back(&tile->gameObject());
}

// The volumes that report the player: safe zones, footstep surfaces, and the
// train's presence detectors.
void SnowAssembly::WirePlayerVolumes(const frostrail::PlayerRig& rig) {
  for (const VolumeDesc& v : _map.volumes) {
    GameObject* go = _scene.Find(std::string("Volumes/") + v.name);
    if (!go) continue;
    if (v.kind == "safeZone") go->AddComponent<frostrail::PlayerSafeZoneDetector>();
    if (v.kind == "footstepZone") AddFootstepZone(go, v.surface, rig);
  }
  if (GameObject* bridge = _scene.Find(_map.bridge.name + "/Footsteps_Bridge")) AddFootstepZone(bridge, "wood", rig);
  if (_train) {
    auto* train = _train->GetComponent<frostrail::SteamTrainController>();
    for (const LocalPoints::Box& box : _map.train.boxes) {
      if (Transform* detector = _train->transform().Find(box.name)) {
        auto* d = detector->gameObject().AddComponent<frostrail::IsInTriggerStayWithPlayer>();
        if (train) train->_playerInsideTrainDetectors.emplace_back(d);
      }
    }
  }
}

// The train carries the player along and swaps its footsteps; the gun
// platform's spot takes over the player's controls, centre mark and the
// terrain culler's ray fan.
void SnowAssembly::WireTrainToPlayer(const frostrail::PlayerRig& rig, GameObject* fanOrigin) {
  Transform* spot = _train->transform().Find("GunPlatformSpot");
  Transform* gunOrigin = _train->transform().Find("GunRaycastOrigin");
  scenes::WireTrainToPlayer(
      {.train = _train->GetComponent<frostrail::SteamTrainController>(),
       .gunSpot = spot ? spot->gameObject().GetComponent<frostrail::GetIntoArmsPlatform>() : nullptr,
       .culler = rig.root->GetComponent<frostrail::TerrainTilesOccluder>(),
       .playerFanOrigin = fanOrigin,
       .gunFanOrigin = gunOrigin ? &gunOrigin->gameObject() : nullptr},
      rig);
}

void SnowAssembly::AddFootstepZone(GameObject* go, const std::string& surface, const frostrail::PlayerRig& rig) {
  auto* zone = go->AddComponent<frostrail::FoostepsChangerZone>();
  if (surface == "metal") {
    zone->_changeToTheMarbeFootstepsSettings = true;  // the player's hard-floor set
  } else {
    zone->_insideZoneFootstepsSettings = frostrail::FootstepsFor(
        surface == "wood" ? frostrail::FootstepSurface::Wood : frostrail::FootstepSurface::Snow, rig.footstepSource);
  }
}

}  // namespace scenes
