// The player rig at its spawn, and the volumes that report the player: safe
// zones, footstep surfaces, the train's presence detectors.
#include "game/player/PlayerSimpleInventory.h"
#include "scenes/snow/SnowAssembly.h"

#include "game/player/FoostepsChangerZone.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/PlayerSafeZoneDetector.h"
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
  ro.interactLayers = engine::LayerBit(layers::kInteractable);
  ro.yawDegrees = spawn->yaw;
  frostrail::PlayerRig rig = frostrail::BuildPlayerRig(_scene, spawn->position, ro);
  WirePlayerVolumes(rig);
  // What the player carries: the house key and the story's boxes.
  rig.root->AddComponent<frostrail::PlayerSimpleInventory>();
  MakeLocal(_scene, "TerrainRaycasterOrigin", &rig.root->transform(), {0, 1.6f, 0}, layers::kPlayer);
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
    for (const LocalPoints::Box& box : _map.train.boxes) {
      if (Transform* detector = _train->transform().Find(box.name)) {
        detector->gameObject().AddComponent<frostrail::IsInTriggerStayWithPlayer>();
      }
    }
  }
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
