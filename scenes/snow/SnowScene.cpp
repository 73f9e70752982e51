// "Snow_Scene": the order its parts are built in. The order is part of the
// scene's meaning: first-frame handlers run in creation order, so the director
// comes first, and the navigation mesh, which reads every collider, comes last.
#include "scenes/SnowScene.h"

#include <future>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/content/SoundBank.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "scenes/PublishingServices.h"
#include "scenes/snow/DirectorWiring.h"
#include "scenes/snow/SnowAssembly.h"

namespace scenes {

void SnowAssembly::Build() {
  // The director first: its first-frame handler runs before every other one.
  _director = _scene.CreateObject(names::kGameplayManager);
  _director->SetTag("GameController");
  _director->AddComponent<frostrail::GameplayManager>();
  SetLayerNames();
  BuildTerrain();
  BuildRails();
  BuildBridge();
  BuildHouses();
  BuildProps();
  BuildItems();
  BuildPlates();
  BuildVolumes();
  BuildPoints();
  if (_options.trees) BuildTrees();
  BuildCharacters();
  BuildTrain();
  BuildMonster();
  BuildPlayer();
  // The director's and the monster's references, once everything they steer exists.
  WireSnowDirector(_scene, _map, _director);
  BuildPublishingServices(_scene);
  if (auto* gm = _director->GetComponent<frostrail::GameplayManager>()) WirePublishingCalls(*gm);
  BuildTalkAndMap();
  WireGuide();
  WireMissions();
  WireMissionProps();
  BuildTutorial();
  BuildNavMesh();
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

bool BuildSnowScene(engine::Scene& scene, const SnowSceneOptions& options) {
  // The sounds are made while the map and the dialogue are read (nothing else
  // touches the sound bank until the assembly; the future waits on every return).
  auto sounds = std::async(std::launch::async, [] { frostrail::SoundBank::SynthesizeAll(); });
  auto data = SnowMapData(options);
  if (!data) {
    engine::Log::Error("Snow_Scene: the map data is bad; the scene does not start");
    return false;
  }
  frostrail::DialogueLibrary dialogue;
  std::string error;
  if (!dialogue.LoadFolder(options.dialogueDir.empty() ? DefaultAssetsDir() / "dialogue" : options.dialogueDir,
                           &error)) {
    engine::Log::Error("Snow_Scene: ", error, "; the scene does not start");
    return false;
  }
  sounds.get();
  SnowAssembly assembly(scene, *data, options);
  assembly._dialogue = &dialogue;
  assembly.Build();
  if (!assembly._dialogueError.empty()) {
    engine::Log::Error("Snow_Scene: ", assembly._dialogueError, "; the scene does not start");
    return false;
  }
  return true;
}

void RegisterSnowScene(engine::SceneManager& scenes, SnowSceneOptions options) {
  // The scene's named sounds come from the game's bank, also when a test
  // registers the scene without the app.
  frostrail::SoundBank::Install();
  scenes.Register(kSnowSceneName, [options](engine::Scene& scene) { return BuildSnowScene(scene, options); });
}

}  // namespace scenes
