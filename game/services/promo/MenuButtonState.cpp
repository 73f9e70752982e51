/*
 * Keeps a menu button in step with a service whose state may arrive late. Start begins a check
 * that reschedules itself until the subclass reports a detected state; that answer is applied and
 * the checking ends. The label component instead follows its plate every frame, so the button
 * needn't know about it.
 */
#include "game/services/promo/MenuButtonState.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIText.h"

namespace frostrail {

void ServiceMenuButton::Start() {
  if (!_imgCmp) _imgCmp = GetComponent<engine::UIImage>();
  if (!_btnCmp) _btnCmp = GetComponent<engine::UIButton>();
  RefreshButtonState();
}

void ServiceMenuButton::RefreshButtonState() {
  // Both cases are final: the button is hidden and no recheck is scheduled.
  if (!HasManager() || !_activateAutoCheck) {
    ControlBtnState(false);
    return;
  }
  if (StateHasBeenDetected()) {
    ControlBtnState(ServiceIsOn());
    return;
  }
  ControlBtnState(false);
  Invoke("RefreshButtonState", kRecheckSeconds, [this] { RefreshButtonState(); });
}

void ServiceMenuButton::ControlBtnState(bool on) {
  if (auto* img = _imgCmp.get()) img->SetEnabled(on);
  auto* btn = _btnCmp.get();
  if (btn) btn->SetEnabled(on);
  if (on && btn) {
    // Cleared first, so showing the button twice doesn't make one click run the action twice.
    btn->onClick.RemoveAllListeners();
    if (auto action = ClickAction()) btn->onClick.AddListener(std::move(action));
  }
}

void ServiceButtonLabel::LateUpdate() {
  auto* plate = _plate.get();
  const bool shown = plate && plate->enabled();
  for (auto* text : gameObject().GetComponents<engine::UIText>()) {
    if (text->enabled() != shown) text->SetEnabled(shown);
  }
}

void ServiceMenuButton::DeclareSceneReferences(engine::SceneReferences& r) const {
  // Left unset, they are the button's own.
  r.Require("_imgCmp", _imgCmp || GetComponent<engine::UIImage>());
  r.Require("_btnCmp", _btnCmp || GetComponent<engine::UIButton>());
}

void ServiceButtonLabel::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _plate);
}

}  // namespace frostrail
