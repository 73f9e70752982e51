/*
 * Runs interstitials, rewarded videos and the banner over the LevelPlay SDK. Start-up sets the
 * privacy values, subscribes to the SDK's events, picks an app key and calls Init; the completion
 * event then loads the first ads and opens the API. A pending callback doubles as the "on screen"
 * mark for its kind of ad, so it is stored before the show call and cleared before it is run. Ads
 * that end or fail lead to a new load, which keeps the next one ready for a later request.
 */
#include "game/services/ads/UnityLevelPlayAdsManager.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "game/common/GameLog.h"
#include "game/services/ads/LevelPlayStateManager.h"
#include "game/services/ads/MetaAdSettingsBridge.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"

namespace frostrail {

namespace {

double Now() { return engine::Time::realtimeSinceStartup(); }

// 2, 4, 8 ... 128 s, then 128 s for every later failure.
double BackOffSeconds(int failures) { return static_cast<double>(1 << std::min(7, failures)); }

}  // namespace

void UnityLevelPlayAdsManager::Awake() {
  // A new run of the game: the cool-down counts from launch.
  if (engine::ClaimFirstOrDestroy(instance, this)) _lastInterstitialTime = 0;
}

sdk::ads::LevelPlay* UnityLevelPlayAdsManager::Sdk() const { return sdk::ads::LevelPlay::Get(); }

void UnityLevelPlayAdsManager::OnApplicationPause(bool paused) {
  // The SDK hears of pauses only once its start has begun; before that there is nothing set up to
  // pause.
  if (_adsInitialized || _initInProgress) {
    if (auto* sdk = Sdk()) sdk->OnApplicationPause(paused);
  }
}

// ---- the ads API -------------------------------------------------------------------

void UnityLevelPlayAdsManager::DumpState(nlohmann::json& out) const {
  out["interstitialRequests"] = _interstitialRequests;
  out["rewardedRequests"] = _rewardedRequests;
}

// An interstitial is shown only when the SDK has started, none is on screen, the cool-down has
// passed and one is loaded. Otherwise control falls through to the last line and onDone runs
// before this call returns.
void UnityLevelPlayAdsManager::ShowInterstitialsAds(std::function<void()> onDone) {
  ++_interstitialRequests;
  if (_holdInterstitials) {
    // While one is held, a second request is not queued: it falls through and completes at once,
    // leaving the first callback in place.
    if (!_onInterstitialDone) {
      ++_interstitialsShown;
      _onInterstitialDone = onDone ? std::move(onDone) : [] {};
      // The comparison is strict and uses real time: with the default cool-down of 90 s, an
      // interstitial shown at 200 s blocks others up to and including 290 s.
      return;
    }
  } else if (_adsInitialized && !_onInterstitialDone && Now() - _lastInterstitialTime > _interstitialCooldown) {
    auto* sdk = Sdk();
    if (sdk && sdk->IsInterstitialReady()) {
      // An empty onDone is replaced by a lambda that does nothing, because a non-empty
      // _onInterstitialDone is what marks the ad as on screen.
      _onInterstitialDone = onDone ? std::move(onDone) : [] {};
      ++_interstitialsShown;
      _lastInterstitialTime = Now();
      sdk->ShowInterstitial();
      return;
    }
    // Nothing was loaded, so this request goes without an ad, but the load started here may serve
    // the next one.
    LoadInterstitial();
  }
  if (onDone) onDone();
}

// Neither the cool-down nor a pending interstitial is looked at, so true does not promise that the
// next ShowInterstitialsAds will show one.
bool UnityLevelPlayAdsManager::IsInterstitialAdAvailable() const {
  if (_holdInterstitials) return true;
  auto* sdk = Sdk();
  return sdk && sdk->IsInterstitialReady();
}

void UnityLevelPlayAdsManager::OnInterstitialClosed() {
  // The callback is taken out and the member cleared before it runs, so it may itself ask for
  // another ad, and a second close event finds nothing to run.
  auto done = std::move(_onInterstitialDone);
  _onInterstitialDone = nullptr;
  if (done) done();
}

void UnityLevelPlayAdsManager::ShowRewardedVideoForAReward(std::function<void(bool)> onResult) {
  ++_rewardedRequests;
  if (!onResult) onResult = [](bool) {};
  // One video at a time: the one on screen still answers its own request.
  if (_onRewardResult) {
    onResult(false);
    return;
  }
  // This branch needs no SDK: the result simply waits until OnRewardedVideoResult is called from
  // outside.
  if (_rewardedReady) {
    _onRewardResult = std::move(onResult);
    return;
  }
  if (!_adsInitialized) {
    onResult(false);
    return;
  }
  auto* sdk = Sdk();
  if (sdk && sdk->IsRewardedVideoAvailable()) {
    // The result is stored and the request numbered before the show call, so an event raised
    // during that call already finds both.
    _onRewardResult = std::move(onResult);
    ++_rewardRequest;
    sdk->ShowRewardedVideo();
    return;
  }
  LoadRewardedVideo();
  onResult(false);
}

bool UnityLevelPlayAdsManager::IsRewardedVideoAdReady() const {
  if (_rewardedReady) return true;
  auto* sdk = Sdk();
  return sdk && sdk->IsRewardedVideoAvailable();
}

// Whichever answer comes first wins: the member is emptied before the callback runs, so a late
// close or failure after a reward changes nothing.
void UnityLevelPlayAdsManager::OnRewardedVideoResult(bool rewarded) {
  auto done = std::move(_onRewardResult);
  _onRewardResult = nullptr;
  if (done) done(rewarded);
}

void UnityLevelPlayAdsManager::OnRewardedVideoClosed() {
  // Closed before the reward came: it may still come within a second.
  if (_onRewardResult) StartRoutine(RewardGraceRoutine(_rewardRequest));
}

// Turns a close without a reward into false after one second. If request 3 is closed and its
// reward comes 0.4 s later, the result is already cleared and this stops. If request 4 has started
// meanwhile, 3 no longer matches _rewardRequest, so the newer video is not answered by mistake.
engine::Routine UnityLevelPlayAdsManager::RewardGraceRoutine(int request) {
  co_await engine::WaitForSecondsRealtime(1);
  if (request != _rewardRequest || !_onRewardResult) co_return;
  OnRewardedVideoResult(false);
  LoadRewardedVideo();
}

void UnityLevelPlayAdsManager::HideBanners() {
  if (auto* sdk = Sdk()) sdk->HideBanner();
}

void UnityLevelPlayAdsManager::reShowBanners() {
  if (auto* sdk = Sdk()) sdk->DisplayBanner();
}

// ---- the SDK's start ---------------------------------------------------------------

void UnityLevelPlayAdsManager::InitUnityLevelPlayAds() {
  // Both flags are needed: one covers the time between Init and its completion event, the other
  // the time after it.
  if (_adsInitialized || _initInProgress) return;
  _initInProgress = true;
  // The banner position is read once here and used by later LoadBanner calls; without a state
  // manager the default, Top, stays.
  if (auto* state = LevelPlayStateManager::instance.get()) _bannerPos = state->TheBannerPosition();
  FinishInitializingUnityLevelPlaySDK();
}

void UnityLevelPlayAdsManager::FinishInitializingUnityLevelPlaySDK() {
  sdk::ads::LevelPlay* sdk = Sdk();
  if (!sdk) {
    // Clearing the flag lets a later InitUnityLevelPlayAds call try again, since nothing has been
    // started yet.
    _initInProgress = false;
    return;
  }
  // Privacy: no network treats the player as a child or restricts the age.
  static const std::pair<const char*, const char*> kBeforeMeta[] = {
      {"AdColony_COPPA", "false"},        {"AdColony_APP_Child_Directed", "false"}, {"AdMob_TFCD", "false"},
      {"AdMob_TFUA", "false"},            {"UnityAds_coppa", "false"},              {"Vungle_coppa", "false"},
      {"AppLovin_AgeRestrictedUser", "false"}, {"Meta_Mixed_Audience", "false"},    {"Facebook_IS_CacheFlag", "ALL"}};
  static const std::pair<const char*, const char*> kAfterMeta[] = {
      {"Chartboost_Coppa", "false"}, {"InMobi_AgeRestricted", "false"}, {"Pangle_COPPA", "0"}, {"Mintegral_COPPA", "false"}};
  // The metadata goes in before Init at the end of this method, so the networks have these values
  // when they start.
  for (const auto& [name, value] : kBeforeMeta) sdk->SetMetaData(name, value);
  MetaAdSettingsBridge::SetDataProcessingOptions({});
  for (const auto& [name, value] : kAfterMeta) sdk->SetMetaData(name, value);
  sdk->ShouldTrackNetworkState(true);
  if (_debugLevelPlayIntegration) sdk->SetMetaData("is_test_suite", "enable");
  // The listeners are in place before Init, so the completion event cannot arrive unheard;
  // _adsInitialized depends on it.
  Subscribe(*sdk);
  if (_debugLevelPlayIntegration) {
    sdk->ValidateIntegration();
    sdk->SetAdaptersDebug(true);
  }
  LevelPlayStateManager* state = LevelPlayStateManager::instance.get();
  // A remote key, when the state manager has one, replaces the stored key, which is then not
  // deciphered at all.
  if (state && state->IdKeyIsRemote()) {
    _appKey = state->TheRemoteIdKey();
  } else {
    DecryptFault fault;
    auto key = StringDecryptor::DecryptString(ServicesSettings::Current().levelPlayAppKey, &fault);
    if (!key) {
      engine::Log::Error("ads: the stored app key cannot be deciphered (", DecryptFaultName(fault), "); no ads this run");
      _initInProgress = false;
      return;
    }
    _appKey = *key;
  }
  sdk->Init(_appKey, {sdk::ads::AdUnit::RewardedVideo, sdk::ads::AdUnit::Interstitial, sdk::ads::AdUnit::Banner});
}

void UnityLevelPlayAdsManager::Subscribe(sdk::ads::LevelPlay& sdk) {
  // The SDK outlives a manager in tests; a gone manager ignores its answers.
  engine::Ref<UnityLevelPlayAdsManager> self(this);
  // Wraps a member function in a callback holding a Ref instead of a bare pointer, so each event
  // checks that the manager still exists.
  auto on = [self](void (UnityLevelPlayAdsManager::*fn)()) {
    return [self, fn] {
      if (auto* m = self.get()) (m->*fn)();
    };
  };
  // Same as above for events that carry an error; the error is logged even when the manager is
  // gone.
  auto onError = [self](void (UnityLevelPlayAdsManager::*fn)(), const char* what) {
    return [self, fn, what](const sdk::ads::AdError& e) {
      engine::Log::Info("ads: ", what, " (", e.code, " ", e.message, ")");
      if (auto* m = self.get()) (m->*fn)();
    };
  };
  sdk::ads::LevelPlayListener& l = sdk.listener;
  // Clearing the whole listener first removes callbacks left by an earlier manager, including
  // those for events not set below.
  l = {};
  l.onSdkInitializationCompleted = on(&UnityLevelPlayAdsManager::OnSdkInitializationCompleted);
  l.onInterstitialLoadFailed = onError(&UnityLevelPlayAdsManager::OnInterstitialLoadFailed, "no interstitial");
  l.onInterstitialClosed = on(&UnityLevelPlayAdsManager::OnInterstitialEnded);
  l.onInterstitialShowFailed = onError(&UnityLevelPlayAdsManager::OnInterstitialEnded, "interstitial not shown");
  l.onRewardedVideoRewarded = on(&UnityLevelPlayAdsManager::OnRewardedVideoRewarded);
  l.onRewardedVideoShowFailed = onError(&UnityLevelPlayAdsManager::OnRewardedVideoShowFailed, "rewarded video not shown");
  l.onRewardedVideoClosed = on(&UnityLevelPlayAdsManager::OnRewardedVideoClosed);
  l.onBannerLoaded = on(&UnityLevelPlayAdsManager::OnBannerLoaded);
  l.onBannerLoadFailed = onError(&UnityLevelPlayAdsManager::OnBannerLoadFailed, "no banner");
}

void UnityLevelPlayAdsManager::OnSdkInitializationCompleted() {
  auto* sdk = Sdk();
  if (_debugLevelPlayIntegration && sdk) sdk->LaunchTestSuite();
  // This is cleared even when ads turn out to be disabled; in that case _adsInitialized stays
  // false and ad requests go on completing at once.
  _initInProgress = false;
  // Ads switched off while the start was under way stay off.
  if (auto* state = LevelPlayStateManager::instance.get(); state && state->adsDisabled()) return;
  LoadInterstitial();
  LoadRewardedVideo();
  if (_showBanner) LoadBanner();
  _adsInitialized = true;
}

// ---- loads -------------------------------------------------------------------------

void UnityLevelPlayAdsManager::LoadInterstitial() {
  // An ad that is already loaded is kept, so the callers may ask for a load freely.
  if (auto* sdk = Sdk(); sdk && !sdk->IsInterstitialReady()) sdk->LoadInterstitial();
}

void UnityLevelPlayAdsManager::LoadRewardedVideo() {
  if (auto* sdk = Sdk(); sdk && !sdk->IsRewardedVideoAvailable()) sdk->LoadRewardedVideo();
}

void UnityLevelPlayAdsManager::LoadBanner() {
  if (auto* sdk = Sdk()) sdk->LoadBanner(_bannerPos);
}

void UnityLevelPlayAdsManager::OnInterstitialLoadFailed() {
  // Counting comes before the delay is worked out, so the first failure waits 1 << 1 = 2 s, not 1
  // s.
  ++_interstitialRetryCount;
  Invoke("LoadInterstitial", BackOffSeconds(_interstitialRetryCount), [this] { LoadInterstitial(); });
}

void UnityLevelPlayAdsManager::OnBannerLoadFailed() {
  ++_bannerRetryCount;
  Invoke("LoadBanner", BackOffSeconds(_bannerRetryCount), [this] { LoadBanner(); });
}

void UnityLevelPlayAdsManager::OnBannerLoaded() {
  // A loaded banner follows the current _showBanner, which may have changed since the load was
  // asked for.
  if (_showBanner) reShowBanners();
  else HideBanners();
}

void UnityLevelPlayAdsManager::OnInterstitialEnded() {
  // The next load is asked for before the caller's action runs, since that action can do anything,
  // including requesting another ad.
  LoadInterstitial();
  OnInterstitialClosed();
}

void UnityLevelPlayAdsManager::OnRewardedVideoRewarded() {
  // The result is handed over with true first, which also empties _onRewardResult, so the close
  // event that follows starts no grace routine.
  OnRewardedVideoResult(true);
  LoadRewardedVideo();
}

void UnityLevelPlayAdsManager::OnRewardedVideoShowFailed() {
  OnRewardedVideoResult(false);
  LoadRewardedVideo();
}

// The action runs in either case: after the ad, at once when no ad is shown, or directly here when
// there is no manager.
void ShowInterstitialThen(std::function<void()> action) {
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->ShowInterstitialsAds(std::move(action));
    return;
  }
  GameLog::LogInfo("no ads manager in the scene: acting without an interstitial");
  if (action) action();
}

}  // namespace frostrail
