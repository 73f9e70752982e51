#pragma once
// "Snow_Scene"'s monster and director: the monster built from the map's
// points, and the director handed every scene object it steers, found by the
// names and types the rest of the assembly gives them. The wiring runs after
// the train, the characters and the player exist.
#include <memory>

#include "engine/core/GameObject.h"
#include "scenes/snow/MonsterTrainRig.h"

namespace engine {
class Material;
class Scene;
}  // namespace engine

namespace scenes {

struct MapData;

MonsterTrainRig BuildSnowMonster(engine::Scene& scene, const MapData& map, bool agentEnabled,
                                 std::shared_ptr<engine::Material> blue = nullptr,
                                 std::shared_ptr<engine::Material> red = nullptr,
                                 std::shared_ptr<engine::Material> legs = nullptr);

// `director` is the scene's first object, carrying the GameplayManager.
void WireSnowDirector(engine::Scene& scene, const MapData& map, engine::GameObject* director);

}  // namespace scenes
