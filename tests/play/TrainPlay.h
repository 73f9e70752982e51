#pragma once
// A player of the real "Snow_Scene" around the train: continue at a
// checkpoint, walk, use things with the interact button (closing a test ad
// when one comes), board, drive and brake with the cab controls, man the gun
// platform and aim it with the look axes, fire with the HUD's button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "sdk/analytics/Analytics.h"
#include "tests/play/PlayerActions.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

namespace playtest {

using namespace engine;
using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::SteamTrainController;

inline constexpr double kPlayFrame = PlayerActions::kFrame;

class TrainPlay : public ::testing::Test {
 protected:
  TrainPlay() = default;
  // A run on `data`, a folder the caller keeps with the preferences saved in it.
  explicit TrainPlay(const std::filesystem::path& data) : eng(testsupport::TestEngine::KeptFolder{data}) {}

  bool tutorialFinished = true;
  // Continues at `checkpoint` with a repaired train of the given levels (0:
  // none stored), and lets `settle` seconds pass.
  void Load(int checkpoint, int damage, int armor, int speed, double settle = 2.5) {
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    testsupport::RegisterSnowScene(eng, {.checkpoint = checkpoint, .navMesh = true});
    eng.prefs().SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "100.00");
    // The tutorial was finished before, unless a scenario says otherwise: its
    // second stop would take the HUD away.
    if (tutorialFinished) eng.prefs().SetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 1);
    for (auto [key, level] : {std::pair{SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE, damage},
                              std::pair{SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, armor},
                              std::pair{SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, speed}}) {
      if (level > 0) eng.prefs().SetInt(key, level);
    }
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    trainObj = scene->Find(scenes::names::kSteamTrain);
    ASSERT_TRUE(player && trainObj);
    train = trainObj->GetComponent<SteamTrainController>();
    loco = trainObj->GetComponent<Locomotive>();
    accel = Part("AccelerationLever")->GetComponent<frostrail::TrainAccelerationLever>();
    brakes = Part("EmergencyBrakesLever")->GetComponent<frostrail::TrainEmergencyBrakesLever>();
    engines = Part("EnginesSwitch")->GetComponent<frostrail::TrainEnginesController>();
    act = std::make_unique<playtest::PlayerActions>(eng, player);
    director()._oneTimeProgressionEvent.AddListener([this](int i) { events.push_back(i); });
    eng.RunSeconds(settle);  // past the restore's black canvas, by default
    ASSERT_TRUE(train && loco && accel && brakes && engines);
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  GameplayManager& director() { return *GameplayManager::instance; }
  MonsterTrainAIController& monster() { return *MonsterTrainAIController::instance; }
  frostrail::MobileRigBtnsRefs* Hud() const { return act->Hud(); }
  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  Vec3 PartAt(const std::string& path) const { return Part(path)->transform().position(); }

  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& eachFrame = {}) {
    for (double t = 0; t < seconds; t += kPlayFrame) {
      if (done()) return true;
      if (eachFrame) eachFrame();
      eng.RunFrames(1, kPlayFrame);
    }
    return done();
  }

  void Use() { act->UseAndCloseAd(); }
  void UseLookingAt(const Vec3& point, const std::string& prompt) {
    act->LookAt(point);
    // The monster's horn may turn the player's head toward it for a moment: look again.
    for (int i = 0; i < 6 && act->Prompt() != prompt; ++i) {
      eng.RunSeconds(0.5);
      act->LookAt(point);
    }
    EXPECT_EQ(act->Prompt(), prompt);
    Use();
  }

  // Steps up to a cab control from behind and uses it.
  void UseCabControl(const std::string& name) {
    auto at = [this, name] { return PartAt(name) - trainObj->transform().forward() * 0.8f; };
    ASSERT_TRUE(act->WalkTo(at, 0.15f)) << name;
    act->LookAt(PartAt(name));
    Use();
  }
  void Board() {
    auto beside = [this] { return PartAt("BeforeJumpRightSide") - trainObj->transform().right() * 0.8f; };
    ASSERT_TRUE(act->WalkTo(beside, 0.3f)) << "beside the cab";
    UseLookingAt(PartAt("GetInSpotRight"), "Get Inside The Train");
    ASSERT_TRUE(RunUntil([&] { return train->PlayerIsInsideTrain(); }, 3));
    eng.RunSeconds(0.5);
  }
  // Brakes off, engines on, the lever pushed (the monster, arriving by a
  // standing train, may have pushed it already).
  void Drive() {
    if (brakes->EmergencyBrakesAreON()) {
      UseCabControl("EmergencyBrakesLever");
      eng.RunSeconds(1.2);
    }
    if (!loco->enginesOn) UseCabControl("EnginesSwitch");
    if (!accel->AccelerationLeverIsOnOne()) {
      UseCabControl("AccelerationLever");
      eng.RunSeconds(0.8);
    }
    ASSERT_TRUE(accel->AccelerationLeverIsOnOne());
    ASSERT_TRUE(RunUntil([&] { return loco->speed() > 5; }, 5)) << "input " << loco->accelerationInput;
  }
  void Brake() {
    UseCabControl("EmergencyBrakesLever");
    ASSERT_TRUE(RunUntil([&] { return loco->speed() == 0; }, 8));
  }
  bool RideUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += 0.1) {
      if (done()) return true;
      eng.RunSeconds(0.1);
    }
    return done();
  }
  bool WalkToPoint(const Vec3& goal, float within) {
    return act->WalkTo([goal] { return goal; }, within);
  }
  // How many calls reached the two analytics services with event `index`, and its stored mark.
  int Sent(int index) const {
    const std::string& name = GameplayManager::instance->AnalyticsEventsNames().at(index);
    int n = 0;
    for (const auto& c : sdk::analytics::AnalyticsService::Get()->record()) n += c.value("name", "") == name;
    return n;
  }
  int StoredMark(int index) const { return Prefs::GetInt(GameplayManager::instance->AnalyticsEventsNames().at(index), -1); }
  bool OnRoute(const char* route) const { return loco->currentRoute() && loco->currentRoute()->name() == route; }

  // ---- the gun ----
  // Mans the gun platform from the wagon.
  void ManTheGun() {
    auto spot = [&] { return PartAt("GunPlatformSpot") + trainObj->transform().forward() * 0.9f; };
    ASSERT_TRUE(act->WalkTo(spot, 0.2f));
    UseLookingAt(PartAt("GunPlatformSpot"), "Get Into MachineGun Platform!");
    eng.RunSeconds(0.7);
    ASSERT_TRUE(frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform());
  }
  void LeaveTheGun() {
    input->SetAxisOverride(frostrail::input_names::kMouseX, 0);
    input->SetAxisOverride(frostrail::input_names::kMouseY, 0);
    act->TapHud(Hud()->QuitPlatformButton());
    eng.RunSeconds(0.5);
  }
  std::string FireButtonName() const { return Hud()->FireOneButton()->name(); }

  void HoldHudButton(const std::string& name, bool down) { act->HoldHudButton(name, down); }
  Transform& Pivot() const { return Part("GunPlatform/WeaponPivot")->transform(); }
  // The middle of the monster's drawn body: its cab.
  Vec3 MonsterBody() const {
    GameObject* body = scene->Find(std::string(scenes::names::kMonsterTrain) + "/SpiderTrainStandard/Cab");
    auto* box = body ? body->GetComponent<BoxCollider>() : nullptr;
    return box ? box->bounds().center : MonsterTrainAIController::instance->transform().position();
  }
  float MonsterDistance() const { return glm::length(MonsterBody() - Pivot().position()); }
  void AimAtMonster() { AimAt(MonsterBody()); }
  void AimAt(const Vec3& target) { act->AimGunAt(Pivot(), target); }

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
  std::unique_ptr<playtest::PlayerActions> act;
  std::vector<int> events;  // the one-time progression events raised
};

}  // namespace playtest
