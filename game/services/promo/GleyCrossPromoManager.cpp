/*
 * Shows the cross-promotion pop-up only when two independent answers agree: the package has
 * initialised, and the configuration has switched the promotion on. The answers may come in either
 * order, as each sets its own flag and both are read on every request.
 */
#include "game/services/promo/GleyCrossPromoManager.h"

#include "engine/core/Singleton.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "sdk/crosspromo/CrossPromo.h"

namespace frostrail {

void GleyCrossPromoManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

void GleyCrossPromoManager::Start() {
  // A duplicate that lost the claim in Awake must not initialise the package a second time.
  if (instance.get() != this) return;
  auto* promo = sdk::crosspromo::CrossPromo::Get();
  if (!promo) return;
  if (!ServicesSettings::Current().crossPromoFile.empty())
    promo->promotionFile = ServicesSettings::Current().crossPromoFile;
  // The callback holds a Ref instead of a bare this, so an answer that comes after the component
  // is gone is dropped.
  promo->Initialize([self = engine::Ref<GleyCrossPromoManager>(this)](bool ok, std::string error) {
    if (auto* m = self.get()) m->OnCrossPromoInitialized(ok, std::move(error));
  });
}

void GleyCrossPromoManager::AfterMetadataGrabbing(bool gleyCrossPromoIsON) {
  NoteServiceCall("GleyCrossPromoManager", "AfterMetadataGrabbing");
  _GleyCrossPromoSystemIsON = gleyCrossPromoIsON;
}

void GleyCrossPromoManager::OnMetaDataGrabFail() {
  NoteServiceCall("GleyCrossPromoManager", "OnMetaDataGrabFail");
  _GleyCrossPromoSystemIsON = false;
}

void GleyCrossPromoManager::OnCrossPromoInitialized(bool success, std::string) { _sucessfullyInitialized = success; }

void GleyCrossPromoManager::ShowCrossPromoPopUp(bool force) {
  if (!_sucessfullyInitialized || !_GleyCrossPromoSystemIsON) return;
  auto* promo = sdk::crosspromo::CrossPromo::Get();
  if (!promo) return;
  if (force) {
    promo->ForceShowPopup();
  } else {
    promo->ShowCrossPromoPopup();
  }
}

}  // namespace frostrail
