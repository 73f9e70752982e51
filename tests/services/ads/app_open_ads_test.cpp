/*
 * Plays launches of the app-open ad service against a scripted ad SDK and checks which SDK calls
 * went out, what was stored in preferences and whether an ad is on screen. With keys saved by an
 * earlier launch the SDK is started from the first frame; without them it waits for the document's
 * result. That result is passed straight to the service, so no download takes part. The SDK
 * answers some frames later, so a few frames have to run between a call and the check of its
 * effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "sdk/ads/MobileAds.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::AdbomAdsManager;
using sdk::ads::MobileAds;
using sdk::ads::ScreenOrientation;
using services_test::World;
using services_test::WorldOptions;

namespace {

// Options for a launch that finds keys from an earlier one. Switched off means the enabled key is
// absent, not stored as 0. The lambda copies both arguments because it runs after this function
// has returned.
WorldOptions Saved(bool enabled, int orientation) {
  WorldOptions o;
  o.server = false;
  o.prefs = [=](engine::PreferenceStore& p) {
    if (enabled) p.SetInt(AdbomAdsManager::kEnabledPrefKey, 1);
    p.SetInt(AdbomAdsManager::kOrientationPrefKey, orientation);
  };
  return o;
}

WorldOptions NoKeys() {
  WorldOptions o;
  o.server = false;
  return o;
}

// The window away for `seconds` of real time, then back.
void AwayFor(World& w, double seconds) {
  w.eng.SetApplicationFocus(false);
  w.Run(seconds);
  w.eng.SetApplicationFocus(true);
  w.eng.RunFrames(2);
}

}  // namespace

TEST(AppOpenAds, WithoutSavedKeysTheSdkWaitsForTheDocumentOrItsFailure) {
  {
    World w(NoKeys());
    w.Run(5);
    EXPECT_EQ(MobileAds::Get()->CountCalls("Initialize"), 0);
    w.appOpen->AfterMetadataGrabbing(true, 0, false, "");
    w.eng.RunFrames(3);
    EXPECT_TRUE(w.appOpen->sdkInitialized());
    EXPECT_TRUE(engine::Prefs::HasKey(AdbomAdsManager::kEnabledPrefKey));
    EXPECT_TRUE(w.appOpen->IsAdbomAppOpenAdAvailable());
  }
  {
    // The download failed for good: the built-in unit in the screen's orientation, whatever was switched.
    World w(NoKeys());
    w.eng.RunFrames(1);
    w.appOpen->OnMetaDataGrabFail();
    w.eng.RunFrames(3);
    EXPECT_EQ(MobileAds::Get()->CountCalls("Initialize"), 1);
    EXPECT_EQ(MobileAds::Get()->CountCalls("LoadAppOpenAd(Landscape)"), 1);
    EXPECT_TRUE(w.appOpen->IsAdbomAppOpenAdAvailable());
  }
}

TEST(AppOpenAds, TheDocumentsOrientationPicksPortraitOrTheScreens) {
  struct Case {
    int orientation;
    ScreenOrientation expected;
    const char* load;
  };
  // 0 follows the screen, which is landscape here, while 1 and 2 both give portrait. The number is
  // stored as it came, so 2 stays 2.
  for (const Case& c : {Case{0, ScreenOrientation::LandscapeLeft, "LoadAppOpenAd(Landscape)"},
                        Case{1, ScreenOrientation::Portrait, "LoadAppOpenAd(Portrait)"},
                        Case{2, ScreenOrientation::Portrait, "LoadAppOpenAd(Portrait)"}}) {
    World w(NoKeys());
    w.eng.RunFrames(1);
    w.appOpen->AfterMetadataGrabbing(true, c.orientation, false, "");
    w.eng.RunFrames(3);
    EXPECT_EQ(w.appOpen->gameOrientation(), c.expected) << c.orientation;
    EXPECT_EQ(MobileAds::Get()->CountCalls(c.load), 1) << c.orientation;
    EXPECT_EQ(engine::Prefs::GetInt(AdbomAdsManager::kOrientationPrefKey), c.orientation);
  }
  // The saved orientation applies from the first frame of the next launch.
  World w(Saved(true, 2));
  w.eng.RunFrames(3);
  EXPECT_EQ(MobileAds::Get()->CountCalls("LoadAppOpenAd(Portrait)"), 1);
}

TEST(AppOpenAds, ReturningToTheWindowShowsALoadedAdOnlyAfterLongEnoughAndBeforeItExpires) {
  struct Case {
    const char* name;
    double away;
    double bootHoursLater;
    bool loadFails;
    bool shown;
  };
  // A loaded ad lives for 4 h, or 14400 s: 3.99 h makes it 14364 s old and it is still shown, 4.01
  // h makes it 14436 s old and it is not.
  for (const Case& c : {Case{"back after 10 s", 10, 0, false, false}, Case{"back after 60 s", 60, 0, false, true},
                        Case{"just under 4 h old", 60, 3.99, false, true}, Case{"expired", 60, 4.01, false, false},
                        Case{"no ad", 60, 0, true, false}}) {
    SCOPED_TRACE(c.name);
    World w(Saved(true, 0));
    double boot = 1000;
    auto* sdk = MobileAds::Get();
    // The ad's age is taken from this clock, which moves only when the test adds to it; the 60 s
    // away do not count towards the age.
    sdk->bootClock = [&] { return boot; };
    sdk->script.loadFails = c.loadFails;
    w.eng.RunFrames(3);
    // The name without an orientation counts loads in either one.
    EXPECT_EQ(sdk->CountCalls("LoadAppOpenAd"), 1);
    boot += c.bootHoursLater * 3600;
    AwayFor(w, c.away);
    EXPECT_EQ(sdk->adOnScreen(), c.shown);
    if (!c.shown) continue;
    auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
    EXPECT_TRUE(ui.IsTextShown("Test Ad: app open"));
    // The game stands still while the ad is up, and runs again once it is closed.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(ui.Press("AppOpenTestAdContinue"));
    w.eng.RunFrames(3);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Closing loads the next ad.
    EXPECT_EQ(sdk->CountCalls("LoadAppOpenAd"), 2);
    EXPECT_TRUE(w.appOpen->IsAdbomAppOpenAdAvailable());
  }
}

TEST(AppOpenAds, ADocumentSwitchingThemOffWinsOverAPendingStart) {
  World w(Saved(true, 0));
  // The first frame asks the SDK to start; its answer comes a frame later.
  w.eng.RunFrames(1);
  ASSERT_TRUE(w.appOpen->sdkInitStarted());
  w.appOpen->AfterMetadataGrabbing(false, 0, false, "");
  // Enough frames for the SDK's answer to arrive; it must neither complete the start nor load an
  // ad.
  w.eng.RunFrames(5);
  EXPECT_FALSE(w.appOpen->sdkInitialized());
  EXPECT_EQ(MobileAds::Get()->CountCalls("LoadAppOpenAd"), 0);
  // The key goes too, so the next launch does not start the SDK by itself.
  EXPECT_FALSE(engine::Prefs::HasKey(AdbomAdsManager::kEnabledPrefKey));
  AwayFor(w, 60);
  EXPECT_FALSE(MobileAds::Get()->adOnScreen());
}

TEST(AppOpenAds, AFailedLoadIsNotRetriedAndABadRemoteUnitLoadsNothing) {
  {
    World w(Saved(true, 0));
    MobileAds::Get()->script.loadFails = true;
    w.Run(30);
    EXPECT_EQ(MobileAds::Get()->CountCalls("LoadAppOpenAd"), 1);
    EXPECT_FALSE(w.appOpen->IsAdbomAppOpenAdAvailable());
  }
  {
    // A remote id that deciphers to nothing usable: logged, no load.
    World w(NoKeys());
    w.eng.RunFrames(1);
    // This one deciphers properly, so it is the 65-character result that is refused and not the
    // enciphered text.
    const std::string tooLong = *frostrail::StringDecryptor::EncryptString(std::string(65, 'a'));
    for (const std::string& id : {std::string("not enciphered"), tooLong}) {
      w.appOpen->AfterMetadataGrabbing(true, 0, true, id);
      w.eng.RunFrames(3);
      // Asked for outright as well, so the zero below does not merely mean that nobody tried.
      w.appOpen->LoadAppOpenAd();
    }
    EXPECT_EQ(MobileAds::Get()->CountCalls("LoadAppOpenAd"), 0);
  }
  EXPECT_EQ(AdbomAdsManager::DecipherAdUnitId(*frostrail::StringDecryptor::EncryptString("ca-app-pub-3940256099942544/9257395921")),
            "ca-app-pub-3940256099942544/9257395921");
  // A line break inside the deciphered id gets it refused, and no value comes back.
  EXPECT_FALSE(AdbomAdsManager::DecipherAdUnitId(*frostrail::StringDecryptor::EncryptString("bad\nid")));
}
