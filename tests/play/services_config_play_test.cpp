// The publishing services in the real "Snow_Scene": with the configuration
// server up, its flags pick the red monster, switch the tutorials off and
// set a 30 s interstitial cool-down, so a door used after 30 s opens only
// once the test ad is closed, and one used 10 s later acts at once. With the
// server down every service takes its default and the director picks the
// monster's model when its wait of 240 s runs out.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"
#include "game/world/DoorManaging.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/InteractController.h"
#include "game/services/config/EventsSystemManager.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "tests/play/RouteWalker.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;
using frostrail::testing::LoopbackHttps;
using frostrail::testing::LoopbackReply;

namespace {

const char* kDocument = R"({
  "socialMetaData": {}, "moreGamesPromMetaData": {}, "oneGamePromoMetaData": {}, "ratingManagerMetaData": {},
  "gleyCrossPromoMetaData": {}, "appOpenAdsMetaData": {},
  "internetMonitorMetaData": {"InternetMonitoringSystemIsON": false},
  "gleyAdsMetaData": {"AdsAreON": true, "InitAdsWhenStatePrefIsSaved": true, "InterstitialCoolDown": 30},
  "gameHasSpecialRemoteMetaData": true,
  "specialGameMetaData": {"useRedScaryTrainSpider": true, "randomizeMonsterColorInGameplay": false,
                          "useOnlyRedColorWithNoRandom": true, "activateTutorialsSystem": false}})";

class ServicesPlay : public ::testing::Test {
 protected:
  // `serverUp`: the settings name the loopback server; otherwise a port where nothing listens.
  void Start(bool serverUp) {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    auto& st = frostrail::ServicesSettings::Current();
    st = frostrail::ServicesSettings{};
    st.caFile = server.caFile().string();
    const std::string base =
        serverUp ? server.baseUrl() : "https://127.0.0.1:" + std::to_string(LoopbackHttps::ClosedPort()) + "/";
    st.metaDataBaseUrl = {*frostrail::StringDecryptor::EncryptString(base)};
    server.SetRoute("/" + st.remoteFileName + *frostrail::StringDecryptor::DecryptString(st.metaDataNameSuffix),
                    LoopbackReply::Ok(kDocument));
    net::Network::Get()->SetReachabilityProvider([] { return net::NetworkReachability::ReachableViaLocalAreaNetwork; });
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
  }
  void TearDown() override {
    frostrail::ServicesSettings::Current() = frostrail::ServicesSettings{};
    frostrail::RemoteGameplayFlags::ResetToDefaults();
  }

  // Frames of 1/30 s; the HTTP worker gets a moment between them.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      eng.RunFrames(1, 1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
  }

  void PressInteract() {
    input->SetButtonOverride(frostrail::input_names::kInteract, true);
    eng.RunFrames(2);
    input->SetButtonOverride(frostrail::input_names::kInteract, false);
    eng.RunFrames(1);
  }

  // In the doorway, facing the leaf that turned inward, as the player walks there.
  void FaceDoorLeaf(GameObject* door) {
    ASSERT_TRUE(walker.WalkTo(door->transform().position() + Vec3(0.8f, 0, 0.3f), 0.25f, 10));
    ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*door)));
    EXPECT_EQ(walker.Aimed(), door);
  }
  // Free and with the HUD back after Wendel's first speech, the player walks
  // up the hill to the key shed's door and looks at it.
  GameObject* WalkUpToTheKeyShedDoor() {
    GameObject* door = scene->Find("Buildings/KeyShed/KeyShedDoor");
    EXPECT_NE(door, nullptr);
    EXPECT_TRUE(walker.Until([&] { return walker.Free() && !walker.Hud()->hidingActive(); }, 120));
    EXPECT_TRUE(walker.WalkTo(routewalk::CentreOf(*door) + Vec3(0, 0, -1.3f), 0.3f));
    EXPECT_TRUE(walker.LookAt(routewalk::CentreOf(*door)));
    EXPECT_EQ(walker.Aimed(), door);
    return door;
  }

  frostrail::GameplayManager& director() { return *frostrail::GameplayManager::instance; }
  frostrail::MonsterTrainAIController& monster() { return *frostrail::MonsterTrainAIController::instance; }

  LoopbackHttps server;
  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  routewalk::RouteWalker walker{eng};
  InputState* input = nullptr;
  Scene* scene = nullptr;
};

TEST_F(ServicesPlay, WithTheServerUpTheFlagsPickTheRedMonsterAndTheDoorWaitsForTheAdsClose) {
  Start(true);
  auto* events = frostrail::EventsSystemManager::instance.get();
  ASSERT_NE(events, nullptr);
  ASSERT_TRUE(RunUntil([&] { return events->metaDataGrabbed(); }, 20));
  EXPECT_EQ(server.requests().size(), 1u);
  // The director's next check, a second at most.
  ASSERT_TRUE(RunUntil([&] { return director().monsterModelChosen(); }, 2));
  EXPECT_TRUE(monster().usesRedModel());
  EXPECT_FALSE(frostrail::RemoteGameplayFlags::TutorialsSystemIsOn());

  auto* ads = frostrail::UnityLevelPlayAdsManager::instance.get();
  auto* sdk = sdk::ads::LevelPlay::Get();
  ASSERT_TRUE(RunUntil([&] { return ads->AreAdsInitialized() && sdk->IsInterstitialReady(); }, 2));
  EXPECT_EQ(ads->InterstitialsCooldown(), 30);
  // Past the cool-down, the player uses the key shed's door: the test ad covers the game first.
  RunUntil([] { return Time::realtimeSinceStartup() > 31; }, 40);
  GameObject* door = WalkUpToTheKeyShedDoor();
  ASSERT_NE(door, nullptr);
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  PressInteract();
  EXPECT_TRUE(sdk->adOnScreen());
  EXPECT_TRUE(eng.suspended());
  auto& ui = eng.GetOrAddSystem<UISystem>();
  EXPECT_TRUE(ui.IsTextShown("TEST INTERSTITIAL"));
  const double gameTime = Time::time();
  eng.RunSeconds(5.5);
  EXPECT_FALSE(state->IsDoorOpened());
  EXPECT_EQ(Time::time(), gameTime) << "the game stands still under the ad";
  ASSERT_TRUE(ui.Press("TestAdCloseBtn"));
  eng.RunFrames(3);
  EXPECT_FALSE(eng.suspended());
  EXPECT_TRUE(state->IsDoorOpened());
  // Ten seconds later the cool-down still runs: facing the swung leaf, the door closes at once.
  eng.RunSeconds(10);
  FaceDoorLeaf(door);
  PressInteract();
  EXPECT_FALSE(sdk->adOnScreen());
  EXPECT_FALSE(state->IsDoorOpened());
  EXPECT_EQ(ads->interstitialsShown(), 1);
}

TEST_F(ServicesPlay, WithTheServerDownEveryServiceTakesItsDefaultAndTheModelComesAfterTheWait) {
  Start(false);
  auto* events = frostrail::EventsSystemManager::instance.get();
  ASSERT_NE(events, nullptr);
  ASSERT_TRUE(RunUntil([&] { return events->failedForGood(); }, 120));
  EXPECT_EQ(events->retryCount(), 8);
  EXPECT_FALSE(frostrail::RemoteGameplayFlags::flagsReceived);
  EXPECT_TRUE(frostrail::RemoteGameplayFlags::TutorialsSystemIsOn());
  // The ads start from their built-in defaults.
  auto* ads = frostrail::UnityLevelPlayAdsManager::instance.get();
  ASSERT_TRUE(RunUntil([&] { return ads->AreAdsInitialized(); }, 2));
  EXPECT_EQ(ads->InterstitialsCooldown(), 90);
  // The director waits 240 checks a second apart for the flags, then takes the usual model.
  RunUntil([] { return Time::time() > 239; }, 240);
  EXPECT_FALSE(director().monsterModelChosen());
  ASSERT_TRUE(RunUntil([&] { return director().monsterModelChosen(); }, 4));
  EXPECT_GT(Time::time(), 240);
  EXPECT_FALSE(monster().usesRedModel());
}

}  // namespace
