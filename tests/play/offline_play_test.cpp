// A desktop machine with no network at all, at the main menu: with no
// configuration server named (the default) nothing is fetched, the services
// take their defaults and the game plays on past every minimum of the
// internet monitor. With a server named, the offline failure path stands:
// after twelve offline checks the "Internet required" pop-up holds the game.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/ui/UISystem.h"
#include "game/services/config/ServersSynchronizationManager.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "scenes/MenuScene.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;

constexpr const char* kPopUpText =
    "Internet required\n\nFrostrail needs a network connection to go on. The game resumes when the network returns.";

TEST(OfflinePlay, WithNoServerNamedNothingStopsTheGameAndWithOneTheMonitorStillDoes) {
  for (bool serverNamed : {false, true}) {
    SCOPED_TRACE(serverNamed ? "a server named" : "no server named");
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    auto& st = frostrail::ServicesSettings::Current();
    st = frostrail::ServicesSettings{};
    if (serverNamed) st.metaDataBaseUrl = {*frostrail::StringDecryptor::EncryptString("https://config.invalid/")};
    testsupport::TestEngine eng;
    net::Network::Get()->SetReachabilityProvider([] { return net::NetworkReachability::NotReachable; });
    scenes::RegisterMainMenuScene(eng.scenes());
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
    auto& ui = eng.GetOrAddSystem<UISystem>();
    auto* monitor = frostrail::ServersSynchronizationManager::instance.get();
    ASSERT_NE(monitor, nullptr);
    // Past the failure path's minimum, its twelve offline checks and the shortest later minimum.
    bool shown = false;
    double shownAt = 0;
    for (int i = 0; i < 400 * 10 && !shown; ++i) {
      eng.RunFrames(1, 0.1);
      // The start-up test ad is closed as a player closes it.
      if (ui.IsTextShown("Test Ad: app open")) {
        ASSERT_TRUE(ui.Press("AppOpenTestAdContinue"));
      }
      if (ui.IsTextShown(kPopUpText)) {
        shown = true;
        shownAt = Time::realtimeSinceStartup();
      }
    }
    EXPECT_EQ(shown, serverNamed);
    if (serverNamed) {
      EXPECT_GT(shownAt, 164);
      EXPECT_LT(shownAt, 190);
      EXPECT_EQ(Time::timeScale(), 0);
    } else {
      EXPECT_FALSE(monitor->monitoringSystemIsON());
      EXPECT_FALSE(monitor->monitorRunning());
      EXPECT_GT(Time::time(), 390) << "the game stood still";
    }
    st = frostrail::ServicesSettings{};
  }
}

}  // namespace
