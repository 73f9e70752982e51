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
#include "engine/ui/UIImage.h"
#include "game/content/HudMarks.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "tests/play/TrainPlay.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::PlayerInMachineGunController;
using frostrail::SteamTrainController;
using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;
using State = MonsterTrainAIController::MonsterTrainState;

class GunPlatformPlay : public playtest::TrainPlay {
 protected:
  void SetUp() override {
    // Continued at Orrin's, with a repaired train.
    Load(2, 0, 0, 0, 0.5);
    gun = PlayerInMachineGunController::instance.get();
    ASSERT_TRUE(train && gun);
  }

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
    // The centre mark turns into the gun's cross.
    EXPECT_EQ(Hud()->CenterCircleSprite()->GetComponent<engine::UIImage>()->sprite, frostrail::GunCrossSprite());
  }

  // The monster comes for the player aboard, as the story sends it.
  void MonsterHunts() {
    monster().SetRunAwayIfHeaveDamageTakenOnChase(true);
    monster().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  }
  void Aim(const Vec3& target) { AimAt(target); }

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

  PlayerInMachineGunController* gun = nullptr;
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
  // Flame on whenever the monster is near enough to reach (some 14 m from
  // the gun to the nearest of its body: its jaw, when it runs right behind
  // the train), off otherwise.
  auto nearestOfItsBody = [&] {
    float best = 1e9f;
    for (BoxCollider* c : monster().gameObject().GetComponentsInChildren<BoxCollider>()) {
      if (c->isTrigger() || !c->gameObject().CompareTag("monsterTrain")) continue;
      const Bounds b = c->bounds();
      best = std::min(best, glm::distance(glm::clamp(Pivot().position(), b.min(), b.max()), Pivot().position()));
    }
    return best;
  };
  bool held = false;
  bool flamed = false;
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 240,
                       [&] {
                         AimAtMonster();
                         const bool near = nearestOfItsBody() < 14;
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
