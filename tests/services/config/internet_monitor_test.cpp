/*
 * Drives the internet monitor through simulated play and checks when its pop-up appears, holds the
 * game and goes away. A test may seed saved preferences, then builds a World without a server and
 * runs one frame so that a saved state is taken up. After that it hands the monitor a document or
 * a failed download and changes the network's reachability. The saved count of showings links the
 * tests, since it divides the minimum playtime that must pass before the pop-up can show.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "sdk/analytics/Analytics.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::ServersSynchronizationManager;
using services_test::NoServer;
using services_test::World;
using services_test::WorldOptions;

namespace {

int MonitorEvents(const char* value) {
  int n = 0;
  for (const auto& e : sdk::analytics::AnalyticsService::Get()->eventNames())
    n += e == std::string("ByteBrew.CustomEvent:Internet_Monitor=") + value;
  return n;
}

}  // namespace

// Each way the monitor learns its minimum, with 0 to 4 earlier showings.
TEST(InternetMonitor, TheShownCountDividesTheMinimumOfEveryPath) {
  // The paths differ in the base they give: a document or a saved state brings its own 300, a
  // failed download gives 150, and being offline gives the saved value if there is one, else 70.
  enum class Path { Document, SavedState, DownloadFailed, OfflineSaved, OfflineNothingSaved };
  struct Case {
    Path path;
    float base;
  };
  const Case paths[] = {{Path::Document, 300}, {Path::SavedState, 300}, {Path::DownloadFailed, 150},
                        {Path::OfflineSaved, 300}, {Path::OfflineNothingSaved, 70}};
  // Indexed by the count of earlier showings: one more than the count, held at 4. A base of 300
  // becomes 300, 150, 100, 75 and 75; a base of 70 ends at 17.5.
  const float divisors[] = {1, 2, 3, 4, 4};
  for (const Case& c : paths) {
    for (int count = 0; count <= 4; ++count) {
      SCOPED_TRACE("path " + std::to_string(static_cast<int>(c.path)) + ", shown " + std::to_string(count));
      WorldOptions o = NoServer();
      o.prefs = [&](engine::PreferenceStore& p) {
        // With a count of 0 the key stays absent, as on a first start, so a missing key must read
        // as no showings.
        if (count > 0) p.SetInt(ServersSynchronizationManager::kShownCountKey, count);
        if (c.path == Path::SavedState || c.path == Path::OfflineSaved) {
          p.SetInt(ServersSynchronizationManager::kStateKey, 1);
          p.SetFloat(ServersSynchronizationManager::kValueKey, 300);
        }
      };
      World w(o);
      w.eng.RunFrames(1);
      switch (c.path) {
        case Path::Document: w.monitor->AfterMetadataGrabbing(true, 300); break;
        case Path::SavedState: break;
        case Path::DownloadFailed: w.monitor->OnMetaDataGrabFail(false); break;
        case Path::OfflineSaved:
        case Path::OfflineNothingSaved: w.monitor->OnMetaDataGrabFail(true); break;
      }
      EXPECT_TRUE(w.monitor->monitoringSystemIsON());
      EXPECT_TRUE(w.monitor->monitorRunning());
      EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), c.base / divisors[count]);
    }
  }
}

TEST(InternetMonitor, ADamagedSavedMinimumCountsAsAbsent) {
  for (float bad : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    WorldOptions o = NoServer();
    o.prefs = [bad](engine::PreferenceStore& p) {
      p.SetInt(ServersSynchronizationManager::kStateKey, 1);
      p.SetFloat(ServersSynchronizationManager::kValueKey, bad);
    };
    World w(o);
    w.eng.RunFrames(1);
    EXPECT_FALSE(w.monitor->monitoringSystemIsON()) << bad;
    // Offline would bring back the saved value if it were accepted; 70 is the base for nothing
    // saved, so the bad number is passed over here too.
    w.monitor->OnMetaDataGrabFail(true);
    EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 70) << bad;
  }
}

TEST(InternetMonitor, OfflineBeforeTheMinimumNothingShowsThenTheGameHoldsUntilTheNetworkReturns) {
  World w(NoServer());
  int reads = 0;
  bool online = false;
  engine::net::Network::Get()->SetReachabilityProvider([&] {
    ++reads;
    return online ? engine::net::NetworkReachability::ReachableViaLocalAreaNetwork
                  : engine::net::NetworkReachability::NotReachable;
  });
  w.eng.RunFrames(1);
  w.monitor->AfterMetadataGrabbing(true, 60);
  w.Run(59);
  EXPECT_TRUE(w.monitor->popUpIsHidden());
  EXPECT_LE(reads, 7) << "one read every 10 s while idle";
  // The first check past the minimum shows it, within 10 s.
  ASSERT_TRUE(w.RunUntil([&] { return !w.monitor->popUpIsHidden(); }, 12));
  EXPECT_GT(engine::Time::realtimeSinceStartup(), 60);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(w.eng.GetOrAddSystem<engine::UISystem>().IsTextShown(
      "Internet required\n\nFrostrail needs a network connection to go on. The game resumes when the network "
      "returns."));
  EXPECT_EQ(engine::Prefs::GetInt(ServersSynchronizationManager::kShownCountKey), 1);
  // A stored count of 1 halves the base at a later start; in this run the minimum stays 60.
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 60) << "the first showing does not shorten";
  // While shown it reads the network every 0.5 s and stays up.
  reads = 0;
  w.Run(5);
  EXPECT_GE(reads, 9);
  EXPECT_LE(reads, 11);
  EXPECT_FALSE(w.monitor->popUpIsHidden());
  online = true;
  ASSERT_TRUE(w.RunUntil([&] { return w.monitor->popUpIsHidden(); }, 1));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(MonitorEvents("Pop_Up_Shown"), 1);
  EXPECT_EQ(MonitorEvents("Player_Activated_Internet"), 1);
  // The second showing stores 2 and divides the base by 3 at once.
  online = false;
  // The 21 s allowed are fewer than the 60 s minimum, so the playtime already passed must still
  // count after the first pop-up is gone.
  ASSERT_TRUE(w.RunUntil([&] { return !w.monitor->popUpIsHidden(); }, 21));
  EXPECT_EQ(engine::Prefs::GetInt(ServersSynchronizationManager::kShownCountKey), 2);
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 20);
}

TEST(InternetMonitor, AnUnstableNetworkWhileShownFollowsTheCheckHalfASecondBefore) {
  World w(NoServer());
  bool online = false;
  engine::net::Network::Get()->SetReachabilityProvider([&] {
    return online ? engine::net::NetworkReachability::ReachableViaCarrierDataNetwork
                  : engine::net::NetworkReachability::NotReachable;
  });
  w.eng.RunFrames(1);
  // A minimum of 0 lets the pop-up come at the first check. The network is then back only from
  // about 0.2 to 0.3 s after the showing, which falls between two checks 0.5 s apart.
  w.monitor->AfterMetadataGrabbing(true, 0);
  ASSERT_TRUE(w.RunUntil([&] { return !w.monitor->popUpIsHidden(); }, 1));
  // Back for a moment, gone again before the next check: it stays up.
  w.Run(0.2);
  online = true;
  w.Run(0.1);
  online = false;
  w.Run(1);
  EXPECT_FALSE(w.monitor->popUpIsHidden());
  online = true;
  ASSERT_TRUE(w.RunUntil([&] { return w.monitor->popUpIsHidden(); }, 1));
  EXPECT_EQ(MonitorEvents("Pop_Up_Shown"), 1);
}

TEST(InternetMonitor, ADocumentSwitchingItOffForgetsTheSavedStateAndStopsWatching) {
  WorldOptions o = NoServer();
  o.prefs = [](engine::PreferenceStore& p) {
    p.SetInt(ServersSynchronizationManager::kStateKey, 1);
    p.SetFloat(ServersSynchronizationManager::kValueKey, 10);
    p.SetInt(ServersSynchronizationManager::kShownCountKey, 2);
  };
  World w(o);
  w.SetOnline(false);
  w.eng.RunFrames(1);
  EXPECT_TRUE(w.monitor->monitorRunning()) << "the saved state watches before any document";
  // The 10 passed along is not used when the switch is off: the minimum goes to 1200 instead.
  w.monitor->AfterMetadataGrabbing(false, 10);
  EXPECT_FALSE(w.monitor->monitoringSystemIsON());
  EXPECT_FALSE(w.monitor->monitorRunning());
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 1200);
  EXPECT_EQ(engine::Prefs::GetInt(ServersSynchronizationManager::kStateKey), 0);
  EXPECT_FALSE(engine::Prefs::HasKey(ServersSynchronizationManager::kValueKey));
  EXPECT_FALSE(engine::Prefs::HasKey(ServersSynchronizationManager::kShownCountKey));
  // Still offline, and 60 s is well past the saved minimum of 10 (about 3.3 once divided by 3), so
  // a monitor left running would have shown the pop-up by now.
  w.Run(60);
  EXPECT_TRUE(w.monitor->popUpIsHidden());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}
