/*
 * Opening picks one of three movements by the door's kind, starts a tween on the moving part and
 * raises the open event when that tween completes. Awake and Start must run first, since they make
 * the object interactable and record the collider and the panel's resting place. isOpened changes
 * when a movement starts, not when it ends, so callers see the new state while the door is still
 * moving.
 */
#include "game/world/DoorManaging.h"

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/common/SimpleInteractable.h"

namespace frostrail {

void DoorManaging::Awake() {
  auto& go = gameObject();
  // A tag set in the scene is kept; only an untagged object is changed. The component is checked
  // separately, so a tagged door can still receive one.
  if (go.CompareTag("Untagged")) go.SetTag(SimpleInteractable::kInteractableTag);
  if (!go.GetComponent<SimpleInteractable>()) go.AddComponent<SimpleInteractable>();
}

void DoorManaging::Start() {
  _doorCollider = gameObject().GetComponent<engine::Collider>();
  // The panel slides from where it stands, whatever the door object's offset.
  if (auto* panel = _translationDoorTargetTR.get()) _panelClosedLocalPosition = panel->transform().localPosition();
}

void DoorManaging::PlaySound(const std::string& name) {
  if (!name.empty()) engine::SoundManager::PlayAt(name, transform().position());
}

void DoorManaging::SetLeafOpened(const engine::Ref<engine::GameObject>& leaf, bool opened) {
  if (!leaf) return;
  // Only the leaf's flag changes: no tween, sound or event of its own. The check against this
  // covers a leaf that is the door object itself, whose flag the caller has already set.
  if (auto* state = leaf->GetComponent<DoorManaging>(); state && state != this) state->isOpened = opened;
}

void DoorManaging::OpenTheDoor() {
  if (isOpened || isLocked) return;
  isOpened = true;
  engine::Ref<DoorManaging> self(this);
  // Callbacks run only while the door lives; the tween belongs to the moving part.
  auto call = [self](void (DoorManaging::*fn)()) {
    return [self, fn] {
      if (auto* d = self.get()) (d->*fn)();
    };
  };

  if (isTranslationDoor) {
    if (auto* panel = _translationDoorTargetTR.get()) {
      // The target is measured from the recorded closed place: closed (1, 0, 0) plus a translation
      // of (0, 0, 2) ends at (1, 0, 2). The lock comes only once the panel has arrived.
      engine::Tweens::MoveLocal(panel->transform(), _panelClosedLocalPosition + translationVector, translationDuration)
          .SetEase(translationEase)
          .OnComplete([self] {
            if (!self) return;
            self->isLocked = true;
            self->InvokeDoorOpenCallback();
          });
    } else {
      isLocked = true;
      InvokeDoorOpenCallback();
    }
    PlaySound(_onOpenSFXClipName);
    return;
  }

  if (isDoubleDoor) {
    // Both leaves report completion. With _openCallbackOnlyOnce set, the first to finish raises
    // the event and the other is ignored.
    if (auto* l = leftDoorTR.get()) {
      engine::Tweens::RotateLocal(l->transform(), leftOpenedRotation, leftOpenDuration)
          .OnComplete(call(&DoorManaging::InvokeDoorOpenCallback));
    }
    if (auto* r = rightDoorTR.get()) {
      engine::Tweens::RotateLocal(r->transform(), rightOpenedRotation, rightOpenDuration)
          .OnComplete(call(&DoorManaging::InvokeDoorOpenCallback));
    }
    SetLeafOpened(leftDoorTR, true);
    SetLeafOpened(rightDoorTR, true);
  } else if (auto* leaf = _simpleDoorTargetTR.get()) {
    engine::Tweens::RotateLocal(leaf->transform(), openedRotation, openDuration)
        .OnStart(call(&DoorManaging::OnDoorOpenStart))
        .OnComplete(call(&DoorManaging::OnDoorOpenComplete));
  } else {
    // With no leaf to turn there is no tween to wait for, so the event is raised at once.
    InvokeDoorOpenCallback();
  }
  PlaySound(_onOpenSFXClipName);
  // A door that cannot be closed moves to layer 0 as soon as its opening starts. Sliding doors
  // have already returned above and keep their layer.
  if (!isCloseable) {
    gameObject().SetLayer(0);
    if (isDoubleDoor) {
      if (leftDoorTR) leftDoorTR->SetLayer(0);
      if (rightDoorTR) rightDoorTR->SetLayer(0);
    }
  }
}

void DoorManaging::CloseThedoor() {
  if (!isOpened || isTranslationDoor || isLocked || !isCloseable) return;
  isOpened = false;
  if (isDoubleDoor) {
    // Closing reuses the opening durations and raises no event.
    if (auto* l = leftDoorTR.get()) engine::Tweens::RotateLocal(l->transform(), leftClosedRotation, leftOpenDuration);
    if (auto* r = rightDoorTR.get()) engine::Tweens::RotateLocal(r->transform(), rightClosedRotation, rightOpenDuration);
    SetLeafOpened(leftDoorTR, false);
    SetLeafOpened(rightDoorTR, false);
  } else if (auto* leaf = _simpleDoorTargetTR.get()) {
    engine::Tweens::RotateLocal(leaf->transform(), closedRotation, openDuration).SetEase(_simpleDoorTweenEase);
  }
  PlaySound(_onCloseSFXClipName);
}

void DoorManaging::OnDoorOpenStart() {
  if (_cancelColliderOnOpen && _doorCollider) _doorCollider->SetEnabled(false);
}

void DoorManaging::OnDoorOpenComplete() {
  InvokeDoorOpenCallback();
  // The collider comes back after the listeners have run, so they still find it disabled.
  if (_cancelColliderOnOpen && _doorCollider) _doorCollider->SetEnabled(true);
}

void DoorManaging::InvokeDoorOpenCallback() {
  if (_openCallbackOnlyOnce) {
    if (_openCallbackInvoked) return;
    // Set before Invoke, so a listener that leads back here cannot raise the event twice.
    _openCallbackInvoked = true;
  }
  _doorOpenCallback.Invoke();
}

void DoorManaging::DumpState(nlohmann::json& out) const {
  out["opened"] = isOpened;
  out["locked"] = isLocked;
}

void DoorManaging::DeclareSceneReferences(engine::SceneReferences& r) const {
  if (isDoubleDoor) {
    SCENE_NEED(r, leftDoorTR);
    SCENE_NEED(r, rightDoorTR);
  } else if (isTranslationDoor) {
    SCENE_NEED(r, _translationDoorTargetTR);
  } else {
    const engine::Transform* parent = transform().parent();
    const auto* pair = parent ? parent->gameObject().GetComponent<DoorManaging>() : nullptr;
    // A child of a double door is moved by its parent and needs no target of its own; any other
    // single door must name one.
    if (!pair || !pair->isDoubleDoor) SCENE_NEED(r, _simpleDoorTargetTR);
  }
}

}  // namespace frostrail
