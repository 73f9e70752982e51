#pragma once
// "Snow_Scene"'s monster and director: the monster built from the map's
// points, and the director handed every scene object it steers, found by the
// names and types the rest of the assembly gives them. The wiring runs after
// the train, the characters and the player exist.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "scenes/snow/MonsterTrainRig.h"

namespace engine {
class Locomotive;
class Material;
class RouteSpline;
class Scene;
}  // namespace engine

namespace frostrail {
class AfterTrainSwitchControl;
class GameplayManager;
class InGameMetalPlatesManager;
class MobileRigBtnsRefs;
class MonsterTrainAIController;
class PlayerInMachineGunController;
class PlayerMoveController;
class SteamTrainController;
class TrainAccelerationLever;
class TrainEnginesController;
class TrainWeaponsManager;
}  // namespace frostrail

namespace scenes {

struct MapData;

MonsterTrainRig BuildSnowMonster(engine::Scene& scene, const MapData& map, bool agentEnabled,
                                 std::shared_ptr<engine::Material> blue = nullptr,
                                 std::shared_ptr<engine::Material> red = nullptr,
                                 std::shared_ptr<engine::Material> legs = nullptr);

// `director` is the scene's first object, carrying the GameplayManager.
void WireSnowDirector(engine::Scene& scene, const MapData& map, engine::GameObject* director);

// The world the director steers and restores, set in one call (the scene's
// and the test worlds'); a piece left out stays empty.
struct DirectorWorld {
  frostrail::PlayerMoveController* player = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  engine::Locomotive* locomotive = nullptr;
  engine::RouteSpline* aTwoRoute = nullptr;  // the routes checkpoints 2 and 5 put the train on
  frostrail::AfterTrainSwitchControl* aTwoSwitch = nullptr;
  engine::RouteSpline* bInvRoute = nullptr;
  frostrail::AfterTrainSwitchControl* bInvSwitch = nullptr;
  frostrail::TrainWeaponsManager* weapons = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
  frostrail::TrainAccelerationLever* lever = nullptr;
  frostrail::PlayerInMachineGunController* gun = nullptr;
  frostrail::InGameMetalPlatesManager* plates = nullptr;
  frostrail::MonsterTrainAIController* monster = nullptr;
};
void WireDirectorWorld(frostrail::GameplayManager& director, const DirectorWorld& world);

// The monster's side: who it reports to, what it chases and where it goes.
struct MonsterWorld {
  frostrail::GameplayManager* director = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
  frostrail::TrainAccelerationLever* lever = nullptr;
  std::vector<engine::GameObject*> patrol{}, hiding{}, following{}, attacking{};
};
void WireMonster(frostrail::MonsterTrainAIController& monster, const MonsterWorld& world);

}  // namespace scenes
