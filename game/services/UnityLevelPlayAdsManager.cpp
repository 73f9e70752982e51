/*
 * Holds at most one waiting callback for an interstitial and one for a rewarded video, and a
 * stored callback is itself the mark that the ad is on screen. A request either stores its
 * callback or answers it at once; the matching close or result call releases it.
 */
#include "game/services/UnityLevelPlayAdsManager.h"

#include <utility>

#include "engine/core/Singleton.h"
#include "game/common/GameLog.h"

namespace frostrail {

void UnityLevelPlayAdsManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

void UnityLevelPlayAdsManager::ShowInterstitialsAds(std::function<void()> onDone) {
  ++_interstitialRequests;
  if (_holdInterstitials && !_onInterstitialDone) {
    ++_interstitialsShown;
    // A missing callback becomes a no-op, because an empty one would read as nothing on screen.
    _onInterstitialDone = onDone ? std::move(onDone) : [] {};
    return;
  }
  if (onDone) onDone();
}

void UnityLevelPlayAdsManager::OnInterstitialClosed() {
  // Taken out and cleared before it runs, so an action that requests another ad does not have its
  // new callback wiped.
  auto done = std::move(_onInterstitialDone);
  _onInterstitialDone = nullptr;
  if (done) done();
}

void UnityLevelPlayAdsManager::ShowRewardedVideoForAReward(std::function<void(bool)> onResult) {
  ++_rewardedRequests;
  if (!_rewardedReady || _onRewardResult) {
    if (onResult) onResult(false);
    return;
  }
  _onRewardResult = onResult ? std::move(onResult) : [](bool) {};
}

void UnityLevelPlayAdsManager::OnRewardedVideoResult(bool rewarded) {
  auto done = std::move(_onRewardResult);
  _onRewardResult = nullptr;
  if (done) done(rewarded);
}

void ShowInterstitialThen(std::function<void()> action) {
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->ShowInterstitialsAds(std::move(action));
    return;
  }
  GameLog::LogInfo("no ads manager in the scene: acting without an interstitial");
  if (action) action();
}

}  // namespace frostrail
