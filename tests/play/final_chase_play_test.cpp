// The end of the story in the real "Snow_Scene", from checkpoint 6 with a
// train of damage and armor level 5: the player walks to Wendel, takes the
// four K23 bombs, rides to the bridge, mounts them in its pillars from the
// deck, boards again and is hunted. A first crossing with the monster still
// strong changes nothing; from the gun platform the player shoots it down to
// a quarter of its health, goes round the line and crosses again: the bridge
// blows under the monster, Wendel says his last line and the game is won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "engine/destruction/Destructible.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/content/InputNames.h"
#include "game/director/FinalBridgeDestructionSystem.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/services/RecordingConsumer.h"
#include "game/services/RemoteGameplayFlags.h"
#include "game/train/CabControls.h"
#include "game/train/RailSwitchLevers.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "tests/play/PlayerActions.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::SteamTrainController;
using State = MonsterTrainAIController::MonsterTrainState;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFinger = 3;

class FinalChasePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    scenes::SnowSceneOptions o;
    o.trees = false;
    scenes::RegisterSnowScene(eng.scenes(), o);
    eng.prefs().SetInt(GameplayManager::PREF_PROGRESS_SAVING, 6);
    eng.prefs().SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "100.00");
    eng.prefs().SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE, 5);
    eng.prefs().SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, 5);
    // The fastest train: it must still come to rest for the ending.
    eng.prefs().SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, 10);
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
    eng.RunSeconds(2.5);  // the restore's black canvas
    bridge = director()._finalBridgeDestructionSys.get();
    ASSERT_TRUE(train && loco && accel && brakes && engines && bridge);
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
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      if (eachFrame) eachFrame();
      eng.RunFrames(1, kFrame);
    }
    return done();
  }

  // Past the ads' cool-down an interact first brings the test ad: the player
  // waits out its countdown and closes it, and the interaction goes on.
  void Use() {
    act->Use();
    auto* ads = sdk::ads::LevelPlay::Get();
    if (!ads || !ads->adOnScreen()) return;
    auto& ui = eng.GetOrAddSystem<UISystem>();
    for (int i = 0; i < 100 && !ui.Press("TestAdCloseBtn"); ++i) eng.RunSeconds(0.1);
    eng.RunFrames(3);
    ASSERT_FALSE(ads->adOnScreen());
  }
  void UseLookingAt(const Vec3& point, const std::string& prompt) {
    act->LookAt(point);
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
  bool OnRoute(const char* route) const { return loco->currentRoute() && loco->currentRoute()->name() == route; }

  // What Orrin's fourth speech leaves once heard: the bombs on his table, the
  // player released, the bridge armed, checkpoint 6 and milestone 16.
  // (The speech itself is built with Orrin's missions.)
  void OrrinsFourthSpeechEnds() {
    scene->Find("Items/ExploDevices")->SetActive(true);
    director().HideCinematicsAndTalksCanvas();
    auto* p = frostrail::PlayerMoveController::instance.get();
    p->SetPlayerMovesBlocked(false);
    p->SetPlayerRotationBlocked(false);
    Hud()->ReactivateMobileRigUIImmediately();
    director().ControlBGEnvironmentVolumeState(false);
    bridge->SetBridgeCanBeDestroyed(true);
    Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 6);
    director().SetCurrentGameplayMilestone(16);
    director()._oneTimeProgressionEvent.Invoke(23);
  }

  // ---- the gun ----
  void HoldHudButton(const std::string& name, bool down) {
    auto& ui = eng.GetOrAddSystem<UISystem>();
    UIButton* button = ui.FindButton(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << name << " is not shown";
    auto rect = ui.ScreenRectOf(button->gameObject());
    ASSERT_TRUE(rect.has_value());
    if (down) {
      ui.PointerDown(kFinger, rect->center());
    } else {
      ui.PointerUp(kFinger, rect->center());
    }
  }
  Transform& Pivot() const { return Part("GunPlatform/WeaponPivot")->transform(); }
  Vec3 MonsterBody() const {
    GameObject* body = scene->Find(std::string(scenes::names::kMonsterTrain) + "/SpiderTrainStandard");
    auto* box = body ? body->GetComponent<BoxCollider>() : nullptr;
    return box ? box->bounds().center : MonsterTrainAIController::instance->transform().position();
  }
  float MonsterDistance() const { return glm::length(MonsterBody() - Pivot().position()); }
  void AimAtMonster() {
    auto* gun = frostrail::PlayerInMachineGunController::instance.get();
    Transform& pivot = Pivot();
    const Vec3 local = glm::inverse(pivot.parent()->rotation()) * (MonsterBody() - pivot.position());
    const float yaw = std::atan2(local.x, local.z) * kRad2Deg;
    const float pitch = -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * kRad2Deg;
    const Vec3 e = pivot.localEulerAngles();
    const float dYaw = WrapAngle180(yaw - e.y), dPitch = WrapAngle180(pitch - WrapAngle180(e.x));
    const float step = static_cast<float>(kFrame);
    auto axis = [&](float error, float sensitivity) {
      return sensitivity > 0 ? std::clamp(error / (sensitivity * step), -100.0f, 100.0f) : 0.0f;
    };
    input->SetAxisOverride(frostrail::input_names::kMouseX, axis(dYaw, gun->HorizontalSensitivity()));
    input->SetAxisOverride(frostrail::input_names::kMouseY, axis(dPitch, gun->VerticalSensitivity()));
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
  frostrail::FinalBridgeDestructionSystem* bridge = nullptr;
  std::unique_ptr<playtest::PlayerActions> act;
  std::vector<int> events;
};

TEST_F(FinalChasePlay, MountTheBombsCrossTwiceAndTheBridgeFallsUnderTheMonster) {
  ASSERT_EQ(director().CurrentGameplayMilestone(), 15);
  // 1. To Wendel: he finds the train ready and hands over to Orrin.
  GameObject* wendel = scene->Find(scenes::names::kWendel);
  ASSERT_TRUE(act->WalkTo([&] { return wendel->transform().position(); }, 2.5f));
  ASSERT_TRUE(RunUntil([&] { return director().PlayerIsReadyForFinalBattle(); }, 3));
  OrrinsFourthSpeechEnds();
  ASSERT_TRUE(scene->Find("Items/ExploDevices/K23Bomb1")->activeInHierarchy()) << "the bombs show";

  // 2. The four bombs from Orrin's table.
  auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
  ASSERT_NE(inventory, nullptr);
  for (int i = 1; i <= 4; ++i) {
    const std::string id = "K23Bomb" + std::to_string(i);
    GameObject* bomb = scene->Find("Items/ExploDevices/" + id);
    ASSERT_TRUE(act->WalkTo([&] { return bomb->transform().position() + Vec3(0, 0, -1.0f); }, 0.3f)) << id;
    UseLookingAt(bomb->transform().position(), "Pick K23 Bomb");
    eng.RunSeconds(0.3);
    EXPECT_TRUE(inventory->IsItemInInventory(id)) << id;
  }

  // 3. Aboard and off along A2, A3 and A4; the A4 lever set by hand toward the bridge.
  Board();
  Drive();
  ASSERT_TRUE(RideUntil([&] { return OnRoute("A4") && loco->distance() > 200; }, 120)) << "the ride to A4";
  Brake();
  GameObject* leverA4 = scene->Find("Rails/Levers/Lever_A4");
  const Vec3 leverAt = leverA4->transform().position();
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + trainObj->transform().right() * 4.0f, 0.5f));
  ASSERT_TRUE(WalkToPoint(leverAt + Vec3(0, 0, -1.1f), 0.7f));
  UseLookingAt(leverAt + Vec3(0, 1.0f, 0), "Switch Lever");
  eng.RunSeconds(1.7);
  ASSERT_FALSE(leverA4->GetComponent<frostrail::RailShifterController>()->CurrentlyInRightDirection());
  Board();
  Drive();

  // Onto the bridge, and a stop on its deck.
  const auto mapData = scenes::SnowMapData({});
  ASSERT_NE(mapData, nullptr);
  const scenes::MapData& map = *mapData;
  const float s0 = map.bridge.s0;
  ASSERT_TRUE(RideUntil([&] { return OnRoute("B6-INV") && loco->distance() > s0 - 12; }, 90)) << "to the bridge";
  Brake();
  ASSERT_GT(loco->distance(), s0 + 3);
  ASSERT_LT(loco->distance(), s0 + 60);
  EXPECT_TRUE(bridge->steamTrainEnteredBridgeZone());

  // 4. Off on the deck, a bomb on each pillar's post; the chase turns B5 toward the bridge.
  GameObject* bridgeObj = scene->Find(map.bridge.name);
  const Vec3 side = trainObj->transform().right();
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + side * 2.2f, 0.4f)) << "onto the deck";
  auto* b5 = scene->Find("Rails/Levers/Lever_B5")->GetComponent<frostrail::RailShifterController>();
  ASSERT_TRUE(b5->CurrentlyInRightDirection());
  for (int i = 1; i <= 4; ++i) {
    Transform* pt = bridgeObj->transform().Find("Pillar_" + std::to_string(i));
    ASSERT_NE(pt, nullptr);
    GameObject* pillar = &pt->gameObject();
    const Vec3 post = pillar->transform().Find("Post")->position();
    Vec3 stand = post - side * 1.0f;
    ASSERT_TRUE(act->WalkTo([&] { return stand; }, 0.3f)) << "to pillar " << i;
    EXPECT_FALSE(director().finalChaseStarted());
    UseLookingAt(post + Vec3(0, 0.3f, 0), "Mount K23 Bomb In This Pillar");
    EXPECT_TRUE(pillar->transform().Find("BombModel")->gameObject().activeSelf()) << i;
  }
  EXPECT_TRUE(director().finalChaseStarted());
  EXPECT_TRUE(bridge->waitingForTrain());
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(inventory->IsItemInInventory("K23Bomb" + std::to_string(i)));
  eng.RunSeconds(2);
  EXPECT_FALSE(b5->CurrentlyInRightDirection()) << "both end-zone levers now lead over the bridge";

  // 5. Aboard again: the monster hunts 10 to 11 s later.
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + side * 2.2f, 0.4f));
  Board();
  const double boarded = Time::time();
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 13));
  EXPECT_GE(Time::time() - boarded, 9.0);
  EXPECT_LE(Time::time() - boarded, 11.5);
  EXPECT_EQ(std::count(events.begin(), events.end(), 24), 1);

  // 6. The first crossing, the monster at full strength: only logged.
  Drive();
  ASSERT_TRUE(RideUntil([&] { return bridge->passesRejected() == 1; }, 60)) << "off the bridge";
  EXPECT_FALSE(bridge->explosionStarted());
  EXPECT_GT(monster().CurrentMonsterTrainHealth(), 25);
  Brake();

  // 7. From the gun platform the monster is shot down to a quarter.
  auto* gun = frostrail::PlayerInMachineGunController::instance.get();
  auto spot = [&] { return PartAt("GunPlatformSpot") + trainObj->transform().forward() * 0.9f; };
  ASSERT_TRUE(act->WalkTo(spot, 0.2f));
  UseLookingAt(PartAt("GunPlatformSpot"), "Get Into MachineGun Platform!");
  eng.RunSeconds(0.7);
  ASSERT_TRUE(gun->PlayerIsInMachineGunPlatform());
  ASSERT_TRUE(RunUntil([&] { return MonsterDistance() < 45; }, 120, [&] { AimAtMonster(); })) << "never came close";
  const std::string fire = Hud()->FireOneButton()->name();
  HoldHudButton(fire, true);
  ASSERT_TRUE(RunUntil([&] { return monster().CurrentMonsterTrainHealth() <= 25; }, 90, [&] { AimAtMonster(); }))
      << "health " << monster().CurrentMonsterTrainHealth();
  HoldHudButton(fire, false);
  input->SetAxisOverride(frostrail::input_names::kMouseX, 0);
  input->SetAxisOverride(frostrail::input_names::kMouseY, 0);
  EXPECT_EQ(monster().GetMonsterTrainState(), State::HUNTING_PLAYER) << "it no longer breaks off the chase";
  act->TapHud(Hud()->QuitPlatformButton());
  eng.RunSeconds(0.5);

  // 8. Round the line and over the bridge again, from the cab.
  Drive();
  ASSERT_TRUE(RideUntil([&] { return bridge->explosionStarted(); }, 400)) << "the second crossing";
  EXPECT_LE(monster().CurrentMonsterTrainHealth(), 25);
  ASSERT_TRUE(RunUntil([&] { return director().CurrentGameplayMilestone() == 17; }, 30));
  EXPECT_EQ(loco->speed(), 0) << "the train stands for the ending";
  for (int i = 1; i <= 4; ++i) {
    auto* body = bridgeObj->transform().Find("Pillar_" + std::to_string(i))->gameObject().GetComponent<Destructible>();
    EXPECT_TRUE(body->demolished()) << "pillar " << i;
  }
  EXPECT_FALSE(monster().visible());

  // 9. Wendel by the train says his last line, and the game is won.
  GameObject* win = director()._gameWinUICanvasObj.get();
  ASSERT_TRUE(RunUntil([&] { return win->activeInHierarchy(); }, 30)) << "Wendel's last line";
  EXPECT_EQ(std::count(events.begin(), events.end(), 25), 1);
  auto* rating = frostrail::NewRatingManager::instance.get();
  auto* promo = frostrail::GleyCrossPromoManager::instance.get();
  ASSERT_TRUE(rating && promo);
  EXPECT_EQ(rating->ratingRequests, 1);
  EXPECT_EQ(promo->promoRequests, std::vector<bool>{true});
}

}  // namespace
