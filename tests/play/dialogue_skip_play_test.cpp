// A new game after a full one: every series of Wendel's was heard, so each
// offers the skip. With no video ready the skip shows its free picture and
// skips at once, followed by one interstitial. Late in the third series,
// after the last line, a skip paid with a video that the player closes
// unrewarded pauses the game until the video answers, then boards Wendel
// once and moves the story on once.
#include "engine/core/Time.h"
#include "engine/ui/UIImage.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

using frostrail::FirstStoryNPCController;

class DialogueSkipPlay : public StoryWalk {
 protected:
  void HeardEverythingBefore() {
    HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
                 FirstStoryNPCController::PREF_SEEN_SPEECH_THREE});
  }
  engine::UIImage* SkipImage() const { return gm()->_skipCutsceneImg.get(); }
};

TEST_F(DialogueSkipPlay, HeardSpeechesSkipAtOnceOrAfterAVideoThatEndsThePauseEitherWay) {
  HeardEverythingBefore();
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  NoAdFills();
  auto* ads = Ads();

  // The first series: the skip is there on its first line, with the free picture.
  ASSERT_TRUE(walker.Until([&] { return !Subtitle().empty(); }, 2));
  EXPECT_TRUE(SkipShown());
  ASSERT_NE(SkipImage(), nullptr);
  EXPECT_EQ(SkipImage()->sprite, gm()->_skipBtnSpriteWhenNoAds);
  ASSERT_TRUE(walker.Tap(scenes::names::kSkipButton));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
  EXPECT_EQ(ads->interstitialRequests(), 1);
  EXPECT_EQ(ads->rewardedRequests(), 0);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_FALSE(SkipShown());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 2));
  EXPECT_FALSE(wendel->speechRunning());

  // The second series, skipped with Enter.
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30));
  WalkUpToWendel();
  SkipWithTheKey();
  EXPECT_EQ(ads->interstitialRequests(), 2);
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 3; }, 2));
  EXPECT_TRUE(wendel->_houseKeyObj->activeSelf());

  // The key quest and the door are no speeches: nothing to skip there.
  FetchTheKey();
  WalkUpToWendel();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 5; }, 40));
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";

  // A video is ready now. The third series to its last line, and a second
  // past it: he is on his way to the cab.
  ads->SetRewardedVideoReady(true);
  WalkToWendelByTheTrain();
  const auto& three = Block(wendel->_speechBlockThreeData);
  const std::string lastLine = "Wendel: " + three.Lines(frostrail::SpeechBlock::GameLanguage::ENGLISH).back();
  ASSERT_TRUE(walker.Until([&] { return Subtitle() == lastLine; }, 40));
  ASSERT_TRUE(walker.Until([&] { return wendel->boardingStarted(); }, 10));
  walker.Wait(1.0);
  ASSERT_EQ(Milestone(), 5);
  ASSERT_TRUE(SkipShown()) << "the last subtitle and its skip stay while he boards";

  // The skip shows the video picture; it pauses the game and waits for the video.
  EXPECT_EQ(SkipImage()->sprite, gm()->_skipBtnSpriteWhenAd);
  ASSERT_TRUE(Ui().Press(scenes::names::kSkipButton));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0.0);
  EXPECT_TRUE(ads->rewardedVideoOnScreen());
  const double frozen = Time::time();
  for (int i = 0; i < 30; ++i) walker.Frame();
  EXPECT_DOUBLE_EQ(Time::time(), frozen) << "the game runs on under the video";
  EXPECT_EQ(Milestone(), 5);
  EXPECT_FALSE(Ui().Press(scenes::names::kSkipButton)) << "one skip per speech";

  // Closed before its end: no reward, the pause ends, the skip still runs, and an interstitial follows.
  const int interstitials = ads->interstitialRequests();
  ads->OnRewardedVideoResult(false);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1);
  ads->OnRewardedVideoResult(true);  // a stray second answer changes nothing
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1);
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 6; }, 5));
  ASSERT_TRUE(walker.Until([&] { return wendel->isInsideTrain(); }, 20));
  walker.Wait(8.0);
  EXPECT_EQ(wendel->boardingJumps(), 1);
  EXPECT_EQ(Raised(4), 1);
  EXPECT_EQ(Milestone(), 6);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
}

}  // namespace
}  // namespace storywalk
