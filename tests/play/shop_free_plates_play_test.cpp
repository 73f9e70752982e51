// A saved game continued from the menu: at the train the player buys a speed
// level and claims free plates in the shop, then, in Orrin's house, finds the
// gift panel waiting on the same deadline while the settings pause the game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/rail/Locomotive.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"
#include "game/menus/FreeMetalPlatesPanel.h"
#include "game/menus/FreeRewardTimer.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"
#include "scenes/MenuScene.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class ShopFreePlatesPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    scenes::RegisterMainMenuScene(eng.scenes());
    testsupport::RegisterSnowScene(eng);
    input = &eng.GetOrAddSystem<InputState>();
  }
  void TearDown() override { frostrail::UnityLevelPlayAdsManager::instance.Reset(); }

  UISystem& ui() { return eng.GetOrAddSystem<UISystem>(); }
  frostrail::MobileRigBtnsRefs* Hud() const { return frostrail::MobileRigBtnsRefs::instance.get(); }
  GameObject* Find(const std::string& path) { return eng.scenes().activeScene()->Find(path); }
  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  void LookAt(const Vec3& point) {
    Transform* cam = frostrail::PlayerMoveController::instance->FppCameraTR();
    const Vec3 d = point - cam->position();
    player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
    cam->SetLocalEulerAngles({WrapAngle360(-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg), 0, 0});
    eng.RunFrames(3);
  }
  // Walks straight at the goal, turning toward it every frame.
  bool WalkTo(const Vec3& goal, float within, double limit = 60) {
    for (double t = 0; t < limit; t += 1.0 / 60.0) {
      Vec3 d = goal - player->transform().position();
      d.y = 0;
      if (glm::length(d) < within) {
        input->SetAxisOverride(frostrail::input_names::kVertical, 0);
        eng.RunSeconds(0.3);
        return true;
      }
      player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
      input->SetAxisOverride(frostrail::input_names::kVertical, 1);
      eng.RunFrames(1);
    }
    input->SetAxisOverride(frostrail::input_names::kVertical, 0);
    const Vec3 p = player->transform().position();
    ADD_FAILURE() << "stuck at " << p.x << " " << p.y << " " << p.z << " going to " << goal.x << " " << goal.z;
    return false;
  }
  // Presses a HUD button where it is drawn, as a finger would.
  void TapHud(GameObject* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy()) << button->name() << " is not shown";
    const Vec2 at = button->GetComponent<UIRect>()->screenRect().center();
    ui().PointerDown(3, at);
    eng.RunFrames(2);
    ui().PointerUp(3, at);
    eng.RunFrames(2);
  }

  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  InputState* input = nullptr;
  GameObject* player = nullptr;
  GameObject* trainObj = nullptr;
};

// The test-mode video plays to its end: its close button comes after the
// countdown, and the player presses it.
#define WatchTestVideo()                                                                  \
  do {                                                                                    \
    for (int i = 0; i < 100 && !ui().Press("TestAdCloseBtn"); ++i) eng.RunSeconds(0.1);  \
    eng.RunFrames(2);                                                                     \
    ASSERT_FALSE(sdk::ads::LevelPlay::Get()->adOnScreen());                               \
  } while (false)

TEST_F(ShopFreePlatesPlay, ContinueBuySpeedClaimPlatesAndFindTheGiftPanelWaiting) {
  using frostrail::FreeRewardTimer;
  Prefs::SetInt("PREF_LastSavedMilestone", 2);
  Prefs::SetInt("PREF_ReviveNextTime", 0);  // left by "no thanks" in an earlier game
  Prefs::SetInt("PREF_ShownLangPanelBefore", 1);
  Prefs::SetInt(frostrail::SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 12);
  ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
  // The start-up app-open test ad near the end of the launch screen, closed.
  eng.RunSeconds(14.1);
  ASSERT_TRUE(ui().Press("AppOpenTestAdContinue"));
  eng.RunSeconds(1.2);

  // Continue through a rewarded video.
  ASSERT_TRUE(ui().Press("ContinueButton"));
  ASSERT_TRUE(ui().Press("ContinueVideoButton"));
  auto* ads = frostrail::UnityLevelPlayAdsManager::instance.get();
  ASSERT_NE(ads, nullptr);
  WatchTestVideo();
  eng.RunSeconds(7.7);
  ASSERT_EQ(eng.scenes().activeScene()->name(), scenes::kSnowSceneName);
  EXPECT_EQ(ads->rewardedRequests(), 1);
  eng.RunSeconds(2.5);  // the restore's black screen
  auto* director = frostrail::GameplayManager::instance.get();
  ASSERT_NE(director, nullptr);
  EXPECT_EQ(director->startedFromCheckpoint(), 2) << "continue restores the checkpoint";
  player = Find(scenes::names::kPlayer);
  trainObj = Find(scenes::names::kSteamTrain);
  ASSERT_TRUE(player && trainObj);
  auto* train = trainObj->GetComponent<frostrail::SteamTrainController>();
  auto* loco = trainObj->GetComponent<Locomotive>();
  ASSERT_EQ(train->PlayerMetalPlatesCount(), 12);

  // To the train's upgrade case, passing Wendel on the side away from him.
  GameObject* wendel = Find(scenes::names::kWendel);
  const Vec3 caseAt = Part("UpgradesCase")->transform().position();
  if (wendel) {
    const Vec3 w = wendel->transform().position();
    const Vec3 p = player->transform().position();
    const Vec3 away = glm::normalize(Vec3(p.x - w.x, 0, p.z - w.z) + Vec3(0.001f, 0, 0));
    if (glm::length(Vec3(w.x - p.x, 0, w.z - p.z)) < 6) {
      ASSERT_TRUE(WalkTo(w + away * 3.0f, 0.5f));
    }
  }
  // Up to the cab's side and the case. The boarding jump does not land in
  // the cab on the train's branch yet, so the case is used as the
  // interaction ray would use it from the cab.
  ASSERT_TRUE(WalkTo(caseAt + trainObj->transform().right() * 2.4f, 0.6f));
  auto* upgradesCase = Part("UpgradesCase")->GetComponent<frostrail::TrainUpgradesCase>();
  ASSERT_NE(upgradesCase, nullptr);
  ASSERT_EQ(upgradesCase->GetHelpingDescription(), "Upgrade Your Train");
  upgradesCase->InteractWithObject();
  eng.RunFrames(1);
  GameObject* panel = Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel");
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  EXPECT_TRUE(ui().IsTextShown("12 METAL PLATES"));
  EXPECT_TRUE(ui().IsTextShown("Level 2 - 3 Plates"));

  // Buy speed.
  ASSERT_TRUE(ui().Press("UpgradeSpeedButton"));
  EXPECT_EQ(train->TrainSpeedLevel(), 2);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), 9);
  EXPECT_FLOAT_EQ(loco->maxSpeed, 37);
  eng.RunFrames(1);
  EXPECT_TRUE(ui().IsTextShown("Level 3 - 5 Plates"));
  EXPECT_TRUE(ui().IsTextShown("SPEED LEVEL:  2"));

  // Claim the free plates: paused until the video's answer comes.
  ASSERT_TRUE(ui().Press("GetFreePlatesShopButton"));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), 9);
  WatchTestVideo();
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), 16);
  EXPECT_EQ(ads->rewardedRequests(), 2);
  EXPECT_EQ(FreeRewardTimer::SecondsLeft(), 149);
  const double claimed = Time::realtimeSinceStartup();
  EXPECT_FALSE(ui().Press("GetFreePlatesShopButton")) << "not usable during the wait";
  ASSERT_TRUE(ui().Press("CloseUpgradesButton"));
  eng.RunFrames(1);

  // Orrin's house, a safe zone; the gift panel from the HUD button.
  GameObject* house = Find("Buildings/OrrinHouse");
  ASSERT_NE(house, nullptr);
  player->transform().SetParent(nullptr, true);
  player->transform().SetPosition(house->transform().position() + Vec3(0, 0.3f, 0));
  eng.RunSeconds(1);
  EXPECT_TRUE(director->PlayerIsInSafeUndetectableZone());
  ASSERT_TRUE(ui().Press("GetFreeMetalPlatesBtn"));
  eng.RunFrames(1);
  GameObject* gift = Hud()->_freeMpGiftPanel.get();
  ASSERT_TRUE(gift->activeInHierarchy());
  auto* giftPanel = gift->GetComponent<frostrail::FreeMetalPlatesPanel>();
  EXPECT_EQ(giftPanel->_platesCounterTxtSpot->text, "YOU HAVE: 16");
  EXPECT_FALSE(giftPanel->_getFreePlatesBtn->gameObject().activeInHierarchy());
  EXPECT_TRUE(giftPanel->_remainingTimeTxtSpot->gameObject().activeInHierarchy());

  // A minute of it with the settings open: the game stands, the wait does not.
  ASSERT_TRUE(ui().Press("SettingsButton"));
  eng.RunFrames(1);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  ASSERT_TRUE(ui().Slide("HorizontalSensitivitySlider", 200));
  EXPECT_FLOAT_EQ(frostrail::PlayerMoveController::instance->HorizontalRotationSensitivity(), 200)
      << "the player turns faster at once";
  const std::string waitBefore = giftPanel->_remainingTimeTxtSpot->text;
  eng.RunSeconds(60);
  EXPECT_EQ(giftPanel->_remainingTimeTxtSpot->text, waitBefore) << "the countdown ticks on game time";
  ASSERT_TRUE(ui().Press("CloseSettingsButton"));
  eng.RunFrames(1);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);

  // Usable again only once 150 s of real time have passed since the claim.
  while (Time::realtimeSinceStartup() - claimed < 148.5) eng.RunSeconds(0.5);
  EXPECT_FALSE(giftPanel->_getFreePlatesBtn->gameObject().activeInHierarchy());
  EXPECT_FALSE(ui().Press("GetFreePlatesGiftButton"));
  while (Time::realtimeSinceStartup() - claimed < 151) eng.RunSeconds(0.5);
  EXPECT_TRUE(giftPanel->_getFreePlatesBtn->gameObject().activeInHierarchy());
  ASSERT_TRUE(ui().Press("GetFreePlatesGiftButton"));
  WatchTestVideo();
  EXPECT_EQ(train->PlayerMetalPlatesCount(), 23);
  EXPECT_EQ(giftPanel->_platesCounterTxtSpot->text, "YOU HAVE: 23");
}

}  // namespace
