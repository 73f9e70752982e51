/*
 * Constructing a World registers a builder for the test scene, loads that scene at once and then
 * builds the navigation mesh, and `ready` tells whether both steps worked. Build creates the
 * objects, keeps plain pointers to them in the members and passes them to the wiring functions,
 * adding the train's parts only when asked for. A test then calls the director or presses buttons,
 * and moves time on with Run or RunUntil. The builder stays registered, so a reload runs Build
 * again with the same options and overwrites those pointers, while `scene` waits for Rebind.
 */
#pragma once
// A small world for the director and the monster: a flat 400 m field with a
// navigation mesh, the director with its canvases and sound, the player with
// its HUD, the monster with its points, and the ads stand-in. Stored
// preferences given to the constructor are in place before the first frame,
// as a scene load finds them. Time runs on the manual clock. The director's
// benchmark builds the same world, so nothing here needs the test framework.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/train/CabControls.h"
#include "game/train/RailSwitchLevers.h"
#include "game/train/SteamTrainController.h"
#include "scenes/snow/DirectorRig.h"
#include "scenes/snow/DirectorWiring.h"
#include "scenes/snow/MonsterTrainRig.h"
#include "scenes/snow/PlayerRig.h"
#include "scenes/snow/TrainWiring.h"
#include "tests/support/ScratchDir.h"

namespace directortest {

using engine::GameObject;
using engine::Vec3;
using State = frostrail::MonsterTrainAIController::MonsterTrainState;
using Anim = frostrail::MonsterTrainAIController::MonsterTrainAnimState;

inline constexpr int kTerrainLayer = frostrail::layers::kTerrain;
inline constexpr int kPlayerLayer = frostrail::layers::kPlayer;
inline constexpr const char* kSceneName = "DirectorTest";

// The defaults give a usable world without a train, so a test sets only what it needs. The field
// reaches from -200 to 200 on x and z, and world positions have to stay inside it.
struct WorldOptions {
  Vec3 playerSpawn{0, 0, 0};
  // The monster starts on the first patrol point, 120 m from the default player spawn.
  Vec3 monsterAt{-120, 0, 0};
  // Patrol, hiding, following and attacking points, world positions.
  std::vector<Vec3> patrol{{-120, 0, 0}, {-120, 0, 120}};
  std::vector<Vec3> hiding{{-150, 0, -150}, {150, 0, 150}};
  std::vector<Vec3> following{{30, 0, 30}, {-30, 0, 30}};
  std::vector<Vec3> attacking{{10, 0, 5}, {-10, 0, 5}};
  // A walled pen round this point (the monster cannot get in), when set.
  bool pen = false;
  Vec3 penCenter{60, 0, 60};
  // When false, BuildNav is skipped and the monster's agent is disabled too, and `ready` can still
  // be true.
  bool navMesh = true;
  // The player's train on a straight route "A2" along +Z at x = 40 (and a
  // second route "B-INV" at x = -40), with the chase points riding on it.
  bool train = false;
  // Metres along route "A2", which begins at z = -180, so 20 puts the train at z = -160.
  float trainStart = 20;
  // Chase points local to the train (used instead of the world ones).
  std::vector<Vec3> trainFollowing{{-8, 0, -30}, {8, 0, -30}, {0, 0, -42}};
  // Two points lie 6.5 m to either side of the train's axis. The third is 4.5 m behind the long
  // hull box, which is 24 m centred on z = -1.5 and so ends at -13.5.
  std::vector<Vec3> trainAttacking{{-6.5f, 0, -3}, {6.5f, 0, -3}, {0, 0, -18}};
  std::map<std::string, int> prefs;
  // Runs as the last step of each Build, so it can override any wiring and takes effect again
  // after a reload. During the first load `scene` is still null and the mesh is not built yet.
  std::function<void(engine::Scene&, class World&)> extra;
};

// The scene builder and the log sink both capture `this`, so a World has to stay at one address
// for its whole life.
class World {
 public:
  explicit World(WorldOptions o = {}) : options(std::move(o)), eng(EngineOptionsFor(folder.path())) {
    // With no audio output the world does not depend on a sound device.
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // Installed before the load, so that lines logged while the scene is being built can be found
    // by Logged too.
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // The flags are shared by the whole process. They are reset here and in the destructor, so
    // that a change made in one test does not reach the next.
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    for (auto& [k, v] : options.prefs) eng.prefs().SetInt(k, v);
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register(kSceneName, [this](engine::Scene& s) {
      Build(s);
      return true;
    }, engine::SceneManager::References::Unchecked);
    // The load runs Build before it returns, so the object pointers are set from here on. `scene`
    // can only be read afterwards.
    ready = eng.scenes().LoadNow(kSceneName);
    scene = eng.scenes().activeScene();
    // The mesh comes last because it needs the colliders that Build made, and it is skipped when
    // the load failed. A reload runs only Build, not this step.
    ready = ready && BuildNav();
  }
  // This body runs while all members are still alive. `logs` is declared after `eng` and is
  // therefore destroyed before it, so a line logged during the engine's shutdown would write into
  // a dead vector if the sink were still set.
  ~World() {
    frostrail::GameLog::SetSink(nullptr);
    frostrail::UnityLevelPlayAdsManager::instance.Reset();
    frostrail::RemoteGameplayFlags::ResetToDefaults();
  }

  // Static because the constructor calls it to create `eng`, before the object is complete.
  static engine::EngineOptions EngineOptionsFor(const std::filesystem::path& dir) {
    engine::EngineOptions e;
    e.dataDir = dir;
    e.persistPrefs = false;
    return e;
  }

  // Runs on every load of the scene. The order matters: the player rig comes before the sound and
  // the train, which use its parts, and the wiring comes after everything it connects.
  void Build(engine::Scene& s) {
    // The director first, as in the real scene.
    GameObject* dirObj = s.CreateObject("GameplayManager");
    director = dirObj->AddComponent<frostrail::GameplayManager>();
    ads = s.CreateObject("Ads")->AddComponent<frostrail::UnityLevelPlayAdsManager>();
    // 201 samples have 200 gaps of 2 m, which makes 400 m. With the corner at -200 the field is
    // centred on the origin, and zero heights put the ground at y = 0.
    const int n = 201;
    GameObject* terrain = s.CreateObject("Terrain");
    terrain->SetLayer(kTerrainLayer);
    terrain->transform().SetPosition({-200, 0, -200});
    terrain->AddComponent<engine::HeightfieldCollider>(n, n, 2.0f, std::vector<float>(n * n, 0.0f));
    if (options.pen) {
      const Vec3 c = options.penCenter;
      // Each wall is 1 m thick with its centre 5 m out, which leaves 9 by 9 m inside. The length
      // of 11 m makes the walls overlap at the corners, so no gap is left there. A height of 3 m
      // centred at 1.5 stands on the ground.
      Wall(s, "PenN", c + Vec3(0, 1.5f, 5), {11, 3, 1});
      Wall(s, "PenS", c + Vec3(0, 1.5f, -5), {11, 3, 1});
      Wall(s, "PenE", c + Vec3(5, 1.5f, 0), {1, 3, 11});
      Wall(s, "PenW", c + Vec3(-5, 1.5f, 0), {1, 3, 11});
    }
    canvases = scenes::BuildDirectorCanvases(s);
    frostrail::PlayerRigOptions ro;
    // The terrain's layer has to be in this mask for the rig to take the field as ground.
    ro.groundLayers = engine::LayerBit(0) | engine::LayerBit(kTerrainLayer);
    ro.stairsLayers = ro.groundLayers;
    rig = frostrail::BuildPlayerRig(s, options.playerSpawn, ro);
    sound = scenes::BuildDirectorSound(dirObj, rig.cameraObject);
    scenes::WireDirector(*director, canvases, sound);

    scenes::MonsterTrainRigOptions mo;
    // The agent is enabled only when BuildNav will give it a mesh to walk on.
    mo.agentEnabled = options.navMesh;
    monster = scenes::BuildMonsterTrainRig(s, "MonsterTrain", options.monsterAt, 90, mo);
    auto* ai = monster.controller;
    ai->_minWaitTimeToChangeHuntingTarget = 3;
    ai->_maxWaitTimeToChangeHuntingTargetTR = 5;
    // Points in the world, or riding on the train.
    auto points = [&](const char* stem, const std::vector<Vec3>& at, GameObject* on = nullptr) {
      // The result keeps the order of `at`, and the index is part of each object's name, as in
      // Patrol0 and Patrol1.
      std::vector<GameObject*> out;
      for (std::size_t i = 0; i < at.size(); ++i) {
        GameObject* p = s.CreateObject(stem + std::to_string(i), on ? &on->transform() : nullptr);
        if (on) {
          // A child keeps its local position, so these points travel with the train.
          p->transform().SetLocalPosition(at[i]);
        } else {
          p->transform().SetPosition(at[i]);
        }
        out.push_back(p);
      }
      return out;
    };
    scenes::MonsterWorld mw{.director = director, .hud = rig.hud.refs};
    mw.patrol = points("Patrol", options.patrol);
    mw.hiding = points("Hide", options.hiding);
    if (options.train) {
      // Has to run before the points and the assignments below, because it sets `trainObj`,
      // `train`, `engines` and `accel`. Without it those pointers go to the wiring as null.
      BuildTrain(s);
      mw.following = points("Follow", options.trainFollowing, trainObj);
      mw.attacking = points("Attack", options.trainAttacking, trainObj);
    } else {
      mw.following = points("Follow", options.following);
      mw.attacking = points("Attack", options.attacking);
    }
    mw.train = train;
    mw.engines = engines;
    mw.lever = accel;
    scenes::WireMonster(*ai, mw);
    scenes::WireDirectorWorld(*director, {.player = rig.controller,
                                          .hud = rig.hud.refs,
                                          .train = train,
                                          .locomotive = loco,
                                          .aTwoRoute = a2,
                                          .aTwoSwitch = a2Switch,
                                          .bInvRoute = bInv,
                                          .bInvSwitch = bInvSwitch,
                                          .weapons = weapons,
                                          .engines = engines,
                                          .lever = accel,
                                          .gun = gun,
                                          .monster = ai});
    if (options.extra) options.extra(s, *this);
  }

  // Expects `rig` to be built already, since the train takes the player's controller and footsteps
  // from it.
  void BuildTrain(engine::Scene& s) {
    auto route = [&](const char* name, float x) {
      auto* spline = s.CreateObject(name)->AddComponent<engine::RouteSpline>();
      // A straight line of 360 m, which ends 20 m short of the field's edge on both sides.
      spline->SetPoints({{x, 0, -180}, {x, 0, 0}, {x, 0, 180}}, engine::RouteSpline::Space::World);
      return spline;
    };
    a2 = route("A2", 40);
    bInv = route("B-INV", -40);
    trainObj = s.CreateObject("SteamTrain");
    trainObj->SetTag("steamTrain");
    trainObj->SetLayer(9);
    auto* rb = trainObj->AddComponent<engine::Rigidbody>();
    // A kinematic body is moved by code and not by forces, so neither gravity nor a collision
    // pushes the train off its route.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    trainObj->AddComponent<engine::BoxCollider>(Vec3(2.8f, 1.2f, 24), Vec3(0, 1.0f, -1.5f));
    // The cab floor: 0.2 m thick and centred at 1.95, so its top is at 2.05. PutPlayerAboard
    // depends on this height.
    trainObj->AddComponent<engine::BoxCollider>(Vec3(2.9f, 0.2f, 3.8f), Vec3(0, 1.95f, 0));
    loco = trainObj->AddComponent<engine::Locomotive>();
    loco->routes.emplace_back(a2);
    loco->SetCustomStart(0, options.trainStart);
    // Places the object at the same spot as the custom start, so the two agree before the first
    // frame.
    trainObj->transform().SetPosition({40, 0, -180 + options.trainStart});
    GameObject* det = s.CreateObject("CabDetector", &trainObj->transform());
    det->transform().SetLocalPosition({0, 3.1f, 0});
    det->SetLayer(2);
    // The trigger covers heights 1.9 to 4.3 above the train's origin, so it begins just below the
    // floor's top and contains a player standing there.
    det->AddComponent<engine::BoxCollider>(Vec3(2.8f, 2.4f, 3.6f))->SetTrigger(true);
    auto* detector = det->AddComponent<frostrail::IsInTriggerStayWithPlayer>();
    auto* accelObj = s.CreateObject("AccelerationLever", &trainObj->transform());
    auto* leverModel = s.CreateObject("Handle", &accelObj->transform());
    accel = accelObj->AddComponent<frostrail::TrainAccelerationLever>();
    auto* brakesObj = s.CreateObject("EmergencyBrakesLever", &trainObj->transform());
    auto* brakesModel = s.CreateObject("Handle", &brakesObj->transform());
    auto* brakes = brakesObj->AddComponent<frostrail::TrainEmergencyBrakesLever>();
    auto* enginesObj = s.CreateObject("EnginesSwitch", &trainObj->transform());
    engines = enginesObj->AddComponent<frostrail::TrainEnginesController>();
    GameObject* onLight = s.CreateObject("OnLight", &enginesObj->transform());
    GameObject* offLight = s.CreateObject("OffLight", &enginesObj->transform());
    train = trainObj->AddComponent<frostrail::SteamTrainController>();
    scenes::WireCabControls({.locomotive = loco,
                             .train = train,
                             .lever = accel,
                             .leverHandle = leverModel,
                             .brakes = brakes,
                             .brakesHandle = brakesModel,
                             .engines = engines,
                             .enginesOnLight = onLight,
                             .enginesOffLight = offLight});
    train->_playerInsideTrainDetectors.emplace_back(detector);
    train->_monsterTrainDamagePerHitPerAmorLvl = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    train->_playerMoveController = rig.controller;
    train->_playerFootStepsController = rig.footsteps;
    gun = s.CreateObject("GunPlatform", &trainObj->transform())->AddComponent<frostrail::PlayerInMachineGunController>();
    weapons = s.CreateObject("TrainWeapons")->AddComponent<frostrail::TrainWeaponsManager>();
    weapons->_playerInMachineGunController = gun;
    a2Switch = s.CreateObject("AfterA1ToA2")->AddComponent<frostrail::AfterTrainSwitchControl>();
    bInvSwitch = s.CreateObject("AfterBInv")->AddComponent<frostrail::AfterTrainSwitchControl>();
  }

  // Feet on the cab floor.
  void PutPlayerAboard() {
    // Needs options.train, as `trainObj` is null otherwise. The offset of 2.1 is 0.05 above the
    // floor's top, so the player settles onto it instead of starting inside it. The short run,
    // about nine frames, gives the physics and the cab detector time to notice.
    PlacePlayer(trainObj->transform().position() + Vec3(0, 2.1f, 0));
    Run(0.3);
  }

  bool BuildNav() {
    // Having no mesh on request counts as success, so `ready` stays meaningful.
    if (!options.navMesh) return true;
    engine::NavMeshSettings st;
    st.cellSize = 1.0f;
    st.agentRadius = 1.2f;
    st.agentHeight = 3.0f;
    st.tileSize = 64;
    return eng.GetOrAddSystem<engine::NavMeshSystem>().Build(st);
  }

  // The position is the centre of the box, so y has to be half the height for a wall that stands
  // on the ground. The collider stops bodies, and the obstacle component is for the navigation.
  static GameObject* Wall(engine::Scene& s, const std::string& name, Vec3 center, Vec3 size) {
    GameObject* w = s.CreateObject(name);
    w->transform().SetPosition(center);
    w->AddComponent<engine::BoxCollider>(size);
    w->AddComponent<engine::NavMeshObstacle>();
    return w;
  }

  // After a reload the references point at the new scene's objects.
  void Rebind() {
    // Build does not set `scene`, so until this call it still holds the old pointer. Tests compare
    // that pointer with the active scene to detect a reload, and must not use it for anything else
    // once the reload has happened.
    scene = eng.scenes().activeScene();
    director = frostrail::GameplayManager::instance.get();
    monster.controller = frostrail::MonsterTrainAIController::instance.get();
  }

  void Run(double seconds, double dt = 1.0 / 30.0) { eng.RunSeconds(seconds, dt); }
  // Runs until `done` (checked every frame) or the time is up; true when done.
  bool RunUntil(const std::function<bool()>& done, double seconds, double dt = 1.0 / 30.0) {
    // The count is cut to whole frames: 0.05 s at 30 frames per second gives one. `done` is
    // checked before each frame and once after the last, so a condition that already holds runs no
    // frame, and a time shorter than `dt` still gets one check.
    const int frames = static_cast<int>(seconds / dt);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      eng.RunFrames(1, dt);
    }
    return done();
  }
  bool Shown(GameObject* go) const { return go && go->activeInHierarchy(); }
  // Searches for a part of a line, at any log level, in everything logged since construction,
  // including lines from before a reload.
  bool Logged(const std::string& text) const {
    for (auto& l : logs) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  frostrail::MonsterTrainAIController& ai() { return *monster.controller; }
  engine::NavAgent& agent() { return *monster.controller->RicheAIController(); }
  Vec3 PlayerPos() const { return rig.root->transform().position(); }
  // Clearing the velocity keeps an earlier fall or knock-back from carrying the player away from
  // the new spot.
  void PlacePlayer(Vec3 p) {
    rig.root->transform().SetPosition(p);
    if (rig.body) rig.body->SetVelocity({0, 0, 0});
  }
  // The result matters: tests expect false for a button that is not interactable.
  bool Press(const char* button) { return eng.GetOrAddSystem<engine::UISystem>().Press(button); }

  // Kept for the whole life of the World, because Build reads it again on each reload.
  WorldOptions options;
  testsupport::ScratchDir folder{"director"};  // made before the engine, removed after it
  engine::Engine eng;
  bool ready = false;  // the scene and its mesh were built
  engine::Scene* scene = nullptr;
  frostrail::GameplayManager* director = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  frostrail::PlayerRig rig;
  scenes::MonsterTrainRig monster;
  scenes::DirectorCanvases canvases;
  scenes::DirectorSound sound;
  std::vector<std::string> logs;
  // With options.train.
  engine::RouteSpline* a2 = nullptr;
  engine::RouteSpline* bInv = nullptr;
  GameObject* trainObj = nullptr;
  engine::Locomotive* loco = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::TrainAccelerationLever* accel = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
  frostrail::PlayerInMachineGunController* gun = nullptr;
  frostrail::TrainWeaponsManager* weapons = nullptr;
  frostrail::AfterTrainSwitchControl* a2Switch = nullptr;
  frostrail::AfterTrainSwitchControl* bInvSwitch = nullptr;
};

}  // namespace directortest
