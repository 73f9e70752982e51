/*
 * Builds a small playable train scene in code and gives tests handles to its parts. The TrainWorld
 * constructor only sets up the engine, the log capture and the scene's builder; Load() runs Build
 * and two frames, and until then the handles are null. Build makes the director, ground, route,
 * train, cab controls and spots in that order, wires them together, and adds the player last. The
 * helpers then move the player or work the engines switch and let engine time pass, so a test can
 * check the outcome directly.
 */
#pragma once
// A small test map for the train: flat ground, one long straight route, the
// train on it with its cab detector, the cab controls and its state
// component, the director and the player. Preferences may be set before the
// scene loads; Reload() loads it again as a revive or restart would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/content/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/PlayerMoveController.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/TrainUpgradesCase.h"
#include "game/train/SteamTrainController.h"
#include "scenes/snow/PlayerRig.h"
#include "scenes/snow/TrainWiring.h"
#include "tests/support/TestEngine.h"

namespace traintest {

// `center` is a world position even when a parent is given, so a parent has to stand in its place
// before its boxes are made.
inline engine::GameObject* Box(engine::Scene& s, const std::string& name, engine::Vec3 center, engine::Vec3 size,
                               engine::Transform* parent = nullptr, bool trigger = false) {
  auto* go = s.CreateObject(name, parent);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>(size)->SetTrigger(trigger);
  return go;
}

// Where the train stands at the start: 50 m along a straight route heading +Z.
inline constexpr float kTrainStart = 50;
// Top of the train's floor plate: Build centres it at height 1.0 with a thickness of 0.2, so 1.0 +
// 0.1. Change both together, since the player and the landing are placed by this value.
inline constexpr float kFloorTop = 1.1f;

// Read at each load and not at construction alone, so a change to `opt` takes effect at the next
// Load().
struct WorldOptions {
  bool player = true;
  // The floor plate reaches 1.5 m to each side, so x = 4 leaves the player 2.5 m clear of it and
  // outside the cab detector.
  engine::Vec3 spawn{4, 0, kTrainStart};  // beside the train
  // Handed to the train as it stands. The ten values all differ, so the damage a test sees tells
  // which entry was used.
  std::vector<float> damagePerArmorLevel{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  // Objects made before the director (order tests) and after the train.
  std::function<void(engine::Scene&)> first = nullptr;
  // Runs before the player is built, so on the first load `rig` is still empty in here.
  std::function<void(engine::Scene&)> extra = nullptr;
};

// The log sink and the scene's builder both capture `this`, so a world has to stay where it was
// constructed. Tests may hold several worlds at once, each with its own engine.
class TrainWorld {
 public:
  // `dataDir` (empty: a scratch folder of its own) and `persist` let two worlds
  // share stored preferences, as two runs of the game do.
  explicit TrainWorld(WorldOptions options = {}, const std::filesystem::path& dataDir = {}, bool persist = false)
      : opt(std::move(options)), eng(Options(dataDir.empty() ? scratch.path() : dataDir, persist)) {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // The sink is set for the whole process, not per world: with two worlds alive, the one made
    // last collects the lines.
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("TrainTest", [this](engine::Scene& s) {
      Build(s);
      return true;
    }, engine::SceneManager::References::Unchecked);
  }
  // Taken away before the members go, because `logs` is destroyed before `eng` and a line logged
  // during the engine's shutdown would land in a dead vector. It also ends the capture of any
  // other world still alive.
  ~TrainWorld() { frostrail::GameLog::SetSink(nullptr); }

  // A failed ASSERT leaves this function only; a test that calls Load() itself carries on. The two
  // frames let the components get through their first updates before anything is checked.
  void Load() {
    ASSERT_TRUE(eng.scenes().LoadNow("TrainTest"));
    eng.RunFrames(2);
  }
  // Runs Build again, `first` and `extra` included, and points the handles at the new objects;
  // pointers a test copied earlier are not updated. `logs` is not cleared, so counts go on across
  // loads.
  void Reload() { Load(); }

  void Run(double seconds) { eng.RunSeconds(seconds); }
  bool Logged(const std::string& text) const {
    for (auto& l : logs) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  int LogCount(const std::string& text) const {
    int n = 0;
    for (auto& l : logs) n += l.find(text) != std::string::npos;
    return n;
  }
  // Feet on the cab floor, or back on the ground beside the train.
  void PutPlayerAboard() {
    // Relative to the train, so it also works after the train has moved. The player starts 5 cm
    // above the floor, and the 0.3 seconds give the detector time to notice. Needs a world built
    // with `player` on.
    rig.root->transform().SetPosition(trainObj->transform().position() + engine::Vec3(0, kFloorTop + 0.05f, 0));
    Run(0.3);
  }
  // `at` is a world position and does not follow the train.
  void PutPlayerOnGround(engine::Vec3 at) {
    rig.root->transform().SetPosition(at + engine::Vec3(0, 0.05f, 0));
    Run(0.3);
  }
  // Engines on from inside the cab.
  void StartEngines() {
    // The switch is a toggle, hence the second check: calling this with the engines already on
    // leaves them on.
    if (!train->PlayerIsInsideTrain()) PutPlayerAboard();
    if (!engines->EnginesAreOn()) engines->InteractWithObject();
  }
  float LeverX() const { return leverModel->transform().localEulerAngles().x; }

  // Declared before `eng`, which takes its folder from here while being constructed, and so
  // removed only after the engine is gone.
  testsupport::ScratchDir scratch;
  WorldOptions opt;
  engine::Engine eng;
  std::vector<std::string> logs;

  // From here down, the raw pointers belong to the scene; Build fills them anew at each load.
  frostrail::GameplayManager* director = nullptr;
  engine::RouteSpline* route = nullptr;
  engine::GameObject* trainObj = nullptr;
  engine::Locomotive* loco = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::IsInTriggerStayWithPlayer* detector = nullptr;
  frostrail::TrainAccelerationLever* accel = nullptr;
  frostrail::TrainEmergencyBrakesLever* brakes = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
  engine::GameObject* leverModel = nullptr;
  engine::GameObject* brakesModel = nullptr;
  engine::GameObject* enginesOnObj = nullptr;
  engine::GameObject* enginesOffObj = nullptr;
  frostrail::GetPlayerInTrain* getIn = nullptr;
  engine::GameObject* landing = nullptr;
  frostrail::GetIntoArmsPlatform* gunSpot = nullptr;
  frostrail::PlayerInMachineGunController* gun = nullptr;
  engine::GameObject* gunCam = nullptr;
  std::shared_ptr<engine::Sprite> normalMark = engine::Sprite::Named("CenterCircle");
  std::shared_ptr<engine::Sprite> crossMark = engine::Sprite::Named("CrossForm");
  frostrail::TrainUpgradesCase* upgradesCase = nullptr;
  std::shared_ptr<engine::Material> caseMat = engine::Material::Create({0.7f, 0.6f, 0.2f, 1}, "CaseMat");
  engine::GameObject* shopPanel = nullptr;
  frostrail::PlayerRig rig;

 private:
  // MemoryOptions turns saving off, so `persist` is applied after it. Two worlds share preferences
  // only with the same folder and `persist` true.
  static engine::EngineOptions Options(const std::filesystem::path& dir, bool persist) {
    engine::EngineOptions o = testsupport::MemoryOptions(dir);
    o.persistPrefs = persist;
    return o;
  }
  static engine::AudioSource* Sound(engine::GameObject* go, const char* clip) {
    auto* src = go->AddComponent<engine::AudioSource>();
    src->clip = frostrail::SoundBank::Get(clip);
    return src;
  }

  // The order matters: `first` comes ahead of the director for order tests, and the player comes
  // last because its wiring needs the finished train and gun spot.
  void Build(engine::Scene& s) {
    if (opt.first) opt.first(s);
    director = s.CreateObject("GameplayManager")->AddComponent<frostrail::GameplayManager>();
    // Its top is at height 0 and it spans z from -100 to 1100. The route runs on to 3000, so a
    // player on foot has ground for only part of it.
    Box(s, "Ground", {0, -0.5f, 500}, {60, 1, 1200});
    auto* routeObj = s.CreateObject("A1");
    route = routeObj->AddComponent<engine::RouteSpline>();
    route->SetPoints({{0, 0, 0}, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 3000}}, engine::RouteSpline::Space::World);

    trainObj = s.CreateObject("SteamTrain");
    trainObj->SetTag("steamTrain");
    auto* rb = trainObj->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity: the train is held up by neither the ground nor the physics,
    // and collisions do not push it.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    trainObj->AddComponent<engine::BoxCollider>(engine::Vec3(3, 0.2f, 10), engine::Vec3(0, 1.0f, 0));
    loco = trainObj->AddComponent<engine::Locomotive>();
    loco->routes.emplace_back(route);
    loco->SetCustomStart(0, kTrainStart);
    // Placed by hand as well as through the custom start, because the detector below is given in
    // world coordinates and must end up right above the train.
    trainObj->transform().SetPosition({0, 0, kTrainStart});
    // Spans heights 1.2 to 3.2 over the whole floor plate, so it starts just above the floor and
    // catches a player standing on it.
    auto* det = Box(s, "CabDetector", {0, 2.2f, kTrainStart}, {3, 2, 10}, &trainObj->transform(), true);
    detector = det->AddComponent<frostrail::IsInTriggerStayWithPlayer>();

    // Each lever has a separate handle: the handle is what turns, and LeverX() reads its angle.
    auto* accelObj = s.CreateObject("AccelerationLever", &trainObj->transform());
    leverModel = s.CreateObject("Handle", &accelObj->transform());
    accel = accelObj->AddComponent<frostrail::TrainAccelerationLever>();
    auto* brakesObj = s.CreateObject("EmergencyBrakesLever", &trainObj->transform());
    brakesModel = s.CreateObject("Handle", &brakesObj->transform());
    brakes = brakesObj->AddComponent<frostrail::TrainEmergencyBrakesLever>();
    auto* enginesObj = s.CreateObject("EnginesSwitch", &trainObj->transform());
    enginesOnObj = s.CreateObject("OnLight", &enginesObj->transform());
    enginesOffObj = s.CreateObject("OffLight", &enginesObj->transform());
    engines = enginesObj->AddComponent<frostrail::TrainEnginesController>();

    engine::AudioSource* leverSound = Sound(accelObj, "LeverClunk");
    engine::AudioSource* brakesSound = Sound(brakesObj, "LeverClunk");
    engine::AudioSource* switchSound = Sound(enginesObj, "SwitchClick");
    train = trainObj->AddComponent<frostrail::SteamTrainController>();
    scenes::WireCabControls({.locomotive = loco,
                             .train = train,
                             .lever = accel,
                             .leverHandle = leverModel,
                             .leverSound = leverSound,
                             .brakes = brakes,
                             .brakesHandle = brakesModel,
                             .brakesSound = brakesSound,
                             .engines = engines,
                             .enginesOnLight = enginesOnObj,
                             .enginesOffLight = enginesOffObj,
                             .switchSound = switchSound});
    // Makes PlayerIsInsideTrain() follow the player; StartEngines() relies on it.
    train->_playerInsideTrainDetectors.emplace_back(detector);
    train->_monsterTrainDamagePerHitPerAmorLvl = opt.damagePerArmorLevel;

    // The spots: one outside to jump in, the gun platform's and the upgrade case inside.
    auto* getInObj = s.CreateObject("GetInSpotRight", &trainObj->transform());
    // Local to the train: 2.3 is outside the plate's edge at 1.5, while the landing at 0.3 is over
    // the floor.
    getInObj->transform().SetLocalPosition({2.3f, 1.3f, 0});
    landing = s.CreateObject("CabLanding", &trainObj->transform());
    landing->transform().SetLocalPosition({0.3f, kFloorTop + 0.05f, 0});
    getIn = getInObj->AddComponent<frostrail::GetPlayerInTrain>();
    getIn->_steamTrainController = train;
    getIn->_jumpDestination = landing;

    gun = s.CreateObject("GunPlatform", &trainObj->transform())->AddComponent<frostrail::PlayerInMachineGunController>();
    gunCam = s.CreateObject("GunPlatformCam", &trainObj->transform());
    gunSpot = s.CreateObject("GunPlatformSpot", &trainObj->transform())->AddComponent<frostrail::GetIntoArmsPlatform>();
    gunSpot->_gameplayManager = director;
    gunSpot->_machineGunViewCam = gunCam;
    gunSpot->_playerInMachineGunController = gun;
    gunSpot->_normalCenterCircleSprite = normalMark;
    gunSpot->_crossFormCircleSprite = crossMark;

    auto* caseObj = s.CreateObject("UpgradesCase", &trainObj->transform());
    upgradesCase = caseObj->AddComponent<frostrail::TrainUpgradesCase>();
    upgradesCase->_itemMat = caseMat;
    shopPanel = s.CreateObject("TrainUpgradeUICanvas");
    upgradesCase->_trainUpgradeUICanvas = shopPanel;

    if (opt.extra) opt.extra(s);
    if (opt.player) {
      // With `player` off the rig stays as it was and nothing is wired to it, so the PutPlayer
      // helpers cannot be used.
      rig = frostrail::BuildPlayerRig(s, opt.spawn);
      scenes::WireTrainToPlayer({.train = train, .gunSpot = gunSpot}, rig);
    }
  }
};

}  // namespace traintest
