#pragma once
// The ads API the game calls: interstitials, rewarded videos and the banner,
// through the ad-mediation SDK. The SDK starts once per run, when the remote
// ads state (LevelPlayStateManager) says so; until then every request
// completes at once. A single instance kept across scene loads.
//
// Every request gets exactly one answer: onDone of an interstitial when it
// closes, fails to show, or is not shown at all; the rewarded result once,
// true when the reward is granted.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/LevelPlay.h"
#include "engine/core/Routine.h"

namespace frostrail {

class LevelPlayStateManager;

class UnityLevelPlayAdsManager : public engine::Component {
 public:
  // The first one keeps the field and lives across scene loads.
  static inline engine::Ref<UnityLevelPlayAdsManager> instance;
  // Real time since launch of the last interstitial shown, shared by all callers.
  static inline double _lastInterstitialTime = 0;

  // Scene settings.
  bool _debugLevelPlayIntegration = false;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void DumpState(nlohmann::json& out) const override;

  // onDone runs when the shown interstitial closes, or at once when none is shown.
  void ShowInterstitialsAds(std::function<void()> onDone);
  bool IsInterstitialAdAvailable() const;
  // onResult gets exactly one answer: true when the reward is granted. With no
  // video ready it is false at once.
  void ShowRewardedVideoForAReward(std::function<void(bool)> onResult);
  bool IsRewardedVideoAdReady() const;
  void HideBanners();
  void reShowBanners();
  // Starts the SDK once.
  void InitUnityLevelPlayAds();

  bool AreAdsInitialized() const { return _adsInitialized; }
  float InterstitialsCooldown() const { return _interstitialCooldown; }
  bool BannerState() const { return _showBanner; }

  // The SDK's answers (public for the SDK's stand-ins and callers' tests).
  // The interstitial on screen closed or failed to show: its action runs once.
  void OnInterstitialClosed();
  // The rewarded video on screen ended: its result runs once.
  void OnRewardedVideoResult(bool rewarded);

  // Test seam for other areas' tests, without an SDK: hold every interstitial
  // "on screen" until OnInterstitialClosed, or have a rewarded video ready
  // whose result waits for OnRewardedVideoResult.
  void SetHoldInterstitials(bool hold) { _holdInterstitials = hold; }
  void SetRewardedVideoReady(bool ready) { _rewardedReady = ready; }

  // Record.
  int interstitialRequests() const { return _interstitialRequests; }
  int interstitialsShown() const { return _interstitialsShown; }
  bool interstitialOnScreen() const { return static_cast<bool>(_onInterstitialDone); }
  int rewardedRequests() const { return _rewardedRequests; }
  bool rewardedVideoOnScreen() const { return static_cast<bool>(_onRewardResult); }

 private:
  friend class LevelPlayStateManager;
  void FinishInitializingUnityLevelPlaySDK();
  void Subscribe(sdk::ads::LevelPlay& sdk);
  void OnSdkInitializationCompleted();
  void LoadInterstitial();
  void LoadRewardedVideo();
  void LoadBanner();
  void OnInterstitialLoadFailed();
  void OnInterstitialEnded();
  void OnRewardedVideoRewarded();
  void OnRewardedVideoShowFailed();
  void OnRewardedVideoClosed();
  void OnBannerLoaded();
  void OnBannerLoadFailed();
  engine::Routine RewardGraceRoutine(int request);
  sdk::ads::LevelPlay* Sdk() const;

  std::function<void()> _onInterstitialDone;
  std::function<void(bool)> _onRewardResult;
  int _rewardRequest = 0;  // numbers the rewarded requests, for the grace after a close
  bool _initInProgress = false;
  int _interstitialRetryCount = 0;
  int _bannerRetryCount = 0;
  std::string _appKey;
  bool _adsInitialized = false;
  float _interstitialCooldown = 90;
  bool _showBanner = false;
  sdk::ads::BannerPosition _bannerPos = sdk::ads::BannerPosition::Top;

  bool _holdInterstitials = false;
  bool _rewardedReady = false;
  int _interstitialRequests = 0;
  int _interstitialsShown = 0;
  int _rewardedRequests = 0;
};

// Hands `action` to the ads manager when there is one, else runs it now.
void ShowInterstitialThen(std::function<void()> action);

}  // namespace frostrail
