/*
 * Switches the touch buttons off for a time and later brings back the same ones. A hide call notes
 * in _hiddenButtons what it turned off; the timed routine and the immediate call both finish in
 * ShowHiddenButtons, which clears the two flags. The gift panel is opened and closed from
 * callbacks handed to ShowInterstitialThen.
 */
#include "game/player/MobileRigBtnsRefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

void MobileRigBtnsRefs::Awake() { engine::ClaimFirst(instance, this); }

void MobileRigBtnsRefs::DeactivateMobileRigUIForAWhile(float duration) {
  // A second pass would clear the list and find the buttons already off, leaving nothing to bring
  // back.
  if (_hidingActive) return;
  _hidingActive = true;
  _hiddenButtons.clear();
  // Only what is shown now: the re-show must not bring back buttons that
  // were hidden for other reasons.
  for (auto& b : _buttonsObjectsList) {
    // A button under an inactive parent counts as hidden too and is left out.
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
  // A timer left running would cut a later hiding short: hide for 5 s, re-show at 2 s, hide again
  // at 3 s, and the old timer would end it at 5 s.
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
  // The callback holds its own reference to the panel, which may be gone when it runs.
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
  SCENE_NEED(r, _buttonsObjectsList);
  SCENE_NEED(r, _centerCircleSprite);
  SCENE_NEED(r, _interactButton);
  SCENE_NEED(r, _jumpButton);
  SCENE_NEED(r, _sprintButton);
  SCENE_NEED(r, _runPowerObj);
  SCENE_NEED(r, _quitPlatformButton);
  SCENE_NEED(r, _fireOneButton);
  SCENE_NEED(r, _mapButton);
  SCENE_NEED(r, _enemyHealthBarObj);
  SCENE_NEED(r, _enemyHealthBarImg);
  SCENE_NEED(r, _mapBtnShowImgObj);
  SCENE_NEED(r, _getFreeMpBtnObj);
  SCENE_NEED(r, _helpingDescription);
  SCENE_NEED(r, _freeMpGiftPanel);
}

}  // namespace frostrail
