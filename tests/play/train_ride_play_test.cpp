// The steam train on the real snow map, played as a person would: once
// Wendel has opened the train house, walk in, jump aboard, get refused the
// lever with cold engines, start them, pull away along A1 and on to A4, brake
// short of its junction, set the junction's lever and ride onto the chosen
// branch, brake, man and leave the gun platform. Late in the story (the
// weapons all given, checkpoint 6) change the weapon at the rack, buy at the
// upgrade case, get off; eaten by the monster, a revive reloads the
// checkpoint and the train keeps what it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rail/RailSwitch.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;
using frostrail::FirstStoryNPCController;

class TrainRidePlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
  }
  frostrail::TrainAccelerationLever* Accel() const { return Part("AccelerationLever")->GetComponent<frostrail::TrainAccelerationLever>(); }
  float LeverX() const { return Accel()->_leverToRotate->transform().localEulerAngles().x; }
  // Steps up to a cab control, 0.8 m behind it along the train, and looks at it.
  void StepUpTo(const char* name) {
    ASSERT_TRUE(walker.WalkTo([&] { return Part(name)->transform().position() - trainObj->transform().forward() * 0.8f; }, 0.2f, 10))
        << "could not reach " << name;
    ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*Part(name))));
    ASSERT_TRUE(walker.Until([&] { return walker.Aimed() == Part(name); }, 1)) << name;
  }
};

TEST_F(TrainRidePlay, BoardDriveSwitchBranchesBrakeAndUseTheGunPlatform) {
  // A replay: Wendel's speeches heard before are skipped, the key fetched,
  // and he opens the train house's big door.
  HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
               FirstStoryNPCController::PREF_SEEN_SPEECH_THREE});
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  SkipThroughTheOpeningToTheOpenTrainHouse();
  GameObject* door = Find("Buildings/BigTrainHouse/BigTrainHouseDoor");
  ASSERT_NE(door, nullptr);
  EXPECT_NEAR(door->transform().localEulerAngles().y, 20, 0.5) << "the big door stands open";
  const Vec3 house = Find("Buildings/BigTrainHouse")->transform().position();
  // Through the opening; its leaf has swung in along the house's east wall.
  ASSERT_TRUE(walker.WalkTo(house + Vec3(0, 0, -50), 0.8f)) << "before the door";
  ASSERT_TRUE(walker.WalkTo(house + Vec3(0, 0, -30), 0.8f)) << "in the doorway";
  ASSERT_TRUE(walker.WalkTo([&] { return Part("BeforeJumpRightSide")->transform().position(); }, 0.3f))
      << "beside the cab, inside the house";
  EXPECT_FALSE(Aboard());

  // Jump aboard from the get-in spot.
  ASSERT_TRUE(walker.Use(Part("GetInSpotRight"), "Get Inside The Train"));
  ASSERT_TRUE(walker.Until([&] { return Aboard(); }, 1.5));
  EXPECT_EQ(player->transform().parent(), &trainObj->transform());

  // Cold engines: the lever refuses and says why.
  StepUpTo("AccelerationLever");
  EXPECT_FALSE(walker.UseShown());
  EXPECT_EQ(walker.Prompt(), "Turn Engines ON Before Accelerating!");
  walker.PressKey(routewalk::in::kInteract);
  walker.Wait(1);
  EXPECT_FALSE(Accel()->LeverIsMoving());
  EXPECT_FLOAT_EQ(loco->accelerationInput, 0);

  UseCab("EnginesSwitch", "Turn Engines ON");
  EXPECT_TRUE(loco->enginesOn);
  EXPECT_TRUE(Part("EnginesSwitch/EnginesOnLight")->activeSelf());
  EXPECT_FALSE(Part("EnginesSwitch/EnginesOffLight")->activeSelf());

  // Push the lever: the handle turns, then the train pulls away along A1 at 5 km/h a second up to 35.
  const float startDistance = loco->distance();
  UseCab("AccelerationLever", "Switch Lever");
  walker.Wait(0.1);
  EXPECT_TRUE(Accel()->LeverIsMoving());
  EXPECT_LT(LeverX(), frostrail::TrainAccelerationLever::kZeroAngleX);
  walker.Wait(0.5);
  ASSERT_TRUE(Accel()->AccelerationLeverIsOnOne());
  walker.Wait(4);
  EXPECT_NEAR(TrainSpeed(), 20, 2.5f) << "5 km/h per second at speed level 1";
  walker.Wait(5);
  EXPECT_NEAR(TrainSpeed(), 35, 0.01f);
  EXPECT_TRUE(OnRoute("A1"));
  EXPECT_GT(loco->distance() - startDistance, 50);
  const Vec3 offset = walker.Feet() - trainObj->transform().position();
  EXPECT_LT(glm::length(Vec3(offset.x, 0, offset.z)), 3.0f) << "the player rides in the cab";
  EXPECT_TRUE(Aboard());

  // Far on, before the junction of A4: the brakes stop the train short of it.
  RideUntil([&] { return OnRoute("A4") && loco->distance() > 230; }, 400, false);
  ASSERT_TRUE(Aboard()) << "still aboard after the long ride";
  ASSERT_GT(TrainSpeed(), 30);
  UseCab("EmergencyBrakesLever", "Switch Lever");
  walker.Wait(5);
  EXPECT_FLOAT_EQ(TrainSpeed(), 0);
  EXPECT_TRUE(Brakes()->EmergencyBrakesAreON());
  EXPECT_FALSE(Accel()->AccelerationLeverIsOnOne()) << "the brakes sent the lever back";
  auto* sensor = Find("Rails/Sensors/A4 switch")->GetComponent<SwitchSensor>();
  ASSERT_LT(loco->distance(), sensor->distance) << "stopped before the junction";

  // Off the train, pull the junction's lever to the left, and back aboard.
  GameObject* leverObj = Find("Rails/Levers/Lever_A4");
  auto* lever = leverObj->GetComponent<frostrail::RailShifterController>();
  ASSERT_TRUE(lever->CurrentlyInRightDirection());
  GetOff(leverObj->transform().position());
  EXPECT_FALSE(Aboard());
  SetLever("A4", false);
  walker.Wait(1.0);
  EXPECT_TRUE(Find("Rails/Levers/Lever_A4/LeftArrow")->activeSelf());
  Board();

  // Brakes off, lever on, through the junction onto the left branch.
  std::vector<std::string> passed;
  sensor->onTrainPassed.AddListener([&](const std::string& e) { passed.push_back(e); });
  UseCab("EmergencyBrakesLever", "Switch Lever");
  walker.Wait(1.2);
  EXPECT_FALSE(Brakes()->EmergencyBrakesAreON());
  UseCab("AccelerationLever", "Switch Lever");
  ASSERT_TRUE(walker.Until([&] { return !passed.empty(); }, 30));
  EXPECT_EQ(passed, (std::vector<std::string>{"A4 switch"}));
  walker.Wait(4);
  ASSERT_NE(loco->currentRoute(), nullptr);
  EXPECT_TRUE(OnRoute("B6-INV")) << "the lever's branch";
  EXPECT_TRUE(Find("Rails/Levers/Lever_A4/CantBeChangedSign")->activeSelf()) << "a passed lever locks";
  EXPECT_NE(leverObj->layer(), scenes::layers::kInteractable);
  EXPECT_TRUE(Aboard());

  // Brake to a stop.
  UseCab("EmergencyBrakesLever", "Switch Lever");
  walker.Wait(5);
  EXPECT_FLOAT_EQ(TrainSpeed(), 0);

  // Man the gun platform and leave it with the quit button.
  auto* gunSpot = Part("GunPlatformSpot")->GetComponent<frostrail::GetIntoArmsPlatform>();
  ManTheGun();
  EXPECT_TRUE(gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_TRUE(Part("GunPlatform/WeaponPivot/GunPlatformCam")->activeSelf());
  EXPECT_FALSE(walker.Hud()->JumpButton()->activeInHierarchy());
  ASSERT_TRUE(walker.Tap(walker.Hud()->QuitPlatformButton()->name()));
  EXPECT_FALSE(gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/GunPlatformCam")->activeSelf());
  EXPECT_TRUE(walker.Hud()->JumpButton()->activeInHierarchy());
  EXPECT_TRUE(Aboard());
}

// Continued at checkpoint 6, the weapons the story gave on the rack: the
// rocket launcher mounted from it, armor bought and the train repaired at the
// case; eaten on foot by the monster (a game over costs two plates), a
// revive brings the checkpoint back and the train keeps what it had.
TEST_F(TrainRidePlay, TheRackAndTheCaseChangeTheTrainAndARevivedGameKeepsIt) {
  Saved(6, {.plates = 30, .health = "10.00"});
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  const std::string startRoute = loco->currentRoute()->name();
  const float startDistance = loco->distance();
  Board();

  // The launcher hangs on the rack; mount it.
  auto* arsenal = frostrail::TrainWeaponsManager::instance.get();
  ASSERT_NE(arsenal, nullptr);
  GameObject* rack = Part("WeaponRack/RackRocketsLauncher");
  ASSERT_TRUE(rack->activeSelf());
  ASSERT_TRUE(walker.WalkTo([&] { return rack->transform().position() - trainObj->transform().right() * 0.9f; }, 0.2f, 10));
  ASSERT_TRUE(walker.Use(rack, "Use Weapon: R65 ROCKETS LAUNCHER"));
  EXPECT_EQ(arsenal->CurrentTrainWeapon(), Kind::R65_ROCKETS_LAUNCHER);
  EXPECT_TRUE(Part("GunPlatform/WeaponPivot/RocketsLauncher")->activeSelf());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/MachineGunOne")->activeSelf());
  EXPECT_TRUE(Part("WeaponRack/RackMachineGunOne")->activeSelf()) << "the machine gun goes on the rack";

  // The upgrade case from the cab spot: an armor level and a repair bought, the panel closed.
  OpenTheCase();
  GameObject* panel = Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel");
  ASSERT_TRUE(panel->activeInHierarchy());
  ASSERT_TRUE(walker.Tap("UpgradeArmorButton"));
  ASSERT_TRUE(walker.Tap("RepairButton"));
  ASSERT_TRUE(walker.Tap("CloseUpgradesButton"));
  EXPECT_FALSE(panel->activeInHierarchy());
  const float health = train()->TrainHealth();
  const int armor = train()->TrainArmorLevel(), plates = train()->PlayerMetalPlatesCount();
  EXPECT_GT(health, 10) << "repaired";
  EXPECT_EQ(armor, 2);
  EXPECT_LT(plates, 30);

  // Off, and out to the monster.
  GetOff();
  EXPECT_FALSE(Aboard());
  EXPECT_EQ(player->transform().parent(), nullptr);
  BeEatenByTheMonster(false);
  ASSERT_TRUE(walker.Tap("ReviveButton"));
  WaitForTheNextLoad(12);
  walker.Wait(3);
  EXPECT_EQ(gm()->startedFromCheckpoint(), 6);
  EXPECT_FLOAT_EQ(train()->TrainHealth(), health);
  EXPECT_EQ(train()->TrainArmorLevel(), armor);
  EXPECT_EQ(train()->TrainSpeedLevel(), 1);
  EXPECT_EQ(train()->PlayerMetalPlatesCount(), plates - 2);
  auto* reloaded = frostrail::TrainWeaponsManager::instance.get();
  EXPECT_EQ(reloaded->CurrentTrainWeapon(), Kind::R65_ROCKETS_LAUNCHER);
  EXPECT_TRUE(reloaded->TrainHasWeaponMounted(Kind::MACHINE_GUN_ONE));
  EXPECT_TRUE(reloaded->TrainHasWeaponMounted(Kind::R65_ROCKETS_LAUNCHER));
  EXPECT_FALSE(Part("EnginesSwitch")->GetComponent<frostrail::TrainEnginesController>()->EnginesAreOn());
  EXPECT_FALSE(loco->enginesOn);
  EXPECT_FALSE(Accel()->AccelerationLeverIsOnOne());
  EXPECT_FLOAT_EQ(LeverX(), frostrail::TrainAccelerationLever::kZeroAngleX);
  EXPECT_FLOAT_EQ(TrainSpeed(), 0);
  EXPECT_TRUE(OnRoute(startRoute.c_str())) << "the checkpoint's start";
  EXPECT_NEAR(loco->distance(), startDistance, 0.5f);
}

}  // namespace
}  // namespace storywalk
