#pragma once
// The remote state of the interstitial, rewarded and banner ads: it takes the
// document's ads section, saves what the next launch needs before the
// document arrives, and decides when the ad SDK starts or when ads go off
// for the run. A single instance kept across scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/LevelPlay.h"

namespace frostrail {

class LevelPlayStateManager : public engine::Component {
 public:
  static inline engine::Ref<LevelPlayStateManager> instance;
  static constexpr const char* PREF_LAST_SVD_BNNR_STATE = "LastSvdBnneroStatus";
  static constexpr const char* PREF_COOLDOWN_VALUE = "CoolingDowno";
  static constexpr float kFallbackCooldown = 90;

  // Scene settings.
  bool _activateAdsDirectly = false;
  bool _initAdsWhenStatePrefSaved = true;
  bool _disableAdsEvenWithStatePrefSaved = true;
  bool _defaultBannerState = false;
  float _defaultInterstitialCountdown = kFallbackCooldown;
  sdk::ads::BannerPosition _defaultBannerPos = sdk::ads::BannerPosition::Top;
  std::string _statePrefKey = "CHECKIN_DONE";

  void Awake() override;
  void Start() override;

  void AfterMetadataGrabbing(bool adsAreOn, bool initWhenSaved, bool disableEvenWithSaved, bool bannerOn,
                             float coolDown, bool useRemoteKey, std::string remoteKey);
  // Also the failure default of the document.
  void OnMetaDataGrabFail();
  void InitAdsFromSavedState();

  sdk::ads::BannerPosition TheBannerPosition() const { return _defaultBannerPos; }
  bool IdKeyIsRemote() const { return _idKeyIsRemote; }
  const std::string& TheRemoteIdKey() const { return _remoteIdKey; }
  bool adsDisabled() const { return _adsDisabled; }

 private:
  void ApplyRemoteAdsState(bool on);
  engine::Routine DisableAdsLaterRoutine();

  bool _adsDisabled = false;
  bool _idKeyIsRemote = false;
  std::string _remoteIdKey;
};

}  // namespace frostrail
