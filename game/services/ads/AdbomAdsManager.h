#pragma once
// App-open ads: a full-screen ad when the app comes back to the foreground,
// and one near the end of the menu's first loading screen. The configuration
// switches them, chooses the orientation and may replace the ad unit; the
// switch and orientation are saved so the next launch starts the SDK before
// the document arrives. A single instance kept across scene loads.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/MobileAds.h"

namespace frostrail {

class AdbomAdsManager : public engine::Component {
 public:
  static inline engine::Ref<AdbomAdsManager> instance;
  // The menu's loading screen shows the start-up ad only while this is false.
  static inline bool AppOpenAdShownAtStartup = false;
  static constexpr double kAdLifetimeSeconds = 4 * 3600;
  static constexpr const char* kEnabledPrefKey = "RegistredOpenAppPRef";
  static constexpr const char* kOrientationPrefKey = "RegistredOpenAppOrienPRef";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  bool IsAdbomAppOpenAdAvailable() const;
  void ShowAppOpenAd();
  void LoadAppOpenAd();

  void AfterMetadataGrabbing(bool activate, int orientation, bool useRemoteId, std::string remoteId);
  void OnMetaDataGrabFail();

  // A deciphered ad unit id: 1..64 printable ASCII; nothing otherwise.
  static std::optional<std::string> DecipherAdUnitId(const std::string& enciphered);

  bool appOpenAdsSystemIsON() const { return _appOpenAdsSystemIsON; }
  bool sdkInitialized() const { return _sdkInitialized; }
  bool sdkInitStarted() const { return _sdkInitStarted; }
  sdk::ads::ScreenOrientation gameOrientation() const { return _gameOrientation; }

 private:
  void InitializeSdk();
  void OnMobileAdsInitialized();
  void OnAppOpenAdLoaded(std::shared_ptr<sdk::ads::AppOpenAd> ad, const sdk::ads::LoadAdError* error);
  void RegisterAppOpenAdHandlers(const std::shared_ptr<sdk::ads::AppOpenAd>& ad);
  void OnAppOpenAdClosed();
  void OnAppOpenAdShowFailed(const std::string& error);
  void OnAppStateChanged(sdk::ads::AppState state);
  static sdk::ads::ScreenOrientation CurrentScreenOrientation();

  bool _appOpenAdsSystemIsON = false;
  sdk::ads::ScreenOrientation _gameOrientation = sdk::ads::ScreenOrientation::LandscapeLeft;
  std::string _adUnitId;
  std::shared_ptr<sdk::ads::AppOpenAd> _appOpenAd;
  double _adExpireTime = 0;  // on the SDK's boot clock
  bool _sdkInitialized = false;
  bool _sdkInitStarted = false;
  int _appStateSubscription = 0;
  bool _switchedOffByDocument = false;
};

}  // namespace frostrail
