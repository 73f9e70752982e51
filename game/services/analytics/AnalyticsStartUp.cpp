/*
 * Starts both analytics services and push notifications, then sends three new-user events on the
 * first such run, guarded by a stored preference. Without an analytics service it returns before
 * touching that key, so a later run can still record the user.
 */
#include "game/services/analytics/AnalyticsStartUp.h"

#include "engine/core/Prefs.h"
#include "game/services/config/ServicesSettings.h"
#include "sdk/analytics/Analytics.h"

namespace frostrail {

void StartAnalyticsServices() {
  auto* a = sdk::analytics::AnalyticsService::Get();
  if (!a) return;
  a->GameAnalyticsInitialize();
  a->ByteBrewInitialize();
  a->StartPushNotifications();
  if (engine::Prefs::HasKey(kUniqueUserRecordedKey)) return;
  // Stored first: a crash among the events must not count the user twice.
  engine::Prefs::SetInt(kUniqueUserRecordedKey, 1);
  const std::string& id = ServicesSettings::Current().applicationIdentifier;
  a->NewProgressionEvent(sdk::analytics::ProgressionStatus::Complete, "1_Unique_User");
  a->NewProgressionEvent(sdk::analytics::ProgressionStatus::Start, id);
  a->NewCustomEvent("AppIdentifier", "Key=" + id + ";");
}

}  // namespace frostrail
