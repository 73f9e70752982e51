// The mission props and the story's hooks: the boxes' pickups bound to the
// director's handlers, the storage door the machine gun breaks, the bridge's
// pillars, blast and zone, the end-zone levers and the markers the boxes show.
#include <functional>
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "game/content/SoundBank.h"
#include "game/world/DoorDestroyingByMG.h"
#include "game/world/FinalBridgeDestructionSystem.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/CollectibleItem.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/RailSwitchLevers.h"
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/Speakers.h"
#include "scenes/snow/WorldWiring.h"

namespace scenes {

namespace {

using frostrail::GameplayManager;

// `at` is dereferenced unchecked, so callers must pass an object they have already found. Each
// call adds another source, fully positional, and returns it without playing it.
engine::AudioSource* Sound(GameObject* at, const char* clip, float maxDistance) {
  auto* s = at->AddComponent<engine::AudioSource>();
  s->clip = frostrail::SoundBank::Get(clip);
  s->spatialBlend = 1.0f;
  s->maxDistance = maxDistance;
  return s;
}

// Gives null both when the lever object is absent and when it lacks its controller, so the
// director's end-zone fields can end up null. Zone "A4" looks up "Rails/Levers/Lever_A4".
frostrail::RailShifterController* LeverOf(engine::Scene& s, const std::string& zone) {
  GameObject* go = s.Find("Rails/Levers/Lever_" + zone);
  return go ? go->GetComponent<frostrail::RailShifterController>() : nullptr;
}

}  // namespace

// Objects are looked up by scene path, so they must exist before this runs; one that isn't found
// is skipped without a message. The director's _firstStoryNPCController is read here too, and must
// be set earlier for the bridge to receive it. Keep the bridge last: its early return ends the
// whole method.
void SnowAssembly::WireMissionProps() {
  auto* gm = _director->GetComponent<GameplayManager>();
  if (!gm) return;
  // The listeners outlive this call, so they capture this reference and test it each time they
  // run, instead of holding the bare pointer.
  engine::Ref<GameplayManager> director(gm);

  // The story's pickups, by the handler the map names.
  const std::map<std::string, void (GameplayManager::*)()> handlers = {
      {"OnPlayerFoundFirstKey", &GameplayManager::OnPlayerFoundFirstKey},
      {"OnPlayerFoundMetalPlatesBox", &GameplayManager::OnPlayerFoundMetalPlatesBox},
      {"OnPlayerPickedUpRocketsLaunchersBox", &GameplayManager::OnPlayerPickedUpRocketsLaunchersBox},
      {"OnPlayerPickedUpMetalPlatesBoxTwo", &GameplayManager::OnPlayerPickedUpMetalPlatesBoxTwo},
  };
  for (const ItemDesc& it : _map.items) {
    auto h = handlers.find(it.callback);
    if (h == handlers.end()) continue;
    // Group "A" and name "Box" give "Items/A/Box"; with an empty group the path is "Items/Box".
    GameObject* go = _scene.Find("Items/" + (it.group.empty() ? it.name : it.group + "/" + it.name));
    auto* pickup = go ? go->GetComponent<frostrail::ItemPickup>() : nullptr;
    if (!pickup) continue;
    // The member pointer is copied out because the table is local to this method: a listener that
    // kept the iterator would be left dangling.
    auto handler = h->second;
    pickup->CallBackFunction().AddPersistentListener([director, handler] {
      if (auto* d = director.get()) (d->*handler)();
    });
  }
  gm->_orrinHouseTargetUpdater = ObjectiveMarker(_scene, "OrrinHouseMarker");
  gm->_a4EndZoneShifter = LeverOf(_scene, "A4");
  gm->_b5EndZoneShifter = LeverOf(_scene, "B5");

  // The storage door, shot down at milestone 8.
  for (const House& house : _map.houses) {
    if (house.door.kind != "shootable") continue;
    GameObject* go = _scene.Find("Buildings/" + house.name + "/" + house.door.name);
    if (!go) continue;
    auto* door = go->AddComponent<frostrail::DoorDestroyingByMG>();
    door->_gameplayerManager = gm;
    door->_storageHouseDoorRayFireRigid = go->GetComponent<engine::Destructible>();
    // A count of zero or less in the map keeps the component's own default.
    if (house.door.hits > 0) door->_bulletsBeforeExplosion = house.door.hits;
    for (engine::Collider* c : go->GetComponents<engine::Collider>()) door->_bigDoorColliders.emplace_back(c);
    // The director has one field for this sound, so the first shootable door to get here fills it
    // and later doors add no source.
    if (!gm->_storageHouseDestroySFXPlayer) gm->_storageHouseDestroySFXPlayer = Sound(go, "WoodBreak", 120);
  }

  // The bridge.
  GameObject* bridge = _scene.Find(_map.bridge.name);
  GameObject* zone = Child(bridge, "BridgeZone");
  // The rest of the method only fills `world` for the bridge, so without a bridge or its zone
  // there is nothing left to do.
  if (!bridge || !zone) return;
  auto* sys = zone->AddComponent<frostrail::FinalBridgeDestructionSystem>();
  BridgeWorld world{.director = gm,
                    .blastCamera = _scene.Find("Points/Cameras/BridgeExplosionCam"),
                    .monster = _scene.FindObjectOfType<frostrail::MonsterTrainAIController>(true),
                    .monsterFrom = _scene.Find("Points/Monster/BridgeTeleportPoint"),
                    .monsterTo = _scene.Find("Points/Monster/BridgeTargetPoint"),
                    .wendel = gm->_firstStoryNPCController.get()};
  // Object names count from 1 while the index counts from 0: index 0 is Pillar_1 with Blast_1. A
  // pillar that isn't found is skipped, so positions in world.pillars can shift: without Pillar_2,
  // Pillar_3 lands at index 1.
  for (std::size_t i = 0; i < _map.bridge.pillarTops.size(); ++i) {
    GameObject* p = Child(bridge, ("Pillar_" + std::to_string(i + 1)).c_str());
    if (!p) continue;
    BridgePillar pillar{.pillar = p->AddComponent<frostrail::DestructiblePillar>(),
                        .body = p->GetComponent<engine::Destructible>(),
                        .bomb = Child(p, "BombModel")};
    if (GameObject* fx = Child(bridge, ("Blast_" + std::to_string(i + 1)).c_str())) {
      pillar.blast = fx->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Explosion);
      // Otherwise the explosion would go off as soon as the emitter wakes, not when the bridge is
      // blown.
      pillar.blast->playOnAwake = false;
      // Bigger and longer than a rocket's: the fire still burns as the pillars break.
      pillar.blast->settings.burst = pillar.blast->settings.maxParticles = 200;
      pillar.blast->settings.lifetimeMin = 1.5f;
      pillar.blast->settings.lifetimeMax = 3.2f;
      pillar.blast->settings.sizeStart = 2.0f;
      pillar.blast->settings.sizeEnd = 5.0f;
      pillar.blastSound = Sound(fx, "Explosion", 400);
    }
    // The pillar is copied into the list, so its blast and sound must be set before this; later
    // changes to the local would not reach `world`.
    world.pillars.push_back(pillar);
  }
  if (GameObject* deck = Child(bridge, "Deck")) world.deck = deck->GetComponent<engine::Destructible>();
  for (const PropDesc& p : _map.props) {
    if (p.kind != "rocks") continue;
    GameObject* rocks = _scene.Find("Props/" + p.name + "/Rocks");
    // The first "rocks" prop whose object exists wins; the test on world.rocks keeps later ones
    // from replacing it or adding a second sound.
    if (!rocks || world.rocks) continue;
    world.rocks = rocks;
    world.rocksSound = Sound(rocks, "BigRocksFall", 400);
  }
  GameObject* train = _scene.Find(names::kSteamTrain);
  world.wendelSpot = Child(train, "BeforeGettingInTrain");
  world.wendelCamera = Child(train, "WendelEndingCam");
  if (GameObject* brakes = Child(train, "EmergencyBrakesLever")) {
    world.brakes = brakes->GetComponent<frostrail::TrainEmergencyBrakesLever>();
  }
  // The blast shakes the view.
  world.shake = zone->AddComponent<engine::FeedbackPlayer>();
  auto* player = _scene.FindObjectOfType<frostrail::PlayerMoveController>(true);
  // Without a first-person camera the feedback player still exists and is handed over, but holds
  // no shake.
  if (player && player->fppCamera) {
    engine::CameraShakeEffect effect;
    effect.camera = player->fppCamera;
    effect.duration = 1.2f;
    world.shake->AddCameraShake(effect);
  }
  // `world` is a local that the steps above fill piece by piece, so this call has to come after
  // all of them.
  WireBridge(*sys, world);
}

}  // namespace scenes
