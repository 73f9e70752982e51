#pragma once
// A thin wrapper around the cross-promotion package: initialises it once,
// keeps the configuration's switch and shows the pop-up on request, under the
// package's own rules or forced. A single instance kept across scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class GleyCrossPromoManager : public engine::Component {
 public:
  static inline engine::Ref<GleyCrossPromoManager> instance;

  bool _GleyCrossPromoSystemIsON = false;

  void Awake() override;
  void Start() override;

  void ShowCrossPromoPopUp(bool force);
  void AfterMetadataGrabbing(bool gleyCrossPromoIsON);
  void OnMetaDataGrabFail();
  void OnCrossPromoInitialized(bool success, std::string error);

  bool sucessfullyInitialized() const { return _sucessfullyInitialized; }

 private:
  bool _sucessfullyInitialized = false;
};

}  // namespace frostrail
