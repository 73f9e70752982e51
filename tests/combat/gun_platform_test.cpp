// The gun platform's weapons in a small world: a floor, a target on the
// monster's layer 20 m ahead, and the platform with its pivot, muzzle,
// spark pool, launcher, rocket template and flame zone. Aiming, the machine
// guns' fire, overheat and rest, the launcher's cycle, rockets in both launch
// modes, the flame's timer and zone, the hit-spark pool, and each weapon's
// damage by the train's damage level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/combat/FireThrowerDetector.h"
#include "game/combat/ObjectsPool.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/R65RocketHead.h"
#include "game/common/GameLog.h"
#include "game/content/InputNames.h"
#include "game/content/SoundBank.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/SteamTrainController.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using frostrail::PlayerInMachineGunController;
using frostrail::R65RocketHead;

// Fires each weapon over fixed frames and reads the controller's flags and counters. The fixture's
// constructor registers a scene builder; Load() builds the scene, Mount() picks a weapon and puts
// the player on the platform, Fire() holds or releases the button and Run() advances time. That
// order matters, since Fire() needs the input system Load() fetches. Tests bracket a duration with
// one check just before it and one just after. Damage tests set hitPath before Load(), which adds
// the director, train and monster logic that turns a hit into lost health.
constexpr int kMonsterLayer = 10;
constexpr int kWallLayer = 0;
constexpr int kGlassLayer = 5;  // not among a rocket's collideable layers
// At this step the machine gun's 0.05 s interval is three frames.
constexpr double kFrame = 1.0 / 60.0;

// Makes an object under parent, or at the scene's root when parent is null; local is then its
// world position. Without a layer argument the object lands on layer 0, which is also the wall
// layer.
GameObject* Child(engine::Scene& s, const std::string& name, GameObject* parent, const Vec3& local, int layer = 0) {
  GameObject* go = s.CreateObject(name, parent ? &parent->transform() : nullptr);
  go->transform().SetLocalPosition(local);
  go->SetLayer(layer);
  return go;
}

// Each TEST_F gets a new fixture, so engine, logs and counters start afresh. The raw pointers at
// the end lead to objects of the loaded scene; Build() sets them again at each Load(), so a copy
// taken before a second Load() must not be used after it.
class GunPlatform : public ::testing::Test {
 protected:
  GunPlatform() {
    // Without an output device sounds are timed by game time, so the isPlaying() checks follow the
    // frames run.
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // The sink keeps this fixture's address, which is why the destructor has to take it out again.
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("GunTest", [this](engine::Scene& s) {
      // Runs at each load and not at registration, so a hitPath set after the constructor still
      // counts.
      Build(s);
      return true;
    }, engine::SceneManager::References::Unchecked);
  }
  // Members are destroyed in reverse order, logs before eng. With the sink left in place, a
  // message during the engine's teardown would be written to a vector already gone.
  ~GunPlatform() override { frostrail::GameLog::SetSink(nullptr); }

  // Builds the world and wires the gun's fields by hand. Muzzle, launcher tube, nozzle and flame
  // zone all hang under the pivot, so turning the pivot aims every weapon at once. The spark,
  // rocket and burn effect are templates under one inactive parent, from which the game code makes
  // its copies.
  void Build(engine::Scene& s) {
    if (hitPath) BuildHitPath(s);
    // The target: a solid body on the monster's layer, tagged as the monster.
    target = Child(s, "Monster", nullptr, {0, 1.5f, 20}, kMonsterLayer);
    target->SetTag("monsterTrain");
    targetBody = target->AddComponent<engine::Rigidbody>();
    // Kinematic, so neither gravity nor a rocket's push moves the target away from the distances
    // the tests rely on.
    targetBody->SetKinematic(true);
    // Full edge lengths: centred at z = 20, the cube has its near face at z = 18.5, the value the
    // hit-point checks expect.
    targetCollider = target->AddComponent<engine::BoxCollider>(Vec3(3, 3, 3));

    GameObject* platform = Child(s, "GunPlatform", nullptr, {0, 1.5f, 0});
    platform->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    gun = platform->AddComponent<PlayerInMachineGunController>();
    pivot = Child(s, "Pivot", platform, Vec3(0));
    gun->_targetRotationsTransform = pivot;
    // Machine-gun rays may meet the monster's or the wall's layer; the next mask names the
    // monster's alone.
    gun->_hitScanWeaponsTargetLayers = engine::LayerBit(kMonsterLayer) | engine::LayerBit(kWallLayer);
    gun->_monsterTrainLayer = engine::LayerBit(kMonsterLayer);
    // At 60 and 1/60 s a frame, one unit on the look axis turns the pivot by one degree a frame.
    gun->SetSensitivities(60, 60);

    GameObject* muzzle = Child(s, "Muzzle", pivot, {0, 0, 1});
    // The muzzle's z axis points straight down and its up axis along the pivot's forward.
    muzzle->transform().SetLocalRotation(engine::LookRotation({0, -1, 0}, {0, 0, 1}));
    gun->_machineGunFirePoint = muzzle;
    flash = Child(s, "Flash", muzzle, Vec3(0))->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::MuzzleFlash);
    // Off at the start, so that a playing effect in a test can only have been started by the
    // controller.
    flash->playOnAwake = false;
    gun->_firePointMachineGunVFX = flash;
    smoke = Child(s, "Smoke", muzzle, Vec3(0))->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Smoke);
    smoke->playOnAwake = false;
    gun->_overheatedMachineGunOneVFX = smoke;
    fireSFX = muzzle->AddComponent<engine::AudioSource>();
    fireSFX->clip = frostrail::SoundBank::Get("MachineGunFireLoop");
    fireSFX->loop = true;
    gun->_machinegunShootingSFX = fireSFX;

    GameObject* templates = Child(s, "Templates", nullptr, Vec3(0));
    // Inactive as a whole, so the templates beneath do not run themselves. Rockets() depends on
    // this too: its counts cover the copies and not the template.
    templates->SetActive(false);
    GameObject* spark = Child(s, "Spark", templates, Vec3(0));
    spark->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Sparks);
    spark->AddComponent<frostrail::ObjectAutoDisabler>();
    pool = Child(s, "Pool", nullptr, Vec3(0))->AddComponent<frostrail::ObjectsPool>();
    pool->_objectToPool = spark;
    // Small on purpose of the pool test: five shots in quick succession use it up.
    pool->_amountToPool = 5;
    // The copies become children of the pool's own object, where their sibling index gives the
    // order in which they are handed out.
    pool->_poolParentTransform = &pool->gameObject();
    gun->_machineGunSparklesPool = pool;

    // Launcher: the tube's -x is the pivot's forward.
    GameObject* tube = Child(s, "Tube", pivot, {0, 0, 1});
    tube->transform().SetLocalRotation(engine::LookRotation({1, 0, 0}, {0, 1, 0}));
    dummy = Child(s, "Dummy", tube, Vec3(0));
    gun->_fakeRocketWarHead = dummy;
    rocketTemplate = Child(s, "Rocket", templates, Vec3(0), 2);
    auto* head = rocketTemplate->AddComponent<R65RocketHead>();
    auto* rb = rocketTemplate->AddComponent<engine::Rigidbody>();
    // Without gravity an impulse rocket flies straight, and reaches a target 20 m ahead at the
    // height it was fired from.
    rb->SetUseGravity(false);
    head->_rocketWarHeadRb = rb;
    head->_rocketCollider = rocketTemplate->AddComponent<engine::BoxCollider>(Vec3(0.6f, 0.2f, 0.2f));
    head->_rocketHeadRenderer = rocketTemplate->AddComponent<engine::MeshRenderer>();
    // The tube fires along -x, and half of the 0.6 m long box is 0.3 m: the nose sits at the front
    // end of the collider.
    head->_rocketNoseTR = Child(s, "Nose", rocketTemplate, {-0.3f, 0, 0}, 2);
    GameObject* blast = Child(s, "Blast", rocketTemplate, Vec3(0), 2);
    head->_explosionVFX = blast->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Explosion);
    head->_explosionVFX->playOnAwake = false;
    head->_rocketExplosionSFXPlayer = blast->AddComponent<engine::AudioSource>();
    head->_rocketLaunchSFXPlayer = rocketTemplate->AddComponent<engine::AudioSource>();
    head->_startLaunchVFX = rocketTemplate->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Smoke);
    head->_startLaunchVFX->playOnAwake = false;
    head->_collideableLayers = {kWallLayer, kMonsterLayer};
    // Flight by speed is the default here. The impulse test switches the template to the other
    // mode before the first copy is made.
    head->_moveUsingSpeed = true;
    head->_flyingSpeed = 10;
    gun->_R65WarHeadPrefab = rocketTemplate;

    // Fire thrower: the zone ahead of the nozzle, and the burn-effect ray.
    GameObject* nozzle = Child(s, "Nozzle", pivot, {0, 0, 1});
    gun->_flameThrowerCenterRaycastOrigin = nozzle;
    flame = Child(s, "Flame", nozzle, Vec3(0))->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Fire);
    flame->playOnAwake = false;
    gun->_weaponFireVFX = flame;
    flameSFX = nozzle->AddComponent<engine::AudioSource>();
    flameSFX->clip = frostrail::SoundBank::Get("FlameLoop");
    flameSFX->loop = true;
    gun->_flameThrowingSFXPlayer = flameSFX;
    // Centred 7 m ahead and 12 m long, the zone covers z from 1 to 13 and 2 m to each side. The
    // target's first place at z = 20 lies outside, z = 8 inside.
    zoneObj = Child(s, "FlameZone", pivot, {0, 0, 7}, 2);
    zoneObj->AddComponent<engine::BoxCollider>(Vec3(4, 4, 12))->SetTrigger(true);
    zone = zoneObj->AddComponent<frostrail::FireThrowerDetector>();
    gun->_burningAreaDetector = zone;
    GameObject* burn = Child(s, "Burn", templates, Vec3(0));
    burn->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Fire)->playOnAwake = false;
    gun->_fireBurnVFXPrefab = burn;

    // Each weapon's own damage table: entry k - 1 for damage level k.
    auto table = [](float base, float step) {
      // Level k is read from index k - 1. table(3, 0.5f) holds 3.5 at index 0 for level 1 and 6 at
      // index 5 for level 6.
      frostrail::TrainWeaponScriptableObject w;
      for (int k = 1; k <= 10; ++k) w._weaponDamagerPerHitPerTrainLevel.push_back(base + step * k);
      return w;
    };
    // The four tables differ at level 1 (1, 2, 3.5 and 12), so a weapon that read another's table
    // would deal a wrong amount.
    gun->_machineGunOneWeaponData = table(0, 1);
    gun->_superMachineGunWeaponData = table(0.5f, 1.5f);
    gun->_fireThrowerWeaponData = table(3, 0.5f);
    head->_r65RocketsLauncherWeaponData = table(10, 2);
    if (hitPath) {
      // Added last, when the director and the train it is wired to already exist.
      monster = target->AddComponent<frostrail::MonsterTrainAIController>();
      monster->_gameplayerManager = director;
      monster->_steamTrainController = train;
      director->_mainMonsterTrainAIController = monster;
    }
  }
  // The way a hit reaches the monster: the director, first as in the game, and
  // the player's train with its cab detector reporting the player aboard.
  void BuildHitPath(engine::Scene& s) {
    director = s.CreateObject("GameplayManager")->AddComponent<frostrail::GameplayManager>();
    GameObject* trainObj = s.CreateObject("SteamTrain");
    train = trainObj->AddComponent<frostrail::SteamTrainController>();
    train->_playerInsideTrainDetectors.emplace_back(
        Child(s, "CabDetector", trainObj, Vec3(0))->AddComponent<frostrail::IsInTriggerStayWithPlayer>());
    director->_steamTrainController = train;
  }
  // In isolation: the player set aboard and the monster set hunting, so each
  // hit counts; the damage level as the shop would have raised it.
  void HuntAtDamageLevel(int level) {
    // The detector has no volume here: its report is set, not measured.
    train->_playerInsideTrainDetectors.front()->SetPlayerInTriggerStay(true);
    eng.RunFrames(1, kFrame);
    monster->SetRunAwayIfHeaveDamageTakenOnChase(false);
    monster->ControlMonsterTrainState(frostrail::MonsterTrainAIController::MonsterTrainState::HUNTING_PLAYER, true);
    // Passed on as given, 0, 12 and 15 included: the tests want the weapon itself to meet a level
    // outside its table.
    train->SetTrainDamageLevel(level);
  }
  // The sum since the load, not the last hit alone, counted from a full health of 100.
  float Damage() const { return 100 - monster->CurrentMonsterTrainHealth(); }
  // The fire button down for one frame: one machine-gun shot, or one rocket.
  void OneShot() {
    Fire(true);
    // One frame is 1/60 s, shorter than the 0.05 s between shots, so only the shot fired at once
    // gets out.
    eng.RunFrames(1, kFrame);
    Fire(false);
    // A frame with the button up makes the next call a new press.
    eng.RunFrames(1, kFrame);
  }

  // Builds the scene and fetches the input system, so it comes before Mount() and Fire(). It
  // returns void because ASSERT_TRUE needs that.
  void Load() {
    ASSERT_TRUE(eng.scenes().LoadNow("GunTest"));
    input = &eng.GetOrAddSystem<engine::InputState>();
    eng.RunFrames(1, kFrame);
  }
  // Mounts one weapon, as the arsenal's refresh does, and mans the platform.
  void Mount(int kind) {
    // Kind 0 is the machine gun, 1 the rocket launcher, 2 the fire thrower and 3 the super machine
    // gun. All four flags are written each time, so the weapon mounted before is switched off in
    // the same step.
    gun->SetCurrentWeaponIsMachineGunOne(kind == 0);
    gun->SetCurrentWeaponIsR65Launcher(kind == 1);
    gun->SetCurrentWeaponIsFireThrower(kind == 2);
    gun->SetCurrentWeaponIsSuperMachineGun(kind == 3);
    if (kind == 0) gun->InitializeMachineGunsSparklesPool();
    // Loads the first rocket within this call, so changes to the rocket template must be made
    // before Mount(1).
    if (kind == 1) gun->InitializeR65RocketsLauncher();
    gun->SetPlayerIsInMachineGunPlatform(true);
  }
  // An override stays until it is set again: Fire(true) holds the button over every later frame
  // until Fire(false).
  void Fire(bool held) { input->SetButtonOverride(frostrail::input_names::kFire1, held); }
  // Adding 0.5 before the cast rounds to the nearest frame. 0.22 s is 13.2 frames and runs 13;
  // 0.05 s runs 3 even if the division comes out just below 3.
  void Run(double seconds) { eng.RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
  // Moves the target out of every ray and zone.
  void TargetAway() { target->transform().SetPosition({0, 1.5f, 500}); }
  // Inside the flame zone and straight ahead of the nozzle, so both the zone and the burn-effect
  // ray meet the target.
  void TargetIntoFlame() { target->transform().SetPosition({0, 1.5f, 8}); }
  // Lists the rocket waiting in the tube as well as those launched, exploded ones included until
  // they are removed. A test that wants the launched one must pick its moment or compare with the
  // loaded rocket.
  std::vector<R65RocketHead*> Rockets() {
    std::vector<R65RocketHead*> out;
    for (auto* r : eng.scenes().activeScene()->FindObjectsOfType<R65RocketHead>()) out.push_back(r);
    return out;
  }

  testsupport::TestEngine eng;
  engine::InputState* input = nullptr;
  std::vector<std::string> logs;
  PlayerInMachineGunController* gun = nullptr;
  GameObject* target = nullptr;
  engine::Rigidbody* targetBody = nullptr;
  engine::BoxCollider* targetCollider = nullptr;
  GameObject* pivot = nullptr;
  GameObject* dummy = nullptr;
  GameObject* rocketTemplate = nullptr;
  GameObject* zoneObj = nullptr;
  engine::ParticleEmitter* flash = nullptr;
  engine::ParticleEmitter* smoke = nullptr;
  engine::ParticleEmitter* flame = nullptr;
  engine::AudioSource* fireSFX = nullptr;
  engine::AudioSource* flameSFX = nullptr;
  frostrail::ObjectsPool* pool = nullptr;
  frostrail::FireThrowerDetector* zone = nullptr;
  // Set before Load() for the damage tests.
  bool hitPath = false;
  // These three stay null unless hitPath was set, so Damage() and HuntAtDamageLevel() are for
  // damage tests only.
  frostrail::GameplayManager* director = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::MonsterTrainAIController* monster = nullptr;
};

// ---- aiming --------------------------------------------------------------------

// A finger on the look pad, as the touch controls write it.
struct TouchLook : engine::InputSource {
  float x = 0, y = 0;
  // This answer sets the finger apart from the mouse, whose movement comes in through axis
  // overrides.
  bool fromTouch() const override { return true; }
  void Poll(engine::InputState& s) override {
    // An idle finger adds nothing, so in the mouse cases this source stays out of the aiming.
    if (x != 0) s.AddAxis(frostrail::input_names::kMouseX, x);
    if (y != 0) s.AddAxis(frostrail::input_names::kMouseY, y);
  }
};

// Touch keeps the gun's own formula (a positive "Mouse Y" adds to the pitch,
// which aims down); the mouse aims as it looks on foot, up aims up.
TEST_F(GunPlatform, PitchStaysWithinItsLimitsAndYawTurnsFreely) {
  Load();
  Mount(0);
  // With a sensitivity of 1 the axis value is just degrees / frame time: 10 degrees need 10 x 60 =
  // 600.
  gun->SetSensitivities(1, 1);
  TouchLook finger;
  input->AddSource(&finger);
  struct Case {
    bool touch;
    float fromPitch, delta, pitch;
    bool limit;
  };
  // A delta of d degrees is "Mouse Y" = d / (sensitivity x frame time).
  const Case cases[] = {{true, 55, 10, 60, true},    {true, 310, -20, 300, true}, {true, 20, 5, 25, false},
                        {true, 350, -5, 345, false}, {false, 55, -10, 60, true},  {false, 310, 20, 300, true},
                        {false, 20, 5, 15, false},   {false, 350, -5, 355, false}};
  // Angles wrap at 360, with limits at 60 below the horizon and 300 above it. Touch from 55 by +10
  // would reach 65 and is held at 60. The mouse counts the other way, so -5 from 350 gives 355.
  // The yaw gets 6 degrees in each case, from 30 to 36, with no limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch ? "touch" : "mouse");
    pivot->transform().SetLocalEulerAngles({c.fromPitch, 30, 0});
    const float y = c.delta / static_cast<float>(kFrame), x = 6 / static_cast<float>(kFrame);
    // Just one of the two devices moves in a case, so a wrong sign can be pinned on it.
    finger.x = c.touch ? x : 0;
    finger.y = c.touch ? y : 0;
    input->SetAxisOverride(frostrail::input_names::kMouseY, c.touch ? 0 : y);
    input->SetAxisOverride(frostrail::input_names::kMouseX, c.touch ? 0 : x);
    eng.RunFrames(1, kFrame);
    const Vec3 e = pivot->transform().localEulerAngles();
    EXPECT_NEAR(engine::WrapAngle360(e.x), c.pitch, 0.05f) << c.fromPitch << " + " << c.delta;
    EXPECT_NEAR(engine::WrapAngle360(e.y), 36, 0.05f);
    EXPECT_NEAR(e.z, 0, 0.05f) << "no roll";
    EXPECT_EQ(gun->verticalLimitReached(), c.limit) << c.fromPitch << " + " << c.delta;
  }
  // The input system holds the address of this local object, so it has to be removed before the
  // test returns.
  input->RemoveSource(&finger);
  input->SetAxisOverride(frostrail::input_names::kMouseX, 0);
  input->SetAxisOverride(frostrail::input_names::kMouseY, 0);
  // Off the platform the pivot stays put.
  gun->SetPlayerIsInMachineGunPlatform(false);
  const Vec3 before = pivot->transform().localEulerAngles();
  // Enough to turn the pivot by 50 degrees in half a second if it still listened.
  input->SetAxisOverride(frostrail::input_names::kMouseX, 100);
  Run(0.5);
  EXPECT_NEAR(pivot->transform().localEulerAngles().y, before.y, 1e-3f);
  input->SetAxisOverride(frostrail::input_names::kMouseX, 0);
}

// ---- machine guns --------------------------------------------------------------

TEST_F(GunPlatform, HeldFireShootsEveryIntervalOverheatsRestsAndResumes) {
  Load();
  Mount(0);
  TargetAway();
  Fire(true);
  Run(1.0);
  EXPECT_TRUE(gun->firing());
  EXPECT_TRUE(fireSFX->isPlaying());
  EXPECT_NEAR(gun->shotsFired(), 21, 1) << "one at once, then one every 0.05 s";
  // Steps one frame at a time and checks before each step, so the clock below is read on the very
  // frame that overheats. The limit of 8 s keeps a gun that never overheats from looping for ever.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 8; ++i) {
      if (gun->machineGunOverheated()) return true;
      eng.RunFrames(1, kFrame);
    }
    return false;
  }());
  // One frame is taken off so that the figure counts from the start of the fire. The limit is
  // crossed, not met, hence a little over 7.5 s.
  EXPECT_NEAR(engine::Time::time() - 1.0 / 60.0, 7.55, 0.1) << "overheats once the fire time passes 7.5 s";
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_FALSE(fireSFX->isPlaying()) << "a resting gun is silent";
  const int shotsAtRest = gun->shotsFired();
  // Released during the rest: the routine runs on to the rest's end.
  Fire(false);
  Run(3.0);
  // firing() reports the running routine, not shots: it stays true through the rest although the
  // button is up and the count stands still.
  EXPECT_TRUE(gun->firing());
  EXPECT_EQ(gun->shotsFired(), shotsAtRest);
  // The rest ends in this second, between 3 and 4 s after it began.
  Run(1.0);
  EXPECT_FALSE(gun->machineGunOverheated());
  EXPECT_FALSE(smoke->isEmitting());
  EXPECT_EQ(gun->shotsFired(), shotsAtRest + 1) << "one shot follows the rest";
  EXPECT_FALSE(gun->firing());
  EXPECT_FLOAT_EQ(gun->machineGunFireTime(), 0);
}

// A talk or a lesson may hide the HUD's buttons for a while: the gun still
// answers its fire button, as a hunt goes on meanwhile.
TEST_F(GunPlatform, FireWorksWhileTheHudIsHidden) {
  Load();
  auto* hud = eng.scenes().activeScene()->CreateObject("Hud")->AddComponent<frostrail::MobileRigBtnsRefs>();
  // Far longer than the test runs, so the buttons are still hidden at the last shot.
  hud->DeactivateMobileRigUIForAWhile(30);
  ASSERT_TRUE(frostrail::MobileRigBtnsRefs::HudKeysOff());
  Mount(0);
  Fire(true);
  Run(0.5);
  // Half a second gives about eleven shots; more than five is enough to show that the gun answers.
  EXPECT_GT(gun->shotsFired(), 5);
  Fire(false);
}

TEST_F(GunPlatform, ShortBurstsAddUpToAnOverheat) {
  Load();
  Mount(0);
  TargetAway();
  Fire(true);
  Run(4.0);
  Fire(false);
  Run(1.0);
  EXPECT_FALSE(gun->firing());
  EXPECT_NEAR(gun->machineGunFireTime(), 4.0f, 0.06f) << "kept between bursts";
  Fire(true);
  // 4 + 3 = 7 s of fire is still under the 7.5 s limit; the next second takes the sum past it.
  Run(3.0);
  EXPECT_FALSE(gun->machineGunOverheated());
  Run(1.0);
  EXPECT_TRUE(gun->machineGunOverheated()) << "during the second burst";
  Fire(false);
}

TEST_F(GunPlatform, TheSuperMachineGunSpinsAndRestsShorter) {
  Load();
  Mount(3);
  TargetAway();
  Fire(true);
  Run(0.5);
  EXPECT_TRUE(gun->barrelRotating());
  // Held for 8.7 s in all, by which time the gun has overheated and is resting. The rest is over
  // 1.6 s later, while the machine gun in the earlier test still rests after 3 s.
  Run(8.2);
  ASSERT_TRUE(gun->superMachineGunOverheated());
  EXPECT_FALSE(gun->barrelRotating());
  EXPECT_FLOAT_EQ(gun->machineGunFireTime(), 0) << "each gun counts its own fire time";
  Run(1.6);
  EXPECT_FALSE(gun->superMachineGunOverheated());
  EXPECT_TRUE(gun->barrelRotating()) << "held through the rest: it spins again";
  Fire(false);
  Run(0.2);
  EXPECT_FALSE(gun->barrelRotating());
}

TEST_F(GunPlatform, LeavingDuringARestKeepsTheRestsCountersAndSmoke) {
  Load();
  Mount(0);
  TargetAway();
  Fire(true);
  // Just past the overheat, so the player leaves with nearly the whole rest to go.
  Run(7.7);
  ASSERT_TRUE(gun->machineGunOverheated());
  gun->SetPlayerIsInMachineGunPlatform(false);
  // This call ends the firing routine, and the rest with it. Merely releasing the button, as in
  // the earlier test, lets the rest run out and clears the counters.
  gun->DisableBoolInputsAndFire();
  Fire(false);
  Run(0.5);
  EXPECT_FALSE(gun->firing());
  EXPECT_TRUE(gun->machineGunOverheated()) << "the rest is never finished";
  EXPECT_GT(gun->machineGunFireTime(), 7.5f);
  EXPECT_TRUE(smoke->isPlaying());
  // Back on with the launcher, the smoke goes.
  Mount(1);
  Run(0.1);
  EXPECT_FALSE(smoke->isEmitting());
}

TEST_F(GunPlatform, HitsSparkFromThePoolAndAFullPoolOnlyLogs) {
  Load();
  Mount(0);
  ASSERT_EQ(pool->size(), 5u);
  Fire(true);
  // Thirteen frames hold shots at about 0, 0.05, 0.1, 0.15 and 0.2 s, one for each spark in the
  // pool.
  Run(0.22);  // five shots on the target
  Fire(false);
  Run(0.05);
  EXPECT_EQ(pool->GetPooledObject(), nullptr) << "all five sparks are in use";
  EXPECT_EQ(pool->GetPooledVFXObject(), nullptr);
  // Cleared so that the search below can find only what the shot with no spark left has logged.
  logs.clear();
  Fire(true);
  Run(0.05);
  Fire(false);
  // Compared as a whole string, double space included, so a change to the message's text has to be
  // made here too.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "ERROR: Tried to get a machine sparkle from pool,  but failed..."),
            logs.end());
  Run(1.5);
  GameObject* first = pool->GetPooledObject();
  ASSERT_NE(first, nullptr) << "1.5 s on, the first spark is free again";
  EXPECT_EQ(first->transform().GetSiblingIndex(), 0u) << "the lowest free copy comes first";
  EXPECT_EQ(pool->GetPooledVFXObject(), first->GetComponent<engine::ParticleEmitter>());
  const Vec3 p = first->transform().position();
  EXPECT_NEAR(p.z, 18.5f, 0.1f) << "placed where the ray met the target";
}

// ---- rocket launcher -----------------------------------------------------------

TEST_F(GunPlatform, ALaunchCycleFiresOnceThenReloads) {
  Load();
  Mount(1);
  // No frame has run since Mount(): the first rocket is loaded within that call.
  ASSERT_NE(gun->currentReadyR65WarHead(), nullptr);
  EXPECT_FALSE(gun->currentReadyR65WarHead()->RocketHeadRenderer()->enabled()) << "loaded hidden";
  TargetAway();
  Fire(true);
  eng.RunFrames(1, kFrame);
  EXPECT_FALSE(gun->r65Ready());
  EXPECT_FALSE(dummy->activeSelf());
  // Pressed again during the slide and the reload: nothing.
  for (int i = 0; i < 6; ++i) {
    Fire(false);
    Run(0.15);
    Fire(true);
    Run(0.15);
  }
  Fire(false);
  EXPECT_EQ(gun->rocketsLaunched(), 1);
  // Six rounds of 0.3 s make 1.8 s, all within one launch cycle; this step takes it to about 2.1
  // s, by which time the launcher is ready.
  Run(0.3);
  EXPECT_TRUE(gun->r65Ready());
  EXPECT_TRUE(dummy->activeSelf());
  // The launcher reports ready first and loads on the frame after, so a check without this frame
  // could come too early.
  eng.RunFrames(1, kFrame);
  ASSERT_NE(gun->currentReadyR65WarHead(), nullptr) << "the next frame loads a new rocket";
  // The rocket launched first, still in the scene, and the new one in the tube.
  EXPECT_EQ(Rockets().size(), 2u);
}

TEST_F(GunPlatform, AFlightRocketExplodesOnceOnTheMonsterLayerOrAtItsTip) {
  Load();
  Mount(1);
  Fire(true);
  eng.RunFrames(1, kFrame);
  Fire(false);
  Run(0.2);
  auto rockets = Rockets();
  ASSERT_EQ(rockets.size(), 1u);
  // A Ref turns false once its object is destroyed, which a plain pointer could not tell. The
  // checks for the rocket's removal rest on that.
  engine::Ref<R65RocketHead> flying = rockets[0];
  EXPECT_TRUE(flying->isFlying());
  EXPECT_TRUE(flying->RocketHeadRenderer()->enabled());
  // A rocket flown by speed is a trigger: it detects what it enters and is not stopped by contact.
  EXPECT_TRUE(flying->_rocketCollider->isTrigger());
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 5; ++i) {
      if (flying->exploded()) return true;
      eng.RunFrames(1, kFrame);
    }
    return false;
  }());
  EXPECT_TRUE(flying->hitMonster());
  EXPECT_FALSE(flying->isFlying());
  EXPECT_FALSE(flying->RocketHeadRenderer()->enabled());
  // 3.9 s and then 4.1 s bracket the removal 4 s after the explosion.
  Run(3.9);
  EXPECT_TRUE(flying) << "goes 4 s after the explosion";
  Run(0.2);
  EXPECT_FALSE(flying);

  // A wall (collideable, not the monster): the explosion shows at the tip.
  target->SetLayer(kWallLayer);
  Run(0.1);
  Fire(true);
  eng.RunFrames(1, kFrame);
  Fire(false);
  Run(0.1);
  // The first rocket is gone and the reload has only begun, so the single rocket in the list is
  // the one just launched.
  ASSERT_EQ(Rockets().size(), 1u) << "the next one is loaded at the reload's end";
  engine::Ref<R65RocketHead> second = Rockets().front();
  Run(3.0);
  ASSERT_TRUE(second->exploded());
  EXPECT_FALSE(second->hitMonster());
  // The near face is at 18.5. At its top speed of 45 a rocket covers 0.75 m a frame, so the point
  // can be off by that much.
  EXPECT_NEAR(second->impactPoint().z, 18.5f, 1.0f);
}

TEST_F(GunPlatform, AFlightRocketPassesLayersItDoesNotCollideWithAndTimesOut) {
  Load();
  Mount(1);
  target->SetLayer(kGlassLayer);
  Fire(true);
  eng.RunFrames(1, kFrame);
  Fire(false);
  Run(0.1);
  // Taken before the reload ends, while the launched rocket is the only one.
  engine::Ref<R65RocketHead> rocket = Rockets().front();
  Run(5.0);
  EXPECT_FALSE(rocket->exploded()) << "flew through the glass";
  EXPECT_GT(rocket->transform().position().z, 30);
  // By now the speed has been raised from 10 in steps, by 2, 1.5 and 1.5 again: 45.
  EXPECT_FLOAT_EQ(rocket->flyingSpeed(), 10 * 2 * 1.5f * 1.5f);
  // With the 5.1 s before it this makes 12.6 s, just past the time limit of 12.5 s.
  Run(7.5);
  ASSERT_TRUE(rocket->exploded()) << "12.5 s after launch";
  EXPECT_FALSE(rocket->hitMonster());
}

TEST_F(GunPlatform, AnImpulseRocketExplodesOnlyOnceAndTimesOutLikeAFlightRocket) {
  Load();
  // Changed on the template before Mount(1) makes the first copy, so that copy already flies by
  // impulse.
  auto* head = rocketTemplate->GetComponent<R65RocketHead>();
  head->_moveUsingSpeed = false;
  head->_moveUsingPhysics = true;
  head->_forceAmount = 20;
  Mount(1);
  Fire(true);
  eng.RunFrames(1, kFrame);
  Fire(false);
  Run(0.1);
  engine::Ref<R65RocketHead> rocket = Rockets().front();
  // Unlike a rocket flown by speed, this one is a solid body moved by physics, so it comes to rest
  // against what it hits and can touch it again and again.
  EXPECT_FALSE(rocket->_rocketCollider->isTrigger());
  EXPECT_FALSE(rocket->RocketWarHeadRb()->isKinematic());
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 10; ++i) {
      if (rocket->exploded()) return true;
      eng.RunFrames(1, kFrame);
    }
    return false;
  }());
  EXPECT_TRUE(rocket->hitMonster());
  EXPECT_TRUE(rocket->isFlying()) << "an impulse rocket keeps its flag";
  // It rests against the target; further contacts do nothing.
  Run(3.0);
  EXPECT_TRUE(rocket);
  Run(1.2);
  EXPECT_FALSE(rocket);

  // Touching nothing.
  TargetAway();
  Run(2.5);
  Fire(true);
  eng.RunFrames(1, kFrame);
  Fire(false);
  Run(0.1);
  // Picks the launched rocket and not the one loaded for the next shot, whatever order the list
  // has.
  engine::Ref<R65RocketHead> lost = Rockets().front() == gun->currentReadyR65WarHead() ? Rockets().back() : Rockets().front();
  // About 12.1 s after launch, still under the limit of 12.5 s; the next 0.6 s crosses it.
  Run(12.0);
  EXPECT_FALSE(lost->exploded());
  Run(0.6);
  EXPECT_TRUE(lost->exploded()) << "12.5 s after launch";
  EXPECT_FALSE(lost->hitMonster());
  Run(4.1);
  EXPECT_FALSE(lost) << "and goes 4 s later";
}

// ---- fire thrower --------------------------------------------------------------

TEST_F(GunPlatform, TheFlameTimerRunsAlwaysAndHitsTheMonsterEveryTwoSecondsInTheZone) {
  Load();
  Mount(2);
  TargetAway();
  // Gives the zone a few frames to notice that the target has moved before the flame starts.
  Run(0.1);
  Fire(true);
  Run(2.5);
  EXPECT_TRUE(gun->flameOn());
  EXPECT_TRUE(flame->isEmitting());
  EXPECT_TRUE(flameSFX->isPlaying());
  EXPECT_EQ(gun->flameHits(), 0);
  EXPECT_GE(gun->flameDamageTimer(), 2.0f) << "runs with no monster in the zone";
  // The monster steps in after more than 2 s of flame: hit at once.
  TargetIntoFlame();
  Run(0.1);
  EXPECT_TRUE(zone->IsBurningMonsterTrain());
  EXPECT_EQ(gun->flameHits(), 1);
  EXPECT_EQ(gun->burnEffectsSpawned(), 1) << "the ray meets the monster's layer";
  // 1.9 s since the monster stepped in: too short for a second hit. The following 0.3 s passes the
  // 2 s.
  Run(1.8);
  EXPECT_EQ(gun->flameHits(), 1);
  Run(0.3);
  EXPECT_EQ(gun->flameHits(), 2) << "then every 2 s";
  Fire(false);
  eng.RunFrames(1, kFrame);
  EXPECT_FALSE(gun->flameOn());
  EXPECT_FALSE(flame->isEmitting());
  EXPECT_FALSE(flameSFX->isPlaying());
}

TEST_F(GunPlatform, TheFlameTimerKeepsItsTimeBetweenTwoUses) {
  // The fire thrower mounted, the platform manned and the monster put in the flame directly.
  Load();
  Mount(2);
  TargetIntoFlame();
  Fire(true);
  Run(1.2);
  Fire(false);
  Run(3.0);
  EXPECT_EQ(gun->flameHits(), 0);
  EXPECT_NEAR(gun->flameDamageTimer(), 1.2f, 0.05f) << "the flame is off: it stands still";
  // The second use needs only the 0.8 s that were missing.
  Fire(true);
  // 1.2 + 0.7 = 1.9 s of flame gives no hit yet; 0.2 s more makes 2.1 s and the first one.
  Run(0.7);
  EXPECT_EQ(gun->flameHits(), 0);
  Run(0.2);
  EXPECT_EQ(gun->flameHits(), 1);
  Fire(false);
}

TEST_F(GunPlatform, ABurnNeedsTheRayToMeetTheMonstersLayer) {
  Load();
  Mount(2);
  // In the zone, but off the ray's line.
  target->transform().SetPosition({1.8f, 1.5f, 8});
  // Now 0.4 m wide, the target spans x from 1.6 to 2.0: within the zone's 2 m to the side, but
  // clear of the ray at x = 0. Hits come from the zone, the burn effect from the ray, so the two
  // counts part.
  targetCollider->SetSize({0.4f, 3, 3});
  Fire(true);
  Run(2.3);
  EXPECT_EQ(gun->flameHits(), 1);
  EXPECT_EQ(gun->burnEffectsSpawned(), 0);
  Fire(false);
}

TEST_F(GunPlatform, LeavingWithTheFlameOnKeepsBurningUntilBackAndReleased) {
  Load();
  Mount(2);
  TargetIntoFlame();
  Fire(true);
  Run(0.5);
  gun->SetPlayerIsInMachineGunPlatform(false);
  gun->DisableBoolInputsAndFire();
  Fire(false);
  Run(0.1);
  EXPECT_FALSE(flame->isEmitting()) << "the flame is hidden";
  EXPECT_TRUE(gun->flameOn()) << "its routine runs on";
  // With the 0.6 s before it the flame has burnt for 4.6 s, so hits fall at about 2 and 4 s.
  Run(4.0);
  EXPECT_EQ(gun->flameHits(), 2) << "and still hits every 2 s";
  gun->SetPlayerIsInMachineGunPlatform(true);
  eng.RunFrames(1, kFrame);
  EXPECT_FALSE(gun->flameOn()) << "back on, the first frame without the button stops it";
}

TEST_F(GunPlatform, ARackChangeTakesTheFlameAndItsSoundAway) {
  Load();
  Mount(2);
  Fire(true);
  Run(0.5);
  ASSERT_TRUE(gun->flameOn());
  ASSERT_TRUE(flameSFX->isPlaying());
  gun->SetPlayerIsInMachineGunPlatform(false);
  gun->DisableBoolInputsAndFire();
  Fire(false);
  Mount(0);
  // Mount() ends by manning the platform, so it is left again here: the change of weapon has to
  // clear the flame with nobody aboard.
  gun->SetPlayerIsInMachineGunPlatform(false);
  eng.RunFrames(1, kFrame);
  EXPECT_FALSE(gun->flameOn());
  EXPECT_FALSE(flameSFX->isPlaying());
}

TEST_F(GunPlatform, TheFlameZoneBurnsOnlyTheMonstersTag) {
  // The fire thrower mounted and the platform manned directly: the flame zone alone.
  Load();
  // A body in the flame that is not the monster, on the monster's own layer.
  GameObject* rock = Child(*eng.scenes().activeScene(), "Rock", nullptr, {0, 1.5f, 8}, kMonsterLayer);
  rock->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  rock->AddComponent<engine::BoxCollider>(Vec3(2, 2, 2));
  Mount(2);
  Fire(true);
  // Longer than the 2 s between hits, so a body wrongly taken for the monster would have been hit.
  Run(3.0);
  EXPECT_FALSE(zone->IsBurningMonsterTrain());
  EXPECT_EQ(gun->flameHits(), 0);
  Fire(false);
}

TEST_F(GunPlatform, TheFlameZoneStopsBurningWhenTheMonsterOrTheZoneGoes) {
  Load();
  TargetIntoFlame();
  Run(0.1);
  ASSERT_TRUE(zone->IsBurningMonsterTrain());
  // The monster does not move here: the detector has to notice a collider that vanishes inside the
  // zone, not only one that leaves it.
  targetCollider->SetEnabled(false);
  Run(0.1);
  EXPECT_FALSE(zone->IsBurningMonsterTrain()) << "the monster's colliders switched off";
  targetCollider->SetEnabled(true);
  Run(0.1);
  ASSERT_TRUE(zone->IsBurningMonsterTrain());
  zoneObj->SetActive(false);
  // Checked without a frame in between: switching the zone off clears its state at once.
  EXPECT_FALSE(zone->IsBurningMonsterTrain()) << "the zone switched off";
  zoneObj->SetActive(true);
  // Moved before the next frame, so the zone that has just come back on finds nothing to burn.
  TargetAway();
  Run(0.1);
  EXPECT_FALSE(zone->IsBurningMonsterTrain());
}

// ---- damage -----------------------------------------------------------------

TEST_F(GunPlatform, AHitDealsItsWeaponsEntryForTheTrainsDamageLevel) {
  // In isolation: the weapon, the player aboard, the hunt and the level are set directly.
  struct Case {
    int kind, level;
    float damage;
  };
  const Case cases[] = {
      {0, 1, 1},    {0, 4, 4}, {0, 10, 10},  // machine gun: k
      {3, 1, 2},    {3, 7, 11},              // super machine gun: 0.5 + 1.5 k
      {1, 1, 12},   {1, 10, 30},             // rocket: 10 + 2 k
      {2, 1, 3.5f}, {2, 6, 6}, {2, 10, 8},   // flame: 3 + 0.5 k
      {0, 12, 10},  {1, 0, 12},              // outside 1..10: the nearest entry, logged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.kind << " at level " << c.level);
    // Set before Load(), whose builder reads it. Loading anew for each case also brings a monster
    // at full health, so Damage() shows this case alone.
    hitPath = true;
    logs.clear();
    Load();
    Mount(c.kind);
    HuntAtDamageLevel(c.level);
    if (c.kind == 2) TargetIntoFlame();
    if (c.kind == 0 || c.kind == 3) {
      OneShot();
    } else if (c.kind == 1) {
      OneShot();
      // Time for the rocket to cover the distance to the target; the machine guns' rays need no
      // such wait.
      Run(3.0);
    } else {
      Fire(true);
      // Passes the 2 s mark once, so the flame hits a single time.
      Run(2.2);
      Fire(false);
    }
    EXPECT_FLOAT_EQ(Damage(), c.damage);
    // Level 12 deals entry 10 and level 0 entry 1, with one message each; a level within the table
    // must log none.
    const bool outside = c.level < 1 || c.level > 10;
    const std::string clamp = "damage level " + std::to_string(c.level) + " is outside 1..10";
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(clamp) != l.npos; }),
              outside ? 1 : 0);
  }
}

TEST_F(GunPlatform, TheLevelIsReadAtEachHitAndAnOutOfRangeOneIsLoggedOnce) {
  // In isolation: the machine gun, the player aboard, the hunt and the levels are set directly.
  hitPath = true;
  Load();
  Mount(0);
  HuntAtDamageLevel(4);
  OneShot();
  EXPECT_FLOAT_EQ(Damage(), 4);
  // The total rises from 4 to 11 with no remount, so the weapon does not keep the level it was
  // mounted with.
  train->SetTrainDamageLevel(7);  // bought between two shots
  OneShot();
  EXPECT_FLOAT_EQ(Damage(), 4 + 7);
  train->SetTrainDamageLevel(15);
  // Both shots meet level 15 and deal 10 each, the table's last entry, yet together they may log
  // only one message.
  OneShot();
  OneShot();
  EXPECT_FLOAT_EQ(Damage(), 4 + 7 + 10 + 10) << "the last entry";
  int clamps = 0;
  // The comparison adds 1 for each line that holds the text and 0 for the others.
  for (const auto& l : logs) clamps += l.find("damage level 15 is outside 1..10; its tables use level 10") != l.npos;
  EXPECT_EQ(clamps, 1);
}

}  // namespace
