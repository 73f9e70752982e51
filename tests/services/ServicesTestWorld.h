/*
 * Builds a scene holding the publishing services around a loopback server and an engine whose
 * clock moves when a test runs frames. Constructing a World resets the process-wide settings,
 * flags and recorded calls, applies the test's preferences, and then loads the scene, so
 * components are created with that state in place. Tests then act through the public component
 * pointers and advance time with one of the Run methods, which sleep briefly between frames so
 * that worker threads can progress. The free functions supply document text, picture bytes and the
 * path under which the server counts document requests.
 */
#pragma once
// The publishing services in a small scene on the manual clock, with a
// loopback https server and scripted reachability. The HTTP worker is a real
// thread: waits run frames until a condition holds, never for a set time.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Network.h"
#include "engine/ui/ImageFile.h"
#include "game/services/ads/AdbomAdsManager.h"
#include "game/services/config/EventsSystemManager.h"
#include "game/services/promo/PromoImages.h"
#include "game/services/promo/GleyCrossPromoManager.h"
#include "game/services/ads/LevelPlayStateManager.h"
#include "game/services/promo/MoreGManager.h"
#include "game/services/promo/NewRatingManager.h"
#include "game/services/promo/OneGamePromoManager.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/config/ServersSynchronizationManager.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/promo/SocialMediaManager.h"
#include "game/services/config/StringDecryptor.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "sdk/ads/LevelPlay.h"
#include "sdk/links/Links.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/ScratchDir.h"

namespace services_test {

using frostrail::testing::LoopbackHttps;
using frostrail::testing::LoopbackReply;

inline std::filesystem::path FreshTempDir() { return testsupport::KeptScratchDir("services"); }

inline engine::EngineOptions EngineOptionsFor(const std::filesystem::path& dir) {
  engine::EngineOptions e;
  e.dataDir = dir;
  e.persistPrefs = false;
  return e;
}

// The document's path on the loopback server.
inline std::string DocumentPath() {
  // Reads the settings at the time of the call, so changing the file name or suffix later also
  // changes the path that Gets() counts. The decrypted suffix is dereferenced without a check, so
  // the setting must hold text that decrypts.
  const auto& st = frostrail::ServicesSettings::Current();
  return "/" + st.remoteFileName + *frostrail::StringDecryptor::DecryptString(st.metaDataNameSuffix);
}

struct WorldOptions {
  bool server = true;     // a server address in the settings
  bool trustServer = true;
  // When false the scene still loads but stays empty, and the component pointers in World remain
  // null until the test calls Build itself.
  bool buildServices = true;
  // Runs in the World constructor before the scene loads, so the services find these values when
  // they are created. An empty function is skipped.
  std::function<void(engine::PreferenceStore&)> prefs;
};

// The services alone: no configuration server in the settings.
inline WorldOptions NoServer() {
  WorldOptions o;
  o.server = false;
  return o;
}

// One test's complete setup. It changes settings and flags that the whole process shares, so two
// Worlds must not be alive at once: the second constructor would reset what the first one relies
// on.
class World {
 public:
  explicit World(WorldOptions o = {})
      : options(std::move(o)), dir(FreshTempDir()), eng(EngineOptionsFor(dir)) {
    auto& st = frostrail::ServicesSettings::Current();
    // The reset comes first because it replaces every field; moved below the assignments that
    // follow, it would wipe the timeouts, certificate file and address.
    st = frostrail::ServicesSettings{};
    st.connectTimeoutSeconds = 2;
    st.totalTimeoutSeconds = 2;
    st.lowSpeedBytesPerSecond = 2000;
    st.lowSpeedWindowSeconds = 1;
    // Without trustServer the certificate file stays at its default, which lets a test run against
    // a server whose certificate was not added to the settings.
    if (options.trustServer) st.caFile = server.caFile().string();
    // The setting holds the address in encrypted form, so the loopback address goes through the
    // matching encryption first. With server off the default value stays.
    if (options.server) st.metaDataBaseUrl = {*frostrail::StringDecryptor::EncryptString(server.baseUrl())};
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    // The log is shared between Worlds, so calls left by an earlier test would otherwise be
    // counted in this one.
    frostrail::RecordedServiceCalls().clear();
    if (options.prefs) options.prefs(eng.prefs());
    SetOnline(true);
    // Links are recorded, never handed to a browser.
    links = sdk::links::LinkService::Get();
    links->launcher = [](const std::string&) { return true; };
    // The loader runs on each load of the scene, so loading it again calls Build again and points
    // the members at the new components. It captures this, so a World has to stay at its address
    // while its engine can load scenes.
    eng.scenes().Register("Services", [this](engine::Scene& s) {
      if (options.buildServices) Build(s);
      return true;
    });
    eng.scenes().LoadNow("Services");
    sdk = sdk::ads::LevelPlay::Get();
  }
  ~World() {
    // Settings and flags outlive this object, so they return to their defaults here for whatever
    // runs next in the process.
    frostrail::ServicesSettings::Current() = frostrail::ServicesSettings{};
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    // The error_code form reports a failed removal through ec instead of throwing, which would end
    // the program if it happened in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Build(engine::Scene& s) {
    events = s.CreateObject("EventsSystemManager")->AddComponent<frostrail::EventsSystemManager>();
    ads = s.CreateObject("UnityLevelPlayAdsManager")->AddComponent<frostrail::UnityLevelPlayAdsManager>();
    adsState = s.CreateObject("LevelPlayStateManager")->AddComponent<frostrail::LevelPlayStateManager>();
    appOpen = s.CreateObject("AdbomAdsManager")->AddComponent<frostrail::AdbomAdsManager>();
    social = s.CreateObject("SocialMediaManager")->AddComponent<frostrail::SocialMediaManager>();
    moreGames = s.CreateObject("MoreGManager")->AddComponent<frostrail::MoreGManager>();
    monitor = s.CreateObject("ServersSynchronizationManager")->AddComponent<frostrail::ServersSynchronizationManager>();
    oneGame = s.CreateObject("OneGamePromoManager")->AddComponent<frostrail::OneGamePromoManager>();
    rating = s.CreateObject("NewRatingManager")->AddComponent<frostrail::NewRatingManager>();
    crossPromo = s.CreateObject("GleyCrossPromoManager")->AddComponent<frostrail::GleyCrossPromoManager>();
  }

  void SetOnline(bool online) {
    // The provider keeps its own copy of the flag, so the answer stays fixed until SetOnline
    // installs another provider.
    engine::net::Network::Get()->SetReachabilityProvider([online] {
      return online ? engine::net::NetworkReachability::ReachableViaLocalAreaNetwork
                    : engine::net::NetworkReachability::NotReachable;
    });
  }

  // Frames of 0.05 s until `done` holds; the worker gets a moment between
  // frames. Real time: a pop-up that pauses the game must not stop the clock.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 600) {
    // The limit counts engine time, not wall time: 600 s is about 12,000 frames of 0.05 s. The
    // condition is tested before the limit and before any frame, so one that already holds returns
    // true without moving the clock. False means the limit passed first.
    const double end = engine::Time::unscaledTime() + maxSeconds;
    while (!done()) {
      if (engine::Time::unscaledTime() > end) return false;
      eng.RunFrames(1, 0.05);
      std::this_thread::sleep_for(std::chrono::microseconds(frameSleepMicros));
    }
    return true;
  }
  // While `busy` holds (a download or its image work under way) the clock
  // creeps: a loopback network is quick next to the game, as a real one is.
  bool RunUntilCreeping(const std::function<bool()>& busy, const std::function<bool()>& done, double maxSeconds) {
    const double end = engine::Time::unscaledTime() + maxSeconds;
    while (!done()) {
      if (engine::Time::unscaledTime() > end) return false;
      // Asked again before every frame, so work that begins during one frame slows the clock from
      // the next. Image jobs count as work even when the caller's own condition says idle.
      const bool working = busy() || frostrail::PromoImageJobsInFlight() > 0;
      // Together with the sleep below, a working frame moves the clock 2 ms for at least 1 ms of
      // real time, at most twice real speed. An idle frame moves it 50 ms for 0.2 ms by default,
      // up to 250 times real speed, which could run out an engine-time limit before a worker gets
      // its turn.
      eng.RunFrames(1, working ? 0.002 : 0.05);
      std::this_thread::sleep_for(std::chrono::microseconds(working ? 1000 : frameSleepMicros));
    }
    return true;
  }
  void RunCreeping(const std::function<bool()>& busy, double seconds) {
    const double end = engine::Time::unscaledTime() + seconds;
    // The 1e-9 absorbs rounding: many steps of 0.05 can add up to just under the end, which would
    // cost an extra frame. The extra second on the limit makes the end condition fire before the
    // time-out does.
    RunUntilCreeping(busy, [end] { return engine::Time::unscaledTime() >= end - 1e-9; }, seconds + 1);
  }
  // Real seconds, letting the worker finish what it carries meanwhile.
  void Run(double seconds) {
    const double end = engine::Time::unscaledTime() + seconds;
    RunUntil([end] { return engine::Time::unscaledTime() >= end - 1e-9; }, seconds + 1);
  }
  int Gets() const { return server.requestCount(DocumentPath()); }

  WorldOptions options;
  // Real time the workers get between frames; downloads and image work need more.
  int frameSleepMicros = 200;
  // Order matters here. The engine's options are built from dir, so dir has to be initialised
  // before eng. Members are destroyed in reverse, so the engine goes while the server it may still
  // be talking to exists.
  LoopbackHttps server;
  std::filesystem::path dir;
  engine::Engine eng;
  // World does not delete any of the pointers below. The SDK and link service are fetched through
  // their Get functions, and the components are set by Build.
  sdk::ads::LevelPlay* sdk = nullptr;
  sdk::links::LinkService* links = nullptr;
  frostrail::EventsSystemManager* events = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  frostrail::LevelPlayStateManager* adsState = nullptr;
  frostrail::AdbomAdsManager* appOpen = nullptr;
  frostrail::SocialMediaManager* social = nullptr;
  frostrail::MoreGManager* moreGames = nullptr;
  frostrail::ServersSynchronizationManager* monitor = nullptr;
  frostrail::OneGamePromoManager* oneGame = nullptr;
  frostrail::NewRatingManager* rating = nullptr;
  frostrail::GleyCrossPromoManager* crossPromo = nullptr;
};

// PNG bytes of a w x h picture of one colour.
inline std::string PngBytes(int w, int h, std::uint8_t shade = 200) {
  engine::DecodedImage img;
  img.width = w;
  img.height = h;
  // Four bytes per pixel, all set to shade, so the alpha channel gets the value too: a 2 x 3
  // picture is 24 bytes of 200, grey and partly transparent. Widening w before the multiplication
  // keeps large sizes from overflowing int.
  img.rgba.assign(static_cast<std::size_t>(w) * h * 4, shade);
  return engine::EncodePng(img);
}

// A whole document: every section, with values that differ from the defaults.
inline std::string GoodDocument(bool special = true, double coolDown = 30) {
  // The special argument changes just the flag; the specialGameMetaData section is present either
  // way, so a reader's handling of the flag can be told apart from an absent section. The
  // cool-down is printed with six decimals, so 30 becomes 30.000000, still a valid JSON number.
  return R"({
    "socialMetaData": {"SocialPromotionIsON": true, "YoutubeChannelLink": "https://yt.example/c",
                       "DiscordServerLink": "https://dc.example/s", "TwitterProfileLink": "https://tw.example/p"},
    "moreGamesPromMetaData": {"PromoteMoreGIsON": true, "MoreGJsonFileName": "more.json"},
    "internetMonitorMetaData": {"InternetMonitoringSystemIsON": true, "MinimumPlaytimeToStartMonitoring": 300.5},
    "oneGamePromoMetaData": {"PromoOneGameIsON": true, "PromoIconLink": "https://img.example/i.png",
                             "TargetAppStoreLink": "https://store.example/g", "PromoTitleText": "Try it"},
    "ratingManagerMetaData": {"RatingSystemIsON": true, "MinimumPlaytimeToRate": 200, "iOSAppleAppID": "123"},
    "gleyCrossPromoMetaData": {"gleyCrossPromoIsON": true},
    "gleyAdsMetaData": {"AdsAreON": true, "InitAdsWhenStatePrefIsSaved": true, "DisableAdsEvenWithStatePrefSaved": true,
                        "BannerStateIsON": false, "InterstitialCoolDown": )" +
         std::to_string(coolDown) + R"(, "intelCoreI9": false, "alienWareArm": ""},
    "appOpenAdsMetaData": {"ActivateAppOpenAds": true, "AppOpenAdsOrientation": 2, "intelCoreI10": false,
                           "alienWareOpenArm": ""},
    "gameHasSpecialRemoteMetaData": )" +
         std::string(special ? "true" : "false") + R"(,
    "specialGameMetaData": {"useRedScaryTrainSpider": true, "randomizeMonsterColorInGameplay": false,
                            "useOnlyRedColorWithNoRandom": true, "activateTutorialsSystem": false},
    "anUnknownMember": [1, 2, 3]
  })";
}

}  // namespace services_test
