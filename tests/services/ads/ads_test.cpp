/*
 * Checks the advertising services against a scripted SDK: when ads may show, that each caller gets
 * its answer, how saved state and the downloaded document switch ads on or off, and how failed
 * loads are retried. A test creates a World, sets the SDK's script before the step that reads it,
 * feeds metadata to the state manager, and then makes requests through the ads manager. Results
 * are read from the SDK's list of calls, the managers' state and a Request that counts its
 * callbacks. Time passes solely by running frames, so waits of many minutes finish quickly.
 */
#include <gtest/gtest.h>

#include "engine/ui/UISystem.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::LevelPlayStateManager;
using services_test::World;
using services_test::WorldOptions;
using Reward = sdk::ads::LevelPlayScript::Reward;

namespace {

// The document turns the ads on; the SDK's start and first loads complete on later frames.
void StartAds(World& w, float coolDown = 30, bool banner = false) {
  // The first argument turns ads on, the fourth is the banner and the fifth the cool-down in
  // seconds. The last two choose a remote app key; false with an empty text keeps the built-in
  // one.
  w.adsState->AfterMetadataGrabbing(true, true, true, banner, coolDown, false, "");
  w.eng.RunFrames(3);
}

// Real time passes, game time too unless the time scale is 0 or an ad is up.
void Wait(World& w, double seconds) { w.eng.RunSeconds(seconds, 0.05); }

// Counts answers instead of noting that one came, so a callback that runs twice is caught as well
// as one that never runs. Both callbacks point back at this object, which therefore has to outlive
// the request. They share one counter, and done() leaves lastResult alone.
struct Request {
  int answers = 0;
  bool lastResult = false;
  std::function<void()> done() {
    return [this] { ++answers; };
  }
  std::function<void(bool)> result() {
    return [this](bool r) {
      ++answers;
      lastResult = r;
    };
  }
};

}  // namespace

TEST(InterstitialAds, TheCoolDownRunsOnRealTimeFromLaunchAndAfterEachAd) {
  struct Case {
    const char* name;
    double waitBefore;  // real seconds after the start
    bool paused;        // time scale 0 while waiting
    bool fill;
    bool shown;
  };
  // StartAds uses a cool-down of 30 s, so 10 s is too early and 31 s is just past it. The paused
  // row shows that the wait is not measured in game time, which stands still at scale 0.
  const Case cases[] = {
      {"too soon after launch", 10, false, true, false},
      {"past the cool-down", 31, false, true, true},
      {"past it while the game is paused", 31, true, true, true},
      {"past it with nothing ready", 31, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // Set before StartAds, because the first load happens during the start and already needs to
    // know whether it will be filled.
    w.sdk->script.interstitialFill = c.fill;
    StartAds(w);
    ASSERT_TRUE(w.ads->AreAdsInitialized());
    if (c.paused) engine::Time::SetTimeScale(0);
    Wait(w, c.waitBefore);
    // The scale belongs to the engine's clock, not to this World, and the check further down that
    // game time moves again after the ad needs it back at 1.
    engine::Time::SetTimeScale(1);
    // Taken right before the request because failed loads retry during the wait, at roughly 2, 6,
    // 14 and 30 s. What matters is that the request itself adds exactly one more.
    const int loadsBefore = w.sdk->CountCalls("LoadInterstitial");
    Request r;
    w.ads->ShowInterstitialsAds(r.done());
    EXPECT_EQ(w.sdk->adOnScreen(), c.shown);
    // Without an ad the caller's action runs at once, so the game is not left waiting. With an ad
    // it is held back until the ad closes.
    EXPECT_EQ(r.answers, c.shown ? 0 : 1);
    EXPECT_EQ(w.eng.suspended(), c.shown);
    if (!c.fill) {
      EXPECT_EQ(w.sdk->CountCalls("LoadInterstitial"), loadsBefore + 1);
    }
    if (c.shown) {
      // Under the ad the game stands still; its close button comes after the countdown.
      const double gameTime = engine::Time::time();
      auto* ui = w.eng.GetSystem<engine::UISystem>();
      ASSERT_NE(ui, nullptr);
      EXPECT_FALSE(ui->Press("TestAdCloseBtn"));
      Wait(w, 6);
      EXPECT_EQ(engine::Time::time(), gameTime);
      EXPECT_EQ(r.answers, 0);
      EXPECT_TRUE(ui->Press("TestAdCloseBtn"));
      // The close is reported and the engine resumes over the next frames, not inside Press.
      w.eng.RunFrames(2);
      EXPECT_EQ(r.answers, 1);
      EXPECT_FALSE(w.eng.suspended());
      EXPECT_GT(engine::Time::time(), gameTime);
      // 10 s after it the cool-down still holds: at once, nothing shown.
      Wait(w, 10);
      Request again;
      w.ads->ShowInterstitialsAds(again.done());
      EXPECT_EQ(again.answers, 1);
      EXPECT_FALSE(w.sdk->adOnScreen());
    }
  }
}

TEST(InterstitialAds, ShowFailuresAndNoCallbackStillComplete) {
  World w;
  w.sdk->script.interstitialShowFails = true;
  // A cool-down of 0 takes the waiting time out of the way, so the request reaches the SDK and
  // meets its show failure.
  StartAds(w, 0);
  Wait(w, 1);
  // The SDK says ready but cannot show: the action runs on its failure notice.
  Request r;
  w.ads->ShowInterstitialsAds(r.done());
  w.eng.RunFrames(2);
  EXPECT_EQ(r.answers, 1);
  w.ads->ShowInterstitialsAds(nullptr);  // no action to run: fine
  // These frames let the failure notice arrive for the request without an action, the point at
  // which a null function would be called.
  w.eng.RunFrames(2);
}

TEST(RewardedAds, EveryRequestGetsExactlyOneResult) {
  struct Case {
    const char* name;
    bool started;
    bool fill;
    bool showFails;
    Reward reward;
    bool expected;
  };
  // The two rows that expect true differ in whether the reward comes before or after the close.
  // The manager therefore cannot answer false at the moment of closing; it has to wait a little
  // for a late reward.
  const Case cases[] = {
      {"ads not started", false, true, false, Reward::BeforeClose, false},
      {"no video", true, false, false, Reward::BeforeClose, false},
      {"reward then close", true, true, false, Reward::BeforeClose, true},
      {"close then reward", true, true, false, Reward::AfterClose, true},
      {"closed without reward", true, true, false, Reward::Never, false},
      {"show failed", true, true, true, Reward::BeforeClose, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.sdk->script.rewardedFill = c.fill;
    w.sdk->script.rewardedShowFails = c.showFails;
    w.sdk->script.reward = c.reward;
    if (c.started) StartAds(w);
    Request r;
    w.ads->ShowRewardedVideoForAReward(r.result());
    // Rows in which no video goes up skip this block and must still get their single answer,
    // false.
    if (w.sdk->adOnScreen()) {
      // A second request while the video is up: false at once; the first still gets its own.
      Request second;
      w.ads->ShowRewardedVideoForAReward(second.result());
      EXPECT_EQ(second.answers, 1);
      EXPECT_FALSE(second.lastResult);
      Wait(w, 6);
      w.sdk->CloseAd();
    }
    Wait(w, 3);  // past the second of grace after a close
    EXPECT_EQ(r.answers, 1);
    EXPECT_EQ(r.lastResult, c.expected);
    // At least two: the load made at the start, and another by the end of the wait. The count is
    // not exact because back-off retries can add to it.
    if (!c.fill) {
      EXPECT_GE(w.sdk->CountCalls("LoadRewardedVideo"), 2);
    }
  }
}

TEST(AdsState, TheDocumentTurningAdsOffStopsThemOnlyWhereASavedStateStartedThem) {
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "with CHECKIN_DONE" : "without CHECKIN_DONE");
    WorldOptions o;
    // With the key saved, ads start from preferences before any document arrives. The cool-down of
    // 0 and the banner are saved as text and differ from the values the document brings later.
    o.prefs = [saved](engine::PreferenceStore& p) {
      if (saved) {
        p.SetInt("CHECKIN_DONE", 1);
        p.SetString("CoolingDowno", "0");
        p.SetString("LastSvdBnneroStatus", "True");
      }
    };
    World w(o);
    Wait(w, 5.5);  // the first frame's delayed start, from the saved state
    EXPECT_EQ(w.ads->AreAdsInitialized(), saved);
    EXPECT_EQ(w.ads->BannerState(), saved);
    EXPECT_EQ(w.sdk->bannerShown(), saved);
    w.adsState->AfterMetadataGrabbing(false, true, true, false, 45, false, "");
    // The stop is delayed: 9 s after the document the ads still run, and by 10.5 s they are off.
    Wait(w, 9);
    EXPECT_EQ(w.ads->AreAdsInitialized(), saved);
    Wait(w, 1.5);
    EXPECT_FALSE(w.ads->AreAdsInitialized());
    // The saved state is removed along with the ads, so it cannot start them again at the next
    // launch.
    EXPECT_FALSE(w.eng.prefs().HasKey("CHECKIN_DONE"));
    EXPECT_FALSE(w.sdk->bannerShown());
    EXPECT_EQ(w.sdk->CountCalls("Init"), saved ? 1 : 0);
    // The document's 45 s replaces the saved 0 where a saved state started the ads. Otherwise the
    // document's value is not taken and the default of 90 stays.
    EXPECT_EQ(w.ads->InterstitialsCooldown(), saved ? 45 : 90);
    Request r;
    w.ads->ShowInterstitialsAds(r.done());
    w.ads->ShowRewardedVideoForAReward(r.result());
    // No frame runs after the two requests, so both answers must come inside the calls themselves,
    // even with ads off.
    EXPECT_EQ(r.answers, 2);
    EXPECT_FALSE(w.sdk->adOnScreen());
  }
}

TEST(AdsState, ASdkStartThatCompletesAfterAdsWentOffLeavesThemOff) {
  WorldOptions o;
  o.prefs = [](engine::PreferenceStore& p) { p.SetInt("CHECKIN_DONE", 1); };
  World w(o);
  // No frame has run yet, so the delayed start about 5 s in still picks up this value.
  w.sdk->script.initSeconds = 8;  // a slow start
  w.adsState->AfterMetadataGrabbing(false, true, true, false, 30, false, "");
  Wait(w, 5.5);
  EXPECT_EQ(w.sdk->CountCalls("Init"), 1);
  Wait(w, 10);  // ads go off at 10 s, the start completes at 13.5 s
  EXPECT_TRUE(w.sdk->initialized());
  EXPECT_TRUE(w.adsState->adsDisabled());
  // The SDK reports itself started while the manager does not: the late completion has to check
  // whether ads were turned off in the meantime, and must not begin loading either.
  EXPECT_FALSE(w.ads->AreAdsInitialized());
  EXPECT_EQ(w.sdk->CountCalls("LoadInterstitial"), 0);
}

TEST(AdsState, SavedValuesAreReadSafely) {
  struct Case {
    std::string banner;
    std::string coolDown;
    bool bannerOn;
    float coolDownSeconds;
  };
  // The banner text counts as on when it spells true in any of these letter cases; yes and 1 do
  // not. A cool-down that is no number, is negative or is too large for a double, as 1e400 is,
  // falls back to 90, while 0 is a valid value and is kept.
  const Case cases[] = {
      {"true", "12.5", true, 12.5f}, {"True", "30", true, 30}, {"TRUE", "0", true, 0},
      {"yes", "abc", false, 90},    {"1", "-4", false, 90},   {"false", "1e400", false, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banner + " / " + c.coolDown);
    WorldOptions o;
    o.prefs = [&c](engine::PreferenceStore& p) {
      p.SetInt("CHECKIN_DONE", 1);
      p.SetString("LastSvdBnneroStatus", c.banner);
      p.SetString("CoolingDowno", c.coolDown);
    };
    World w(o);
    // The failure path applies the saved values during the call, so the checks below need no
    // frames and no delayed start.
    w.adsState->OnMetaDataGrabFail();
    EXPECT_EQ(w.ads->BannerState(), c.bannerOn);
    EXPECT_EQ(w.ads->InterstitialsCooldown(), c.coolDownSeconds);
  }
}

TEST(AdsSdk, TheStartSetsThePrivacyPairsInOrderAndUsesTheRightAppKey) {
  {
    World w;
    StartAds(w);
    // Compared as a whole list, so an additional, absent or reordered pair fails the test.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AdColony_COPPA", "false"}, {"AdColony_APP_Child_Directed", "false"}, {"AdMob_TFCD", "false"},
        {"AdMob_TFUA", "false"}, {"UnityAds_coppa", "false"}, {"Vungle_coppa", "false"},
        {"AppLovin_AgeRestrictedUser", "false"}, {"Meta_Mixed_Audience", "false"}, {"Facebook_IS_CacheFlag", "ALL"},
        {"Chartboost_Coppa", "false"}, {"InMobi_AgeRestricted", "false"}, {"Pangle_COPPA", "0"},
        {"Mintegral_COPPA", "false"}};
    EXPECT_EQ(w.sdk->metaData(), expected);
    // The inner braces are one empty list: the options were set exactly once, with nothing in
    // them.
    EXPECT_EQ(w.sdk->dataProcessingOptions(), std::vector<std::vector<std::string>>{{}});
    EXPECT_EQ(w.sdk->CountCalls("ShouldTrackNetworkState(true)"), 1);
    EXPECT_EQ(w.sdk->appKey(), "frostraildesk01");
    // Started once per run.
    w.ads->InitUnityLevelPlayAds();
    w.adsState->OnMetaDataGrabFail();
    EXPECT_EQ(w.sdk->CountCalls("Init"), 1);
  }
  // One run at a time: the services are single instances.
  World remote;
  // With the sixth argument true the key from the document replaces the built-in one, and the
  // banner argument leads to a single load at the top of the screen.
  remote.adsState->AfterMetadataGrabbing(true, true, true, true, 30, true, "remote-plain-key");
  remote.eng.RunFrames(3);
  EXPECT_EQ(remote.sdk->appKey(), "remote-plain-key");
  EXPECT_EQ(remote.sdk->CountCalls("LoadBanner(top)"), 1);
  EXPECT_TRUE(remote.sdk->bannerShown());
  remote.ads->HideBanners();
  EXPECT_FALSE(remote.sdk->bannerShown());
}

TEST(AdsSdk, FailedLoadsBackOffOnGameTimeAndNeverAtTimeScaleZero) {
  World w;
  w.sdk->script.interstitialFill = false;
  StartAds(w);
  auto loads = [&] { return w.sdk->CountCalls("LoadInterstitial"); };
  EXPECT_EQ(loads(), 1);
  // Retries after 2, 4, 8, 16, 32, 64 and 128 s, then every 128 s.
  const double gaps[] = {2, 4, 8, 16, 32, 64, 128, 128, 128};
  for (double g : gaps) {
    // For a gap of 8 s the count must be unchanged after 7.5 s of waiting and exactly one higher
    // after 8.1 s, so a retry that comes early, late or twice fails.
    const int before = loads();
    Wait(w, g - 0.5);
    EXPECT_EQ(loads(), before) << g;
    Wait(w, 0.6);
    EXPECT_EQ(loads(), before + 1) << g;
  }
  // The 600 s that follow would hold four retries at 128 s each if the back-off ran on real time;
  // at scale 0 there must be none.
  engine::Time::SetTimeScale(0);
  const int paused = loads();
  Wait(w, 600);
  EXPECT_EQ(loads(), paused);
  engine::Time::SetTimeScale(1);
}
