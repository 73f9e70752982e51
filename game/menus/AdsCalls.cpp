/*
 * Passes ad requests to the ads manager, looked up afresh on each call, and answers in its place
 * when there is none, so that a caller waiting on its callback can still go on.
 */
#include "game/menus/AdsCalls.h"

#include <utility>

#include "game/common/GameLog.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

bool RewardedVideoReady() {
  auto* ads = UnityLevelPlayAdsManager::instance.get();
  return ads && ads->IsRewardedVideoAdReady();
}

bool InterstitialAvailable() {
  auto* ads = UnityLevelPlayAdsManager::instance.get();
  return ads && ads->IsInterstitialAdAvailable();
}

void ShowRewardedVideo(std::function<void(bool)> onResult) {
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->ShowRewardedVideoForAReward(std::move(onResult));
    return;
  }
  GameLog::LogError("no ads manager: a rewarded video answers not rewarded");
  // Runs before ShowRewardedVideo returns: a caller must set its waiting state before it asks.
  if (onResult) onResult(false);
}

void ShowInterstitial(std::function<void()> onDone) {
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->ShowInterstitialsAds(std::move(onDone));
    return;
  }
  if (onDone) onDone();
}

}  // namespace frostrail
