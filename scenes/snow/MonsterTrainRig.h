#pragma once
// Builds the monster train into a scene: the root with its kinematic body,
// path-finding agent, destination marker, horn and controller; the standard
// and the red body variants, each with its solid parts, model, steam
// outlets and eight legs on hip pivots that its animator swings; the points
// on the monster and its contact volume. The map assembly calls it; tests
// build a monster with it too.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "scenes/SnowScene.h"

namespace engine {
class Material;
class NavAgent;
class Scene;
}  // namespace engine

namespace frostrail {
class MonsterTrainAIController;
class SpiderLegsAnimator;
}  // namespace frostrail

namespace scenes {

struct MonsterTrainRigOptions {
  int layer = layers::kMonsterTrain;
  engine::LayerMask playerLayer = engine::LayerBit(layers::kPlayer);
  bool agentEnabled = true;
  std::string tag = tags::kMonster;
  std::string destinationName = names::kMonsterDestination;
  // Points riding on the monster (the look-at point, the front-view camera,
  // the rocket-explosion point), local to the root.
  std::vector<std::pair<std::string, engine::Vec3>> points = {
      {"LookAtMainMonster", {0.0f, 3.2f, 7.0f}},
      {"FrontViewCam", {0.0f, 4.5f, 16.0f}},
      {"R65RocketExplosionPoint", {0.0f, 3.0f, 5.0f}}};
  engine::Vec3 contactCenter{0.0f, 3.0f, 0.0f};
  engine::Vec3 contactSize{6.0f, 6.0f, 18.0f};
  // The contact volume's layer; -1: `layer`. Off the monster's own layer it
  // stays out of the rays aimed at the monster's body.
  int contactLayer = -1;
  // A second volume, when `ramSize` is set: what of the train it overlaps
  // counts as a ram (its legs reach out beside it, its jaw ahead), on its own
  // layer that meets the train alone; the contact volume then bites.
  engine::Vec3 ramCenter{0.0f};
  engine::Vec3 ramSize{0.0f};
  int ramLayer = -1;
  // Null: the rig's own.
  std::shared_ptr<engine::Material> blueMaterial, redMaterial, legsMaterial;
};

struct MonsterTrainRig {
  engine::GameObject* root = nullptr;
  engine::GameObject* destination = nullptr;
  engine::GameObject* contactVolume = nullptr;
  engine::GameObject* ramVolume = nullptr;
  engine::GameObject* standard = nullptr;
  engine::GameObject* red = nullptr;
  engine::NavAgent* agent = nullptr;
  frostrail::MonsterTrainAIController* controller = nullptr;
  frostrail::SpiderLegsAnimator* standardAnimator = nullptr;
};

// A solid part of a variant's body, local to the variant: each stands where
// its model (tools/models/monster.py) draws the part of the same name, so a
// shot at what the player sees hits.
struct MonsterSolidPart {
  const char* name;
  engine::Vec3 size, center;
};
const std::vector<MonsterSolidPart>& MonsterSolidParts(bool red);

MonsterTrainRig BuildMonsterTrainRig(engine::Scene& scene, const std::string& name, engine::Vec3 position,
                                     float yaw, const MonsterTrainRigOptions& options = {});

}  // namespace scenes
