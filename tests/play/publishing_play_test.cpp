// The publishing layer played through: the "MainMenu" of a first run with the
// configuration server up (the analytics' first-run events, the start-up
// app-open ad, the Discord button, the more-games panel, rate us with three
// stars, the one-game promotion, an app-open ad when the window comes back
// after a minute away), and "Snow_Scene" losing its network after the
// monitor's minimum play time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "game/services/config/EventsSystemManager.h"
#include "game/services/promo/MoreGManager.h"
#include "game/services/promo/OneGamePromoManager.h"
#include "game/services/config/ServersSynchronizationManager.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "scenes/MenuScene.h"
#include "scenes/PublishingServices.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/links/Links.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;
using frostrail::testing::LoopbackHttps;
using frostrail::testing::LoopbackReply;

namespace {

// A solid picture in real PNG form, so the client under test decodes it like any download. The
// fill value 180 goes into the alpha byte as well as the colours.
std::string Png(int w, int h) {
  DecodedImage img;
  img.width = w;
  img.height = h;
  // The cast comes first so that the whole product is computed as std::size_t, not int. A 64 by 48
  // picture takes 64 * 48 * 4 = 12288 bytes.
  img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 180);
  return EncodePng(img);
}

// Runs a scene against a loopback HTTPS server that answers as the publishing back end. The tests
// that use the server make the engine first, then call Serve, add any further routes and settings,
// and only then load the scene, because the services begin their requests once it runs. Waiting is
// done in simulated frames through RunUntil and Run, and results are read from the UI, the
// recorded links and the recorded analytics events.
class PublishingPlay : public ::testing::Test {
 protected:
  static EngineOptions Options(const char* tag) {
    EngineOptions o;
    o.persistPrefs = false;
    o.dataDir = testsupport::KeptScratchDir(tag);
    return o;
  }

  // The settings name the loopback server for the document and the more games.
  void Serve(const std::string& document) {
    // No sound device is opened. The options are defaults, so they are set before a scene is
    // loaded.
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    auto& st = frostrail::ServicesSettings::Current();
    // The whole shared settings object is replaced through the reference, which drops anything set
    // earlier. A test that wants its own collector or timeouts must therefore set them after
    // Serve.
    st = frostrail::ServicesSettings{};
    st.caFile = server.caFile().string();
    // This setting holds encrypted text, so the loopback address is encrypted before it is stored.
    // The result is dereferenced at once: the helper relies on the encryption succeeding.
    st.metaDataBaseUrl = {*frostrail::StringDecryptor::EncryptString(server.baseUrl())};
    // Host and port only, without a scheme, unlike the base address above. The tests serve the
    // list itself under "/MoreGames/".
    st.moreGamesHost = "127.0.0.1:" + std::to_string(server.port());
    // The name's suffix is stored encrypted, while the server matches plain paths. The route is a
    // slash, the remote file name and the decrypted suffix.
    server.SetRoute("/" + st.remoteFileName + *frostrail::StringDecryptor::DecryptString(st.metaDataNameSuffix),
                    LoopbackReply::Ok(document));
    SetOnline(true);
  }
  // Can be called again in the middle of a test: each call installs a new provider in place of the
  // one before.
  void SetOnline(bool online) {
    // The flag is captured by value, so the answer stays the same until the next SetOnline,
    // whatever becomes of the caller's variable.
    net::Network::Get()->SetReachabilityProvider([online] {
      return online ? net::NetworkReachability::ReachableViaLocalAreaNetwork : net::NetworkReachability::NotReachable;
    });
  }
  // The settings outlive the fixture, so they go back to their defaults here. Otherwise the next
  // test would start with the address of a server that is gone.
  void TearDown() override { frostrail::ServicesSettings::Current() = frostrail::ServicesSettings{}; }

  // Frames of 1/30 s; the network and image workers get real time between them.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // Ten seconds make 300 frames. The condition is checked before each frame, so one that already
    // holds runs no frame at all.
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      eng->RunFrames(1, 1.0 / 30.0);
      // Simulated time runs far faster than real time: 300 frames sleep for only about 0.45 s in
      // all. Without the pause a wait could use up its frames before a worker thread had answered.
      std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
    // One more check after the last frame, so a condition that this frame made true still counts.
    return done();
  }
  void Run(double seconds) {
    // Unscaled time goes on while an ad or pop-up holds the time scale at 0. Measured in game
    // time, the wait would not end there.
    const double end = Time::unscaledTime() + seconds;
    // The 1e-9 absorbs rounding in the summed frame times, which could otherwise cost an extra
    // frame. The spare second lets the clock, not the frame limit, end the wait.
    RunUntil([end] { return Time::unscaledTime() >= end - 1e-9; }, seconds + 1);
  }
  UISystem& ui() { return eng->GetOrAddSystem<UISystem>(); }
  // A button that does not exist yet gives false instead of failing, so this can be polled while a
  // panel is still being built.
  bool Usable(const char* button) {
    UIButton* b = ui().FindButton(button);
    return b && ui().IsShown(b->gameObject()) && b->IsInteractable();
  }
  // Returns a copy of the list, so a result kept by a test does not change when later presses open
  // more links.
  std::vector<std::string> Opened() { return sdk::links::LinkService::Get()->opened(); }

  // Declared before the engine, so it is destroyed after it: requests still running while the
  // engine shuts down find the server alive.
  LoopbackHttps server;
  std::unique_ptr<Engine> eng;
};

// The fixed part is parsed from text. The one-game promotion is added afterwards because its icon
// address contains the server's port, known only at run time.
std::string MenuDocument(const LoopbackHttps& server) {
  nlohmann::json d = nlohmann::json::parse(R"({
    "socialMetaData": {"SocialPromotionIsON": true, "YoutubeChannelLink": "https://www.youtube.com/@frostrail",
                       "DiscordServerLink": "https://discord.gg/frostrail", "TwitterProfileLink": "https://x.com/frostrail"},
    "moreGamesPromMetaData": {"PromoteMoreGIsON": true, "MoreGJsonFileName": "Desktop-MoreGames.json"},
    "internetMonitorMetaData": {"InternetMonitoringSystemIsON": false},
    "ratingManagerMetaData": {"RatingSystemIsON": true, "MinimumPlaytimeToRate": 240},
    "gleyCrossPromoMetaData": {"gleyCrossPromoIsON": true},
    "gleyAdsMetaData": {"AdsAreON": false},
    "appOpenAdsMetaData": {"ActivateAppOpenAds": true, "AppOpenAdsOrientation": 0},
    "gameHasSpecialRemoteMetaData": false})");
  // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
  // array of arrays.
  d["oneGamePromoMetaData"] = {{"PromoOneGameIsON", true},
                               {"PromoIconLink", server.baseUrl() + "promo/icon.png"},
                               {"TargetAppStoreLink", "https://play.google.com/store/apps/details?id=com.frostrail.two"},
                               {"PromoTitleText", "Frostrail II"}};
  return d.dump();
}

TEST_F(PublishingPlay, TheMainMenuOfAFirstRunShowsEveryPromotionAndTheirLinksOpen) {
  eng = std::make_unique<Engine>(Options("publishing-menu"));
  Serve(MenuDocument(server));
  // Three games, of which the middle one has its state false. It has no picture route, and the
  // panel is later expected to fill two spots only.
  nlohmann::json list = {{"allData",
                          {{{"gameIdentifier", "rails"}, {"gameState", true}, {"textureFullName", "rails.png"},
                            {"advertisingImageLink", server.baseUrl() + "img/rails.png"},
                            {"destinationLink", "https://play.google.com/store/apps/details?id=com.maker.rails"}},
                           {{"gameIdentifier", "old"}, {"gameState", false}, {"textureFullName", "old.png"},
                            {"advertisingImageLink", server.baseUrl() + "img/old.png"},
                            {"destinationLink", "https://example.com/old"}},
                           {{"gameIdentifier", "peaks"}, {"gameState", true}, {"textureFullName", "peaks.png"},
                            {"advertisingImageLink", server.baseUrl() + "img/peaks.png"},
                            {"destinationLink", "https://play.google.com/store/apps/details?id=com.maker.peaks"}}}}};
  server.SetRoute("/MoreGames/Desktop-MoreGames.json", LoopbackReply::Ok(list.dump()));
  server.SetRoute("/img/rails.png", LoopbackReply::Ok(Png(64, 64)));
  server.SetRoute("/img/peaks.png", LoopbackReply::Ok(Png(64, 48)));
  server.SetRoute("/promo/icon.png", LoopbackReply::Ok(Png(96, 96)));
  // Links are recorded instead of reaching a browser.
  sdk::links::LinkService::Get()->launcher = [](const std::string&) { return true; };
  scenes::RegisterMainMenuScene(eng->scenes());
  // The routes and the launcher above must be in place by now, since the scene's services may use
  // them from their first frames.
  ASSERT_TRUE(eng->scenes().LoadNow(scenes::kMainMenuSceneName));
  eng->RunFrames(2);

  // The start-up: the document check and both analytics services, then the new user.
  const std::string id = frostrail::ServicesSettings::Current().applicationIdentifier;
  // The whole list is compared, so an additional event, a missing one or a changed order fails. It
  // is read after two frames, before the test waits for the document.
  EXPECT_EQ(sdk::analytics::AnalyticsService::Get()->eventNames(),
            (std::vector<std::string>{"GameAnalytics.Initialize", "ByteBrew.Initialize",
                                      "ByteBrew.StartPushNotifications",
                                      "GameAnalytics.Progression:1_Unique_User:Complete",
                                      "GameAnalytics.Progression:" + id + ":Start",
                                      "ByteBrew.CustomEvent:AppIdentifier=Key=" + id + ";"}));
  auto* events = frostrail::EventsSystemManager::instance.get();
  ASSERT_TRUE(RunUntil([&] { return events->metaDataGrabbed(); }, 10));

  // 14 s into the launch screen the document's app-open ads show their start-up ad.
  ASSERT_TRUE(RunUntil([&] { return ui().IsTextShown("Test Ad: app open"); }, 15));
  // The ad stops game time. The waits here still move on because they count frames or unscaled
  // time.
  EXPECT_EQ(Time::timeScale(), 0);
  ASSERT_TRUE(ui().Press("AppOpenTestAdContinue"));
  // Gives the launch screen time to go once the ad is closed. A first run then meets the language
  // panel, which is closed before the menu's buttons are used.
  Run(1.5);
  ASSERT_TRUE(ui().Press("CloseLanguageButton"));

  // Social: the Discord button opens the document's link.
  ASSERT_TRUE(RunUntil([&] { return Usable("DiscordBtn"); }, 8));
  ASSERT_TRUE(ui().Press("DiscordBtn"));
  EXPECT_EQ(Opened().back(), "https://discord.gg/frostrail");

  // More games: the two promoted games, distinct, each opening its store page.
  ASSERT_TRUE(RunUntil([&] { return Usable("MoreGamesBtn"); }, 60));
  ASSERT_TRUE(ui().Press("MoreGamesBtn"));
  eng->RunFrames(2);
  EXPECT_TRUE(ui().IsTextShown("More games"));
  // Each spot shows once its cached picture is decoded, off the frame.
  ASSERT_TRUE(RunUntil([&] { return Usable("MoreGameSpot0") && Usable("MoreGameSpot1"); }, 2));
  ASSERT_TRUE(ui().Press("MoreGameSpot0"));
  ASSERT_TRUE(ui().Press("MoreGameSpot1"));
  // The withdrawn game gets no spot, so the third stays unusable.
  EXPECT_FALSE(Usable("MoreGameSpot2"));
  // Kept in one local because the two iterators below must belong to the same vector, and each
  // call of Opened returns another.
  const std::vector<std::string> opened = Opened();
  // At least the Discord link and the two games.
  ASSERT_GE(opened.size(), 3u);
  const std::vector<std::string> both(opened.end() - 2, opened.end());
  // Which game lands in which spot is left open. The test asks only that the two links differ and
  // that both begin with the maker's store address.
  EXPECT_NE(both[0], both[1]);
  for (const std::string& link : both) EXPECT_EQ(link.rfind("https://play.google.com/store/apps/details?id=com.maker.", 0), 0u) << link;
  ASSERT_TRUE(ui().Press("MoreGamesCloseBtn"));

  // Rate us: three stars and submit open the game's store page.
  ASSERT_TRUE(Usable("RateUsBtn"));
  ASSERT_TRUE(ui().Press("RateUsBtn"));
  EXPECT_EQ(Time::timeScale(), 0);
  // The star buttons count from zero, so this is the third star.
  ASSERT_TRUE(ui().Press("StarBtn2"));
  ASSERT_TRUE(ui().Press("SubmitRatingBtn"));
  EXPECT_EQ(Opened().back(), "https://play.google.com/store/apps/details?id=" + id);
  EXPECT_EQ(Time::timeScale(), 1);

  // The one-game promotion: its icon and title, its button to the store.
  ASSERT_TRUE(RunUntil([&] { return Usable("OneGamePromoGetBtn"); }, 10));
  EXPECT_TRUE(ui().IsTextShown("Frostrail II"));
  ASSERT_TRUE(ui().Press("OneGamePromoGetBtn"));
  EXPECT_EQ(Opened().back(), "https://play.google.com/store/apps/details?id=com.frostrail.two");

  // A minute in another window: coming back shows an app-open ad.
  eng->SetApplicationFocus(false);
  // Frames go on without focus, about 1800 of them, so the check below also shows that the ad
  // waits for the return instead of appearing during the absence.
  Run(60);
  EXPECT_FALSE(ui().IsTextShown("Test Ad: app open"));
  eng->SetApplicationFocus(true);
  eng->RunFrames(2);
  EXPECT_TRUE(ui().IsTextShown("Test Ad: app open"));
  ASSERT_TRUE(ui().Press("AppOpenTestAdContinue"));
  eng->RunFrames(2);
  EXPECT_EQ(Time::timeScale(), 1);
  // The start-up ad and the one on return, and no other during the steps between them.
  EXPECT_EQ(sdk::ads::MobileAds::Get()->adsShown(), 2);
}

TEST_F(PublishingPlay, SnowSceneLosingItsNetworkAfterTheMinimumHoldsTheGameUntilItReturns) {
  eng = std::make_unique<Engine>(Options("publishing-snow"));
  Serve(R"({"socialMetaData": {}, "moreGamesPromMetaData": {}, "oneGamePromoMetaData": {},
    "ratingManagerMetaData": {}, "gleyCrossPromoMetaData": {}, "appOpenAdsMetaData": {},
    "gleyAdsMetaData": {"AdsAreON": false},
    "internetMonitorMetaData": {"InternetMonitoringSystemIsON": true, "MinimumPlaytimeToStartMonitoring": 30},
    "gameHasSpecialRemoteMetaData": false})");
  ASSERT_TRUE(testsupport::LoadSnowScene(*eng));
  auto* events = frostrail::EventsSystemManager::instance.get();
  ASSERT_TRUE(RunUntil([&] { return events->metaDataGrabbed(); }, 10));
  auto* monitor = frostrail::ServersSynchronizationManager::instance.get();
  ASSERT_TRUE(monitor->monitoringSystemIsON());
  // Ten seconds past the 30 s minimum with the network still up. The hidden pop-up below shows
  // that reaching the minimum alone does not raise it.
  RunUntil([] { return Time::realtimeSinceStartup() >= 40; }, 45);
  EXPECT_TRUE(monitor->popUpIsHidden());
  SetOnline(false);
  const double off = Time::realtimeSinceStartup();
  ASSERT_TRUE(RunUntil([&] { return ui().IsTextShown(
      "Internet required\n\nFrostrail needs a network connection to go on. The game resumes when the network "
      "returns."); }, 11));
  // The wait above allows 11 s, so a slightly late pop-up is reported here with its measured
  // delay. The extra 0.05 s leaves room for one frame of 0.033 s.
  EXPECT_LE(Time::realtimeSinceStartup() - off, 10.05);
  EXPECT_EQ(Time::timeScale(), 0);
  const double gameTime = Time::time();
  // Five unscaled seconds, which pass although the time scale is 0. Game time must then be exactly
  // what it was, so the comparison needs no tolerance.
  Run(5);
  EXPECT_EQ(Time::time(), gameTime) << "the game stands still behind the pop-up";
  SetOnline(true);
  const double back = Time::realtimeSinceStartup();
  ASSERT_TRUE(RunUntil([&] { return monitor->popUpIsHidden(); }, 2));
  EXPECT_LE(Time::realtimeSinceStartup() - back, 1.0);
  EXPECT_EQ(Time::timeScale(), 1);
  std::vector<std::string> monitorEvents;
  for (const auto& e : sdk::analytics::AnalyticsService::Get()->eventNames())
    if (e.rfind("ByteBrew.CustomEvent:Internet_Monitor=", 0) == 0) monitorEvents.push_back(e);
  // One event for the loss and one for the return, in that order. A pop-up raised twice would add
  // a third entry.
  EXPECT_EQ(monitorEvents, (std::vector<std::string>{"ByteBrew.CustomEvent:Internet_Monitor=Pop_Up_Shown",
                                                     "ByteBrew.CustomEvent:Internet_Monitor=Player_Activated_Internet"}));
}

}  // namespace

namespace {

// Two scenes that both make the services, as every scene that can come first does.
TEST_F(PublishingPlay, OnlyTheRunsFirstSceneStartsTheServices) {
  eng = std::make_unique<Engine>(Options("publishing-scenes"));
  // This test does not call Serve, so it sets the silent audio and the default settings itself.
  AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
  frostrail::ServicesSettings::Current() = frostrail::ServicesSettings{};
  for (const char* name : {"First", "Second"}) {
    eng->scenes().Register(name, [](Scene& s) {
      scenes::BuildPublishingServices(s);
      return true;
    });
  }
  ASSERT_TRUE(eng->scenes().LoadNow("First"));
  eng->RunFrames(3);
  EXPECT_NE(eng->scenes().activeScene()->Find("ContextScreenManager"), nullptr);
  ASSERT_TRUE(eng->scenes().LoadNow("Second"));
  eng->RunFrames(3);
  // The second scene ran the same builder, yet the object is not in it. Together with the single
  // start counted below, this shows that the services are not made twice.
  EXPECT_EQ(eng->scenes().activeScene()->Find("ContextScreenManager"), nullptr);
  int starts = 0;
  // The comparison gives 0 or 1, so the sum counts the exact matches.
  for (const auto& e : sdk::analytics::AnalyticsService::Get()->eventNames()) starts += e == "GameAnalytics.Initialize";
  EXPECT_EQ(starts, 1);
  EXPECT_NE(frostrail::EventsSystemManager::instance.get(), nullptr) << "kept across the load";
}

// ---- the main menu's files in a data folder with links planted in it ----

// More games on, every ad and the monitor off: nothing pauses the menu.
std::string MoreGamesDocument() {
  return R"({"socialMetaData": {}, "oneGamePromoMetaData": {}, "ratingManagerMetaData": {},
    "gleyCrossPromoMetaData": {}, "appOpenAdsMetaData": {"ActivateAppOpenAds": false},
    "gleyAdsMetaData": {"AdsAreON": false}, "internetMonitorMetaData": {"InternetMonitoringSystemIsON": false},
    "moreGamesPromMetaData": {"PromoteMoreGIsON": true, "MoreGJsonFileName": "Desktop-MoreGames.json"},
    "gameHasSpecialRemoteMetaData": false})";
}

// Entries by picture name; true: promoted, with its picture at /img/<name>.
std::string GamesList(const LoopbackHttps& server, const std::vector<std::pair<std::string, bool>>& games) {
  // Starts as an explicit array, so an empty list of games is written as [] and not as null.
  nlohmann::json all = nlohmann::json::array();
  for (const auto& [picture, promoted] : games)
    all.push_back({{"gameIdentifier", picture}, {"gameState", promoted}, {"textureFullName", picture},
                   {"advertisingImageLink", server.baseUrl() + "img/" + picture},
                   {"destinationLink", "https://play.google.com/store/apps/details?id=com.maker." + picture}});
  return nlohmann::json{{"allData", all}}.dump();
}

// A missing file yields a marker text, so a comparison fails with a readable message and a missing
// file is told apart from an empty one.
std::string ReadAll(const std::filesystem::path& p) {
  auto t = engine::ReadWholeFile(p);
  return t ? *t : "<none>";
}

TEST_F(PublishingPlay, LinksPlantedInTheDataFolderLeadNeitherTheMoreGamesNorTheAnalyticsOutOfIt) {
  // The folder is a local, while the engine is a fixture member that would outlive it. That is why
  // the engine is reset by hand at the end of the test.
  const testsupport::ScratchDir folder;
  const std::filesystem::path data = folder.path();
  eng = std::make_unique<Engine>(testsupport::MemoryOptions(data));
  const testsupport::ScratchDir outside("outside");
  // Bears the same name as the withdrawn game's picture below, so a deletion that followed the
  // folder link would remove this very file.
  ASSERT_TRUE(engine::AtomicWriteFile(outside / "keep.txt", "keep"));
  // A well-formed event line, so it could pass for one of the game's own. The word "theirs" is
  // what the posts are searched for later.
  const std::string theirs = "{\"service\":\"theirs\",\"call\":\"Secret\"}\n";
  ASSERT_TRUE(engine::AtomicWriteFile(outside / "events.jsonl", theirs));
  // One link stands for a whole folder and one for a single file. Both are planted before the
  // scene load, so the services meet them on their first use.
  std::filesystem::create_symlink(outside.path(), data / "more-games");
  std::filesystem::create_symlink(outside / "events.jsonl", data / "analytics.jsonl");

  Serve(MoreGamesDocument());
  // Set after Serve, which replaces all the settings.
  frostrail::ServicesSettings::Current().analyticsCollector = server.baseUrl() + "collect";
  server.SetRoute("/collect", LoopbackReply::Ok("{}"));
  // A withdrawn game named "keep.txt" deletes that name; a promoted one writes its picture.
  server.SetRoute("/MoreGames/Desktop-MoreGames.json",
                  LoopbackReply::Ok(GamesList(server, {{"keep.txt", false}, {"rails.png", true}})));
  server.SetRoute("/img/rails.png", LoopbackReply::Ok(Png(32, 32)));
  std::vector<std::string> errors;
  // The sink holds a reference to the local list, so it must be removed before the test ends.
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  scenes::RegisterMainMenuScene(eng->scenes());
  ASSERT_TRUE(eng->scenes().LoadNow(scenes::kMainMenuSceneName));
  // Waits until the picture has been asked for. Without this, the checks for an absent file could
  // pass merely because nothing was fetched.
  ASSERT_TRUE(RunUntil([&] { return server.requestCount("/img/rails.png") == 1; }, 10));
  // Past the collector's first batch and the picture's caching.
  Run(12);
  Log::SetSink(nullptr);

  EXPECT_EQ(ReadAll(outside / "keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(outside / "rails.png"));
  EXPECT_EQ(ReadAll(outside / "events.jsonl"), theirs) << "nothing appended to the link's target";
  for (const auto& post : server.posts()) EXPECT_EQ(post.second.find("theirs"), std::string::npos) << post.second;
  EXPECT_FALSE(Usable("MoreGamesBtn")) << "no picture could be kept";
  auto said = [&](const std::string& part) {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("'more-games' is a link")) << "the refusal is in the log";
  EXPECT_TRUE(said("analytics: cannot append")) << "the refusal is in the log";
  eng.reset();  // before its folder goes
}

// Pictures that each take 30 s of play to come: one after another they would
// miss the list's 51 s window; side by side all are in well before its end.
TEST_F(PublishingPlay, SlowMoreGamesPicturesComeSideBySideWithinTheListsWindow) {
  const testsupport::ScratchDir folder;
  eng = std::make_unique<Engine>(testsupport::MemoryOptions(folder.path()));
  Serve(MoreGamesDocument());
  // The held requests stay open for as long as the test takes in real time.
  auto& st = frostrail::ServicesSettings::Current();
  st.totalTimeoutSeconds = 600;
  st.lowSpeedWindowSeconds = 600;
  const std::vector<std::string> pictures = {"rails.png", "peaks.png", "harbour.png"};
  server.SetRoute("/MoreGames/Desktop-MoreGames.json",
                  LoopbackReply::Ok(GamesList(server, {{pictures[0], true}, {pictures[1], true}, {pictures[2], true}})));
  // A held reply is not sent until Release is called for its path, so the test decides in game
  // time how long each picture takes.
  for (const std::string& p : pictures) server.SetRoute("/img/" + p, LoopbackReply::Held(Png(40, 40)));
  scenes::RegisterMainMenuScene(eng->scenes());
  ASSERT_TRUE(eng->scenes().LoadNow(scenes::kMainMenuSceneName));
  ASSERT_TRUE(RunUntil([&] { return server.requestCount("/MoreGames/Desktop-MoreGames.json") == 1; }, 10));
  // The list's window is measured from here, in game time.
  const double listAt = Time::time();

  std::map<std::string, double> askedAt;
  // Notes when each picture is first asked for and releases it 30 s later: one asked for at 2 s is
  // let go on the first frame at or after 32 s. It does this work as a side effect of being
  // polled, so it must run every frame.
  auto answerWhenDue = [&] {
    for (const std::string& p : pictures) {
      const std::string path = "/img/" + p;
      if (!askedAt.count(path) && server.requestCount(path) > 0) askedAt[path] = Time::time();
      if (askedAt.count(path) && Time::time() >= askedAt[path] + 30) server.Release(path);
    }
    return Usable("MoreGamesBtn");
  };
  // Until all three are asked for the clock creeps, so a busy machine's slow
  // threads do not pass for pictures fetched one after another.
  for (int i = 0; i < 2000 && askedAt.size() < pictures.size(); ++i) {
    answerWhenDue();
    eng->RunFrames(1, 0.002);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // 70 s is more than the 51 s window, so a late finish is caught by the next check. Three
  // pictures in a row would need 90 s, and even two would need 60 s.
  ASSERT_TRUE(RunUntil(answerWhenDue, 70)) << askedAt.size() << " pictures asked for";
  EXPECT_LT(Time::time() - listAt, 51);
  // Makes sure the loop below looks at all three pictures, as it would pass on an empty map.
  ASSERT_EQ(askedAt.size(), 3u);
  for (const auto& [path, at] : askedAt) EXPECT_LT(at - listAt, 1) << path << " was asked for at once";

  ASSERT_TRUE(ui().Press("MoreGamesBtn"));
  EXPECT_TRUE(RunUntil([&] { return Usable("MoreGameSpot0") && Usable("MoreGameSpot1") && Usable("MoreGameSpot2"); }, 2));
  eng.reset();  // before its folder goes
}

}  // namespace
