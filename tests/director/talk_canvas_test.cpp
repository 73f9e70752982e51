// The director's talk canvas, cut-scene skip and map view in the real
// "Snow_Scene": when a line offers the skip and with which picture, what each
// answer of the ads stand-in does to the pause, the skip and the
// interstitial, and the map view's open and closed states with their keys.
#include <gtest/gtest.h>


#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/director/MapViewPlayerMarker.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "sdk/ads/LevelPlay.h"
#include "scenes/SnowScene.h"
#include "scenes/map/PlayerMap.h"
#include "tests/support/SnowScene.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;
using frostrail::GameplayManager;

class TalkCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    scene = eng.scenes().activeScene();
    // The scene's own ads manager, with the test-mode stand-in under it.
    ads = frostrail::UnityLevelPlayAdsManager::instance.get();
    ASSERT_NE(ads, nullptr);
    // No ad fills: the test decides through the manager when a video is ready and what it answers.
    auto& sdk = *sdk::ads::LevelPlay::Get();
    sdk.script.interstitialFill = false;
    sdk.script.rewardedFill = false;
    eng.RunFrames(1);
    gm = GameplayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    skip = gm->_skipCutsceneButton.get();
    ASSERT_NE(skip, nullptr);
    ui = eng.GetSystem<UISystem>();
  }
  bool SkipShown() const { return gm->_skipCutsceneBtn->activeInHierarchy(); }

  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  GameplayManager* gm = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  UIButton* skip = nullptr;
  UISystem* ui = nullptr;
};

struct SkipRow {
  int milestone;
  const char* key;  // passed with the line
  bool keyStored;
  bool readyForFinalBattle;
  bool videoReady;
  bool shown;
  bool adPicture;
  bool interactableAfter;  // the button was made non-interactable before the line
};

TEST_F(TalkCanvasTest, EachLineDecidesTheSkipButtonItsPictureAndWhetherItWorks) {
  const SkipRow rows[] = {
      {1, "PREF_HaveSeenWendelSpeechOne", true, false, false, true, false, true},
      {1, "PREF_HaveSeenWendelSpeechOne", false, false, true, false, true, true},  // first hearing
      {2, "PREF_HaveSeenWendelSpeechTwo", true, false, true, true, true, true},
      {9, "PREF_ListenedToOrrinTwo", true, false, true, true, true, true},
      {9, "PREF_ListenedToOrrinTwo", true, false, false, true, false, true},
      {3, "PREF_HaveSeenWendelSpeechTwo", true, false, false, false, false, false},  // no speech to skip
      {15, "PREF_ListenedToOrrinFour", true, false, true, false, true, false},     // not ready yet
      {15, "PREF_ListenedToOrrinFour", true, true, true, true, true, true},
      {1, "", true, false, true, false, true, false},  // one-off lines never skip
  };
  for (const SkipRow& r : rows) {
    SCOPED_TRACE(testing::Message() << "milestone " << r.milestone << " key '" << r.key << "' stored " << r.keyStored
                                    << " ready " << r.readyForFinalBattle << " video " << r.videoReady);
    gm->SetCurrentGameplayMilestone(r.milestone);
    gm->SetPlayerIsReadyForFinalBattle(r.readyForFinalBattle);
    ads->SetRewardedVideoReady(r.videoReady);
    if (*r.key) {
      if (r.keyStored) {
        Prefs::SetInt(r.key, 1);
      } else {
        Prefs::DeleteKey(r.key);
      }
    }
    skip->interactable = false;
    gm->ShowAndUpdateTalkingUICanvas("Wendel: a line", r.key);
    EXPECT_TRUE(gm->_NpcsTalkingUICanvas->activeSelf());
    EXPECT_EQ(gm->_talkingUITextSpot->text, "Wendel: a line");
    EXPECT_EQ(SkipShown(), r.shown);
    EXPECT_EQ(gm->_skipCutsceneImg->sprite, r.adPicture ? gm->_skipBtnSpriteWhenAd : gm->_skipBtnSpriteWhenNoAds);
    EXPECT_EQ(skip->interactable, r.interactableAfter);
  }
  gm->HideCinematicsAndTalksCanvas();
  EXPECT_FALSE(gm->_NpcsTalkingUICanvas->activeSelf());
  EXPECT_FALSE(SkipShown()) << "the skip goes with its speech";
  EXPECT_EQ(gm->_talkingUITextSpot->text, "");
}

enum class Answer { NoneReady, Watched, ClosedEarly, Failed };

TEST_F(TalkCanvasTest, EveryAnswerOfTheAdsEndsThePauseRunsTheSkipAndFollowsAFalseWithAnInterstitial) {
  auto* wendel = gm->_firstStoryNPCController.get();
  ASSERT_NE(wendel, nullptr);
  Prefs::SetInt(frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_TWO, 1);
  for (Answer a : {Answer::NoneReady, Answer::Watched, Answer::ClosedEarly, Answer::Failed}) {
    SCOPED_TRACE(static_cast<int>(a));
    gm->SetCurrentGameplayMilestone(2);
    wendel->_houseKeyObj->SetActive(false);
    ads->SetRewardedVideoReady(a != Answer::NoneReady);
    gm->ShowAndUpdateTalkingUICanvas("Wendel: the key", frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_TWO);
    const int interstitials = ads->interstitialRequests();
    ASSERT_TRUE(ui->Press(scenes::names::kSkipButton));
    EXPECT_FALSE(skip->interactable);
    if (a == Answer::NoneReady) {
      EXPECT_EQ(Time::timeScale(), 1.0);
    } else {
      EXPECT_EQ(Time::timeScale(), 0.0) << "paused under the video";
      if (a != Answer::Failed) eng.RunFrames(20);
      EXPECT_EQ(gm->CurrentGameplayMilestone(), 2);
      ads->OnRewardedVideoResult(a == Answer::Watched);
      EXPECT_EQ(Time::timeScale(), 1.0);
    }
    EXPECT_EQ(ads->interstitialRequests(), interstitials + (a == Answer::Watched ? 0 : 1));
    eng.RunSeconds(0.6);
    // Wendel's second-speech skip: the key is out and the key quest begins.
    EXPECT_EQ(gm->CurrentGameplayMilestone(), 3);
    EXPECT_TRUE(wendel->_houseKeyObj->activeSelf());
    EXPECT_FALSE(gm->SkipAnswerPending());
  }
  EXPECT_FALSE(Prefs::HasKey(frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_ONE)) << "a skip marks nothing heard";
}

TEST_F(TalkCanvasTest, ASkipAtAMilestoneWithoutOneOnlyEndsThePauseAndTobiahsSkipsGoToHisSeam) {
  int tobiah = 0;
  gm->_skipCrazyManSpeechOne.AddListener([&] { ++tobiah; });
  ads->SetRewardedVideoReady(false);
  gm->SetCurrentGameplayMilestone(4);
  skip->interactable = true;
  gm->OnSkipCutSceneBtnClicked();
  EXPECT_EQ(Time::timeScale(), 1.0);
  EXPECT_EQ(ads->interstitialRequests(), 1);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 4);
  gm->SetCurrentGameplayMilestone(12);
  gm->OnSkipCutSceneBtnClicked();
  EXPECT_EQ(tobiah, 1);
}

TEST_F(TalkCanvasTest, EnterPressesOnlyAShownSkip) {
  auto* input = &eng.GetOrAddSystem<InputState>();
  auto pressEnter = [&] {
    input->SetButtonOverride(frostrail::input_names::kSkipCutscene, true);
    eng.RunFrames(1);
    input->SetButtonOverride(frostrail::input_names::kSkipCutscene, false);
    eng.RunFrames(1);
  };
  gm->SetCurrentGameplayMilestone(4);
  gm->HideCinematicsAndTalksCanvas();
  // A pressed skip asks the ads for a video, or for an interstitial when none is ready.
  auto adRequests = [&] { return ads->interstitialRequests() + ads->rewardedRequests(); };
  pressEnter();
  EXPECT_EQ(adRequests(), 0);
  Prefs::SetInt("PREF_HaveSeenWendelSpeechTwo", 1);
  gm->SetCurrentGameplayMilestone(2);
  gm->ShowAndUpdateTalkingUICanvas("Wendel: x", "PREF_HaveSeenWendelSpeechTwo");
  pressEnter();
  EXPECT_EQ(adRequests(), 1);
}

TEST_F(TalkCanvasTest, TheMapViewOpensOverAnInterstitialAndClosesByButtonOrKey) {
  auto* input = &eng.GetOrAddSystem<InputState>();
  auto pressMap = [&] {
    input->SetButtonOverride(frostrail::input_names::kMap, true);
    eng.RunFrames(1);
    input->SetButtonOverride(frostrail::input_names::kMap, false);
    eng.RunFrames(1);
  };
  auto* camera = gm->_mainCamera.get();
  ASSERT_NE(camera, nullptr);
  auto* fog = gm->_renderSettings.get();
  ASSERT_NE(fog, nullptr);
  GameObject* mapButton = frostrail::MobileRigBtnsRefs::instance->MapButton();
  ASSERT_NE(mapButton, nullptr);
  // A new game keeps the map button hidden: the key cannot open the map either.
  EXPECT_FALSE(mapButton->activeSelf());
  pressMap();
  EXPECT_FALSE(gm->MapViewIsOpen());

  // During a chase, with ads held back, the map still asks for its interstitial.
  mapButton->SetActive(true);
  gm->SetCurrentlyAdsAreAllowed(false);
  gm->SetPlayerIsHuntedByMonsterTrain(true);
  ASSERT_TRUE(ui->Press("MapButton"));
  EXPECT_EQ(ads->interstitialRequests(), 1);
  EXPECT_TRUE(gm->MapViewIsOpen());
  EXPECT_TRUE(gm->_myMapSystemObj->activeSelf());
  EXPECT_TRUE(gm->_playerMapPosCanvasObj->activeSelf());
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(fog->look.fog);
  EXPECT_FALSE(gm->_mapBtn->interactable) << "it cannot open twice";
  EXPECT_FALSE(ui->Press("MapButton"));

  // The player's marker stands where the map picture shows the player.
  eng.RunFrames(1);
  auto* marker = gm->_playerMapPosCanvasObj->GetComponent<frostrail::MapViewPlayerMarker>();
  ASSERT_NE(marker, nullptr);
  const Vec3 p = marker->_player->transform().position();
  // The picture is the whole map, north up.
  const scenes::MapArea whole = scenes::WholeMap(*scenes::SnowMapData());
  EXPECT_NEAR(marker->PlayerOnPicture().x, (p.x - whole.westX) / whole.width, 1e-3);
  EXPECT_NEAR(marker->PlayerOnPicture().y, (whole.northZ - p.z) / whole.depth, 1e-3);

  pressMap();  // M closes it
  EXPECT_FALSE(gm->MapViewIsOpen());
  EXPECT_FALSE(gm->_myMapSystemObj->activeSelf());
  EXPECT_FALSE(gm->_playerMapPosCanvasObj->activeSelf());
  EXPECT_TRUE(camera->enabled());
  EXPECT_TRUE(fog->look.fog);
  EXPECT_TRUE(gm->_mapBtn->interactable);
  pressMap();  // and opens it again
  EXPECT_TRUE(gm->MapViewIsOpen());
  EXPECT_EQ(ads->interstitialRequests(), 2);
  ASSERT_TRUE(ui->Press("CloseMapButton"));
  EXPECT_FALSE(gm->MapViewIsOpen());
  EXPECT_TRUE(camera->enabled());
}

}  // namespace
