// Two pauses at once, in the services alone (each shown as its own piece
// would show it: the monitor by a switched-on document and a lost network,
// the app-open ad by the window's return): the game runs again only when
// both are gone, whichever came first or went first.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "sdk/ads/MobileAds.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::AdbomAdsManager;
using sdk::ads::MobileAds;
using services_test::World;
using services_test::WorldOptions;

namespace {

// App-open ads switched on by an earlier document, no configuration server.
WorldOptions AdsSaved() {
  WorldOptions o;
  o.server = false;
  o.prefs = [](engine::PreferenceStore& p) { p.SetInt(AdbomAdsManager::kEnabledPrefKey, 1); };
  return o;
}

void ShowAppOpenAd(World& w) {
  w.eng.SetApplicationFocus(false);
  w.Run(40);
  w.eng.SetApplicationFocus(true);
  w.eng.RunFrames(2);
}

constexpr const char* kPopUpText =
    "Internet required\n\nFrostrail needs a network connection to go on. The game resumes when the network returns.";

bool GameRuns(World& w) {
  const double before = engine::Time::time();
  w.eng.RunFrames(2);
  return engine::Time::time() > before;
}

}  // namespace

TEST(PausePairs, AnAppOpenAdAndTheInternetPopUpHoldTheGameUntilBothAreGone) {
  for (bool adFirst : {false, true}) {
    SCOPED_TRACE(adFirst ? "the monitor over the ad" : "the ad over the monitor");
    World w(AdsSaved());
    auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
    w.eng.RunFrames(3);
    ASSERT_TRUE(w.appOpen->IsAdbomAppOpenAdAvailable());
    w.monitor->AfterMetadataGrabbing(true, 0);
    auto loseNetwork = [&] {
      w.SetOnline(false);
      ASSERT_TRUE(w.RunUntil([&] { return !w.monitor->popUpIsHidden(); }, 11));
    };
    if (adFirst) {
      ShowAppOpenAd(w);
      ASSERT_TRUE(MobileAds::Get()->adOnScreen());
      loseNetwork();
    } else {
      loseNetwork();
      ShowAppOpenAd(w);
      ASSERT_TRUE(MobileAds::Get()->adOnScreen());
    }
    EXPECT_FALSE(GameRuns(w));
    EXPECT_TRUE(ui.IsTextShown(kPopUpText));
    // The first to go leaves the other holding the game.
    if (adFirst) {
      ASSERT_TRUE(ui.Press("AppOpenTestAdContinue"));
      EXPECT_FALSE(GameRuns(w)) << "the game ran behind the internet pop-up";
      w.SetOnline(true);
      ASSERT_TRUE(w.RunUntil([&] { return w.monitor->popUpIsHidden(); }, 1));
    } else {
      w.SetOnline(true);
      ASSERT_TRUE(w.RunUntil([&] { return w.monitor->popUpIsHidden(); }, 1));
      EXPECT_FALSE(GameRuns(w)) << "the game ran behind the ad";
      ASSERT_TRUE(ui.Press("AppOpenTestAdContinue"));
    }
    EXPECT_TRUE(GameRuns(w)) << "nothing shows, yet the game stands still";
    EXPECT_EQ(engine::Time::timeScale(), 1);
  }
}

// A document that comes while the pop-up shows restarts the monitor; the
// pop-up still goes when the network is back, or at once when the document
// switches the monitor off.
TEST(PausePairs, ADocumentAppliedUnderTheInternetPopUpNeverLeavesItStuck) {
  struct Case {
    const char* name;
    bool monitoringOn;
    bool online;
  };
  for (const Case& c : {Case{"on, the network back", true, true}, Case{"off, still offline", false, false},
                        Case{"off, the network back", false, true}}) {
    SCOPED_TRACE(c.name);
    World w(services_test::NoServer());
    w.eng.RunFrames(1);
    w.SetOnline(false);
    w.monitor->AfterMetadataGrabbing(true, 0);
    ASSERT_TRUE(w.RunUntil([&] { return !w.monitor->popUpIsHidden(); }, 1));
    w.SetOnline(c.online);
    w.monitor->AfterMetadataGrabbing(c.monitoringOn, 0);
    EXPECT_TRUE(w.RunUntil([&] { return w.monitor->popUpIsHidden(); }, 1));
    EXPECT_TRUE(GameRuns(w));
    EXPECT_FALSE(w.eng.GetOrAddSystem<engine::UISystem>().IsTextShown(kPopUpText));
  }
}
