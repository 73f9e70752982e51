// A new game after a full one: every series of Wendel's was heard, so each
// offers the skip. With no video ready the skip shows its free picture and
// skips at once, followed by one interstitial. Late in the third series,
// after the last line, a skip paid with a video that the player closes
// unrewarded pauses the game until the video answers, then boards Wendel
// once and moves the story on once.
#include "GuidePlayWorld.h"

#include "engine/core/Time.h"
#include "engine/ui/UIImage.h"

namespace guideplay {
namespace {

using frostrail::FirstStoryNPCController;

class DialogueSkipPlay : public GuidePlayWorld {
 protected:
  void HeardEverythingBefore() {
    for (const char* key : {FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
                            FirstStoryNPCController::PREF_SEEN_SPEECH_THREE}) {
      Prefs::SetInt(key, 1);
    }
  }
  engine::UIImage* SkipImage() const { return gm->_skipCutsceneImg.get(); }
};

TEST_F(DialogueSkipPlay, HeardSpeechesSkipAtOnceOrAfterAVideoThatEndsThePauseEitherWay) {
  HeardEverythingBefore();
  StartNewGame(0);
  int boardedEvents = 0;
  gm->_oneTimeProgressionEvent.AddListener([&](int i) { boardedEvents += i == 4; });

  // The first series: the skip is there on its first line, with the free picture.
  ASSERT_TRUE(RunUntil([&] { return !Subtitle().empty(); }, 2));
  EXPECT_TRUE(SkipShown());
  ASSERT_NE(SkipImage(), nullptr);
  EXPECT_EQ(SkipImage()->sprite, gm->_skipBtnSpriteWhenNoAds);
  ASSERT_TRUE(ui->Press(scenes::names::kSkipButton));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
  EXPECT_EQ(ads->interstitialRequests(), 1);
  EXPECT_EQ(ads->rewardedRequests(), 0);
  Step();
  EXPECT_EQ(Subtitle(), "");
  EXPECT_FALSE(SkipShown());
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 2; }, 2));
  EXPECT_FALSE(wendel->speechRunning());

  // The second series, skipped with Enter.
  ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30));
  StandNearWendel(3.0f);
  ASSERT_TRUE(RunUntil([&] { return SkipShown(); }, 5));
  input->SetButtonOverride(frostrail::input_names::kSkipCutscene, true);
  Step();
  input->SetButtonOverride(frostrail::input_names::kSkipCutscene, false);
  EXPECT_EQ(ads->interstitialRequests(), 2);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 3; }, 2));
  EXPECT_TRUE(wendel->_houseKeyObj->activeSelf());

  // The key quest and the door are no speeches: nothing to skip there.
  FetchTheKey();
  StandNearWendel(3.0f);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 5; }, 40));
  ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";

  // A video is ready now. The third series to its last line, and a second
  // past it: he is on his way to the cab.
  ads->SetRewardedVideoReady(true);
  StandNearWendel(2.5f);
  const auto& three = Block(wendel->_speechBlockThreeData);
  const std::string lastLine = "Wendel: " + three.Lines(frostrail::SpeechBlock::GameLanguage::ENGLISH).back();
  ASSERT_TRUE(RunUntil([&] { return Subtitle() == lastLine; }, 40));
  ASSERT_TRUE(RunUntil([&] { return wendel->boardingStarted(); }, 10));
  Run(1.0);
  ASSERT_EQ(gm->CurrentGameplayMilestone(), 5);
  ASSERT_TRUE(SkipShown()) << "the last subtitle and its skip stay while he boards";

  // The skip shows the video picture; it pauses the game and waits for the video.
  EXPECT_EQ(SkipImage()->sprite, gm->_skipBtnSpriteWhenAd);
  ASSERT_TRUE(ui->Press(scenes::names::kSkipButton));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0.0);
  EXPECT_TRUE(ads->rewardedVideoOnScreen());
  const double frozen = eng.time().time;
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_DOUBLE_EQ(eng.time().time, frozen) << "the game runs on under the video";
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 5);
  EXPECT_FALSE(ui->Press(scenes::names::kSkipButton)) << "one skip per speech";

  // Closed before its end: no reward, the pause ends, the skip still runs, and an interstitial follows.
  const int interstitials = ads->interstitialRequests();
  ads->OnRewardedVideoResult(false);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1);
  ads->OnRewardedVideoResult(true);  // a stray second answer changes nothing
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 6; }, 5));
  ASSERT_TRUE(RunUntil([&] { return wendel->isInsideTrain(); }, 20));
  Run(8.0);
  EXPECT_EQ(wendel->boardingJumps(), 1);
  EXPECT_EQ(boardedEvents, 1);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 6);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
}

}  // namespace
}  // namespace guideplay
