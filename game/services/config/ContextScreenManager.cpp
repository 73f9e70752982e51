/*
 * Starts the configuration check and then the analytics services; when there is no
 * EventsSystemManager it logs an error and still starts the analytics.
 */
#include "game/services/config/ContextScreenManager.h"

#include "engine/core/Log.h"
#include "game/services/analytics/AnalyticsStartUp.h"
#include "game/services/config/EventsSystemManager.h"

namespace frostrail {

void ContextScreenManager::Start() {
  if (auto* events = EventsSystemManager::instance.get()) {
    events->StartCheckingForMetaData();
  } else {
    engine::Log::Error("start-up: no configuration service in the scenes");
  }
  StartAnalyticsServices();
}

}  // namespace frostrail
