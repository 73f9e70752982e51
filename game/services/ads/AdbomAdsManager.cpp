/*
 * Carries an app-open ad from SDK start through loading to display, then loads the next one. The
 * start is triggered by the saved switch, by the configuration document or by that document's
 * failure, and its callback leads to the first load. A return to the foreground shows the ad if it
 * is ready and not expired, and closing it or failing to show it triggers another load.
 * _sdkInitialized gates both loading and showing, so nothing happens before the SDK has answered.
 */
#include "game/services/ads/AdbomAdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "game/common/GameLog.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"

namespace frostrail {

using sdk::ads::MobileAds;

void AdbomAdsManager::Awake() {
  // A duplicate leaves here, before it can subscribe to app state and react to each change a
  // second time.
  if (!engine::ClaimFirstOrDestroy(instance, this)) return;
  _adUnitId = ServicesSettings::Current().appOpenAdUnitId;
  if (auto* sdk = MobileAds::Get()) {
    sdk->foregroundAfterSeconds = ServicesSettings::Current().foregroundAfterSeconds;
    // The handler captures a bare this, so the subscription must not outlive the object; OnDestroy
    // ends it, taking id 0 to mean there is none.
    _appStateSubscription = sdk->SubscribeAppState([this](sdk::ads::AppState s) { OnAppStateChanged(s); });
  }
  AppOpenAdShownAtStartup = false;
}

void AdbomAdsManager::OnDestroy() {
  if (_appStateSubscription == 0) return;
  if (auto* sdk = MobileAds::Get()) sdk->UnsubscribeAppState(_appStateSubscription);
  _appStateSubscription = 0;
}

void AdbomAdsManager::OnApplicationFocus(bool focused) {
  if (instance.get() != this) return;
  if (auto* sdk = MobileAds::Get()) sdk->OnWindowFocus(focused);
}

sdk::ads::ScreenOrientation AdbomAdsManager::CurrentScreenOrientation() {
  // A desktop window is landscape.
  return sdk::ads::ScreenOrientation::LandscapeLeft;
}

void AdbomAdsManager::Start() {
  if (instance.get() != this) return;
  if (engine::Prefs::HasKey(kOrientationPrefKey)) {
    _gameOrientation = engine::Prefs::GetInt(kOrientationPrefKey) != 0 ? sdk::ads::ScreenOrientation::Portrait
                                                                         : CurrentScreenOrientation();
  }
  // Only the key's presence counts, not its value, which is why switching off deletes the key
  // instead of storing 0.
  _appOpenAdsSystemIsON = engine::Prefs::HasKey(kEnabledPrefKey);
  if (_appOpenAdsSystemIsON) InitializeSdk();
}

void AdbomAdsManager::InitializeSdk() {
  // Start, the document and its failure may each ask for the SDK; _sdkInitStarted lets just the
  // first request through, even while the answer is still pending.
  if (_sdkInitialized || _sdkInitStarted) return;
  auto* sdk = MobileAds::Get();
  if (!sdk) return;
  _sdkInitStarted = true;
  // The answer may come after this object is destroyed, so the callback goes through a Ref and
  // checks it.
  sdk->Initialize([self = engine::Ref<AdbomAdsManager>(this)] {
    if (auto* m = self.get()) m->OnMobileAdsInitialized();
  });
}

void AdbomAdsManager::AfterMetadataGrabbing(bool activate, int orientation, bool useRemoteId, std::string remoteId) {
  NoteServiceCall("AdbomAdsManager", "AfterMetadataGrabbing");
  _appOpenAdsSystemIsON = activate;
  _switchedOffByDocument = !activate;
  // Stored ahead of InitializeSdk, whose callback loads with this id. If the saved switch already
  // started the SDK, the new id takes effect at the next load.
  if (useRemoteId) _adUnitId = std::move(remoteId);
  if (activate) {
    engine::Prefs::SetInt(kEnabledPrefKey, 1);
  } else {
    // Clearing this does not shut the SDK down, but it makes loading, showing and the availability
    // check all refuse.
    _sdkInitialized = false;
    if (engine::Prefs::HasKey(kEnabledPrefKey)) engine::Prefs::DeleteKey(kEnabledPrefKey);
  }
  _gameOrientation = orientation != 0 ? sdk::ads::ScreenOrientation::Portrait : CurrentScreenOrientation();
  // The raw number is saved, and Start reads it by the same rule: 0 means the current screen
  // orientation, anything else portrait.
  engine::Prefs::SetInt(kOrientationPrefKey, orientation);
  if (activate) InitializeSdk();
}

void AdbomAdsManager::OnMetaDataGrabFail() {
  NoteServiceCall("AdbomAdsManager", "OnMetaDataGrabFail");
  _gameOrientation = CurrentScreenOrientation();
  _adUnitId = ServicesSettings::Current().appOpenAdUnitId;
  // Runs even when no switch was saved: a failed document falls back to the settings' own ad unit
  // instead of leaving the ads off.
  InitializeSdk();
}

void AdbomAdsManager::OnMobileAdsInitialized() {
  // A document that switched the ads off while the start was pending wins.
  if (_switchedOffByDocument) return;
  _sdkInitialized = true;
  LoadAppOpenAd();
}

std::optional<std::string> AdbomAdsManager::DecipherAdUnitId(const std::string& enciphered) {
  auto plain = StringDecryptor::DecryptString(enciphered);
  if (!plain || plain->empty() || plain->size() > 64) return std::nullopt;
  for (unsigned char c : *plain) {
    // One byte out of range refuses the whole id, for example a tab (0x09) or any byte of an
    // accented UTF-8 letter (0x80 and up).
    if (c < 0x20 || c > 0x7e) return std::nullopt;
  }
  return plain;
}

void AdbomAdsManager::LoadAppOpenAd() {
  if (!_sdkInitialized) return;
  auto* sdk = MobileAds::Get();
  if (!sdk) return;
  auto id = DecipherAdUnitId(_adUnitId);
  if (!id) {
    // Never the text itself: it is a stored secret of sorts.
    GameLog::LogError("The app open ad unit id is not a valid enciphered text; no ad is loaded.");
    return;
  }
  // Comes after the id check, so an unreadable id leaves the current ad in place. From here until
  // the new load succeeds there is no ad to show.
  if (_appOpenAd) {
    _appOpenAd->Destroy();
    _appOpenAd.reset();
  }
  GameLog::LogInfo("Loading the app open ad.");
  sdk->LoadAppOpenAd(*id, _gameOrientation,
                     [self = engine::Ref<AdbomAdsManager>(this)](std::shared_ptr<sdk::ads::AppOpenAd> ad,
                                                                 const sdk::ads::LoadAdError* error) {
                       if (auto* m = self.get()) m->OnAppOpenAdLoaded(std::move(ad), error);
                     });
}

void AdbomAdsManager::OnAppOpenAdLoaded(std::shared_ptr<sdk::ads::AppOpenAd> ad, const sdk::ads::LoadAdError* error) {
  // A failed load is logged and not retried here; _appOpenAd stays as it was until LoadAppOpenAd
  // runs again.
  if (!ad || error) {
    GameLog::LogError(std::string("App open ad failed to load an ad with error : ") + (error ? error->message : ""));
    return;
  }
  GameLog::LogInfo("App open ad loaded with response : " + ad->GetResponseInfo());
  // The lifetime is 14400 s, so an ad loaded at boot second 1000 counts as available until just
  // before second 15400.
  if (auto* sdk = MobileAds::Get()) _adExpireTime = sdk->BootSeconds() + kAdLifetimeSeconds;
  _appOpenAd = std::move(ad);
  RegisterAppOpenAdHandlers(_appOpenAd);
}

void AdbomAdsManager::RegisterAppOpenAdHandlers(const std::shared_ptr<sdk::ads::AppOpenAd>& ad) {
  // The handlers hold a Ref to the manager and no pointer to the ad, since an ad whose own
  // handlers owned it would never be freed.
  engine::Ref<AdbomAdsManager> self(this);
  ad->OnAdPaid = [](long long value, const std::string& currency) {
    GameLog::LogInfo("App open ad paid " + std::to_string(value) + " " + currency + ".");
  };
  ad->OnAdImpressionRecorded = [] { GameLog::LogInfo("App open ad recorded an impression."); };
  ad->OnAdClicked = [] { GameLog::LogInfo("App open ad was clicked."); };
  ad->OnAdFullScreenContentOpened = [] { GameLog::LogInfo("App open ad full screen content opened."); };
  ad->OnAdFullScreenContentClosed = [self] {
    if (auto* m = self.get()) m->OnAppOpenAdClosed();
  };
  ad->OnAdFullScreenContentFailed = [self](const std::string& e) {
    if (auto* m = self.get()) m->OnAppOpenAdShowFailed(e);
  };
}

void AdbomAdsManager::OnAppOpenAdClosed() {
  GameLog::LogInfo("App open ad full screen content closed.");
  LoadAppOpenAd();
}

void AdbomAdsManager::OnAppOpenAdShowFailed(const std::string& error) {
  GameLog::LogError("App open ad failed to open full screen content with error : " + error);
  LoadAppOpenAd();
}

bool AdbomAdsManager::IsAdbomAppOpenAdAvailable() const {
  auto* sdk = MobileAds::Get();
  return _sdkInitialized && _appOpenAd && _appOpenAd->CanShowAd() && sdk && sdk->BootSeconds() < _adExpireTime;
}

// Does not look at the expiry time, so a caller that cares asks IsAdbomAppOpenAdAvailable first,
// as OnAppStateChanged does.
void AdbomAdsManager::ShowAppOpenAd() {
  if (!_sdkInitialized) return;
  if (_appOpenAd && _appOpenAd->CanShowAd()) {
    _appOpenAd->Show();
  } else {
    GameLog::LogError("App open ad is not ready yet.");
  }
}

void AdbomAdsManager::OnAppStateChanged(sdk::ads::AppState state) {
  GameLog::LogInfo(std::string("App State changed to : ") + sdk::ads::AppStateName(state));
  if (state == sdk::ads::AppState::Foreground && IsAdbomAppOpenAdAvailable()) ShowAppOpenAd();
}

}  // namespace frostrail
