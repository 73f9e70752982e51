/*
 * Runs the remote configuration fetch against a loopback https server and checks what reaches the
 * game services. A fetch looks at the network, downloads, parses and caches the document, checks
 * its sections and only then hands them out in a fixed order, with the gameplay flags last. If it
 * gives up, the services get their defaults through their failure methods instead. The tests set a
 * route, call StartCheckingForMetaData and run until metaDataGrabbed or failedForGood holds.
 * RecordedServiceCalls lists the service calls in order, and comparing it whole catches a missing,
 * repeated or misplaced one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::RecordedServiceCalls;
using frostrail::RemoteGameplayFlags;
using services_test::GoodDocument;
using services_test::LoopbackReply;
using services_test::World;
using services_test::WorldOptions;

namespace {

// The order in which services are told of a failure. LevelPlayStateManager comes second here but
// last on success, so neither list can be derived from the other by swapping the method name.
const std::vector<std::string> kFailureOrder = {
    "AdbomAdsManager.OnMetaDataGrabFail",       "LevelPlayStateManager.OnMetaDataGrabFail",
    "SocialMediaManager.OnMetaDataGrabFail",    "MoreGManager.OnMetaDataGrabFail",
    "ServersSynchronizationManager.OnMetaDataGrabFail", "OneGamePromoManager.OnMetaDataGrabFail",
    "NewRatingManager.OnMetaDataGrabFail",      "GleyCrossPromoManager.OnMetaDataGrabFail"};
const std::vector<std::string> kSuccessOrder = {
    "AdbomAdsManager.AfterMetadataGrabbing",     "SocialMediaManager.AfterMetadataGrabbing",
    "MoreGManager.AfterMetadataGrabbing",        "ServersSynchronizationManager.AfterMetadataGrabbing",
    "OneGamePromoManager.AfterMetadataGrabbing", "NewRatingManager.AfterMetadataGrabbing",
    "GleyCrossPromoManager.AfterMetadataGrabbing", "LevelPlayStateManager.AfterMetadataGrabbing"};

// Holds when the defaults went out a single time, in full and in order. Comparing the whole list
// fails on a repeat, and the Init count shows that the ads SDK was started once even though there
// was no document.
bool FailureDefaultsOnce(World& w) {
  return RecordedServiceCalls() == kFailureOrder && w.events->failedForGood() && w.sdk->CountCalls("Init") == 1;
}

}  // namespace

TEST(ConfigurationFetch, EveryKindOfDamagedReplyIsAFailedAttemptAndTheNinthGivesTheDefaults) {
  World w;
  const std::string doc = GoodDocument();
  // Replies are served one per request from the top, so each attempt meets another fault. The
  // oversized one is 300 * 1024 = 307200 spaces before a good document: blanks are legal before
  // JSON, so nothing but its size can fail it.
  w.server.SetRoute(services_test::DocumentPath(),
                    std::vector<LoopbackReply>{
                        LoopbackReply::Status(500),
                        LoopbackReply::Status(403),
                        LoopbackReply::Hang(),
                        LoopbackReply::Ok("<html>garbage</html>"),
                        LoopbackReply::Truncated(doc),
                        LoopbackReply::Ok(std::string(300 * 1024, ' ') + doc),  // over the document's cap
                        LoopbackReply::Slow(doc, 8, 500, 4),
                        LoopbackReply::Ok(R"({"socialMetaData": {"SocialPromotionIsON": "yes"}})"),  // mistyped
                        LoopbackReply::Ok("[1, 2, 3]"),  // not an object
                        LoopbackReply::Ok(doc),          // never asked for
                    });
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return w.events->failedForGood(); }));
  // The first attempt plus eight retries.
  EXPECT_EQ(w.Gets(), 9);
  EXPECT_EQ(w.events->retryCount(), 8);
  EXPECT_TRUE(FailureDefaultsOnce(w));
  // The download's failure, not the offline one: monitoring after 150 s.
  EXPECT_TRUE(w.monitor->monitoringSystemIsON());
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 150);
  EXPECT_FALSE(w.events->metaDataGrabbed());
  EXPECT_FALSE(RemoteGameplayFlags::flagsReceived);
  // Nothing more is scheduled once the defaults are in.
  w.Run(60);
  EXPECT_EQ(w.Gets(), 9);
  // A later call makes one new attempt; its failure brings the defaults again at once.
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return RecordedServiceCalls().size() == 2 * kFailureOrder.size(); }));
  EXPECT_EQ(w.Gets(), 10);
}

TEST(ConfigurationFetch, AGoodDocumentReachesEveryServiceInOrderAndIsCached) {
  World w;
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(GoodDocument()));
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  EXPECT_EQ(RecordedServiceCalls(), kSuccessOrder);
  EXPECT_EQ(w.Gets(), 1);
  EXPECT_TRUE(w.appOpen->appOpenAdsSystemIsON());
  EXPECT_EQ(w.appOpen->gameOrientation(), sdk::ads::ScreenOrientation::Portrait);
  EXPECT_TRUE(w.social->SocialMediaPromoIsON());
  EXPECT_EQ(w.social->YoutubeLink(), "https://yt.example/c");
  EXPECT_EQ(w.social->DiscordLink(), "https://dc.example/s");
  EXPECT_EQ(w.social->TwitterLink(), "https://tw.example/p");
  EXPECT_TRUE(w.monitor->monitoringSystemIsON());
  // 300.5 would lose its half if the value passed through an integer on the way.
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 300.5f);
  EXPECT_TRUE(w.rating->RatingSystemIsON());
  EXPECT_FLOAT_EQ(w.rating->_minimumTimeToRequestRating, 200.0f);
  EXPECT_TRUE(w.crossPromo->_GleyCrossPromoSystemIsON);
  // The flags, last.
  EXPECT_TRUE(RemoteGameplayFlags::flagsReceived);
  EXPECT_TRUE(RemoteGameplayFlags::useRedScaryTrainSpider);
  EXPECT_FALSE(RemoteGameplayFlags::activateTutorialsSystem);
  EXPECT_FALSE(RemoteGameplayFlags::TutorialsSystemIsOn());
  // The ads section: saved for the next launch, and the SDK starts.
  EXPECT_EQ(w.eng.prefs().GetInt("CHECKIN_DONE"), 1);
  // Stored as text, the number without decimals and the switch as a word, so a reader has to ask
  // for strings under these two keys.
  EXPECT_EQ(w.eng.prefs().GetString("CoolingDowno"), "30");
  EXPECT_EQ(w.eng.prefs().GetString("LastSvdBnneroStatus"), "false");
  EXPECT_EQ(w.sdk->CountCalls("Init"), 1);

  // The cache: the document written back, members in order, unknown ones dropped.
  auto cached = w.eng.files().Read(w.events->_localFileName);
  ASSERT_TRUE(cached);
  // ordered_json keeps the members as the file has them; the plain json type sorts them by key and
  // would hide a wrong order.
  const auto json = nlohmann::ordered_json::parse(*cached);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"socialMetaData", "moreGamesPromMetaData", "internetMonitorMetaData",
                                            "oneGamePromoMetaData", "ratingManagerMetaData", "gleyCrossPromoMetaData",
                                            "gleyAdsMetaData", "appOpenAdsMetaData", "gameHasSpecialRemoteMetaData",
                                            "specialGameMetaData"}));
  EXPECT_EQ(json["gleyAdsMetaData"]["InterstitialCoolDown"], 30.0);
  EXPECT_NE(cached->find("\n    \""), std::string::npos);  // indented
  // rfind with position 0 can match only at the start, so a result of 0 means the cache file's
  // name begins with the configured stem.
  EXPECT_EQ(w.events->_localFileName.rfind(frostrail::ServicesSettings::Current().localFileStem, 0), 0u);

  // Applied once per run: later calls do nothing, online or not.
  w.events->StartCheckingForMetaData();
  w.SetOnline(false);
  w.events->StartCheckingForMetaData();
  w.Run(30);
  EXPECT_EQ(w.Gets(), 1);
  // Even offline, the later call did not get as far as a network check.
  EXPECT_EQ(w.events->offlineCheckCount(), 0);
  EXPECT_EQ(RecordedServiceCalls().size(), kSuccessOrder.size());
}

TEST(ConfigurationFetch, SectionsAreCheckedBeforeAnyServiceHearsOfThem) {
  struct Case {
    const char* name;
    std::string doc;
    bool applied;
  };
  nlohmann::json good = nlohmann::json::parse(GoodDocument());
  // Each case edits its own copy, so damage from one does not carry over to the next.
  auto with = [&](const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json d = good;
    edit(d);
    return d.dump();
  };
  // The switch decides whether the special section must be there: with it on, a document lacking
  // the section is refused; with it off, the same document is applied. A null member counts as
  // missing and does no harm, but a null section is refused.
  const Case cases[] = {
      {"a section missing", with([](auto& d) { d.erase("ratingManagerMetaData"); }), false},
      {"a section null", with([](auto& d) { d["gleyAdsMetaData"] = nullptr; }), false},
      {"a section not an object", with([](auto& d) { d["socialMetaData"] = "on"; }), false},
      {"a member of the wrong type", with([](auto& d) { d["appOpenAdsMetaData"]["AppOpenAdsOrientation"] = 1.5; }), false},
      {"a text that is a number", with([](auto& d) { d["moreGamesPromMetaData"]["MoreGJsonFileName"] = 7; }), false},
      {"a bool that is a text", with([](auto& d) { d["gleyAdsMetaData"]["AdsAreON"] = "true"; }), false},
      {"the switch not a bool", with([](auto& d) { d["gameHasSpecialRemoteMetaData"] = 1; }), false},
      {"the special section missing while switched on", with([](auto& d) { d.erase("specialGameMetaData"); }), false},
      {"the special section missing while switched off",
       with([](auto& d) {
         d.erase("specialGameMetaData");
         d["gameHasSpecialRemoteMetaData"] = false;
       }),
       true},
      {"null members read as missing", with([](auto& d) { d["ratingManagerMetaData"]["iOSAppleAppID"] = nullptr; }), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.events->_maxRetries = -1;  // one attempt
    w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(c.doc));
    w.events->StartCheckingForMetaData();
    ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed() || w.events->failedForGood(); }));
    EXPECT_EQ(w.events->metaDataGrabbed(), c.applied);
    // Refusal is all or nothing: a bad section late in the document leaves no
    // AfterMetadataGrabbing call for the good ones before it.
    EXPECT_EQ(RecordedServiceCalls(), c.applied ? kSuccessOrder : kFailureOrder);
    // Parsed text is cached even when it is then refused.
    EXPECT_TRUE(w.eng.files().Exists(w.events->_localFileName));
  }
}

TEST(ConfigurationFetch, MissingMembersAndNegativeDurationsAndTheSwitchOff) {
  World w;
  // Each section is there but empty or nearly so, which is enough to be applied: a missing switch
  // reads as off, a missing text as empty, a missing orientation as 0. The special section asks
  // for the red spider while its switch is off, so that flag must stay false.
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(R"({
    "socialMetaData": {}, "moreGamesPromMetaData": {}, "internetMonitorMetaData": {"MinimumPlaytimeToStartMonitoring": -5},
    "oneGamePromoMetaData": {}, "ratingManagerMetaData": {"MinimumPlaytimeToRate": -1}, "gleyCrossPromoMetaData": {},
    "gleyAdsMetaData": {"InterstitialCoolDown": -30}, "appOpenAdsMetaData": {},
    "gameHasSpecialRemoteMetaData": false, "specialGameMetaData": {"useRedScaryTrainSpider": true}})"));
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  EXPECT_EQ(RecordedServiceCalls(), kSuccessOrder);
  EXPECT_FALSE(w.appOpen->appOpenAdsSystemIsON());
  EXPECT_EQ(w.appOpen->gameOrientation(), sdk::ads::ScreenOrientation::LandscapeLeft);
  EXPECT_FALSE(w.social->SocialMediaPromoIsON());
  EXPECT_EQ(w.social->YoutubeLink(), "");
  EXPECT_FALSE(w.monitor->monitoringSystemIsON());  // off: the 1200 s of a switched-off monitor
  EXPECT_FALSE(w.rating->RatingSystemIsON());
  // The document's -1 is raised to 0, so the negative time does not get through to the service.
  EXPECT_FLOAT_EQ(w.rating->_minimumTimeToRequestRating, 0.0f);
  // The switch off leaves the flags untouched, received flag included.
  EXPECT_FALSE(RemoteGameplayFlags::flagsReceived);
  EXPECT_FALSE(RemoteGameplayFlags::useRedScaryTrainSpider);
  // With no flags received, tutorials count as on; a received false turns them off, as the good
  // document does.
  EXPECT_TRUE(RemoteGameplayFlags::TutorialsSystemIsOn());
}

// Each flag read from its own key into its own field: across the documents
// no two flags take the same values, and an empty section sets them all false.
TEST(ConfigurationFetch, TheSpecialSectionSetsEachFlagFromItsOwnKey) {
  using Flags = std::array<bool, 4>;  // red spider, random colour, only red, tutorials
  // Read down the three documents, the flags take true-true-false, false-true-false,
  // true-false-false and all false, so a flag filled from another's key ends up wrong in at least
  // one document.
  const Flags cases[] = {{true, false, true, false}, {true, true, false, false}, {false, false, false, false}};
  for (const Flags& f : cases) {
    SCOPED_TRACE(testing::PrintToString(f));
    World w;
    nlohmann::json d = nlohmann::json::parse(GoodDocument());
    // Replaces the whole section, so no flag from the good document stays behind.
    d["specialGameMetaData"] = nlohmann::json::object();
    const char* keys[] = {"useRedScaryTrainSpider", "randomizeMonsterColorInGameplay", "useOnlyRedColorWithNoRandom",
                          "activateTutorialsSystem"};
    const bool empty = f == Flags{false, false, false, false};
    // For the last set the loop adds no key at all, so its false values have to come from absence
    // and not from a stored false.
    for (int i = 0; i < 4 && !empty; ++i) d["specialGameMetaData"][keys[i]] = f[i];
    w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(d.dump()));
    w.events->StartCheckingForMetaData();
    ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
    EXPECT_TRUE(RemoteGameplayFlags::flagsReceived);
    EXPECT_EQ((Flags{RemoteGameplayFlags::useRedScaryTrainSpider, RemoteGameplayFlags::randomizeMonsterColorInGameplay,
                     RemoteGameplayFlags::useOnlyRedColorWithNoRandom, RemoteGameplayFlags::activateTutorialsSystem}),
              f);
  }
}

TEST(ConfigurationFetch, AMissingServiceFailsTheAttemptAndNobodyGetsPartOfIt) {
  World w;
  w.events->_maxRetries = -1;
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(GoodDocument()));
  // One service is removed before the fetch starts; the document itself is good, so the failure
  // can come only from the gap.
  engine::Destroy(&w.crossPromo->gameObject());
  w.eng.RunFrames(1);
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return w.events->failedForGood(); }));
  // This service is first in the success order. Its count of 0 shows that the missing one is
  // noticed before the first service is called.
  EXPECT_EQ(std::count(RecordedServiceCalls().begin(), RecordedServiceCalls().end(),
                       "AdbomAdsManager.AfterMetadataGrabbing"), 0);
  EXPECT_FALSE(RemoteGameplayFlags::flagsReceived);
  EXPECT_EQ(std::count(RecordedServiceCalls().begin(), RecordedServiceCalls().end(),
                       "AdbomAdsManager.OnMetaDataGrabFail"), 1);
}

TEST(ConfigurationFetch, ACallDuringTheRequestOrTheSecondAfterItNeverStartsASecondDownload) {
  World w;
  // A reply that takes a moment: the call lands while it is under way.
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Slow(GoodDocument(), 4096, 200));
  // The first call starts the request and the second finds it under way.
  w.events->StartCheckingForMetaData();
  w.events->StartCheckingForMetaData();
  // Then once the reply is in hand, inside the 1 s wait.
  ASSERT_TRUE(w.RunUntil([&] { return w.server.requestCount(services_test::DocumentPath()) == 1; }));
  // Four rounds of 5 * 0.05 = 0.25 s spread further calls over the 1 s wait.
  for (int i = 0; i < 4; ++i) {
    w.eng.RunFrames(5, 0.05);
    w.events->StartCheckingForMetaData();
  }
  ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  w.Run(45);  // the re-checks 20 s later find the document applied
  EXPECT_EQ(w.Gets(), 1);
  EXPECT_EQ(w.events->downloadsStarted(), 1);
  EXPECT_EQ(RecordedServiceCalls(), kSuccessOrder);
}

TEST(ConfigurationFetch, OfflineItPollsAndTellsOnlyTheMonitorThenDownloadsWhenTheNetworkReturns) {
  World w;
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(GoodDocument()));
  w.SetOnline(false);
  w.events->StartCheckingForMetaData();
  // Checks fall at 0, 15, 30 and so on to 150 s, which makes 11; the extra second takes in the
  // last one.
  w.Run(15 * 10 + 1);  // 11 checks
  EXPECT_EQ(w.events->offlineCheckCount(), 11);
  EXPECT_TRUE(RecordedServiceCalls().empty());
  // The twelfth check, at 165 s, is the one that brings the notice; the other services hear
  // nothing and keep waiting.
  w.Run(15);
  EXPECT_EQ(w.events->offlineCheckCount(), 12);
  EXPECT_EQ(RecordedServiceCalls(), std::vector<std::string>{"ServersSynchronizationManager.OnMetaDataGrabFail"});
  // The offline failure: the saved minimum, else 70 s.
  EXPECT_FLOAT_EQ(w.monitor->minimumPlaytimeToActivateSystem(), 70);
  w.Run(30);
  EXPECT_EQ(RecordedServiceCalls().size(), 1u);  // once
  EXPECT_EQ(w.Gets(), 0);
  w.SetOnline(true);
  ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  EXPECT_EQ(w.Gets(), 1);
  EXPECT_EQ(std::count(RecordedServiceCalls().begin(), RecordedServiceCalls().end(),
                       "ServersSynchronizationManager.OnMetaDataGrabFail"), 1);
}

// The fetch alone: the monitor keeps a saved minimum longer than the test, so
// its pop-up never holds the game (and the retries) while the network is gone.
TEST(ConfigurationFetch, ANetworkLostAfterADownloadStartedIsReportedToTheMonitorAgain) {
  WorldOptions o;
  o.prefs = [](engine::PreferenceStore& p) { p.SetFloat(frostrail::ServersSynchronizationManager::kValueKey, 1e6f); };
  World w(o);
  w.server.SetRoute(services_test::DocumentPath(),
                    std::vector<LoopbackReply>{LoopbackReply::Status(500), LoopbackReply::Ok(GoodDocument())});
  // Counts the failure notices to the monitor so far; a success is recorded under another name and
  // is not counted.
  auto notices = [] {
    return std::count(RecordedServiceCalls().begin(), RecordedServiceCalls().end(),
                      "ServersSynchronizationManager.OnMetaDataGrabFail");
  };
  w.SetOnline(false);
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return notices() == 1; }));
  EXPECT_EQ(w.events->offlineCheckCount(), 12);
  // The network returns: a download starts, and fails.
  w.SetOnline(true);
  // Stops as soon as the failed download has been counted and before its retry goes out.
  ASSERT_TRUE(w.RunUntil([&] { return w.events->retryCount() == 1; }));
  EXPECT_EQ(w.Gets(), 1);
  // It drops before the retry: the offline checks were never counted afresh,
  // so the retry's check tells the monitor again, once.
  w.SetOnline(false);
  // 11 s is long enough for the retry to make its check and too short for a further one 15 s
  // later, so the count goes from 12 to 13.
  w.Run(11);
  EXPECT_EQ(w.events->offlineCheckCount(), 13);
  EXPECT_EQ(notices(), 2);
  // More offline checks fall in these 30 s, 15 s apart, and bring no notice.
  w.Run(30);
  EXPECT_EQ(notices(), 2);
  w.SetOnline(true);
  ASSERT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  // One request for the 500 and one for the good document; the offline retry sent none.
  EXPECT_EQ(w.Gets(), 2);
  EXPECT_EQ(notices(), 2);
}

// With no server named nothing failed: the monitor is not switched on. A
// named server whose stored texts are bad takes the whole failure path.
TEST(ConfigurationFetch, NoServerOrABadStoredTextGivesTheDefaultsAtOnceWithoutTraffic) {
  struct Case {
    const char* name;
    std::function<void(frostrail::ServicesSettings&, const World&)> settings;
    bool offline;
    // True when no address is configured; the monitor is then left out of the expected failure
    // calls and stays off.
    bool noServer = false;
  };
  auto enc = [](const std::string& s) { return *frostrail::StringDecryptor::EncryptString(s); };
  const Case cases[] = {
      {"no server address", [](auto& st, const World&) { st.metaDataBaseUrl.clear(); }, false, true},
      {"no server address, offline", [](auto& st, const World&) { st.metaDataBaseUrl.clear(); }, true, true},
      {"a piece not Base64", [](auto& st, const World&) { st.metaDataBaseUrl = {"not base64!"}; }, false},
      {"a piece deciphered with another key",
       [](auto& st, const World&) { st.metaDataBaseUrl = {"YoDWmFitL+6zGA8vJRJIQx=="}; }, false},
      {"plain http", [enc](auto& st, const World& w) {
         // The host and port are those of the running server, so it is the scheme alone that gets
         // this address refused.
         st.metaDataBaseUrl = {enc("http://127.0.0.1:" + std::to_string(w.server.port()) + "/")};
       }, false},
      {"a file address", [enc](auto& st, const World&) { st.metaDataBaseUrl = {enc("file:///tmp/")}; }, false},
      {"a suffix that climbs out", [enc](auto& st, const World&) { st.metaDataNameSuffix = enc("/../../x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    // The services are held back here and built by hand below, so that they start out with the
    // changed settings.
    o.buildServices = false;
    World w(o);
    c.settings(frostrail::ServicesSettings::Current(), w);
    w.SetOnline(!c.offline);
    engine::Scene* s = w.eng.scenes().activeScene();
    w.Build(*s);
    w.events->StartCheckingForMetaData();
    w.Run(1);
    std::vector<std::string> order = kFailureOrder;
    if (c.noServer) std::erase(order, "ServersSynchronizationManager.OnMetaDataGrabFail");
    EXPECT_EQ(RecordedServiceCalls(), order);
    EXPECT_TRUE(w.events->failedForGood());
    EXPECT_EQ(w.sdk->CountCalls("Init"), 1);
    EXPECT_EQ(w.monitor->monitoringSystemIsON(), !c.noServer);
    // Holds for the offline case too: the missing address is noticed before the network is looked
    // at.
    EXPECT_EQ(w.events->offlineCheckCount(), 0);
    EXPECT_TRUE(w.server.requests().empty());
    // With nothing to ask for, a second call does not give the services their defaults again.
    w.events->StartCheckingForMetaData();
    EXPECT_EQ(RecordedServiceCalls().size(), order.size());
  }
}

TEST(ConfigurationFetch, AnUntrustedCertificateIsAFailedAttempt) {
  WorldOptions o;
  o.trustServer = false;
  World w(o);
  w.events->_maxRetries = -1;
  // The document is good and would be applied; the certificate is the only thing in its way.
  w.server.SetRoute(services_test::DocumentPath(), LoopbackReply::Ok(GoodDocument()));
  w.events->StartCheckingForMetaData();
  ASSERT_TRUE(w.RunUntil([&] { return w.events->failedForGood(); }));
  EXPECT_EQ(w.Gets(), 0);  // the handshake never got as far as the request
  EXPECT_FALSE(w.events->metaDataGrabbed());
}
