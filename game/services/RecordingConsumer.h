#pragma once
// A stand-in for a service that takes a section of the configuration
// document before the service itself is built: it keeps its single instance
// and records what it was handed, in the shared call log. Every service that
// takes a section is real now; their headers come with this one.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "game/services/AdbomAdsManager.h"
#include "game/services/GleyCrossPromoManager.h"
#include "game/services/MoreGManager.h"
#include "game/services/NewRatingManager.h"
#include "game/services/OneGamePromoManager.h"
#include "game/services/ServersSynchronizationManager.h"
#include "game/services/ServiceCalls.h"
#include "game/services/SocialMediaManager.h"

namespace frostrail {

template <class Self, class... Args>
class RecordingConsumer : public engine::Component {
 public:
  static inline engine::Ref<Self> instance;

  void Awake() override { engine::ClaimFirstOrDestroy(instance, static_cast<Self*>(this)); }
  void AfterMetadataGrabbing(Args... args) {
    RecordedServiceCalls().push_back(std::string(Self::kName) + ".AfterMetadataGrabbing");
    received.emplace_back(std::move(args)...);
  }
  void OnMetaDataGrabFail() {
    RecordedServiceCalls().push_back(std::string(Self::kName) + ".OnMetaDataGrabFail");
    ++failures;
  }

  std::vector<std::tuple<Args...>> received;
  int failures = 0;
};

}  // namespace frostrail
