#include "game/player/MobileRigBtnsRefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

void MobileRigBtnsRefs::Awake() { engine::ClaimFirst(instance, this); }

void MobileRigBtnsRefs::DeactivateMobileRigUIForAWhile(float duration) {
  if (_hidingActive) return;
  _hidingActive = true;
  _hiddenButtons.clear();
  // Only what is shown now: the re-show must not bring back buttons that
  // were hidden for other reasons.
  for (auto& b : _buttonsObjectsList) {
    if (b && b->activeInHierarchy()) _hiddenButtons.push_back(b);
  }
  for (auto& b : _hiddenButtons) b->SetActive(false);
  SpritesMomentarilyDeactivated = true;
  _reactivateRoutine.Stop();
  _reactivateRoutine = StartRoutine(ReactivateRoutine(duration));
}

engine::Routine MobileRigBtnsRefs::ReactivateRoutine(float duration) {
  if (!_hidingActive) co_return;
  co_await engine::WaitForSeconds(duration);
  ShowHiddenButtons();
}

void MobileRigBtnsRefs::ReactivateMobileRigUIImmediately() {
  _reactivateRoutine.Stop();
  _reactivateRoutine = {};
  ShowHiddenButtons();
}

void MobileRigBtnsRefs::ShowHiddenButtons() {
  for (auto& b : _hiddenButtons) {
    if (b) b->SetActive(true);
  }
  SpritesMomentarilyDeactivated = false;
  _hidingActive = false;
}

void MobileRigBtnsRefs::ShowFreeMpGiftsPanelClicked() {
  ShowInterstitialThen([panel = _freeMpGiftPanel] {
    if (panel) panel->SetActive(true);
  });
}

void MobileRigBtnsRefs::CloseFreeMpGiftsPanelClicked() {
  ShowInterstitialThen([panel = _freeMpGiftPanel] {
    if (panel) panel->SetActive(false);
  });
}

void MobileRigBtnsRefs::DumpState(nlohmann::json& out) const {
  out["hidingActive"] = _hidingActive;
  out["spritesMomentarilyDeactivated"] = SpritesMomentarilyDeactivated;
  out["hiddenButtons"] = _hiddenButtons.size();
}

void MobileRigBtnsRefs::DeclareSceneReferences(engine::SceneReferences& r) const {
  r.Need("_buttonsObjectsList", _buttonsObjectsList);
  r.Need("_centerCircleSprite", _centerCircleSprite);
  r.Need("_interactButton", _interactButton);
  r.Need("_jumpButton", _jumpButton);
  r.Need("_sprintButton", _sprintButton);
  r.Need("_runPowerObj", _runPowerObj);
  r.Need("_quitPlatformButton", _quitPlatformButton);
  r.Need("_fireOneButton", _fireOneButton);
  r.Need("_mapButton", _mapButton);
  r.Need("_enemyHealthBarObj", _enemyHealthBarObj);
  r.Need("_enemyHealthBarImg", _enemyHealthBarImg);
  r.Need("_mapBtnShowImgObj", _mapBtnShowImgObj);
  r.Need("_getFreeMpBtnObj", _getFreeMpBtnObj);
  r.Need("_helpingDescription", _helpingDescription);
  r.Need("_freeMpGiftPanel", _freeMpGiftPanel);
}

}  // namespace frostrail
