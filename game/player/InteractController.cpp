#include "game/player/InteractController.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIText.h"
#include "game/world/DoorManaging.h"
#include "game/director/GameplayManager.h"
#include "game/common/GameLog.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/common/SimpleInteractable.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

using engine::GameObject;

void InteractController::Awake() { engine::ClaimFirst(instance, this); }

void InteractController::Start() {
  _mainCamera = engine::Camera::main();
  // Fixed here on purpose: a later change of screen size does not move it.
  _screenCenter = engine::Vec3(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0.0f);
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    _centerCircleSprite = hud->CenterCircleSprite();
    _interactButton = hud->InteractButton();
    _helpingDescriptionText = hud->HelpingDescription();
  } else {
    GameLog::LogError("InteractController: no HUD holder set");
  }
  SetPrompt(false, true, {});
}

void InteractController::Update() {
  GameObject* reported = CastRay();
  // What the button would use glows, so the player sees it among the props.
  Highlight(reported && _promptButtonShown ? reported : nullptr);
  // The button is only there while the object can be used; a key or pad button
  // must not use what the prompt refused (doors answer for themselves).
  // While the HUD is hidden its key does nothing, as its hidden button would.
  const bool usable = reported && (_promptButtonShown || _target.door) && !MobileRigBtnsRefs::HudKeysOff();
  if (usable && engine::Input::GetButtonDown(input_names::kInteract)) Interact(*reported);
}

void InteractController::OnDisable() { Highlight(nullptr); }

void InteractController::Highlight(GameObject* target) {
  if (_highlighted.get() == target) return;
  auto mark = [](GameObject* go, bool on) {
    if (!go) return;
    for (auto* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) r->highlighted = on;
  };
  mark(_highlighted.get(), false);
  mark(target, true);
  _highlighted = target;
}

GameObject* InteractController::CastRay() {
  if (!canRayCastCheck) {
    ClearPrompt();
    return nullptr;
  }
  engine::Vec3 origin = transform().position();
  if (auto* cam = _mainCamera.get()) origin = cam->ScreenPointToRay(_screenCenter).origin;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(origin, transform().forward(), &hit, rayDistance, interactLayers,
                               engine::QueryTriggers::UseGlobal)) {
    GameObject* obj = hit.gameObject();
    if (obj && obj->CompareTag(interactTag)) {
      SetPrompt(true, false, {});
      HandleHoveredObject(*obj);
      return obj;
    }
    // An untagged object: no prompt, but a running hover effect stays on.
    ClearPrompt();
    return nullptr;
  }
  if (_isHovering) {
    if (auto* hovered = _hoveredInteractable.get()) {
      _isHovering = false;
      hovered->OnHoveringOverObjectEnded();
      _hoveredInteractable.Reset();
    }
    _isHovering = false;
  }
  ClearPrompt();
  return nullptr;
}

void InteractController::HandleHoveredObject(GameObject& obj) {
  _currentTargetObj = &obj;
  ResolveTarget(obj);
  auto* interactable = _target.interactable.get();
  if (!interactable) {
    GameLog::LogError("WEIRD: No Interactable Script Found On Object named: " + obj.name());
    SetPrompt(false, true, {});
    return;
  }
  if (interactable->HasSpecialEffectsOnHovering() && !_isHovering) {
    _isHovering = true;
    interactable->OnHoveringOverObjectStarted();
    _hoveredInteractable = interactable;
  }
  if (interactable->CanBeInteractedWith()) {
    SetPrompt(true, false, interactable->GetHelpingDescription());
  } else if (interactable->HasSpecialMsgWhenCannotInteract()) {
    SetPrompt(false, true, interactable->GetSpecialMsgWhenNotInteractable());
  } else {
    SetPrompt(false, true, {});
  }
}

void InteractController::ResolveTarget(GameObject& obj) {
  const bool current = _target.object.get() == &obj && (!_target.hadInteractable || _target.interactable) &&
                       (!_target.hadDoor || _target.door);
  if (current) return;
  _target.object = &obj;
  _target.interactable = obj.GetComponent<SimpleInteractable>();
  _target.door = obj.GetComponent<DoorManaging>();
  _target.hadInteractable = static_cast<bool>(_target.interactable);
  _target.hadDoor = static_cast<bool>(_target.door);
}

void InteractController::ClearPrompt() {
  const bool spritesHidden = _mobileRigBtnsRefs && _mobileRigBtnsRefs->SpritesMomentarilyDeactivated;
  SetPrompt(false, !spritesHidden, {});
}

void InteractController::SetPrompt(bool buttonShown, bool dotShown, const std::string& hint) {
  _promptButtonShown = buttonShown;
  // While the HUD is hidden for a while its use button stays hidden with it:
  // shown, it would offer a use its key refuses.
  if (auto* b = _interactButton.get()) b->SetActive(buttonShown && !MobileRigBtnsRefs::HudKeysOff());
  if (auto* d = _centerCircleSprite.get()) d->SetActive(dotShown);
  if (auto* t = _helpingDescriptionText.get()) t->text = hint;
}

void InteractController::Interact(GameObject& obj) {
  _currentTargetObj = &obj;
  ResolveTarget(obj);
  std::function<void()> action;
  if (auto* door = _target.door.get()) {
    // A door is used as a door even when it also carries an interactable.
    if (door->IsDoorLocked()) return;
    engine::Ref<DoorManaging> ref(door);
    if (door->IsDoorOpened()) {
      action = [ref] {
        if (ref) ref->CloseThedoor();
      };
    } else {
      action = [ref] {
        if (ref) ref->OpenTheDoor();
      };
    }
  } else if (auto* interactable = _target.interactable.get()) {
    engine::Ref<SimpleInteractable> ref(interactable);
    action = [ref] {
      if (ref) ref->InteractWithObject();
    };
  } else {
    return;
  }
  auto* director = GameplayManager::instance.get();
  if (director && director->CurrentlyAdsAreAllowed()) {
    ShowInterstitialThen(std::move(action));
  } else {
    action();
  }
}

void InteractController::DumpState(nlohmann::json& out) const {
  out["canRayCastCheck"] = canRayCastCheck;
  out["target"] = _currentTargetObj ? _currentTargetObj->name() : "";
  out["hovering"] = _isHovering;
}

void InteractController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _mobileRigBtnsRefs);
}

}  // namespace frostrail
