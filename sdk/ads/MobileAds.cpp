/*
 * Plays an app-open ad through its whole life: a load hands out an AppOpenAd, its Show puts up a
 * screen and CloseAd takes that screen down. Results travel through the _posted queue, which
 * BeginFrame empties, so a caller has moved on before its callback runs. App-state notices are the
 * exception and reach listeners inside OnWindowFocus. Initialize has to come before LoadAppOpenAd,
 * and _showing limits the screen to one ad at a time.
 */
#include "sdk/ads/MobileAds.h"

#include <time.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace sdk::ads {

namespace {
constexpr int kScreenSortOrder = 1001;
// Hold and release must pass the same name; it differs from the cross-promotion popup's, so the
// two holds stay apart.
constexpr const char* kPauseHold = "app-open ad";
}

const char* AppStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

MobileAds* MobileAds::Get() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetOrAddSystem<MobileAds>() : nullptr;
}

MobileAds::~MobileAds() = default;

// A set bootClock wins over the system clock. Otherwise seconds and nanoseconds are joined: 12 s
// and 500000000 ns give 12.5.
double MobileAds::BootSeconds() const {
  if (bootClock) return bootClock();
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void MobileAds::BeginFrame() {
  // The queue is emptied before any callback runs, because a callback may post again. Such a post
  // lands in the fresh queue and waits for the next frame, and the loop's iterators stay valid.
  auto posted = std::move(_posted);
  _posted.clear();
  for (auto& fn : posted) fn();
}

void MobileAds::Initialize(std::function<void()> onInitialized) {
  Record("Initialize");
  // Set at once, not in the posted callback, so a load requested right after Initialize is already
  // accepted.
  _initRequested = true;
  Post([cb = std::move(onInitialized)] {
    if (cb) cb();
  });
}

void MobileAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                              std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)> onLoaded) {
  Record(std::string("LoadAppOpenAd(") + (orientation == ScreenOrientation::Portrait ? "Portrait" : "Landscape") +
         ")");
  if (!_initRequested) {
    Post([cb = std::move(onLoaded)] {
      // The error lives on this lambda's stack: the pointer is good only during the callback, so a
      // receiver must copy what it keeps.
      LoadAdError e{"the SDK is not initialized"};
      if (cb) cb(nullptr, &e);
    });
    return;
  }
  // The outcome is fixed when the load is requested; changing the script afterwards affects later
  // loads only.
  const bool fails = script.loadFails;
  Post([cb = std::move(onLoaded), adUnitId, orientation, fails] {
    if (!cb) return;
    if (fails) {
      LoadAdError e{"No fill."};
      cb(nullptr, &e);
      return;
    }
    cb(std::make_shared<AppOpenAd>(adUnitId, orientation), nullptr);
  });
}

int MobileAds::SubscribeAppState(std::function<void(AppState)> fn) {
  // Ids count up from 1 and are not reused after a removal, so an old id can't remove a newer
  // listener.
  _appStateListeners.emplace_back(++_nextListener, std::move(fn));
  return _nextListener;
}

void MobileAds::UnsubscribeAppState(int id) {
  std::erase_if(_appStateListeners, [id](const auto& l) { return l.first == id; });
}

// Losing focus reports Background at once, but Foreground depends on the time away. With the
// default 30, focus lost at 100 and regained at 120 reports nothing more, while a return at 130
// reports Foreground.
void MobileAds::OnWindowFocus(bool focused) {
  if (focused == _focused) return;
  _focused = focused;
  AppState state = AppState::Background;
  if (!focused) {
    _lostFocusAt = engine::Time::realtimeSinceStartup();
  } else {
    // A glance at another window is not a return to the app.
    if (engine::Time::realtimeSinceStartup() - _lostFocusAt < foregroundAfterSeconds) return;
    state = AppState::Foreground;
  }
  Record(std::string("AppState(") + AppStateName(state) + ")");
  // Iterates over a copy so a listener may subscribe or unsubscribe during the call. One removed
  // midway is still told this time.
  auto listeners = _appStateListeners;
  for (auto& l : listeners) {
    if (l.second) l.second(state);
  }
}

void AppOpenAd::Show() {
  MobileAds* sdk = MobileAds::Get();
  if (!sdk) return;
  sdk->Record("Show");
  // An ad can be shown once: _shown stays set after closing, so a second Show ends here too.
  if (_destroyed || _shown || sdk->_showing || sdk->script.showFails) {
    // Keeps the ad alive until the failure is delivered. It needs an ad owned by a shared_ptr, as
    // LoadAppOpenAd creates it.
    auto self = shared_from_this();
    sdk->Post([self] {
      if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed("The ad can not be shown.");
    });
    return;
  }
  _shown = true;
  sdk->ShowScreen(shared_from_this());
}

void AppOpenAd::Destroy() {
  _destroyed = true;
  if (MobileAds* sdk = MobileAds::Get()) sdk->Record("Destroy");
}

void MobileAds::ShowScreen(std::shared_ptr<AppOpenAd> ad) {
  // Shares ownership, so the ad outlives the game's own pointer while it is up.
  _showing = ad;
  ++_adsShown;
  engine::Time::HoldPause(kPauseHold);
  if (auto* s = EnsureScreen()) s->SetActive(true);
  Post([ad] {
    if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
    if (ad->OnAdPaid) ad->OnAdPaid(0, "USD");
  });
}

void MobileAds::CloseAd() {
  // Makes a repeated close do nothing, which keeps one ReleasePause for each HoldPause.
  if (!_showing) return;
  Record("Close");
  auto ad = std::move(_showing);
  _showing.reset();
  if (auto* s = _screen.get()) s->SetActive(false);
  engine::Time::ReleasePause(kPauseHold);
  Post([ad] {
    if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
  });
}

int MobileAds::CountCalls(const std::string& prefix) const {
  int n = 0;
  // Searching backwards from position 0 can match only at the start. "LoadAppOpenAd(" counts both
  // orientations, and an empty prefix counts every call.
  for (const auto& c : _calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Builds the screen on first need and returns it inactive; ShowScreen activates it, and later ads
// reuse the same objects.
engine::GameObject* MobileAds::EnsureScreen() {
  if (auto* s = _screen.get()) return s;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Scene& scene = e->scenes().persistentScene();
  engine::GameObject* root = scene.CreateObject("AppOpenTestAdCanvas");
  root->AddComponent<engine::Canvas>()->sortOrder = kScreenSortOrder;
  engine::GameObject* screen = scene.CreateObject("AppOpenTestAdScreen", &root->transform());
  screen->AddComponent<engine::UIRect>()->Stretch();
  screen->AddComponent<engine::UIImage>()->color = {0.04f, 0.07f, 0.1f, 1.0f};
  screen->AddComponent<engine::UIModal>();
  engine::GameObject* title = scene.CreateObject("AppOpenTestAdTitle", &screen->transform());
  title->AddComponent<engine::UIRect>()->Place({0.5f, 0.4f}, {0, 0}, {1400, 200}, {0.5f, 0.5f});
  auto* text = title->AddComponent<engine::UIText>("Test Ad: app open", 72);
  text->alignment = engine::TextAnchor::MiddleCenter;
  engine::GameObject* button = scene.CreateObject("AppOpenTestAdContinue", &screen->transform());
  button->AddComponent<engine::UIRect>()->Place({0.5f, 0.7f}, {0, 0}, {520, 120}, {0.5f, 0.5f});
  button->AddComponent<engine::UIImage>()->color = {0.85f, 0.85f, 0.88f, 1.0f};
  button->AddComponent<engine::UIButton>()->onClick.AddPersistentListener([this] { CloseAd(); });
  engine::GameObject* label = scene.CreateObject("AppOpenTestAdContinueLabel", &button->transform());
  label->AddComponent<engine::UIRect>()->Stretch();
  auto* l = label->AddComponent<engine::UIText>("Continue", 48);
  l->alignment = engine::TextAnchor::MiddleCenter;
  l->color = {0.1f, 0.1f, 0.12f, 1.0f};
  screen->SetActive(false);
  _screen = screen;
  return screen;
}

}  // namespace sdk::ads
