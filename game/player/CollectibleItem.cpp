/*
 * Runs two pickups: an item taken in one use, and a box that needs its key for one use and is
 * taken by a later one. Both end in GiveItem, which does the handover after the caller has hidden
 * the renderers and turned off the glow. The box's state lives in two flags, locked and opening,
 * which the usability check, the prompt text and the use itself read together with the key in the
 * inventory. With a lid set, the end of its tween is what unlocks the box.
 */
#include "game/player/CollectibleItem.h"

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "game/common/GameLog.h"
#include "game/player/PlayerSimpleInventory.h"

namespace frostrail {

namespace {
constexpr const char* kPickSound = "itemPick2D";
constexpr const char* kDestroyCall = "DestroyPickedItem";
}  // namespace

void ItemPickup::SetHighlight(bool on) {
  if (_itemMat) _itemMat->SetEmission(on);
}

void ItemPickup::ShowRenderers(const std::vector<engine::Ref<engine::MeshRenderer>>& list, bool on) {
  for (const auto& r : list) {
    if (r) r->SetEnabled(on);
  }
}

void ItemPickup::GiveItem() {
  MakeObjectUnInteractable();
  if (auto* inv = PlayerSimpleInventory::instance.get()) {
    inv->AddItemToInventory(_itemData);
  } else {
    GameLog::LogError("ItemPickup: no inventory in the scene");
  }
  if (_itemCollider) _itemCollider->SetEnabled(false);
  // The item is added on each call, but listeners hear of it once per object.
  if (!_callbackInvoked) {
    _callbackInvoked = true;
    _onPickUpCallback.Invoke();
  }
  if (_itemData && _itemData->destroyOnPickUp) {
    // The object outlives the pickup by the delay, 1 second by default, with its collider already
    // off.
    Invoke(kDestroyCall, _delayToAutoDestroy, [this] { engine::Destroy(&gameObject()); });
  }
}

void CollectibleItem::Start() {
  SetHighlight(false);
  _itemCollider = gameObject().GetComponent<engine::Collider>();
}

std::string CollectibleItem::GetHelpingDescription() {
  return "Pick " + (_itemData ? _itemData->itemName : std::string());
}

void CollectibleItem::InteractWithObject() {
  engine::SoundManager::Play(kPickSound);
  ShowRenderers(_itemRenderers, false);
  SetHighlight(false);
  GiveItem();
}

void LockedBox::Start() {
  _itemCollider = gameObject().GetComponent<engine::Collider>();
  ShowRenderers(_boxContentsRenderers, false);
}

bool LockedBox::KeyCarried() const {
  auto* inv = PlayerSimpleInventory::instance.get();
  return inv && inv->IsItemInInventory(_keyItemName);
}

// While the lid turns the key has been used up, so the last line answers, and the lock, still set,
// makes it false. Once the tween ends it becomes true if the box may be taken.
bool LockedBox::CanBeInteractedWith() {
  // A second key carried after the box was opened is refused, as is the lid
  // while it turns.
  if (KeyCarried()) return _boxIsLocked && !_isOpening;
  return !_boxIsLocked && _boxCanBePickedAsItem;
}

// Serves as both the prompt and the refusal message, so it must answer in every state; an empty
// string shows no text.
std::string LockedBox::GetHelpingDescription() {
  if (_boxIsLocked) {
    if (_isOpening) return {};
    return KeyCarried() ? "Unlock the Box!" : "Box Locked! You need Keys";
  }
  if (KeyCarried() || !_boxCanBePickedAsItem) return {};
  return "Pick " + (_itemData ? _itemData->itemName : std::string());
}

void LockedBox::InteractWithObject() {
  engine::SoundManager::Play(kPickSound);
  if (_boxIsLocked) {
    if (_isOpening || !KeyCarried()) return;
    ShowRenderers(_boxContentsRenderers, true);
    // The tween can outlast the box, so its callbacks hold a reference they can check instead of
    // this.
    engine::Ref<LockedBox> self(this);
    if (_openTransform) {
      engine::Tweens::RotateLocal(_openTransform->transform(), _localOpenStateRot, 1.0)
          .SetEase(engine::Ease::Linear)
          .OnStart([self] {
            if (self) self->_isOpening = true;
          })
          .OnComplete([self] {
            if (!self) return;
            self->_boxIsLocked = false;
            self->_isOpening = false;
          });
      // The prompt must go from this frame on, before the tween's first step.
      _isOpening = true;
    } else {
      // With no lid to turn, the box opens at once and the next use can take it.
      _boxIsLocked = false;
    }
    if (auto* inv = PlayerSimpleInventory::instance.get()) inv->removeItemFromInventory(_keyItemName);
    return;
  }
  ShowRenderers(_itemRenderers, false);
  ShowRenderers(_boxContentsRenderers, false);
  SetHighlight(false);
  GiveItem();
}

void LockedBox::DumpState(nlohmann::json& out) const {
  out["locked"] = _boxIsLocked;
  out["opening"] = _isOpening;
}

void ItemPickup::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _itemData);
  SCENE_NEED(r, _itemRenderers);
  SCENE_NEED(r, _itemMat);
}

void LockedBox::DeclareSceneReferences(engine::SceneReferences& r) const {
  ItemPickup::DeclareSceneReferences(r);
  SCENE_NEED(r, _boxContentsRenderers);
  SCENE_NEED(r, _openTransform);
}

}  // namespace frostrail
