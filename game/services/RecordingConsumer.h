#pragma once
// Services that take a section of the configuration document but are not
// built yet: each keeps its single instance and records what it was handed,
// in one shared call log that shows the order of the calls.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

namespace frostrail {

std::vector<std::string>& RecordedServiceCalls();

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

class AdbomAdsManager : public RecordingConsumer<AdbomAdsManager, bool, int, bool, std::string> {
 public:
  static constexpr const char* kName = "AdbomAdsManager";
};
class SocialMediaManager
    : public RecordingConsumer<SocialMediaManager, bool, std::string, std::string, std::string> {
 public:
  static constexpr const char* kName = "SocialMediaManager";
};
class MoreGManager : public RecordingConsumer<MoreGManager, bool, std::string> {
 public:
  static constexpr const char* kName = "MoreGManager";
};
class ServersSynchronizationManager : public RecordingConsumer<ServersSynchronizationManager, bool, float> {
 public:
  static constexpr const char* kName = "ServersSynchronizationManager";
  // True when the failure comes from the device staying offline.
  void OnMetaDataGrabFail(bool offline) {
    RecordingConsumer::OnMetaDataGrabFail();
    failOffline.push_back(offline);
  }
  std::vector<bool> failOffline;
};
class OneGamePromoManager
    : public RecordingConsumer<OneGamePromoManager, bool, std::string, std::string, std::string> {
 public:
  static constexpr const char* kName = "OneGamePromoManager";
};
class NewRatingManager : public RecordingConsumer<NewRatingManager, bool, float, std::string> {
 public:
  static constexpr const char* kName = "NewRatingManager";
  // The game asks for the prompt; the stand-in only counts the asks.
  void RequestGameRating() {
    RecordedServiceCalls().push_back(std::string(kName) + ".RequestGameRating");
    ++ratingRequests;
  }
  int ratingRequests = 0;
};
class GleyCrossPromoManager : public RecordingConsumer<GleyCrossPromoManager, bool> {
 public:
  static constexpr const char* kName = "GleyCrossPromoManager";
  // `force` shows the pop-up past the package's own display rules.
  void ShowCrossPromoPopUp(bool force) {
    RecordedServiceCalls().push_back(std::string(kName) + ".ShowCrossPromoPopUp(" + (force ? "true" : "false") + ")");
    promoRequests.push_back(force);
  }
  std::vector<bool> promoRequests;
};

}  // namespace frostrail
