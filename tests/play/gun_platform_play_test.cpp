// The train's guns against the monster in the real "Snow_Scene": the player
// boards, takes the weapon the story gave from the rack, mans the gun
// platform, and when the monster comes hunting turns the gun on it with the
// look axes and holds the HUD's fire button until the monster, badly hurt,
// runs off to hide. The machine gun meets the first hunt, after Orrin's first
// speech; the other weapons, given by the story at checkpoint 6, meet a hunt
// started by a call (the run-away on, as the first hunt has it): a test of
// each weapon in isolation. The machine gun overheats and rests, the super
// machine gun spins its barrels, the rocket launcher reloads its dummy
// rocket, the fire thrower burns the monster standing in its flame.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/Particles.h"
#include "engine/ui/UIImage.h"
#include "game/content/HudMarks.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/R65RocketHead.h"
#include "game/combat/TrainWeaponsManager.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

using frostrail::PlayerInMachineGunController;
using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;

class GunPlatformPlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
  }
  PlayerInMachineGunController* Gun() const { return PlayerInMachineGunController::instance.get(); }

  // Continued at Orrin's with a repaired train; his first speech heard, the
  // player boards and mans the gun: the first hunt comes.
  void MeetTheFirstHuntAtTheGun() {
    Saved(2, {.health = "100.00"});
    ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
    MeetOrrin();
    Board();
    ManTheGun();
    ExpectTheGunsCross();
    ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 10));
  }
  // The centre mark turns into the gun's cross.
  void ExpectTheGunsCross() {
    EXPECT_EQ(walker.Hud()->CenterCircleSprite()->GetComponent<engine::UIImage>()->sprite, frostrail::GunCrossSprite());
  }
  // Continued at checkpoint 6, the story's weapons on the rack: aboard, `kind`
  // taken from it, at the gun; the monster sent to hunt the player.
  void ManTheGunWith(Kind kind) {
    Saved(6, {.damage = 5, .armor = 5, .health = "100.00"});
    ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
    Board();
    const char* rackNames[] = {"RackMachineGunOne", "RackRocketsLauncher", "RackFireThrower", "RackSuperMachineGun"};
    GameObject* item = Part(std::string("WeaponRack/") + rackNames[static_cast<int>(kind)]);
    ASSERT_TRUE(item && item->activeSelf()) << "the story's weapon is on the rack";
    ASSERT_TRUE(walker.WalkTo([&] { return item->transform().position() - trainObj->transform().right() * 0.9f; }, 0.2f, 10));
    ASSERT_TRUE(walker.Use(item, "Use Weapon: " + frostrail::TrainWeaponsManager::GetCorrectWeaponName(kind)));
    ASSERT_EQ(frostrail::TrainWeaponsManager::instance->CurrentTrainWeapon(), kind);
    ManTheGun();
    ASSERT_TRUE(walker.Hud()->FireOneButton()->activeInHierarchy());
    ExpectTheGunsCross();
    monster()->SetRunAwayIfHeaveDamageTakenOnChase(true);
    monster()->ControlMonsterTrainState(MonsterState::HUNTING_PLAYER, true);
  }
  // Aims at the monster for `seconds` (or until `done`).
  bool AimUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& also = {}) {
    return walker.Until([&] {
      AimAtTheMonster();
      if (also) also();
      return done();
    }, seconds);
  }
  void AimFor(double seconds) {
    AimUntil([] { return false; }, seconds);
  }

  // A machine gun on the monster: once it is near, the fire button is held
  // until the monster, under the health that breaks its hunt off at this
  // point of the story (`breaksOffUnder`), runs to hide.
  void HoldFireUntilItHides(float breaksOffUnder) {
    ASSERT_TRUE(AimUntil([&] { return MonsterDistance() < 45; }, 120)) << "never came close";
    HoldFire(true);
    bool barShown = false, sparksSeenAndHeard = false;
    GameObject* pool = Find("MachineGunSparklesPool");
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(AimUntil([&] { return monster()->GetMonsterTrainState() == MonsterState::GOING_TO_HIDE; }, 60, [&] {
      barShown = barShown || walker.Hud()->EnemyHealthBarObj()->activeInHierarchy();
      for (Transform* spark : pool->transform().children()) {
        auto* fx = spark->gameObject().GetComponent<ParticleEmitter>();
        auto* sound = spark->gameObject().GetComponent<AudioSource>();
        sparksSeenAndHeard = sparksSeenAndHeard || (spark->gameObject().activeSelf() && fx && fx->particleCount() > 0 &&
                                                    sound && sound->isPlaying());
      }
    })) << "health " << monster()->CurrentMonsterTrainHealth();
    EXPECT_LT(monster()->CurrentMonsterTrainHealth(), 80);
    EXPECT_LT(monster()->CurrentMonsterTrainHealth(), breaksOffUnder);
    EXPECT_GT(monster()->CurrentMonsterTrainHealth(), breaksOffUnder - 5) << "it breaks off as soon as it is under";
    EXPECT_TRUE(barShown) << "the hits show the monster's health";
    EXPECT_TRUE(sparksSeenAndHeard) << "hits spark and ring where they land";
  }
};

TEST_F(GunPlatformPlay, TheMachineGunDrivesTheMonsterOffAndOverheats) {
  MeetTheFirstHuntAtTheGun();
  auto* gun = Gun();
  ASSERT_NO_FATAL_FAILURE(HoldFireUntilItHides(80));
  EXPECT_FALSE(gun->machineGunOverheated()) << "a few seconds of fire drove it off";
  EXPECT_GT(gun->shotsFired(), 0);
  // Still holding: the gun overheats, smokes and rests, then fires again.
  ASSERT_TRUE(AimUntil([&] { return gun->machineGunOverheated(); }, 10));
  auto* smoke = Part("GunPlatform/WeaponPivot/MachineGunFirePoint/OverheatSmoke")->GetComponent<ParticleEmitter>();
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/MachineGunFirePoint/MuzzleFlash")->GetComponent<ParticleEmitter>()->isEmitting());
  ASSERT_TRUE(walker.Until([&] { return !gun->machineGunOverheated(); }, 5));
  EXPECT_FALSE(smoke->isEmitting());
  const int shots = gun->shotsFired();
  walker.Wait(0.5);
  EXPECT_GT(gun->shotsFired(), shots) << "firing resumes while the button is held";
  HoldFire(false);
  walker.Wait(0.2);
  EXPECT_FALSE(gun->firing());
}

TEST_F(GunPlatformPlay, TheSuperMachineGunSpinsAndDrivesTheMonsterOff) {
  ManTheGunWith(Kind::SUPER_MACHINE_GUN);
  auto* gun = Gun();
  ASSERT_NO_FATAL_FAILURE(HoldFireUntilItHides(60));
  EXPECT_TRUE(gun->barrelRotating());
  EXPECT_GT(gun->superMachineGunFireTime(), 0);
  EXPECT_FLOAT_EQ(gun->machineGunFireTime(), 0) << "the normal gun's count is its own";
  HoldFire(false);
  walker.Wait(0.2);
  EXPECT_FALSE(gun->firing());
  EXPECT_FALSE(gun->barrelRotating());
}

TEST_F(GunPlatformPlay, RocketsHitTheMonsterAndTheLauncherReloads) {
  ManTheGunWith(Kind::R65_ROCKETS_LAUNCHER);
  auto* gun = Gun();
  GameObject* dummy = Part("GunPlatform/WeaponPivot/RocketsLauncher/LauncherTube/FakeRocketWarHead");
  ASSERT_NE(dummy, nullptr);
  EXPECT_TRUE(dummy->activeInHierarchy());
  ASSERT_TRUE(AimUntil([&] { return MonsterDistance() < 40; }, 120)) << "never came close";
  int launched = 0;
  bool sawReload = false;
  ASSERT_TRUE(AimUntil([&] { return monster()->GetMonsterTrainState() == MonsterState::GOING_TO_HIDE; }, 90, [&] {
    if (gun->r65Ready()) {
      HoldFire(true);
    } else {
      HoldFire(false);
      if (!dummy->activeSelf()) sawReload = true;
    }
    launched = gun->rocketsLaunched();
  })) << "health " << monster()->CurrentMonsterTrainHealth() << " after " << launched << " rockets";
  HoldFire(false);
  EXPECT_TRUE(sawReload) << "the dummy rocket leaves the tube while the launcher reloads";
  EXPECT_GE(gun->rocketsLaunched(), 2);
  EXPECT_LT(monster()->CurrentMonsterTrainHealth(), 80);
  ASSERT_TRUE(walker.Until([&] { return gun->r65Ready(); }, 3));
  walker.Wait(0.1);
  EXPECT_TRUE(dummy->activeSelf()) << "reloaded";
  ASSERT_NE(gun->currentReadyR65WarHead(), nullptr);
}

TEST_F(GunPlatformPlay, TheFlameBurnsTheMonsterInItsZone) {
  ManTheGunWith(Kind::FIRE_THROWER);
  auto* gun = Gun();
  auto* flame = Part("GunPlatform/WeaponPivot/FlameNozzle/Flame")->GetComponent<ParticleEmitter>();
  ASSERT_NE(flame, nullptr);
  // Flame on whenever the monster is near enough to reach (some 14 m from
  // the gun to the nearest of its body), off otherwise.
  bool held = false;
  bool flamed = false;
  ASSERT_TRUE(AimUntil([&] { return monster()->GetMonsterTrainState() == MonsterState::GOING_TO_HIDE; }, 240, [&] {
    const bool near = MonsterBodyDistance() < 14;
    if (near != held) {
      HoldFire(near);
      held = near;
    }
    flamed = flamed || (gun->flameOn() && flame->isEmitting());
  })) << "health " << monster()->CurrentMonsterTrainHealth() << " after " << gun->flameHits() << " flame hits";
  if (held) HoldFire(false);
  EXPECT_TRUE(flamed);
  EXPECT_GE(gun->flameHits(), 1);
  EXPECT_GE(gun->burnEffectsSpawned(), 1) << "the monster burns where the flame meets it";
  EXPECT_LT(monster()->CurrentMonsterTrainHealth(), 80);
  walker.Wait(0.1);
  EXPECT_FALSE(gun->flameOn()) << "lifting the finger puts the flame out";
}

}  // namespace
}  // namespace storywalk
