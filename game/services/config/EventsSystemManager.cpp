/*
 * Fetches the remote configuration, checks it, writes a copy to disk and hands each section to the
 * service that uses it. StartCheckingForMetaData is the one entry point, and it is also what every
 * scheduled recheck calls, so its guards decide each time whether to stop, wait or download. The
 * download routine ends either in _metaDataGrabbed, which stops all later checks, or in
 * FailedAttempt, which schedules another try or tells the services to take their defaults.
 */
#include "game/services/config/EventsSystemManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/net/Network.h"
#include "game/services/ads/AdbomAdsManager.h"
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

namespace frostrail {

namespace {

constexpr double kOfflineRecheckSeconds = 15;
constexpr double kBusyRecheckSeconds = 20;
constexpr double kRetrySeconds = 10;
// With no network from the start, the twelfth check comes after 11 waits of 15 s, about 165 s in.
constexpr int kOfflineChecksBeforeNotice = 12;

bool LettersAndDigits(const std::string& s) {
  // The character is taken as unsigned char because isalnum is undefined for negative values; an
  // empty text is refused.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A file name's tail: letters, digits, dots, dashes and underscores, not only dots.
bool PlainName(const std::string& s) {
  // "a.json" passes, while "..", an empty text and a name with a slash do not, so the tail cannot
  // add a folder to the path or the address.
  return !s.empty() && s.find_first_not_of('.') != std::string::npos &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

}  // namespace

void EventsSystemManager::Awake() {
  if (!engine::ClaimFirstOrDestroy(instance, this)) return;
  const ServicesSettings& st = ServicesSettings::Current();
  if (auto* net = engine::net::Network::Get()) net->Configure(st.httpOptions());
  // A name already set on the component wins; the settings only fill an empty one.
  if (_remoteFileName.empty()) _remoteFileName = st.remoteFileName;
  if (!LettersAndDigits(_remoteFileName) || !LettersAndDigits(st.localFileStem)) {
    engine::Log::Error("configuration: the document and cache name stems must be letters and digits");
    _settingsBad = true;
  }
  auto suffix = GetMetaDataNameSuffix();
  if (!suffix) _settingsBad = true;
  // Without a suffix the stem stands alone, but _settingsBad then stops the check before any
  // download that would write this file.
  _localFileName = st.localFileStem + suffix.value_or("");
}

// Gives nothing both when deciphering fails and when the result is not a plain name. It serves the
// cache name in Awake and the address of each download.
std::optional<std::string> EventsSystemManager::GetMetaDataNameSuffix() const {
  DecryptFault fault;
  auto suffix = StringDecryptor::DecryptString(ServicesSettings::Current().metaDataNameSuffix, &fault);
  if (!suffix) {
    engine::Log::Error("configuration: the stored name suffix cannot be deciphered (", DecryptFaultName(fault), ")");
  } else if (!PlainName(*suffix)) {
    engine::Log::Error("configuration: the stored name suffix is not a plain file name");
    suffix.reset();
  }
  return suffix;
}

std::optional<std::string> EventsSystemManager::BuildMetaDataBaseUrl() const {
  const ServicesSettings& st = ServicesSettings::Current();
  std::string base;
  // The address is stored as separately enciphered pieces, joined in order; a single bad piece
  // makes the whole address unusable.
  for (std::size_t i = 0; i < st.metaDataBaseUrl.size(); ++i) {
    DecryptFault fault;
    auto piece = StringDecryptor::DecryptString(st.metaDataBaseUrl[i], &fault);
    if (!piece) {
      engine::Log::Error("configuration: piece ", i + 1, " of the stored server address cannot be deciphered (",
                         DecryptFaultName(fault), ")");
      return std::nullopt;
    }
    base += *piece;
  }
  // The file name is appended only for this check; the caller receives the base alone and adds the
  // name and suffix itself.
  if (!engine::net::HttpClient::UrlAllowed(base + _remoteFileName, st.allowLoopbackHttp)) {
    engine::Log::Error("configuration: the stored server address is not an https address");
    return std::nullopt;
  }
  return base;
}

void EventsSystemManager::ScheduleCheck(double seconds) {
  Invoke("StartCheckingForMetaData", seconds, [this] { StartCheckingForMetaData(); });
}

void EventsSystemManager::StartCheckingForMetaData() {
  if (_metaDataGrabbed) return;  // applied once per run, online or not
  const ServicesSettings& st = ServicesSettings::Current();
  if (st.metaDataBaseUrl.empty()) {
    // Nothing to fetch, so nothing failed: the internet monitor would guard nothing.
    if (!_failedForGood) {
      engine::Log::Info("configuration: no server set; the services take their defaults, the internet monitor stays off");
      // _failedForGood makes this happen once: later calls come back here without logging or
      // notifying again. Passing false leaves the monitor out.
      NotifyMetaDataGrabFail(false);
    }
    return;
  }
  if (_settingsBad) {
    if (!_failedForGood) {
      engine::Log::Info("configuration: the stored settings are bad; the services take their defaults");
      NotifyMetaDataGrabFail();
    }
    return;
  }
  engine::net::Network* net = engine::net::Network::Get();
  if (!net) return;
  if (net->reachability() == engine::net::NetworkReachability::NotReachable) {
    // Being offline does not use up a retry; it has its own count and its own interval.
    ++_offlineCheckCount;
    ScheduleCheck(kOfflineRecheckSeconds);
    if (_offlineCheckCount >= kOfflineChecksBeforeNotice && !_failureReported) {
      // The flag keeps the monitor from being told at every recheck; it is cleared once a check
      // gets past the network test.
      _failureReported = true;
      if (auto* monitor = ServersSynchronizationManager::instance.get()) monitor->OnMetaDataGrabFail(true);
    }
    return;
  }
  // Never two downloads: a call while one runs or its reply is in hand looks again later.
  if (_downloading || _responseInProcess) {
    ScheduleCheck(kBusyRecheckSeconds);
    return;
  }
  _failureReported = false;
  auto base = BuildMetaDataBaseUrl();
  auto suffix = GetMetaDataNameSuffix();
  if (!base || !suffix) {
    _settingsBad = true;  // they will not get better this run
    NotifyMetaDataGrabFail();
    return;
  }
  StartRoutine(MetaDataDownloadRoutine(*base + _remoteFileName + *suffix));
}

engine::Routine EventsSystemManager::MetaDataDownloadRoutine(std::string url) {
  _downloading = true;
  ++_downloadsStarted;
  // Attempts are numbered from 1 for the log, so the first try, with _retryCount at 0, is attempt
  // 1.
  const int attempt = _retryCount + 1;
  engine::net::HttpRequest request = engine::net::Network::Get()->http().Get(url, kMaxDocumentBytes);
  auto answered = [request] { return request.done(); };  // named: see WaitUntil
  co_await engine::WaitUntil(answered);
  // No wait lies between clearing this flag and setting _responseInProcess below, so no other
  // check can slip in and start a second download.
  _downloading = false;
  const engine::net::HttpResponse& reply = request.response();
  if (!reply.ok()) {
    engine::Log::Warning("configuration: attempt ", attempt, " failed: ", engine::net::HttpErrorName(reply.error),
                         reply.protocolError() ? " (" + reply.detail + ")" : std::string());
    FailedAttempt();
    co_return;
  }
  _responseInProcess = true;
  const std::string text = reply.body;
  co_await engine::WaitForSeconds(1);

  ParsedMetaData parsed = ParseAllGameMetaData(text);
  // Any JSON object is cached, even one refused just below for its faults; a reply that is not an
  // object leaves the cached copy as it was.
  if (parsed.isObject) {
    std::string why;
    const auto path = engine::Engine::Current()->files().Resolve(_localFileName);
    if (!path || !engine::AtomicWriteFile(*path, parsed.cacheText, &why))
      engine::Log::Warning("configuration: the copy of the document could not be written (", why, ")");
  }
  // One fault refuses the whole document. DistributeMetaData relies on this: it reads the required
  // sections without testing that they are there.
  if (!parsed.faults.empty()) {
    for (const std::string& f : parsed.faults) engine::Log::Warning("configuration: attempt ", attempt, " refused: ", f);
    // Each way out clears this flag; left set, it would send every later check into the busy
    // branch and no retry would download.
    _responseInProcess = false;
    FailedAttempt();
    co_return;
  }
  // Stored before the call because DistributeMetaData reads the member, not the parsed result.
  _readAllGameMetaData = parsed.document;
  const bool distributed = DistributeMetaData();
  _responseInProcess = false;
  if (!distributed) {
    FailedAttempt();
    co_return;
  }
  _metaDataGrabbed = true;
  engine::Log::Info("configuration: applied");
}

// Failed downloads, refused documents and failed distributions all come here and share one retry
// count.
void EventsSystemManager::FailedAttempt() {
  if (_retryCount > _maxRetries) {
    NotifyMetaDataGrabFail();
    return;
  }
  ++_retryCount;
  ScheduleCheck(kRetrySeconds);
}

// All receivers are looked up before the first one is called, so either each service gets its
// section or none does.
bool EventsSystemManager::DistributeMetaData() {
  auto* appOpen = AdbomAdsManager::instance.get();
  auto* social = SocialMediaManager::instance.get();
  auto* moreGames = MoreGManager::instance.get();
  auto* monitor = ServersSynchronizationManager::instance.get();
  auto* oneGame = OneGamePromoManager::instance.get();
  auto* rating = NewRatingManager::instance.get();
  auto* crossPromo = GleyCrossPromoManager::instance.get();
  auto* ads = LevelPlayStateManager::instance.get();
  // Only the first missing service in this order is named, even if several are absent.
  const char* missing = !appOpen ? "AdbomAdsManager" : !social ? "SocialMediaManager" : !moreGames ? "MoreGManager"
                      : !monitor ? "ServersSynchronizationManager" : !oneGame ? "OneGamePromoManager"
                      : !rating ? "NewRatingManager" : !crossPromo ? "GleyCrossPromoManager"
                      : !ads ? "LevelPlayStateManager" : nullptr;
  if (missing) {
    engine::Log::Error("configuration: no ", missing, " to take its section; nothing applied");
    return false;
  }
  const AllGameMetaData& d = _readAllGameMetaData;
  const auto& a = *d.appOpenAdsMetaData;
  appOpen->AfterMetadataGrabbing(a.ActivateAppOpenAds, a.AppOpenAdsOrientation, a.intelCoreI10, a.alienWareOpenArm);
  const auto& s = *d.socialMetaData;
  social->AfterMetadataGrabbing(s.SocialPromotionIsON, s.YoutubeChannelLink, s.DiscordServerLink, s.TwitterProfileLink);
  moreGames->AfterMetadataGrabbing(d.moreGamesPromMetaData->PromoteMoreGIsON, d.moreGamesPromMetaData->MoreGJsonFileName);
  monitor->AfterMetadataGrabbing(d.internetMonitorMetaData->InternetMonitoringSystemIsON,
                                 d.internetMonitorMetaData->MinimumPlaytimeToStartMonitoring);
  const auto& o = *d.oneGamePromoMetaData;
  oneGame->AfterMetadataGrabbing(o.PromoOneGameIsON, o.PromoIconLink, o.TargetAppStoreLink, o.PromoTitleText);
  const auto& r = *d.ratingManagerMetaData;
  rating->AfterMetadataGrabbing(r.RatingSystemIsON, r.MinimumPlaytimeToRate, r.iOSAppleAppID);
  crossPromo->AfterMetadataGrabbing(d.gleyCrossPromoMetaData->gleyCrossPromoIsON);
  const auto& g = *d.gleyAdsMetaData;
  ads->AfterMetadataGrabbing(g.AdsAreON, g.InitAdsWhenStatePrefIsSaved, g.DisableAdsEvenWithStatePrefSaved,
                             g.BannerStateIsON, g.InterstitialCoolDown, g.intelCoreI9, g.alienWareArm);
  // The same switch made the special section required during parsing, so it is present whenever
  // this branch is taken.
  if (d.gameHasSpecialRemoteMetaData) {
    const auto& f = *d.specialGameMetaData;
    RemoteGameplayFlags::ApplyRemoteFlags(f.useRedScaryTrainSpider, f.randomizeMonsterColorInGameplay,
                                          f.useOnlyRedColorWithNoRandom, f.activateTutorialsSystem);
  }
  return true;
}

// Each service is told only if it exists, so unlike DistributeMetaData a missing one does not hold
// back the others.
void EventsSystemManager::NotifyMetaDataGrabFail(bool monitorToo) {
  _failedForGood = true;
  if (monitorToo) engine::Log::Warning("configuration: not available; every service takes its default");
  if (auto* m = AdbomAdsManager::instance.get()) m->OnMetaDataGrabFail();
  if (auto* m = LevelPlayStateManager::instance.get()) m->OnMetaDataGrabFail();
  if (auto* m = SocialMediaManager::instance.get()) m->OnMetaDataGrabFail();
  if (auto* m = MoreGManager::instance.get()) m->OnMetaDataGrabFail();
  // The argument tells the two failures apart: false here for giving up, true in the offline
  // notice of StartCheckingForMetaData.
  if (auto* m = ServersSynchronizationManager::instance.get(); m && monitorToo) m->OnMetaDataGrabFail(false);
  if (auto* m = OneGamePromoManager::instance.get()) m->OnMetaDataGrabFail();
  if (auto* m = NewRatingManager::instance.get()) m->OnMetaDataGrabFail();
  if (auto* m = GleyCrossPromoManager::instance.get()) m->OnMetaDataGrabFail();
  // The switch comes from the last document that passed its checks, for example one that could not
  // be distributed.
  if (_readAllGameMetaData.gameHasSpecialRemoteMetaData) RemoteGameplayFlags::OnRemoteFlagsGrabFail();
}

}  // namespace frostrail
