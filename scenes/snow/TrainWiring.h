#pragma once
// The train's pieces wired to each other, one function a group, as "Snow_Scene"
// and the test worlds build them: the cab's three controls with the train's
// state and its locomotive, and the player's side of the train (the state,
// the gun-platform spot, the gun's HUD).
#include <memory>

namespace engine {
class AudioSource;
class GameObject;
class Locomotive;
class Sprite;
}  // namespace engine

namespace frostrail {
class GetIntoArmsPlatform;
class SteamTrainController;
class TerrainTilesOccluder;
class TrainAccelerationLever;
class TrainEmergencyBrakesLever;
class TrainEnginesController;
struct PlayerRig;
}  // namespace frostrail

namespace scenes {

struct CabControls {
  engine::Locomotive* locomotive = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::TrainAccelerationLever* lever = nullptr;
  engine::GameObject* leverHandle = nullptr;
  engine::AudioSource* leverSound = nullptr;
  frostrail::TrainEmergencyBrakesLever* brakes = nullptr;
  engine::GameObject* brakesHandle = nullptr;
  engine::AudioSource* brakesSound = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
  engine::GameObject* enginesOnLight = nullptr;
  engine::GameObject* enginesOffLight = nullptr;
  engine::AudioSource* switchSound = nullptr;
};
// Every control knows the locomotive and the others; the train knows the lever.
void WireCabControls(const CabControls& cab);

struct TrainForPlayer {
  frostrail::SteamTrainController* train = nullptr;
  frostrail::GetIntoArmsPlatform* gunSpot = nullptr;
  // The terrain culler's ray fan, from the player and from the gun; none: no culler.
  frostrail::TerrainTilesOccluder* culler = nullptr;
  engine::GameObject* playerFanOrigin = nullptr;
  engine::GameObject* gunFanOrigin = nullptr;
};
// The train carries the player along and swaps its footsteps; the gun
// platform's spot takes over the player's controls and centre mark, and the
// gun reads the HUD.
void WireTrainToPlayer(const TrainForPlayer& train, const frostrail::PlayerRig& rig);

}  // namespace scenes
