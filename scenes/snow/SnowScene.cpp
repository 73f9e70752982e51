// "Snow_Scene": the order its parts are built in. The order is part of the
// scene's meaning: first-frame handlers run in creation order, so the director
// comes first, and the navigation mesh, which reads every collider, comes last.
#include "scenes/SnowScene.h"

#include <future>
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/content/SoundBank.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "scenes/PublishingServices.h"
#include "scenes/snow/DirectorWiring.h"
#include "scenes/snow/SnowAssembly.h"

namespace scenes {

const std::vector<std::vector<SnowAssembly::Part>>& SnowAssembly::Stages() {
  // Each stage takes a few tens of milliseconds at most; the order within
  // and across them is the scene's meaning.
  static const std::vector<std::vector<Part>> stages = {
      // The director first: its first-frame handler runs before every other one.
      {&SnowAssembly::BuildDirector, &SnowAssembly::BuildTerrain, &SnowAssembly::BuildRails, &SnowAssembly::BuildBridge},
      {&SnowAssembly::BuildHouses, &SnowAssembly::BuildProps, &SnowAssembly::BuildItems, &SnowAssembly::BuildPlates,
       &SnowAssembly::BuildVolumes, &SnowAssembly::BuildPoints, &SnowAssembly::BuildTreesWhenAsked},
      // The director's and the monster's references, once everything they steer exists.
      {&SnowAssembly::BuildCharacters, &SnowAssembly::BuildTrain, &SnowAssembly::BuildMonster,
       &SnowAssembly::BuildPlayer, &SnowAssembly::BuildLight, &SnowAssembly::WireDirectorAndServices},
      {&SnowAssembly::BuildTalkAndMap},
      {&SnowAssembly::WireGuide, &SnowAssembly::WireMissions, &SnowAssembly::WireMissionProps,
       &SnowAssembly::BuildTutorial, &SnowAssembly::BuildNavMesh},
  };
  return stages;
}

void SnowAssembly::Build() {
  for (const auto& stage : Stages()) BuildStage(stage);
}

void SnowAssembly::BuildStage(const std::vector<Part>& parts) {
  for (Part part : parts) (this->*part)();
}

void SnowAssembly::BuildDirector() {
  _director = _scene.CreateObject(names::kGameplayManager);
  _director->SetTag("GameController");
  _director->AddComponent<frostrail::GameplayManager>();
  SetLayerNames();
}

void SnowAssembly::BuildTreesWhenAsked() {
  if (_options.trees) BuildTrees();
}

void SnowAssembly::WireDirectorAndServices() {
  WireSnowDirector(_scene, _map, _director);
  BuildPublishingServices(_scene);
  if (auto* gm = _director->GetComponent<frostrail::GameplayManager>()) WirePublishingCalls(*gm);
}

void SnowAssembly::SetLayerNames() {
  auto& world = _scene.engine().GetOrAddSystem<engine::PhysicsWorld>();
  world.SetLayerName(layers::kDefault, "Default");
  world.SetLayerName(layers::kIgnoreRaycast, "Ignore Raycast");
  world.SetLayerName(layers::kTerrain, "Terrain");
  world.SetLayerName(layers::kInteractable, "Interactable");
  world.SetLayerName(layers::kPlayer, "Player");
  world.SetLayerName(layers::kSteamTrain, "SteamTrain");
  world.SetLayerName(layers::kMonsterTrain, "MonsterTrain");
  world.SetLayerName(layers::kFpvCameraIgnore, "FPVCameraIgnore");
  world.SetLayerName(layers::kDestructibleByWeapon, "DestructibleByWeapon");
  world.SetLayerName(layers::kProps, "Props");
  world.SetLayerName(layers::kMonsterContact, "MonsterContact");
  world.SetLayerName(layers::kMonsterRam, "MonsterRam");
  // The two trains ride on rails and legs, never on the ground's bodies: their
  // volumes would otherwise pair with every height field they pass over.
  for (int vehicle : {layers::kSteamTrain, layers::kMonsterTrain, layers::kMonsterContact}) {
    world.IgnoreLayerCollision(vehicle, layers::kTerrain);
    world.IgnoreLayerCollision(vehicle, layers::kFpvCameraIgnore);
  }
  // The monster bites with its contact volume and rams the train with its ram volume.
  world.IgnoreLayerCollision(layers::kMonsterContact, layers::kSteamTrain);
  for (int other = 0; other < 32; ++other) {
    if (other != layers::kSteamTrain) world.IgnoreLayerCollision(layers::kMonsterRam, other);
  }
}


std::shared_ptr<const MapData> SnowMapData(const SnowSceneOptions& options) {
  std::vector<std::string> errors;
  auto data = CachedMapData(options.mapDir.empty() ? DefaultMapDir() : options.mapDir, &errors);
  for (const std::string& e : errors) engine::Log::Error("Snow_Scene: ", e);
  return data;
}

namespace {

// What the steps of one build share: the data read in the first, the assembly that the others add to.
struct SnowBuild {
  SnowSceneOptions options;
  std::shared_ptr<const MapData> data;
  frostrail::DialogueLibrary dialogue;
  std::unique_ptr<SnowAssembly> assembly;
};

std::vector<engine::SceneManager::BuildStep> SnowSceneSteps(engine::Scene& scene, const SnowSceneOptions& options) {
  auto build = std::make_shared<SnowBuild>();
  build->options = options;
  std::vector<engine::SceneManager::BuildStep> steps;
  steps.push_back([build, &scene] {
    // The sounds are made while the map and the dialogue are read (nothing
    // else touches the sound bank until the assembly; the future waits on every return).
    // The music and the wind only where a device will play them.
    const engine::AudioSystem* audio = engine::AudioSystem::Get();
    const bool audible = audio && audio->hasDevice();
    auto sounds = std::async(std::launch::async, [audible] { frostrail::SoundBank::SynthesizeAll(audible); });
    build->data = SnowMapData(build->options);
    if (!build->data) {
      engine::Log::Error("Snow_Scene: the map data is bad; the scene does not start");
      return false;
    }
    std::string error;
    const auto& dir = build->options.dialogueDir;
    if (!build->dialogue.LoadFolder(dir.empty() ? DefaultAssetsDir() / "dialogue" : dir, &error)) {
      engine::Log::Error("Snow_Scene: ", error, "; the scene does not start");
      return false;
    }
    sounds.get();
    build->assembly = std::make_unique<SnowAssembly>(scene, *build->data, build->options);
    build->assembly->_dialogue = &build->dialogue;
    return true;
  });
  for (const auto& stage : SnowAssembly::Stages()) {
    steps.push_back([build, &stage] {
      build->assembly->BuildStage(stage);
      return true;
    });
  }
  steps.push_back([build] {
    for (const std::string& e : build->assembly->_dataErrors) {
      engine::Log::Error("Snow_Scene: ", e, "; the scene does not start");
    }
    return build->assembly->_dataErrors.empty();
  });
  return steps;
}

}  // namespace

bool BuildSnowScene(engine::Scene& scene, const SnowSceneOptions& options) {
  for (const auto& step : SnowSceneSteps(scene, options)) {
    if (!step()) return false;
  }
  return true;
}

void RegisterSnowScene(engine::SceneManager& scenes, SnowSceneOptions options) {
  // The scene's named sounds come from the game's bank, also when a test
  // registers the scene without the app.
  frostrail::SoundBank::Install();
  // In steps: a load from the menu keeps its loading screen moving.
  scenes.RegisterInSteps(kSnowSceneName, [options](engine::Scene& scene) { return SnowSceneSteps(scene, options); });
}

}  // namespace scenes
