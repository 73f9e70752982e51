// The director's one-time progression events: each story step is reported to
// the two analytics services at most once per installation, marked by a
// preference key named after the event.
#include <string>

#include "engine/core/Prefs.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"
#include "sdk/analytics/Analytics.h"

namespace frostrail {

void GameplayManager::CheckAnalyticsEventsNames() {
  // A scene that authors no names at all (a test world) reports nothing.
  if (_analyticsEventsNamesUnreadable || _analyticsEventsNames.empty()) return;
  std::vector<std::string> problems;
  _usableEventNames = CheckProgressionEventNames(_analyticsEventsNames, &problems);
  for (const std::string& p : problems) GameLog::LogError(p + ": not sent, not stored");
}

void GameplayManager::SendOneTimeProgressionEvent(int index) {
  // The scene logged the unreadable file once; there is nothing to send.
  if (_analyticsEventsNamesUnreadable || _analyticsEventsNames.empty()) return;
  if (index < 0 || index >= static_cast<int>(_analyticsEventsNames.size())) {
    GameLog::LogError("progression event " + std::to_string(index) + " is past the list of " +
                      std::to_string(_analyticsEventsNames.size()) + " names");
    return;
  }
  // Faults were logged at the check.
  if (index >= static_cast<int>(_usableEventNames.size()) || !_usableEventNames[index]) return;
  const std::string& name = _analyticsEventsNames[index];
  if (engine::Prefs::HasKey(name)) return;
  // Stored first: a service that drops the event must not get it again.
  engine::Prefs::SetInt(name, 99);
  auto* analytics = sdk::analytics::AnalyticsService::Get();
  if (!analytics) return;
  analytics->NewProgressionEvent(sdk::analytics::ProgressionStatus::Complete, name);
  analytics->ByteBrewNewProgressionEvent(sdk::analytics::ByteBrewProgressionType::Completed, "Gameplay", name);
}

}  // namespace frostrail
