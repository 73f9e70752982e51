#pragma once
// Pickups: a keyed item lying in the world, and a box locked with a key whose
// content can be taken once it is open.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/SimpleInteractable.h"
#include "game/player/Item.h"

namespace frostrail {

// What the two pickups share: the highlight, the visible parts, the item and
// its once-only callback.
class ItemPickup : public SimpleInteractable {
 public:
  ItemPtr _itemData;
  std::vector<engine::Ref<engine::MeshRenderer>> _itemRenderers;
  std::shared_ptr<engine::Material> _itemMat;
  float _delayToAutoDestroy = 1.0f;
  engine::VoidEvent _onPickUpCallback;

  engine::VoidEvent& CallBackFunction() { return _onPickUpCallback; }
  bool callbackInvoked() const { return _callbackInvoked; }

  bool HasSpecialEffectsOnHovering() override { return true; }
  void OnHoveringOverObjectStarted() override { SetHighlight(true); }
  void OnHoveringOverObjectEnded() override { SetHighlight(false); }

 protected:
  void SetHighlight(bool on);
  static void ShowRenderers(const std::vector<engine::Ref<engine::MeshRenderer>>& list, bool on);
  // Hands the item over: off the ray's layer, into the inventory, the
  // callback once, and the object goes after its delay if the item says so.
  void GiveItem();

  engine::Ref<engine::Collider> _itemCollider;
  bool _callbackInvoked = false;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
};

class CollectibleItem : public ItemPickup {
 public:
  void Start() override;
  std::string GetHelpingDescription() override;
  void InteractWithObject() override;
};

class LockedBox : public ItemPickup {
 public:
  bool _boxCanBePickedAsItem = true;
  bool _boxIsLocked = true;
  std::vector<engine::Ref<engine::MeshRenderer>> _boxContentsRenderers;
  engine::Ref<engine::GameObject> _openTransform;  // the lid
  engine::Vec3 _localOpenStateRot{0, 0, 0};
  std::string _keyItemName = "R65RocketsBoxKey";

  bool isOpening() const { return _isOpening; }

  void Start() override;
  bool CanBeInteractedWith() override;
  std::string GetHelpingDescription() override;
  bool HasSpecialMsgWhenCannotInteract() override { return true; }
  std::string GetSpecialMsgWhenNotInteractable() override { return GetHelpingDescription(); }
  void InteractWithObject() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

 private:
  bool KeyCarried() const;
  bool _isOpening = false;
};

}  // namespace frostrail
