/*
 * Simulates an ad service around a queue of notifications. Load and show operations record their
 * name, fix their outcome from the script and the current flags, and post a closure that informs
 * the listener. BeginFrame drains that queue, finishes a pending start and refreshes the
 * countdown. A full-screen ad goes through load, show and close, with _showing admitting one at a
 * time and the engine's suspension following it. Loads requested before the start has completed
 * end without a fill.
 */
#include "sdk/ads/LevelPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace sdk::ads {

namespace {
constexpr int kNoFill = 509;
constexpr int kLoadError = 510;
constexpr int kShowError = 520;
constexpr int kNotReady = 1036;
constexpr int kOverlaySortOrder = 30000;  // above every game canvas
}  // namespace

// Creates the system on first use; the result is null while there is no current engine, so callers
// have to check it.
LevelPlay* LevelPlay::Get() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetOrAddSystem<LevelPlay>() : nullptr;
}

// ShowScreen suspended the engine and HideScreen would have resumed it, so being destroyed with an
// ad still up has to lift the suspension here.
LevelPlay::~LevelPlay() {
  if (engine::Engine* e = engine::Engine::Current(); e && _showing != Showing::None) e->SetSuspended(false);
}

// Empty functions are dropped here because BeginFrame calls every queued entry unchecked, and
// calling an empty std::function throws.
void LevelPlay::Post(std::function<void()> notification) {
  if (notification) _posted.push_back(std::move(notification));
}

void LevelPlay::BeginFrame() {
  // Notifications posted until now; those they post wait for the next frame.
  std::vector<std::function<void()>> due;
  // The swap also keeps the loop valid: a callback that posts appends to _posted, not to the
  // vector being iterated.
  due.swap(_posted);
  for (auto& n : due) n();
  // A negative time means no start is pending. It is reset first so that completion fires once,
  // and _initialized is set before the callback so that a load requested inside it can already
  // fill.
  if (_initDoneAt >= 0 && engine::Time::realtimeSinceStartup() >= _initDoneAt) {
    _initDoneAt = -1;
    _initialized = true;
    if (listener.onSdkInitializationCompleted) listener.onSdkInitializationCompleted();
  }
  UpdateCountdown();
}

// Matches the recorded text exactly: "LoadBanner" does not count an entry stored as
// "LoadBanner(top)".
int LevelPlay::CountCalls(const std::string& name) const {
  return static_cast<int>(std::count(_calls.begin(), _calls.end(), name));
}

void LevelPlay::SetMetaData(const std::string& name, const std::string& value) {
  Record("SetMetaData");
  _metaData.emplace_back(name, value);
}

// A negative country, the default, stands for the form with options alone. The country affects
// just the recorded name; the options are what is stored.
void LevelPlay::SetDataProcessingOptions(std::vector<std::string> options, int country, int /*state*/) {
  Record(country < 0 ? "SetDataProcessingOptions" : "SetDataProcessingOptions(country,state)");
  _dataProcessing.push_back(std::move(options));
}

void LevelPlay::ShouldTrackNetworkState(bool on) { Record(on ? "ShouldTrackNetworkState(true)" : "ShouldTrackNetworkState(false)"); }
void LevelPlay::ValidateIntegration() { Record("ValidateIntegration"); }
void LevelPlay::SetAdaptersDebug(bool on) { Record(on ? "SetAdaptersDebug(true)" : "SetAdaptersDebug(false)"); }
void LevelPlay::LaunchTestSuite() { Record("LaunchTestSuite"); }

void LevelPlay::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  Record("Init");
  // A repeated call is recorded but otherwise ignored, both while a start is pending and after it,
  // so the first key stays in force.
  if (_initialized || _initDoneAt >= 0) return;
  _appKey = appKey;
  engine::Log::Info("ads (test mode): starting with ", units.size(), " ad units");
  _initDoneAt = engine::Time::realtimeSinceStartup() + script.initSeconds;
}

// The outcome is fixed now, so changing the script before the notification runs has no effect on
// this load. The ready flag changes in the notification, and until then IsInterstitialReady gives
// the old answer. A load that fails also clears the readiness left by an earlier one. When both
// failure settings apply, the load error wins over no fill.
void LevelPlay::LoadInterstitial() {
  Record("LoadInterstitial");
  const bool fill = script.interstitialFill && !script.interstitialLoadFails && _initialized;
  const AdError error{script.interstitialLoadFails ? kLoadError : kNoFill,
                      script.interstitialLoadFails ? "load failed" : "no fill"};
  Post([this, fill, error] {
    _interstitialReady = fill;
    if (fill) {
      if (listener.onInterstitialReady) listener.onInterstitialReady();
    } else if (listener.onInterstitialLoadFailed) {
      listener.onInterstitialLoadFailed(error);
    }
  });
}

void LevelPlay::ShowInterstitial() {
  Record("ShowInterstitial");
  if (!_interstitialReady || _showing != Showing::None || script.interstitialShowFails) {
    // The code tells the cases apart: with nothing loaded it is 1036, with a loaded ad that cannot
    // be shown it is 520. A refused show leaves the ready flag alone, so a loaded ad can be tried
    // again.
    const AdError error{_interstitialReady ? kShowError : kNotReady, "show failed"};
    Post([this, error] {
      if (listener.onInterstitialShowFailed) listener.onInterstitialShowFailed(error);
    });
    return;
  }
  // Showing uses up the loaded ad, so the next show needs a new load. _showing must be set before
  // ShowScreen, whose call to UpdateCountdown returns at once while it is None.
  _interstitialReady = false;
  _showing = Showing::Interstitial;
  ShowScreen("TEST INTERSTITIAL");
  Post([this] {
    if (listener.onInterstitialOpened) listener.onInterstitialOpened();
    if (listener.onInterstitialShowSucceeded) listener.onInterstitialShowSucceeded();
  });
}

// There is no load error for rewarded videos: a missing fill is reported through the unavailable
// callback.
void LevelPlay::LoadRewardedVideo() {
  Record("LoadRewardedVideo");
  const bool fill = script.rewardedFill && _initialized;
  Post([this, fill] {
    _rewardedAvailable = fill;
    if (fill && listener.onRewardedVideoAvailable) listener.onRewardedVideoAvailable();
    if (!fill && listener.onRewardedVideoUnavailable) listener.onRewardedVideoUnavailable();
  });
}

void LevelPlay::ShowRewardedVideo() {
  Record("ShowRewardedVideo");
  if (!_rewardedAvailable || _showing != Showing::None || script.rewardedShowFails) {
    const AdError error{_rewardedAvailable ? kShowError : kNotReady, "show failed"};
    Post([this, error] {
      if (listener.onRewardedVideoShowFailed) listener.onRewardedVideoShowFailed(error);
    });
    return;
  }
  _rewardedAvailable = false;
  _showing = Showing::Rewarded;
  ShowScreen("TEST REWARDED VIDEO");
  // The ad was used up by this show, so the listener hears that none is available right after
  // hearing that it opened.
  Post([this] {
    if (listener.onRewardedVideoOpened) listener.onRewardedVideoOpened();
    if (listener.onRewardedVideoUnavailable) listener.onRewardedVideoUnavailable();
  });
}

// Closes at once whatever the countdown says; the wait is enforced by hiding the button. Without
// an ad up the call does nothing and is not recorded. The state is cleared and the game resumed
// immediately, while the listener hears of it when the queue is next drained.
void LevelPlay::CloseAd() {
  if (_showing == Showing::None) return;
  Record("CloseAd");
  const Showing was = _showing;
  _showing = Showing::None;
  HideScreen();
  if (was == Showing::Interstitial) {
    Post([this] {
      if (listener.onInterstitialClosed) listener.onInterstitialClosed();
    });
    return;
  }
  auto rewarded = [this] {
    if (listener.onRewardedVideoRewarded) listener.onRewardedVideoRewarded();
  };
  auto closed = [this] {
    if (listener.onRewardedVideoClosed) listener.onRewardedVideoClosed();
  };
  // The script is read at closing time, so the reward setting can still be changed while the ad is
  // up.
  switch (script.reward) {
    case LevelPlayScript::Reward::BeforeClose:
      // Both run in the same drain of the queue, in the order posted.
      Post(rewarded);
      Post(closed);
      break;
    case LevelPlayScript::Reward::AfterClose:
      // The reward arrives a frame after the close, as phones often deliver it.
      Post(closed);
      // The next drain runs the close and this outer closure, which merely queues the reward for
      // the drain after that.
      Post([this, rewarded] { Post(rewarded); });
      break;
    case LevelPlayScript::Reward::Never:
      Post(closed);
      break;
  }
}

// The position changes the recorded name and nothing else; the strip is placed by EnsureOverlay.
void LevelPlay::LoadBanner(BannerPosition position) {
  Record(position == BannerPosition::Top ? "LoadBanner(top)" : "LoadBanner(bottom)");
  const bool fill = script.bannerFill && _initialized;
  Post([this, fill] {
    _bannerLoaded = fill;
    if (fill && listener.onBannerLoaded) listener.onBannerLoaded();
    if (!fill && listener.onBannerLoadFailed) listener.onBannerLoadFailed({kNoFill, "no fill"});
  });
}

void LevelPlay::DisplayBanner() {
  Record("DisplayBanner");
  // A request made before the load has completed is not remembered, so it has to be repeated once
  // the banner is loaded.
  if (!_bannerLoaded) return;
  _bannerShown = true;
  EnsureOverlay();
  if (auto* b = _banner.get()) b->SetActive(true);
}

// The banner stays loaded, so DisplayBanner can bring it back without another load.
void LevelPlay::HideBanner() {
  Record("HideBanner");
  _bannerShown = false;
  if (auto* b = _banner.get()) b->SetActive(false);
}

void LevelPlay::OnApplicationPause(bool paused) { Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); }

// ---- the test-ad screen ------------------------------------------------------------

engine::GameObject* LevelPlay::EnsureOverlay() {
  // Built on first need and reused while the Ref still yields the screen; otherwise the whole
  // overlay is built again.
  if (auto* s = _screen.get()) return s;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Scene& scene = e->scenes().persistentScene();
  engine::GameObject* root = scene.CreateObject("TestAdsCanvas");
  root->AddComponent<engine::Canvas>()->sortOrder = kOverlaySortOrder;

  engine::GameObject* screen = scene.CreateObject("TestAdScreen", &root->transform());
  screen->AddComponent<engine::UIRect>()->Stretch();
  screen->AddComponent<engine::UIImage>()->color = {0.05f, 0.06f, 0.09f, 1.0f};
  screen->AddComponent<engine::UIModal>();  // the pointer is free to reach the close button
  engine::GameObject* title = scene.CreateObject("TestAdTitle", &screen->transform());
  title->AddComponent<engine::UIRect>()->Place({0.5f, 0.6f}, {0, 0}, {1400, 200}, {0.5f, 0.5f});
  auto* titleText = title->AddComponent<engine::UIText>("", 72);
  titleText->alignment = engine::TextAnchor::MiddleCenter;
  engine::GameObject* count = scene.CreateObject("TestAdCountdown", &screen->transform());
  count->AddComponent<engine::UIRect>()->Place({0.5f, 0.45f}, {0, 0}, {800, 120}, {0.5f, 0.5f});
  auto* countText = count->AddComponent<engine::UIText>("", 48);
  countText->alignment = engine::TextAnchor::MiddleCenter;
  engine::GameObject* close = scene.CreateObject("TestAdCloseBtn", &screen->transform());
  close->AddComponent<engine::UIRect>()->Place({1, 1}, {-40, -40}, {120, 120}, {1, 1});
  close->AddComponent<engine::UIImage>()->color = {0.85f, 0.85f, 0.88f, 1.0f};
  close->AddComponent<engine::UIButton>()->onClick.AddPersistentListener([this] { CloseAd(); });
  engine::GameObject* cross = scene.CreateObject("TestAdCloseLabel", &close->transform());
  cross->AddComponent<engine::UIRect>()->Stretch();
  auto* crossText = cross->AddComponent<engine::UIText>("X", 64);
  crossText->alignment = engine::TextAnchor::MiddleCenter;
  crossText->color = {0.1f, 0.1f, 0.12f, 1.0f};
  // Screen and banner are built together but shown separately, so both start inactive: a banner
  // request must not bring up the full-screen ad, nor the reverse.
  screen->SetActive(false);

  engine::GameObject* banner = scene.CreateObject("TestBanner", &root->transform());
  banner->AddComponent<engine::UIRect>()->Place({0.5f, 1}, {0, 0}, {1920, 90}, {0.5f, 1});
  banner->AddComponent<engine::UIImage>()->color = {0.95f, 0.8f, 0.2f, 0.95f};
  engine::GameObject* bannerLabel = scene.CreateObject("TestBannerLabel", &banner->transform());
  bannerLabel->AddComponent<engine::UIRect>()->Stretch();
  auto* bannerText = bannerLabel->AddComponent<engine::UIText>("TEST BANNER", 40);
  bannerText->alignment = engine::TextAnchor::MiddleCenter;
  bannerText->color = {0.1f, 0.1f, 0.1f, 1.0f};
  banner->SetActive(false);

  _screen = screen;
  _closeButton = close;
  _countdown = countText;
  _banner = banner;
  return screen;
}

void LevelPlay::ShowScreen(const char* title) {
  engine::Engine* e = engine::Engine::Current();
  if (e) e->SetSuspended(true);
  // Measured in real time rather than game time, since the game is suspended during the ad.
  _closableAt = engine::Time::realtimeSinceStartup() + script.adSeconds;
  engine::GameObject* screen = EnsureOverlay();
  if (!screen) return;
  // The title is found by object name, which has to match the one given in EnsureOverlay.
  if (auto* t = screen->transform().Find("TestAdTitle")) {
    if (auto* text = t->gameObject().GetComponent<engine::UIText>()) text->text = title;
  }
  screen->SetActive(true);
  // Refreshed right away so that the button and text do not show the state left by an earlier ad.
  UpdateCountdown();
}

void LevelPlay::HideScreen() {
  if (auto* s = _screen.get()) s->SetActive(false);
  if (engine::Engine* e = engine::Engine::Current()) e->SetSuspended(false);
}

// Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1. At zero the text empties and the close
// button appears in the same call.
void LevelPlay::UpdateCountdown() {
  if (_showing == Showing::None) return;
  const double left = _closableAt - engine::Time::realtimeSinceStartup();
  if (auto* c = _closeButton.get()) c->SetActive(left <= 0);
  if (auto* t = _countdown.get()) {
    t->text = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) : "";
    // Replaces the reward wording set just above, as an interstitial earns none.
    if (_showing == Showing::Interstitial)
      t->text = left > 0 ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) : "";
  }
}

}  // namespace sdk::ads
