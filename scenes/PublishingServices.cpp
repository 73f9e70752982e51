#include "scenes/PublishingServices.h"

#include "engine/core/Scene.h"
#include "game/director/GameplayManager.h"
#include "game/services/ads/AdbomAdsManager.h"
#include "game/services/config/ContextScreenManager.h"
#include "game/services/config/EventsSystemManager.h"
#include "game/services/promo/GleyCrossPromoManager.h"
#include "game/services/ads/LevelPlayStateManager.h"
#include "game/services/promo/MoreGManager.h"
#include "game/services/promo/NewRatingManager.h"
#include "game/services/promo/OneGamePromoManager.h"
#include "game/services/config/ServersSynchronizationManager.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/promo/SocialMediaManager.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "scenes/map/MapData.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/crosspromo/CrossPromo.h"
#include "sdk/links/Links.h"

namespace scenes {

namespace {
template <class T>
T* Service(engine::Scene& s, const char* name) {
  // One root object each: a duplicate destroys only its own object.
  return s.CreateObject(name)->AddComponent<T>();
}
}  // namespace

void BuildPublishingServices(engine::Scene& s) {
  const auto& settings = frostrail::ServicesSettings::Current();
  if (auto* links = sdk::links::LinkService::Get()) links->storePageBase = settings.storePageBase;
  if (auto* analytics = sdk::analytics::AnalyticsService::Get()) analytics->collector = settings.analyticsCollector;
  // The assets' promotion unless the settings name another file.
  if (auto* promo = sdk::crosspromo::CrossPromo::Get(); promo && promo->promotionFile.empty())
    promo->promotionFile = DefaultAssetsDir() / "crosspromo" / "promotion.json";
  Service<frostrail::EventsSystemManager>(s, "EventsSystemManager");
  Service<frostrail::UnityLevelPlayAdsManager>(s, "UnityLevelPlayAdsManager");
  Service<frostrail::LevelPlayStateManager>(s, "LevelPlayStateManager");
  Service<frostrail::AdbomAdsManager>(s, "AdbomAdsManager");
  Service<frostrail::SocialMediaManager>(s, "SocialMediaManager");
  Service<frostrail::MoreGManager>(s, "MoreGManager");
  Service<frostrail::ServersSynchronizationManager>(s, "ServersSynchronizationManager");
  Service<frostrail::OneGamePromoManager>(s, "OneGamePromoManager");
  Service<frostrail::NewRatingManager>(s, "NewRatingManager");
  Service<frostrail::GleyCrossPromoManager>(s, "GleyCrossPromoManager");
  // Only in a run's first scene: the configuration service of an earlier scene
  // is still there in later ones, and the start-up is once a run.
  if (!frostrail::EventsSystemManager::instance) Service<frostrail::ContextScreenManager>(s, "ContextScreenManager");
}

void WirePublishingCalls(frostrail::GameplayManager& director) {
  director._requestGameRating.AddPersistentListener([] {
    if (auto* r = frostrail::NewRatingManager::instance.get()) r->RequestGameRating();
  });
  // The victory forces the pop-up; the second box leaves it to the package's rules.
  director._showCrossPromoPopUp.AddPersistentListener([](bool force) {
    if (auto* c = frostrail::GleyCrossPromoManager::instance.get()) c->ShowCrossPromoPopUp(force);
  });
}

}  // namespace scenes
