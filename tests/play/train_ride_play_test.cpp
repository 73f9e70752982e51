// The steam train on the real snow map, played as a person would: walk into
// the train house, jump aboard, get refused the lever with cold engines,
// start them, pull away along A1, set a junction's lever and ride onto the
// chosen branch, brake, man and leave the gun platform, change the weapon at
// the rack, open and close the upgrade case, get off; then a revive reloads
// the scene and the train keeps what it had.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/RailSwitchLevers.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "tests/play/PlayerActions.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

using frostrail::SteamTrainController;
using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;

class TrainRidePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::RegisterSnowScene(eng);
    Load();
  }

  void Load() {
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    trainObj = scene->Find(scenes::names::kSteamTrain);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(trainObj, nullptr);
    train = trainObj->GetComponent<SteamTrainController>();
    loco = trainObj->GetComponent<Locomotive>();
    accel = Part("AccelerationLever")->GetComponent<frostrail::TrainAccelerationLever>();
    brakes = Part("EmergencyBrakesLever")->GetComponent<frostrail::TrainEmergencyBrakesLever>();
    engines = Part("EnginesSwitch")->GetComponent<frostrail::TrainEnginesController>();
    ASSERT_TRUE(train && loco && accel && brakes && engines);
    eng.RunSeconds(0.5);
    playtest::ShowHudNow();
  }

  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // What a player does, on the player of the scene loaded last (a revive reloads it).
  playtest::PlayerActions Act() { return {eng, player}; }
  frostrail::MobileRigBtnsRefs* Hud() const { return frostrail::MobileRigBtnsRefs::instance.get(); }
  std::string Prompt() const { return Hud()->HelpingDescription()->text; }
  bool PromptButton() const { return Hud()->InteractButton()->activeInHierarchy(); }
  float LeverX() const { return accel->_leverToRotate->transform().localEulerAngles().x; }

  void LookAt(const Vec3& point) { Act().LookAt(point); }
  void LookAtPart(const std::string& name) { LookAt(Part(name)->transform().position()); }
  bool WalkTo(const Vec3& goal, float within = 0.4f, double limit = 60) {
    return WalkTo([goal] { return goal; }, within, limit);
  }
  // The goal may move (a spot on the moving train).
  bool WalkTo(const std::function<Vec3()>& goal, float within = 0.4f, double limit = 60) {
    return Act().WalkTo(goal, within, limit);
  }
  bool WalkToPart(const std::string& name, float within = 0.3f) {
    return WalkTo(Part(name)->transform().position(), within);
  }
  // Steps up to a cab control, `back` metres behind it along the train, and looks at it.
  void StepUpTo(const std::string& name, float back = 0.8f) {
    auto at = [this, name, back] {
      return Part(name)->transform().position() - trainObj->transform().forward() * back;
    };
    ASSERT_TRUE(WalkTo(at, 0.15f)) << "could not reach " << name;
    LookAtPart(name);
  }

  void TapHud(GameObject* button) { Act().TapHud(button); }
  // An interact, and the test ad it may bring closed after its countdown.
  void Use() { Act().UseAndCloseAd(); }

  void RideUntil(float distance, double limit = 60) {
    for (double t = 0; t < limit && loco->distance() < distance; t += 0.1) {
      eng.RunSeconds(0.1);
    }
  }

  testsupport::TestEngine eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  GameObject* trainObj = nullptr;
  SteamTrainController* train = nullptr;
  Locomotive* loco = nullptr;
  frostrail::TrainAccelerationLever* accel = nullptr;
  frostrail::TrainEmergencyBrakesLever* brakes = nullptr;
  frostrail::TrainEnginesController* engines = nullptr;
};

TEST_F(TrainRidePlay, BoardDriveSwitchBranchesUseTheSpotsAndKeepItAllOnRevive) {
  // The guide has opened the train house: the big door stands at 20 degrees.
  GameObject* door = scene->Find("Buildings/BigTrainHouse/BigTrainHouseDoor");
  ASSERT_NE(door, nullptr);
  door->transform().SetLocalEulerAngles({0, 20, 0});
  const Vec3 house = scene->Find("Buildings/BigTrainHouse")->transform().position();
  // Through the opening; its leaf has swung in along the house's east wall.
  ASSERT_TRUE(WalkTo(house + Vec3(0, 0, -50), 0.8f)) << "before the door";
  ASSERT_TRUE(WalkTo(house + Vec3(0, 0, -30), 0.8f)) << "in the doorway";
  ASSERT_TRUE(WalkToPart("BeforeJumpRightSide")) << "beside the cab, inside the house";
  EXPECT_FALSE(train->PlayerIsInsideTrain());

  // Jump aboard from the get-in spot.
  LookAtPart("GetInSpotRight");
  EXPECT_TRUE(PromptButton());
  EXPECT_EQ(Prompt(), "Get Inside The Train");
  Use();
  eng.RunSeconds(1.5);
  ASSERT_TRUE(train->PlayerIsInsideTrain());
  EXPECT_EQ(player->transform().parent(), &trainObj->transform());

  // Cold engines: the lever refuses and says why.
  StepUpTo("AccelerationLever");
  EXPECT_FALSE(PromptButton());
  EXPECT_EQ(Prompt(), "Turn Engines ON Before Accelerating!");
  input->SetButtonOverride(frostrail::input_names::kInteract, true);
  eng.RunFrames(2);
  input->SetButtonOverride(frostrail::input_names::kInteract, false);
  eng.RunSeconds(1);
  EXPECT_FALSE(accel->LeverIsMoving());
  EXPECT_FLOAT_EQ(loco->accelerationInput, 0);

  StepUpTo("EnginesSwitch");
  EXPECT_EQ(Prompt(), "Turn Engines ON");
  Use();
  EXPECT_TRUE(loco->enginesOn);
  EXPECT_TRUE(Part("EnginesSwitch/EnginesOnLight")->activeSelf());
  EXPECT_FALSE(Part("EnginesSwitch/EnginesOffLight")->activeSelf());

  // Push the lever: the handle turns, then the train pulls away along A1 at 5 km/h a second up to 35.
  StepUpTo("AccelerationLever");
  EXPECT_EQ(Prompt(), "Switch Lever");
  const float startDistance = loco->distance();
  Use();
  eng.RunSeconds(0.1);
  EXPECT_TRUE(accel->LeverIsMoving());
  EXPECT_LT(LeverX(), frostrail::TrainAccelerationLever::kZeroAngleX);
  eng.RunSeconds(0.5);
  ASSERT_TRUE(accel->AccelerationLeverIsOnOne());
  eng.RunSeconds(4);
  EXPECT_NEAR(loco->speed(), 20, 2.5f) << "5 km/h per second at speed level 1";
  eng.RunSeconds(5);
  EXPECT_NEAR(loco->speed(), 35, 0.01f);
  EXPECT_EQ(loco->currentRoute()->name(), "A1");
  EXPECT_GT(loco->distance() - startDistance, 50);
  const Vec3 offset = player->transform().position() - trainObj->transform().position();
  EXPECT_LT(glm::length(Vec3(offset.x, 0, offset.z)), 3.0f) << "the player rides in the cab";
  EXPECT_TRUE(train->PlayerIsInsideTrain());

  // Far on, before the junction of A4: the brakes stop the train short of it.
  RouteSpline* a4 = scene->Find("Rails/A4")->GetComponent<RouteSpline>();
  ASSERT_NE(a4, nullptr);
  loco->routes.clear();
  loco->routes.emplace_back(a4);
  loco->PlaceAt(0, 190);
  eng.RunSeconds(0.5);
  ASSERT_TRUE(train->PlayerIsInsideTrain()) << "still aboard after the long ride";
  RideUntil(230);
  ASSERT_GT(loco->speed(), 30);
  StepUpTo("EmergencyBrakesLever");
  EXPECT_EQ(Prompt(), "Switch Lever");
  Use();
  eng.RunSeconds(5);
  EXPECT_FLOAT_EQ(loco->speed(), 0);
  EXPECT_TRUE(brakes->EmergencyBrakesAreON());
  EXPECT_FALSE(accel->AccelerationLeverIsOnOne()) << "the brakes sent the lever back";
  auto* sensor = scene->Find("Rails/Sensors/A4 switch")->GetComponent<SwitchSensor>();
  ASSERT_LT(loco->distance(), sensor->distance) << "stopped before the junction";

  // Off the train, pull the junction's lever to the left, and back aboard.
  GameObject* leverObj = scene->Find("Rails/Levers/Lever_A4");
  auto* lever = leverObj->GetComponent<frostrail::RailShifterController>();
  ASSERT_TRUE(lever->CurrentlyInRightDirection());
  const Vec3 leverAt = leverObj->transform().position();
  ASSERT_TRUE(WalkTo(trainObj->transform().position() + trainObj->transform().right() * 4.0f, 0.5f));
  EXPECT_FALSE(train->PlayerIsInsideTrain());
  ASSERT_TRUE(WalkTo(leverAt + Vec3(0, 0, -1.1f), 0.7f));
  LookAt(leverAt + Vec3(0, 1.0f, 0));
  EXPECT_EQ(Prompt(), "Switch Lever");
  Use();
  eng.RunSeconds(1.7);
  EXPECT_FALSE(lever->CurrentlyInRightDirection());
  EXPECT_TRUE(scene->Find("Rails/Levers/Lever_A4/LeftArrow")->activeSelf());
  ASSERT_TRUE(WalkToPart("BeforeJumpRightSide"));
  LookAtPart("GetInSpotRight");
  Use();
  eng.RunSeconds(1.5);
  ASSERT_TRUE(train->PlayerIsInsideTrain());

  // Brakes off, lever on, through the junction onto the left branch.
  std::vector<std::string> passed;
  sensor->onTrainPassed.AddListener([&](const std::string& e) { passed.push_back(e); });
  StepUpTo("EmergencyBrakesLever");
  Use();
  eng.RunSeconds(1.2);
  EXPECT_FALSE(brakes->EmergencyBrakesAreON());
  StepUpTo("AccelerationLever");
  Use();
  for (double t = 0; t < 30 && passed.empty(); t += 0.1) eng.RunSeconds(0.1);
  EXPECT_EQ(passed, (std::vector<std::string>{"A4 switch"}));
  eng.RunSeconds(4);
  ASSERT_NE(loco->currentRoute(), nullptr);
  EXPECT_EQ(loco->currentRoute()->name(), "B6-INV") << "the lever's branch";
  EXPECT_TRUE(scene->Find("Rails/Levers/Lever_A4/CantBeChangedSign")->activeSelf()) << "a passed lever locks";
  EXPECT_NE(leverObj->layer(), scenes::layers::kInteractable);
  EXPECT_TRUE(train->PlayerIsInsideTrain());

  // Brake to a stop.
  StepUpTo("EmergencyBrakesLever");
  Use();
  eng.RunSeconds(5);
  EXPECT_FLOAT_EQ(loco->speed(), 0);

  // Man the gun platform and leave it with the quit button.
  auto* gunSpot = Part("GunPlatformSpot")->GetComponent<frostrail::GetIntoArmsPlatform>();
  ASSERT_TRUE(WalkTo(Part("GunPlatformSpot")->transform().position() + trainObj->transform().forward() * 0.9f, 0.2f));
  LookAtPart("GunPlatformSpot");
  EXPECT_EQ(Prompt(), "Get Into MachineGun Platform!");
  Use();
  eng.RunSeconds(0.7);
  EXPECT_TRUE(gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_TRUE(frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform());
  EXPECT_TRUE(Part("GunPlatform/WeaponPivot/GunPlatformCam")->activeSelf());
  EXPECT_FALSE(Hud()->JumpButton()->activeInHierarchy());
  TapHud(Hud()->QuitPlatformButton());
  EXPECT_FALSE(gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/GunPlatformCam")->activeSelf());
  EXPECT_TRUE(Hud()->JumpButton()->activeInHierarchy());
  EXPECT_TRUE(train->PlayerIsInsideTrain());
  eng.RunSeconds(0.6);  // the view blends back from the gun camera

  // The story has given the rocket launcher: it hangs on the rack; mount it.
  auto* arsenal = frostrail::TrainWeaponsManager::instance.get();
  ASSERT_NE(arsenal, nullptr);
  arsenal->AddWeaponToTrainArsenal(Kind::R65_ROCKETS_LAUNCHER);
  ASSERT_TRUE(Part("WeaponRack/RackRocketsLauncher")->activeSelf());
  ASSERT_TRUE(WalkTo(Part("WeaponRack/RackRocketsLauncher")->transform().position() - trainObj->transform().right() * 0.9f, 0.2f));
  LookAtPart("WeaponRack/RackRocketsLauncher");
  EXPECT_EQ(Prompt(), "Use Weapon: R65 ROCKETS LAUNCHER");
  Use();
  EXPECT_EQ(arsenal->CurrentTrainWeapon(), Kind::R65_ROCKETS_LAUNCHER);
  EXPECT_TRUE(Part("GunPlatform/WeaponPivot/RocketsLauncher")->activeSelf());
  EXPECT_FALSE(Part("GunPlatform/WeaponPivot/MachineGunOne")->activeSelf());
  EXPECT_TRUE(Part("WeaponRack/RackMachineGunOne")->activeSelf()) << "the machine gun goes on the rack";

  // Open the upgrade case and close its panel.
  // From the cab spot, where the case lesson stands the player.
  ASSERT_TRUE(WalkTo(Part("CabSpot")->transform().position(), 0.2f));
  LookAtPart("UpgradesCase");
  EXPECT_EQ(Prompt(), "Upgrade Your Train");
  Use();
  GameObject* panel = scene->Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_TRUE(eng.GetOrAddSystem<UISystem>().Press("CloseUpgradesButton"));
  eng.RunFrames(1);
  EXPECT_FALSE(panel->activeInHierarchy());

  // What the rest of the game would have done meanwhile: plates found, an
  // armor upgrade bought, a monster hit taken.
  train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() + 37);
  train->SetTrainArmorLevel(3);
  train->OnTrainArmorLevelUpgraded();
  train->OnDamageTakenByMonsterAI();
  const float health = train->TrainHealth();
  EXPECT_LT(health, 10);

  // Get off.
  ASSERT_TRUE(WalkTo(trainObj->transform().position() + trainObj->transform().right() * 4.0f, 0.5f));
  EXPECT_FALSE(train->PlayerIsInsideTrain());
  EXPECT_EQ(player->transform().parent(), nullptr);

  // A revive at checkpoint 2 reloads the scene.
  Prefs::SetInt("PREF_LastSavedMilestone", 2);
  Prefs::SetInt("PREF_ReviveNextTime", 1);
  Load();
  eng.RunSeconds(3);
  EXPECT_FLOAT_EQ(train->TrainHealth(), health);
  EXPECT_EQ(train->TrainArmorLevel(), 3);
  EXPECT_EQ(train->TrainSpeedLevel(), 1);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), 37);
  auto* reloaded = frostrail::TrainWeaponsManager::instance.get();
  EXPECT_EQ(reloaded->CurrentTrainWeapon(), Kind::R65_ROCKETS_LAUNCHER);
  EXPECT_TRUE(reloaded->TrainHasWeaponMounted(Kind::MACHINE_GUN_ONE));
  EXPECT_TRUE(reloaded->TrainHasWeaponMounted(Kind::R65_ROCKETS_LAUNCHER));
  EXPECT_FALSE(engines->EnginesAreOn());
  EXPECT_FALSE(loco->enginesOn);
  EXPECT_FALSE(accel->AccelerationLeverIsOnOne());
  EXPECT_FLOAT_EQ(LeverX(), frostrail::TrainAccelerationLever::kZeroAngleX);
  EXPECT_FLOAT_EQ(loco->speed(), 0);
  EXPECT_EQ(loco->currentRoute()->name(), "A2") << "the checkpoint's start";
  EXPECT_NEAR(loco->distance(), 89.5f, 0.5f);
}

}  // namespace
