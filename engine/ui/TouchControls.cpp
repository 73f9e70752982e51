/*
 * Feeds on-screen widgets into InputState as one of its sources and switches their layout between
 * a touch look and a hint look. Enabling registers the source and takes over the UI system's
 * current devices; from then on Poll turns stick, pad and button state into axis values and held
 * buttons. Look changes go through Apply, which reads the two look flags, so a control added late
 * starts in the look in force.
 */
#include "engine/ui/TouchControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"

namespace engine {

InputState* TouchControls::State() const { return gameObject().scene().engine().GetSystem<InputState>(); }

void TouchControls::Bind(UIButton* button, std::string inputName) {
  // Starting from the present press count keeps presses made before the binding from counting as a
  // tap.
  buttons.push_back({Ref<UIButton>(button), std::move(inputName), button ? button->pressCount() : 0u});
}

void TouchControls::OnEnable() {
  gameObject().scene().engine().GetOrAddSystem<InputState>().AddSource(this);
  _registered = true;
  if (UISystem* ui = gameObject().scene().engine().GetSystem<UISystem>()) ShowLook(ui->touchInput(), ui->padHints());
}

void TouchControls::AddLooks(GameObject* control, Look touch, Look hint, std::string padHintLabel) {
  if (!control) return;
  _looks.push_back({Ref<GameObject>(control), std::move(touch), std::move(hint), std::move(padHintLabel)});
  Apply(_looks.back());
}

void TouchControls::Apply(const Looks& l) const {
  GameObject* go = l.control.get();
  if (!go) return;
  const Look& look = _touchLook ? l.touch : l.hint;
  if (auto* r = go->GetComponent<UIRect>()) r->Place(look.anchor, look.position, look.size, look.pivot);
  if (auto* img = go->GetComponent<UIImage>()) img->SetEnabled(look.drawn);
  if (auto* b = go->GetComponent<UIButton>()) b->SetEnabled(look.drawn);
  if (Transform* label = go->transform().Find("Label")) {
    if (auto* t = label->gameObject().GetComponent<UIText>()) {
      // The pad's label is used only among the hints, with a pad in use and a label given.
      t->text = !_touchLook && _padLook && !l.padHintLabel.empty() ? l.padHintLabel : look.label;
      t->fontSize = look.fontSize;
      t->SetEnabled(look.drawn);
    }
  }
}

void TouchControls::ShowLook(bool touch, bool pad) {
  _touchLook = touch;
  _padLook = pad;
  // Touch-only widgets: a mouse has the view itself to look with.
  if (UIJoystick* j = joystick.get()) j->SetEnabled(touch);
  if (UITouchPad* p = lookPad.get()) p->SetEnabled(touch);
  for (const Looks& l : _looks) Apply(l);
}

void TouchControls::OnDisable() {
  // OnDestroy comes through here too; the flag keeps the source from being removed twice.
  if (!_registered) return;
  if (InputState* s = State()) s->RemoveSource(this);
  _registered = false;
}

void TouchControls::OnDestroy() { OnDisable(); }

void TouchControls::Poll(InputState& state) {
  if (UIJoystick* j = joystick.get(); j && j->isActiveAndEnabled()) {
    const Vec2 v = j->value();
    if (v.x != 0 && !horizontalAxis.empty()) state.AddAxis(horizontalAxis, v.x);
    if (v.y != 0 && !verticalAxis.empty()) state.AddAxis(verticalAxis, v.y);
  }
  // Taking the delta empties it, so movement counts in one poll only: 30 pixels right at
  // sensitivity 0.1 adds 3.
  if (UITouchPad* pad = lookPad.get()) {
    // Screen y grows downwards; looking up is positive.
    const Vec2 d = pad->TakeDelta();
    if (d.x != 0) state.AddAxis(input_names::kMouseX, d.x * lookSensitivity);
    if (d.y != 0) state.AddAxis(input_names::kMouseY, -d.y * lookSensitivity);
  }
  for (Binding& b : buttons) {
    UIButton* btn = b.button.get();
    if (!btn) continue;
    // A press and release between two polls leaves held() false but moves the count, say from 4 to
    // 5, so the tap still holds the input for this poll.
    const bool tapped = btn->pressCount() != b.seenPresses;
    // Updated whether or not the button is usable, so a tap on a disabled one is not replayed
    // later.
    b.seenPresses = btn->pressCount();
    if ((btn->held() || tapped) && btn->IsInteractable()) state.HoldButton(b.inputName);
  }
}

}  // namespace engine
