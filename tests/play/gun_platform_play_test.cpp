// The train's guns against the monster in the real "Snow_Scene": the player
// boards, takes the weapon the story gave from the rack, mans the gun
// platform, and when the monster comes hunting turns the gun on it with the
// look axes and holds the HUD's fire button until the monster, badly hurt,
// runs off to hide. Each weapon in turn: the machine gun overheats and rests,
// the super machine gun spins its barrels, the rocket launcher reloads its
// dummy rocket, the fire thrower burns the monster standing in its flame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/R65RocketHead.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/RemoteGameplayFlags.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "tests/play/PlayerActions.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::PlayerInMachineGunController;
using frostrail::SteamTrainController;
using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;
using State = MonsterTrainAIController::MonsterTrainState;

constexpr double kFrame = 1.0 / 60.0;

class GunPlatformPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    scenes::SnowSceneOptions o;
    o.trees = false;
    scenes::RegisterSnowScene(eng.scenes(), o);
    // Continued at Orrin's, with a repaired train.
    eng.prefs().SetInt(GameplayManager::PREF_PROGRESS_SAVING, 2);
    eng.prefs().SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "100.00");
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    trainObj = scene->Find(scenes::names::kSteamTrain);
    ASSERT_TRUE(player && trainObj);
    train = trainObj->GetComponent<SteamTrainController>();
    act = std::make_unique<playtest::PlayerActions>(eng, player);
    eng.RunSeconds(0.5);
    gun = PlayerInMachineGunController::instance.get();
    ASSERT_TRUE(train && gun);
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  GameplayManager& director() { return *GameplayManager::instance; }
  MonsterTrainAIController& monster() { return *MonsterTrainAIController::instance; }
  frostrail::MobileRigBtnsRefs* Hud() const { return act->Hud(); }
  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& eachFrame = {}) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      if (eachFrame) eachFrame();
      eng.RunFrames(1, kFrame);
    }
    return done();
  }

  void HoldHudButton(const std::string& name, bool down) { act->HoldHudButton(name, down); }
  std::string FireButtonName() const { return Hud()->FireOneButton()->name(); }

  // Climbs into the cab, takes `kind` from the rack (after the story gave
  // it) and mans the gun platform.
  void BoardAndMan(Kind kind) {
    Transform* cab = trainObj->transform().Find("CabSpot");
    ASSERT_NE(cab, nullptr);
    player->transform().SetPosition(cab->position());
    ASSERT_TRUE(RunUntil([&] { return train->PlayerIsInsideTrain(); }, 2));
    auto* arsenal = frostrail::TrainWeaponsManager::instance.get();
    ASSERT_NE(arsenal, nullptr);
    if (kind != Kind::MACHINE_GUN_ONE) {
      arsenal->AddWeaponToTrainArsenal(kind);
      const char* rackNames[] = {"RackMachineGunOne", "RackRocketsLauncher", "RackFireThrower", "RackSuperMachineGun"};
      GameObject* item = Part(std::string("WeaponRack/") + rackNames[static_cast<int>(kind)]);
      ASSERT_TRUE(item && item->activeSelf());
      ASSERT_TRUE(act->WalkTo([&] { return item->transform().position() - trainObj->transform().right() * 0.9f; }, 0.2f));
      act->LookAt(item->transform().position());
      EXPECT_EQ(act->Prompt(), "Use Weapon: " + frostrail::TrainWeaponsManager::GetCorrectWeaponName(kind));
      act->Use();
      ASSERT_EQ(arsenal->CurrentTrainWeapon(), kind);
    }
    GameObject* spot = Part("GunPlatformSpot");
    ASSERT_TRUE(act->WalkTo([&] { return spot->transform().position() + trainObj->transform().forward() * 0.9f; }, 0.2f));
    act->LookAt(spot->transform().position());
    EXPECT_EQ(act->Prompt(), "Get Into MachineGun Platform!");
    act->Use();
    eng.RunSeconds(0.7);
    ASSERT_TRUE(gun->PlayerIsInMachineGunPlatform());
    ASSERT_TRUE(Hud()->FireOneButton()->activeInHierarchy());
  }

  // The monster comes for the player aboard, as the story sends it.
  void MonsterHunts() {
    monster().SetRunAwayIfHeaveDamageTakenOnChase(true);
    monster().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  }
  Vec3 MonsterBody() const {
    GameObject* body = scene->Find(std::string(scenes::names::kMonsterTrain) + "/SpiderTrainStandard");
    auto* box = body ? body->GetComponent<BoxCollider>() : nullptr;
    return box ? box->bounds().center : MonsterTrainAIController::instance->transform().position();
  }
  float MonsterDistance() const { return glm::length(MonsterBody() - Pivot().position()); }
  Transform& Pivot() const { return Part("GunPlatform/WeaponPivot")->transform(); }

  void Aim(const Vec3& target) { act->AimGunAt(Pivot(), target); }
  void AimAtMonster() { Aim(MonsterBody()); }

  // A machine gun on the monster: once it is near, the fire button is held
  // until the monster, under the health that breaks its hunt off, runs to hide.
  void HoldFireUntilItHides() {
    ASSERT_TRUE(RunUntil([&] { return MonsterDistance() < 45; }, 120, [&] { AimAtMonster(); })) << "never came close";
    HoldHudButton(FireButtonName(), true);
    bool barShown = false, sparksSeenAndHeard = false;
    GameObject* pool = scene->Find("MachineGunSparklesPool");
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 60,
                         [&] {
                           AimAtMonster();
                           barShown = barShown || Hud()->EnemyHealthBarObj()->activeInHierarchy();
                           for (Transform* spark : pool->transform().children()) {
                             auto* fx = spark->gameObject().GetComponent<ParticleEmitter>();
                             auto* sound = spark->gameObject().GetComponent<AudioSource>();
                             sparksSeenAndHeard = sparksSeenAndHeard || (spark->gameObject().activeSelf() && fx &&
                                                                         fx->particleCount() > 0 && sound &&
                                                                         sound->isPlaying());
                           }
                         }))
        << "health " << monster().CurrentMonsterTrainHealth();
    EXPECT_LT(monster().CurrentMonsterTrainHealth(), 80);
    EXPECT_TRUE(barShown) << "the hits show the monster's health";
    EXPECT_TRUE(sparksSeenAndHeard) << "hits spark and ring where they land";
  }
  void StopAiming() {
    input->SetAxisOverride(frostrail::input_names::kMouseX, 0);
    input->SetAxisOverride(frostrail::input_names::kMouseY, 0);
  }

  testsupport::TestEngine eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  GameObject* trainObj = nullptr;
  SteamTrainController* train = nullptr;
  PlayerInMachineGunController* gun = nullptr;
  std::unique_ptr<playtest::PlayerActions> act;
};

TEST_F(GunPlatformPlay, TheMachineGunDrivesTheMonsterOffAndOverheats) {
  BoardAndMan(Kind::MACHINE_GUN_ONE);
  MonsterHunts();
  ASSERT_NO_FATAL_FAILURE(HoldFireUntilItHides());
  EXPECT_FALSE(gun->machineGunOverheated()) << "a few seconds of fire drove it off";
  EXPECT_GT(gun->shotsFired(), 0);
  // Still holding: the gun overheats, smokes and rests, then fires again.
  ASSERT_TRUE(RunUntil([&] { return gun->machineGunOverheated(); }, 10));
  auto* smoke = Part("GunPlatform/WeaponPivot/MachineGunFirePoint/OverheatSmoke")->GetComponent<ParticleEmitter>();
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/MachineGunFirePoint/MuzzleFlash")->GetComponent<ParticleEmitter>()->isEmitting());
  ASSERT_TRUE(RunUntil([&] { return !gun->machineGunOverheated(); }, 5));
  EXPECT_FALSE(smoke->isEmitting());
  const int shots = gun->shotsFired();
  eng.RunSeconds(0.5);
  EXPECT_GT(gun->shotsFired(), shots) << "firing resumes while the button is held";
  HoldHudButton(FireButtonName(), false);
  eng.RunSeconds(0.2);
  EXPECT_FALSE(gun->firing());
  StopAiming();
}

TEST_F(GunPlatformPlay, TheSuperMachineGunSpinsAndDrivesTheMonsterOff) {
  BoardAndMan(Kind::SUPER_MACHINE_GUN);
  MonsterHunts();
  ASSERT_NO_FATAL_FAILURE(HoldFireUntilItHides());
  EXPECT_TRUE(gun->barrelRotating());
  EXPECT_GT(gun->superMachineGunFireTime(), 0);
  EXPECT_FLOAT_EQ(gun->machineGunFireTime(), 0) << "the normal gun's count is its own";
  HoldHudButton(FireButtonName(), false);
  eng.RunSeconds(0.2);
  EXPECT_FALSE(gun->firing());
  EXPECT_FALSE(gun->barrelRotating());
  StopAiming();
}

TEST_F(GunPlatformPlay, RocketsHitTheMonsterAndTheLauncherReloads) {
  BoardAndMan(Kind::R65_ROCKETS_LAUNCHER);
  GameObject* dummy = Part("GunPlatform/WeaponPivot/RocketsLauncher/LauncherTube/FakeRocketWarHead");
  ASSERT_NE(dummy, nullptr);
  EXPECT_TRUE(dummy->activeInHierarchy());
  MonsterHunts();
  ASSERT_TRUE(RunUntil([&] { return MonsterDistance() < 40; }, 120, [&] { AimAtMonster(); })) << "never came close";
  int launched = 0;
  bool sawReload = false;
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 90,
                       [&] {
                         AimAtMonster();
                         if (gun->r65Ready()) {
                           HoldHudButton(FireButtonName(), true);
                         } else {
                           HoldHudButton(FireButtonName(), false);
                           if (!dummy->activeSelf()) sawReload = true;
                         }
                         launched = gun->rocketsLaunched();
                       }))
      << "health " << monster().CurrentMonsterTrainHealth() << " after " << launched << " rockets";
  HoldHudButton(FireButtonName(), false);
  EXPECT_TRUE(sawReload) << "the dummy rocket leaves the tube while the launcher reloads";
  EXPECT_GE(gun->rocketsLaunched(), 2);
  EXPECT_LT(monster().CurrentMonsterTrainHealth(), 80);
  ASSERT_TRUE(RunUntil([&] { return gun->r65Ready(); }, 3));
  eng.RunFrames(2);
  EXPECT_TRUE(dummy->activeSelf()) << "reloaded";
  ASSERT_NE(gun->currentReadyR65WarHead(), nullptr);
  StopAiming();
}

TEST_F(GunPlatformPlay, TheFlameBurnsTheMonsterInItsZone) {
  BoardAndMan(Kind::FIRE_THROWER);
  MonsterHunts();
  auto* flame = Part("GunPlatform/WeaponPivot/FlameNozzle/Flame")->GetComponent<ParticleEmitter>();
  ASSERT_NE(flame, nullptr);
  // Flame on whenever the monster is near enough to reach, off otherwise.
  bool held = false;
  bool flamed = false;
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 240,
                       [&] {
                         AimAtMonster();
                         const bool near = MonsterDistance() < 16;
                         if (near != held) {
                           HoldHudButton(FireButtonName(), near);
                           held = near;
                         }
                         flamed = flamed || (gun->flameOn() && flame->isEmitting());
                       }))
      << "health " << monster().CurrentMonsterTrainHealth() << " after " << gun->flameHits() << " flame hits";
  if (held) HoldHudButton(FireButtonName(), false);
  EXPECT_TRUE(flamed);
  EXPECT_GE(gun->flameHits(), 1);
  EXPECT_GE(gun->burnEffectsSpawned(), 1) << "the monster burns where the flame meets it";
  EXPECT_LT(monster().CurrentMonsterTrainHealth(), 80);
  eng.RunFrames(3);
  EXPECT_FALSE(gun->flameOn()) << "lifting the finger puts the flame out";
  StopAiming();
}

}  // namespace
