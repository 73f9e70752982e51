/*
 * Passes banner and cool-down settings from the configuration document, or from those saved on an
 * earlier run, to the ads manager and starts it. When ads are on, the document's values are
 * written to the preferences and then read back by the same method a launch without a document
 * uses. When they are off, a delayed routine may withdraw the saved state and stop ads for this
 * run.
 */
#include "game/services/ads/LevelPlayStateManager.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/services/config/ServiceCalls.h"

namespace frostrail {

void LevelPlayStateManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

void LevelPlayStateManager::Start() {
  // The saved state is applied after 5 s rather than at once; InitAdsFromSavedState can therefore
  // run again after the document has already called it.
  if (_activateAdsDirectly || (_initAdsWhenStatePrefSaved && engine::Prefs::HasKey(_statePrefKey)))
    Invoke("InitAdsFromSavedState", 5, [this] { InitAdsFromSavedState(); });
}

void LevelPlayStateManager::AfterMetadataGrabbing(bool adsAreOn, bool initWhenSaved, bool disableEvenWithSaved,
                                                  bool bannerOn, float coolDown, bool useRemoteKey,
                                                  std::string remoteKey) {
  NoteServiceCall("LevelPlayStateManager", "AfterMetadataGrabbing");
  _defaultInterstitialCountdown = coolDown;
  _initAdsWhenStatePrefSaved = initWhenSaved;
  _disableAdsEvenWithStatePrefSaved = disableEvenWithSaved;
  _defaultBannerState = bannerOn;
  _idKeyIsRemote = useRemoteKey;
  _remoteIdKey = std::move(remoteKey);
  // Last on purpose: it saves and applies the fields assigned above.
  ApplyRemoteAdsState(adsAreOn);
}

void LevelPlayStateManager::OnMetaDataGrabFail() {
  NoteServiceCall("LevelPlayStateManager", "OnMetaDataGrabFail");
  InitAdsFromSavedState();
}

void LevelPlayStateManager::ApplyRemoteAdsState(bool on) {
  if (!on) {
    StartRoutine(DisableAdsLaterRoutine());
    return;
  }
  engine::Prefs::SetInt(_statePrefKey, 1);
  engine::Prefs::SetString(PREF_COOLDOWN_VALUE, engine::FormatShortest(_defaultInterstitialCountdown));
  engine::Prefs::SetString(PREF_LAST_SVD_BNNR_STATE, _defaultBannerState ? "true" : "false");
  InitAdsFromSavedState();
}

void LevelPlayStateManager::InitAdsFromSavedState() {
  bool banner = _defaultBannerState;
  if (engine::Prefs::HasKey(PREF_LAST_SVD_BNNR_STATE)) {
    const std::string saved = engine::Prefs::GetString(PREF_LAST_SVD_BNNR_STATE);
    // Any other text, including an empty one, counts as false.
    banner = saved == "true" || saved == "True" || saved == "TRUE";
  }
  float coolDown = _defaultInterstitialCountdown;
  if (engine::Prefs::HasKey(PREF_COOLDOWN_VALUE)) {
    const auto saved = engine::ParseNumber(engine::Prefs::GetString(PREF_COOLDOWN_VALUE));
    // Zero is accepted as no cool-down; "abc", -5 or an infinite value gives 90 instead.
    if (saved && std::isfinite(*saved) && *saved >= 0 && *saved < 1e9) {
      coolDown = static_cast<float>(*saved);
    } else {
      engine::Log::Warning("ads: the saved interstitial cool-down is not a number of seconds; ", kFallbackCooldown,
                           " s it is");
      coolDown = kFallbackCooldown;
    }
  }
  UnityLevelPlayAdsManager* ads = UnityLevelPlayAdsManager::instance.get();
  if (!ads) {
    engine::Log::Error("ads: no ads manager to start");
    return;
  }
  ads->_showBanner = banner;
  ads->_interstitialCooldown = coolDown;
  // Once ads are disabled the settings are still handed over, but the SDK is not started.
  if (!_adsDisabled) ads->InitUnityLevelPlayAds();
}

engine::Routine LevelPlayStateManager::DisableAdsLaterRoutine() {
  co_await engine::WaitForSeconds(10);
  // Tested after the wait, so it sees the key as it is then. Without a saved key or the document's
  // permission, ads carry on unchanged.
  if (!_disableAdsEvenWithStatePrefSaved || !engine::Prefs::HasKey(_statePrefKey)) co_return;
  _adsDisabled = true;
  // With the key gone, the next launch does not start ads from saved state unless
  // _activateAdsDirectly is set.
  engine::Prefs::DeleteKey(_statePrefKey);
  if (UnityLevelPlayAdsManager* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->_showBanner = _defaultBannerState;
    ads->_adsInitialized = false;
    ads->_interstitialCooldown = _defaultInterstitialCountdown;
    ads->HideBanners();
  }
}

}  // namespace frostrail
