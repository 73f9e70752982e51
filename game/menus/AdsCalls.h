#pragma once
// The menus' and shop's calls into the ads service; with no ads manager in
// the run there is no video, no interstitial, and a rewarded request answers
// "not rewarded" at once.
#include <functional>

namespace frostrail {

bool RewardedVideoReady();
bool InterstitialAvailable();
// onResult gets one answer.
void ShowRewardedVideo(std::function<void(bool)> onResult);
// onDone (may be empty) runs when the interstitial closes, or at once.
void ShowInterstitial(std::function<void()> onDone = {});

}  // namespace frostrail
