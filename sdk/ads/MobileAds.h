#pragma once
// The mobile-ads SDK's desktop stand-in for app-open ads, in test mode. Its
// callbacks come on a later frame. A shown ad covers the window with a test-ad
// screen and a Continue button, and holds the game (a pause hold of its own)
// while it is up. The application goes to the background when the window loses focus and
// comes back to the foreground when it regains it after a time away (a
// setting). Outcomes are scripted, and every call is recorded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace sdk::ads {

enum class ScreenOrientation { LandscapeLeft, Portrait };
enum class AppState { Background, Foreground };
const char* AppStateName(AppState s);

struct LoadAdError {
  std::string message;
};

class AppOpenAd;

struct MobileAdsScript {
  bool loadFails = false;
  bool showFails = false;
};

class MobileAds final : public engine::EngineSystem {
 public:
  static MobileAds* Get();
  ~MobileAds() override;

  void BeginFrame() override;

  MobileAdsScript script;
  // Seconds the window must stay away before its return counts as foreground.
  double foregroundAfterSeconds = 30;
  // Seconds on a clock that also counts suspend; tests replace it.
  std::function<double()> bootClock;
  double BootSeconds() const;

  // SDK operations.
  void Initialize(std::function<void()> onInitialized);
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                     std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)> onLoaded);
  // Application-state notifications; the id removes one.
  int SubscribeAppState(std::function<void(AppState)> fn);
  void UnsubscribeAppState(int id);

  // The window's focus, as the engine reports it.
  void OnWindowFocus(bool focused);

  // The player presses Continue on the test ad.
  void CloseAd();

  // Record.
  bool initializeRequested() const { return _initRequested; }
  const std::vector<std::string>& calls() const { return _calls; }
  int CountCalls(const std::string& prefix) const;
  bool adOnScreen() const { return static_cast<bool>(_showing); }
  int adsShown() const { return _adsShown; }

 private:
  friend class AppOpenAd;
  void Post(std::function<void()> fn) { _posted.push_back(std::move(fn)); }
  void Record(std::string c) { _calls.push_back(std::move(c)); }
  void ShowScreen(std::shared_ptr<AppOpenAd> ad);
  engine::GameObject* EnsureScreen();

  std::vector<std::function<void()>> _posted;
  std::vector<std::string> _calls;
  std::vector<std::pair<int, std::function<void(AppState)>>> _appStateListeners;
  int _nextListener = 0;
  bool _initRequested = false;
  bool _focused = true;
  double _lostFocusAt = 0;
  std::shared_ptr<AppOpenAd> _showing;
  int _adsShown = 0;
  engine::Ref<engine::GameObject> _screen;
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  AppOpenAd(std::string unitId, ScreenOrientation orientation) : _unitId(std::move(unitId)), _orientation(orientation) {}

  bool CanShowAd() const { return !_destroyed && !_shown; }
  void Show();
  void Destroy();
  std::string GetResponseInfo() const { return "test ad for " + _unitId; }
  const std::string& unitId() const { return _unitId; }
  ScreenOrientation orientation() const { return _orientation; }

  std::function<void(long long valueMicros, const std::string& currency)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded, OnAdClicked, OnAdFullScreenContentOpened, OnAdFullScreenContentClosed;
  std::function<void(const std::string&)> OnAdFullScreenContentFailed;

 private:
  friend class MobileAds;
  std::string _unitId;
  ScreenOrientation _orientation;
  bool _destroyed = false;
  bool _shown = false;
};

}  // namespace sdk::ads
