#pragma once
// The ad-mediation SDK's desktop stand-in, in test mode. Its operations are
// those of the phone SDK; its notifications come on a later frame, from the
// start of that frame. A full-screen ad covers the window with a test-ad
// screen (a countdown, then a close button) and suspends the game while it
// is up; the banner is a strip at the top. Outcomes are scripted, and every
// call is recorded.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace sdk::ads {

enum class AdUnit { RewardedVideo, Interstitial, Banner };
enum class BannerPosition { Top, Bottom };

struct AdError {
  int code = 0;
  std::string message;
};

struct LevelPlayListener {
  std::function<void()> onSdkInitializationCompleted;
  std::function<void()> onInterstitialReady, onInterstitialOpened, onInterstitialClicked, onInterstitialShowSucceeded,
      onInterstitialClosed;
  std::function<void(const AdError&)> onInterstitialLoadFailed, onInterstitialShowFailed;
  std::function<void()> onRewardedVideoOpened, onRewardedVideoClosed, onRewardedVideoAvailable,
      onRewardedVideoUnavailable, onRewardedVideoRewarded, onRewardedVideoClicked;
  std::function<void(const AdError&)> onRewardedVideoShowFailed;
  std::function<void()> onBannerLoaded, onBannerClicked, onBannerScreenPresented, onBannerScreenDismissed,
      onBannerLeftApplication;
  std::function<void(const AdError&)> onBannerLoadFailed;
};

// What the next loads and shows do.
struct LevelPlayScript {
  bool interstitialFill = true;  // false: the load fails with no fill
  bool rewardedFill = true;
  bool bannerFill = true;
  bool interstitialLoadFails = false;  // a load error other than no fill
  bool interstitialShowFails = false;
  bool rewardedShowFails = false;
  enum class Reward { BeforeClose, AfterClose, Never };
  Reward reward = Reward::BeforeClose;
  double adSeconds = 5;   // real seconds before the close button shows
  double initSeconds = 0;  // real seconds the start takes (0: the next frame)
};

class LevelPlay final : public engine::EngineSystem {
 public:
  static LevelPlay* Get();
  ~LevelPlay() override;

  // After the UI system (-150) has taken the frame's pointers.
  int order() const override { return -140; }
  void BeginFrame() override;

  LevelPlayListener listener;
  LevelPlayScript script;

  // SDK operations.
  void SetMetaData(const std::string& name, const std::string& value);
  void SetDataProcessingOptions(std::vector<std::string> options, int country = -1, int state = -1);
  void ShouldTrackNetworkState(bool on);
  void ValidateIntegration();
  void SetAdaptersDebug(bool on);
  void LaunchTestSuite();
  void Init(const std::string& appKey, const std::vector<AdUnit>& units);
  void LoadInterstitial();
  bool IsInterstitialReady() const { return _interstitialReady; }
  void ShowInterstitial();
  void LoadRewardedVideo();
  bool IsRewardedVideoAvailable() const { return _rewardedAvailable; }
  void ShowRewardedVideo();
  void LoadBanner(BannerPosition position);
  void DisplayBanner();
  void HideBanner();
  void OnApplicationPause(bool paused);

  // The player closes the ad on screen (the close button does this too).
  void CloseAd();

  // Record.
  bool initialized() const { return _initialized; }
  const std::string& appKey() const { return _appKey; }
  const std::vector<std::pair<std::string, std::string>>& metaData() const { return _metaData; }
  const std::vector<std::vector<std::string>>& dataProcessingOptions() const { return _dataProcessing; }
  const std::vector<std::string>& calls() const { return _calls; }
  int CountCalls(const std::string& name) const;
  bool adOnScreen() const { return _showing != Showing::None; }
  bool bannerShown() const { return _bannerShown; }

 private:
  enum class Showing { None, Interstitial, Rewarded };
  void Post(std::function<void()> notification);
  void Record(std::string call) { _calls.push_back(std::move(call)); }
  void ShowScreen(const char* title);
  void HideScreen();
  void UpdateCountdown();
  engine::GameObject* EnsureOverlay();

  std::vector<std::function<void()>> _posted;
  std::vector<std::pair<std::string, std::string>> _metaData;
  std::vector<std::vector<std::string>> _dataProcessing;
  std::vector<std::string> _calls;
  std::string _appKey;
  bool _initialized = false;
  bool _interstitialReady = false;
  bool _rewardedAvailable = false;
  bool _bannerLoaded = false;
  bool _bannerShown = false;
  Showing _showing = Showing::None;
  double _closableAt = 0;
  double _initDoneAt = -1;
  engine::Ref<engine::GameObject> _screen;
  engine::Ref<engine::GameObject> _closeButton;
  engine::Ref<engine::UIText> _countdown;
  engine::Ref<engine::GameObject> _banner;
};

}  // namespace sdk::ads
