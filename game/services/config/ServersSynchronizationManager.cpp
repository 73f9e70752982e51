/*
 * Decides when a lost network may hold the game, and runs the coroutine that shows and hides the
 * pop-up. Start() can resume from saved preferences before the configuration arrives; the document
 * or its failure then replaces the minimum, and each of these paths ends in
 * ApplyMonitoringState(). The coroutine reads the shared minimum and switch on every pass, so a
 * new minimum needs no restart. The shown count in the preferences feeds back into the minimum,
 * which is always worked out from the unshortened base.
 */
#include "game/services/config/ServersSynchronizationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/services/config/ServiceCalls.h"
#include "sdk/analytics/Analytics.h"

namespace frostrail {

namespace {
constexpr double kIdleCheckSeconds = 10;
constexpr double kShownCheckSeconds = 0.5;
// Real seconds since startup: the first is set while monitoring is off, the second after a failed
// download, the third when offline with no usable saved minimum.
constexpr float kMonitoringOffMinimum = 1200;
constexpr float kDownloadFailedMinimum = 150;
constexpr float kOfflineFailedMinimum = 70;
constexpr int kPopUpSortOrder = 900;
// Holding and releasing the pause must use this same name with the same owner.
constexpr const char* kPauseHold = "internet required";

// A damaged store must not shorten or stretch the wait without bound.
bool SavedMinimum(float* out) {
  // On false the output is left untouched, so a caller can put its fallback there first.
  if (!engine::Prefs::HasKey(ServersSynchronizationManager::kValueKey)) return false;
  const float v = engine::Prefs::GetFloat(ServersSynchronizationManager::kValueKey);
  if (!std::isfinite(v) || v < 0) return false;
  *out = v;
  return true;
}
}  // namespace

void ServersSynchronizationManager::Awake() {
  // A later duplicate stops here, before it builds a pop-up of its own.
  if (!engine::ClaimFirstOrDestroy(instance, this)) return;
  if (!_serversMsgUICanvasObj) BuildDefaultPopUp();
  if (auto* p = _serversMsgUICanvasObj.get()) p->SetActive(false);
  _monitorRoutine = {};
}

void ServersSynchronizationManager::Start() {
  // Start() may still reach a duplicate that lost the claim in Awake(); it must not run a second
  // monitor.
  if (instance.get() != this) return;
  float saved = 0;
  // Resumes only when the last document switched monitoring on and its minimum is still usable;
  // otherwise nothing runs until the document or its failure is reported.
  if (SavedMinimum(&saved) && engine::Prefs::HasKey(kStateKey) && engine::Prefs::GetInt(kStateKey) == 1) {
    _monitoringSystemIsON = true;
    _minimumPlaytimeToActivateSystem = _basePlaytimeToActivateSystem = saved;
    ApplyMonitoringState();
  }
}

void ServersSynchronizationManager::AfterMetadataGrabbing(bool monitoringOn, float minimumPlaytime) {
  NoteServiceCall("ServersSynchronizationManager", "AfterMetadataGrabbing");
  if (!std::isfinite(minimumPlaytime) || minimumPlaytime < 0) {
    engine::Log::Warning("internet monitor: the document's minimum play time is not usable; 0 is used");
    minimumPlaytime = 0;
  }
  _monitoringSystemIsON = monitoringOn;
  _minimumPlaytimeToActivateSystem = _basePlaytimeToActivateSystem = minimumPlaytime;
  engine::Prefs::SetInt(kStateKey, monitoringOn ? 1 : 0);
  // When monitoring is off no minimum is saved here, and ApplyMonitoringState() deletes the old
  // one.
  if (monitoringOn) engine::Prefs::SetFloat(kValueKey, minimumPlaytime);
  // StartMonitoring() leaves a running coroutine alone, so stopping first gives the new settings a
  // fresh one that checks at once.
  StopMonitoring();
  ApplyMonitoringState();
}

// Failure switches monitoring on for this run without writing the saved state or minimum, so the
// next launch still sees what the last document left.
void ServersSynchronizationManager::OnMetaDataGrabFail(bool offline) {
  NoteServiceCall("ServersSynchronizationManager", "OnMetaDataGrabFail");
  _monitoringSystemIsON = true;
  float value = kDownloadFailedMinimum;
  if (offline) {
    value = kOfflineFailedMinimum;
    // Replaces the 70 only when a usable minimum was saved; a failed download uses 150 and ignores
    // the saved one.
    SavedMinimum(&value);
  }
  _minimumPlaytimeToActivateSystem = _basePlaytimeToActivateSystem = value;
  // A monitor already resumed by Start() keeps running and picks up the new minimum at its next
  // check.
  ApplyMonitoringState();
}

void ServersSynchronizationManager::ApplyMonitoringState() {
  if (_monitoringSystemIsON) {
    ShortenPlaytimeByShownCount();
    StartMonitoring();
    return;
  }
  StopMonitoring();
  // Nothing watches any more, so nothing would ever take the pop-up away.
  if (!_popUpIsHidden) HideInternetPopUp();
  // Forgetting the minimum and the count means a later switch-on starts from the full, unshortened
  // value.
  if (engine::Prefs::HasKey(kValueKey)) engine::Prefs::DeleteKey(kValueKey);
  if (engine::Prefs::HasKey(kShownCountKey)) engine::Prefs::DeleteKey(kShownCountKey);
  _minimumPlaytimeToActivateSystem = _basePlaytimeToActivateSystem = kMonitoringOffMinimum;
  _monitoringSystemIsON = false;
}

void ServersSynchronizationManager::ShortenPlaytimeByShownCount() {
  const int count = engine::Prefs::GetInt(kShownCountKey, 0);
  // With no showings the minimum stays as the caller set it, equal to the base.
  if (count == 0) return;
  // The divisor grows by one per showing up to the cap: with a base of 150, one showing gives 75,
  // two give 50, three or more give 37.5. Clamping at 1 keeps a damaged negative count from
  // dividing by zero or turning the minimum negative.
  const int divisor = std::clamp(count + 1, 1, _shownCountCap + 1);
  // Dividing the base, not the current minimum, keeps repeated calls from compounding the cut.
  _minimumPlaytimeToActivateSystem = _basePlaytimeToActivateSystem / static_cast<float>(divisor);
}

void ServersSynchronizationManager::StartMonitoring() {
  // Keeps to one coroutine, however many paths ask for monitoring.
  if (_monitorRoutine.running()) return;
  _monitorRoutine = StartRoutine(MonitorInternetRoutine());
}

void ServersSynchronizationManager::StopMonitoring() {
  _monitorRoutine.Stop();
  _monitorRoutine = {};
}

bool ServersSynchronizationManager::InternetReachable() {
  auto* net = engine::net::Network::Get();
  // With no network object the answer is "reachable", so the game is never held for lack of a way
  // to check.
  return !net || net->reachability() != engine::net::NetworkReachability::NotReachable;
}

engine::Routine ServersSynchronizationManager::MonitorInternetRoutine() {
  for (;;) {
    // Idle: a check every 10 s until the minimum has passed and the network is gone.
    for (;;) {
      _internetIsReachable = InternetReachable();
      // A restart (a document that came meanwhile) finds the pop-up still up.
      if (_internetIsReachable && !_popUpIsHidden) HideInternetPopUp();
      // Time since startup is compared, not time offline: a network lost after the minimum brings
      // the pop-up at the next check, up to about 10 s later.
      if (!_internetIsReachable && engine::Time::realtimeSinceStartup() > _minimumPlaytimeToActivateSystem &&
          _monitoringSystemIsON)
        break;
      co_await engine::WaitForSecondsRealtime(kIdleCheckSeconds);
    }
    // Shown: the pop-up holds the game while the network stays away.
    while (!_internetIsReachable && _monitoringSystemIsON) {
      // Does nothing while the pop-up is already up, so calling it every half second counts and
      // logs one showing.
      ShowInternetPopUp();
      _internetIsReachable = InternetReachable();
      // Waits in real time, because the pop-up's own pause hold must not stall the check that ends
      // it.
      co_await engine::WaitForSecondsRealtime(kShownCheckSeconds);
    }
    if (!_popUpIsHidden) HideInternetPopUp();
    co_await engine::WaitForSecondsRealtime(kIdleCheckSeconds);
  }
}

void ServersSynchronizationManager::ShowInternetPopUp() {
  // This guard keeps one showing from being counted twice.
  if (!_popUpIsHidden) return;
  _popUpIsHidden = false;
  engine::Time::HoldPause(kPauseHold, this);
  if (auto* p = _serversMsgUICanvasObj.get()) p->SetActive(true);
  if (engine::Prefs::HasKey(kShownCountKey)) {
    // From the second counted showing on, the minimum is shortened in this run too; the very first
    // only stores 1, which takes effect when the minimum is next applied.
    engine::Prefs::SetInt(kShownCountKey, engine::Prefs::GetInt(kShownCountKey) + 1);
    ShortenPlaytimeByShownCount();
  } else {
    engine::Prefs::SetInt(kShownCountKey, 1);
  }
  LogMonitorEvent("Pop_Up_Shown");
}

// Callers check _popUpIsHidden first, so the event is logged once per showing.
void ServersSynchronizationManager::HideInternetPopUp() {
  if (auto* p = _serversMsgUICanvasObj.get()) p->SetActive(false);
  engine::Time::ReleasePause(kPauseHold, this);
  _popUpIsHidden = true;
  LogMonitorEvent("Player_Activated_Internet");
}

void ServersSynchronizationManager::LogMonitorEvent(const char* value) {
  // Without an analytics service the event is dropped.
  if (auto* a = sdk::analytics::AnalyticsService::Get()) a->NewCustomEvent("Internet_Monitor", value);
}

void ServersSynchronizationManager::BuildDefaultPopUp() {
  engine::Scene& s = gameObject().scene();
  // Parented to the manager, so the pop-up lives as long as the manager does, across scene loads.
  engine::GameObject* root = s.CreateObject("InternetRequiredCanvas", &transform());
  root->AddComponent<engine::Canvas>()->sortOrder = kPopUpSortOrder;
  root->AddComponent<engine::UIModal>();  // only the network's return closes it
  engine::GameObject* back = s.CreateObject("Background", &root->transform());
  back->AddComponent<engine::UIRect>()->Stretch();
  back->AddComponent<engine::UIImage>()->color = {0.02f, 0.03f, 0.06f, 0.92f};
  engine::GameObject* text = s.CreateObject("InternetErrorText", &root->transform());
  text->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {1400, 400}, {0.5f, 0.5f});
  auto* t = text->AddComponent<engine::UIText>(
      "Internet required\n\nFrostrail needs a network connection to go on. The game resumes when the network "
      "returns.",
      56);
  t->alignment = engine::TextAnchor::MiddleCenter;
  _serversMsgUICanvasObj = root;
}

void ServersSynchronizationManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  // Optional, because Awake() builds a pop-up when the scene sets none.
  SCENE_OPTIONAL(r, _serversMsgUICanvasObj);
}

}  // namespace frostrail
