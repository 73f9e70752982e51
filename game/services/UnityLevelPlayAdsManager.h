#pragma once
// The ads API the game calls. Until the ad services arrive this stand-in shows
// no interstitial: it records each request and completes it at once. It can be
// told to hold an interstitial "on screen" so callers can be checked to act
// only once it closes, and to have a rewarded video ready, whose result then
// waits until it is answered.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class UnityLevelPlayAdsManager : public engine::Component {
 public:
  // The first one keeps the field and lives across scene loads.
  static inline engine::Ref<UnityLevelPlayAdsManager> instance;

  void Awake() override;

  // onDone runs when the shown interstitial closes, or at once when none is shown.
  void ShowInterstitialsAds(std::function<void()> onDone);
  bool IsInterstitialAdAvailable() const { return _holdInterstitials; }

  // The interstitial on screen closed: its action runs once.
  void OnInterstitialClosed();

  // onResult gets exactly one answer: true when the reward is granted. With no
  // video ready it is false at once.
  void ShowRewardedVideoForAReward(std::function<void(bool)> onResult);
  bool IsRewardedVideoAdReady() const { return _rewardedReady; }
  // The video on screen ended: rewarded or not. Its result runs once.
  void OnRewardedVideoResult(bool rewarded);

  // Stand-in controls and record.
  void SetHoldInterstitials(bool hold) { _holdInterstitials = hold; }
  int interstitialRequests() const { return _interstitialRequests; }
  int interstitialsShown() const { return _interstitialsShown; }
  bool interstitialOnScreen() const { return static_cast<bool>(_onInterstitialDone); }
  void SetRewardedVideoReady(bool ready) { _rewardedReady = ready; }
  int rewardedRequests() const { return _rewardedRequests; }
  bool rewardedVideoOnScreen() const { return static_cast<bool>(_onRewardResult); }

 private:
  std::function<void()> _onInterstitialDone;
  bool _holdInterstitials = false;
  int _interstitialRequests = 0;
  int _interstitialsShown = 0;
  std::function<void(bool)> _onRewardResult;
  bool _rewardedReady = false;
  int _rewardedRequests = 0;
};

// Hands `action` to the ads manager when there is one, else runs it now.
void ShowInterstitialThen(std::function<void()> action);

}  // namespace frostrail
