// A saved game continued from the menu: aboard the train the player buys a
// speed level and claims free plates in the shop, then, in Orrin's house,
// finds the gift panel waiting on the same deadline while the settings pause
// the game.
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
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class ShopFreePlatesPlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
    Register();
  }
  void TearDown() override {
    frostrail::UnityLevelPlayAdsManager::instance.Reset();
    WholeStory::TearDown();
  }
  UISystem& ui() { return Ui(); }
  // In through Orrin's door to the middle of his house (past Wendel, who
  // waits before it: his introduction and Orrin's first speech come first).
  void WalkIntoOrrinsHouse() {
    GameObject* house = Find("Buildings/OrrinHouse");
    GameObject* door = Find("Buildings/OrrinHouse/OrrinHouseDoor");
    ASSERT_TRUE(house && door);
    const Vec3 centre = routewalk::CentreOf(*door);
    Vec3 out = centre - house->transform().position();
    out = glm::normalize(Vec3(out.x, 0, out.z));
    ASSERT_TRUE(walker.WalkTo(centre + out * 4.0f, 1.0f, 90));
    ASSERT_TRUE(walker.WalkTo(centre + out * 1.3f, 0.3f));
    ASSERT_TRUE(walker.UseDoor(door));
    walker.Wait(1.0);
    ASSERT_TRUE(walker.WalkTo(centre - out * 1.0f, 0.4f));
    ASSERT_TRUE(walker.WalkTo(house->transform().position(), 1.0f));
  }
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
  Bind();
  ASSERT_EQ(train()->PlayerMetalPlatesCount(), 12);

  // Aboard, to the train's upgrade case.
  Board();
  OpenTheCase();
  GameObject* panel = Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel");
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  EXPECT_TRUE(ui().IsTextShown("12 METAL PLATES"));
  EXPECT_TRUE(ui().IsTextShown("Level 2 - 3 Plates"));
  auto* train = this->train();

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
  GetOff(Find("Buildings/OrrinHouse")->transform().position());
  WalkIntoOrrinsHouse();
  walker.Wait(1);
  EXPECT_TRUE(director->PlayerIsInSafeUndetectableZone());
  ASSERT_TRUE(ui().Press("GetFreeMetalPlatesBtn"));
  eng.RunFrames(1);
  GameObject* gift = walker.Hud()->_freeMpGiftPanel.get();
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
}  // namespace storywalk
