// Two pauses at once, as a player meets them: the settings and the rating
// pop-up in the main menu, opened in either order by their buttons; a skip
// paid with a video that the player closes by its X before the reward. The
// game stands still until the last pauser has let go, and runs then.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "game/services/config/EventsSystemManager.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "scenes/MenuScene.h"
#include "sdk/ads/LevelPlay.h"
#include "sdk/links/Links.h"
#include "tests/play/StoryWalk.h"
#include "tests/support/LoopbackHttps.h"

namespace {

using namespace engine;
using frostrail::testing::LoopbackHttps;
using frostrail::testing::LoopbackReply;

// The rating switched on by the document, every ad off.
constexpr const char* kDocument = R"({
  "socialMetaData": {"SocialPromotionIsON": false},
  "moreGamesPromMetaData": {"PromoteMoreGIsON": false},
  "internetMonitorMetaData": {"InternetMonitoringSystemIsON": false},
  "oneGamePromoMetaData": {"PromoOneGameIsON": false},
  "ratingManagerMetaData": {"RatingSystemIsON": true, "MinimumPlaytimeToRate": 240},
  "gleyCrossPromoMetaData": {"gleyCrossPromoIsON": false},
  "gleyAdsMetaData": {"AdsAreON": false},
  "appOpenAdsMetaData": {"ActivateAppOpenAds": false},
  "gameHasSpecialRemoteMetaData": false})";

class MenuPauses : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    auto& st = frostrail::ServicesSettings::Current();
    st = frostrail::ServicesSettings{};
    st.caFile = server.caFile().string();
    st.metaDataBaseUrl = {*frostrail::StringDecryptor::EncryptString(server.baseUrl())};
    server.SetRoute("/" + st.remoteFileName + *frostrail::StringDecryptor::DecryptString(st.metaDataNameSuffix),
                    LoopbackReply::Ok(kDocument));
    net::Network::Get()->SetReachabilityProvider([] { return net::NetworkReachability::ReachableViaLocalAreaNetwork; });
    sdk::links::LinkService::Get()->launcher = [](const std::string&) { return true; };
    scenes::RegisterMainMenuScene(eng.scenes());
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
    ui = &eng.GetOrAddSystem<UISystem>();
  }
  void TearDown() override { frostrail::ServicesSettings::Current() = frostrail::ServicesSettings{}; }

  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      eng.RunFrames(1, 1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
    return done();
  }
  bool Usable(const char* name) {
    UIButton* b = ui->FindButton(name);
    return b && ui->IsShown(b->gameObject()) && b->IsInteractable();
  }
  bool GameRuns() {
    const double before = Time::time();
    eng.RunFrames(3, 1.0 / 30.0);
    return Time::time() > before;
  }

  LoopbackHttps server;
  testsupport::TestEngine eng;
  UISystem* ui = nullptr;
};

TEST_F(MenuPauses, TheSettingsAndTheRatingPopUpEachHoldTheMenuUntilBothAreClosed) {
  ASSERT_TRUE(RunUntil([] { return frostrail::EventsSystemManager::instance->metaDataGrabbed(); }, 10));
  ASSERT_TRUE(RunUntil([&] { return Usable("CloseLanguageButton") && Usable("RateUsBtn"); }, 20));
  ASSERT_TRUE(ui->Press("CloseLanguageButton"));
  struct Case {
    const char* name;
    const char* opensFirst;
    const char* opensSecond;
    const char* closesFirst;
    const char* closesLast;
  };
  const Case cases[] = {
      {"the rating over the settings", "SettingsButton", "RateUsBtn", "NotNowBtn", "CloseSettingsButton"},
      {"the settings over the rating", "RateUsBtn", "SettingsButton", "CloseSettingsButton", "NotNowBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ui->Press(c.opensFirst));
    ASSERT_TRUE(ui->Press(c.opensSecond));
    eng.RunFrames(1);
    ASSERT_TRUE(ui->IsTextShown("Enjoying Frostrail? Rate the ride!"));
    ASSERT_TRUE(ui->IsTextShown("SETTINGS"));
    EXPECT_FALSE(GameRuns());
    // Whichever closes first, the other one still holds.
    ASSERT_TRUE(ui->Press(c.closesFirst));
    EXPECT_FALSE(GameRuns()) << "the menu ran behind the other pop-up";
    ASSERT_TRUE(ui->Press(c.closesLast));
    EXPECT_TRUE(GameRuns());
    EXPECT_EQ(Time::timeScale(), 1);
  }
}

// The skip's own pause outlasts the video over it: from the press, through
// the test ad, and after its close until the answer (the reward never comes:
// a second of grace, then "not rewarded").
class SkipUnderAnAd : public storywalk::StoryWalk {};

TEST_F(SkipUnderAnAd, TheSkipHoldsTheGameFromItsPressUntilTheVideosAnswerEvenWithTheAdClosed) {
  HeardBefore({frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
               frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_THREE});
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  NoAdFills();
  auto& sdk = *sdk::ads::LevelPlay::Get();
  sdk.script.rewardedFill = true;
  sdk.script.reward = sdk::ads::LevelPlayScript::Reward::Never;
  sdk.script.adSeconds = 2;
  ASSERT_TRUE(walker.Until([&] { return SkipShown() && Ads()->IsRewardedVideoAdReady(); }, 5));
  ASSERT_TRUE(walker.Tap(scenes::names::kSkipButton));
  ASSERT_TRUE(sdk.adOnScreen());
  const double frozen = Time::time();
  // The player closes the ad by its button once it shows, after 2 s.
  ASSERT_TRUE(walker.Until([&] { return !sdk.adOnScreen(); }, 3));
  EXPECT_GE(walker.adsClosed(), 1) << "closed by its button";
  EXPECT_TRUE(Time::PauseHeld("skip"));
  for (int i = 0; i < 15; ++i) walker.Frame();  // half the grace
  EXPECT_DOUBLE_EQ(Time::time(), frozen) << "the game ran before the video answered";
  EXPECT_EQ(Milestone(), 1);
  ASSERT_TRUE(walker.Until([] { return !Time::paused(); }, 2));
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 2)) << "the skip ran";
  EXPECT_GT(Time::time(), frozen);
}

}  // namespace
