#pragma once
// A house door the player opens and closes with the interact button: a single
// turning leaf, a pair of leaves, or a sliding panel that opens once and then
// stays open and locked.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace frostrail {

class DoorManaging : public engine::Component {
 public:
  bool isLocked = false;
  bool isCloseable = true;
  bool isOpened = false;

  // Single leaf.
  bool _cancelColliderOnOpen = false;
  engine::Ref<engine::GameObject> _simpleDoorTargetTR;
  engine::Vec3 openedRotation{0, 0, 0};
  engine::Vec3 closedRotation{0, 0, 0};
  float openDuration = 0.5f;
  engine::Ease _simpleDoorTweenEase = engine::Ease::Linear;

  // A pair: each leaf carries a DoorManaging of its own that only holds state.
  bool isDoubleDoor = false;
  engine::Ref<engine::GameObject> leftDoorTR, rightDoorTR;
  engine::Vec3 leftOpenedRotation{0, 0, 0}, leftClosedRotation{0, 0, 0};
  engine::Vec3 rightOpenedRotation{0, 0, 0}, rightClosedRotation{0, 0, 0};
  float leftOpenDuration = 0.5f, rightOpenDuration = 0.5f;

  // Sliding panel.
  engine::Ref<engine::GameObject> _translationDoorTargetTR;
  bool isTranslationDoor = false;
  engine::Vec3 translationVector{0, 0, 0};
  float translationDuration = 1.5f;
  engine::Ease translationEase = engine::Ease::Linear;

  std::string _onOpenSFXClipName = "DoorOPEN";
  std::string _onCloseSFXClipName = "DoorCLOSE";
  bool _openCallbackOnlyOnce = true;
  engine::VoidEvent _doorOpenCallback;

  // A door needs a prompt from the ray: it gets the interactable tag and a
  // plain interactable when the scene did not give it one.
  void Awake() override;
  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  // What a door needs follows its kind; a leaf of a pair holds state only.
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void OpenTheDoor();
  void CloseThedoor();

  bool IsDoorLocked() const { return isLocked; }
  bool IsDoorOpened() const { return isOpened; }
  bool IsDoorCloseable() const { return isCloseable; }
  bool openCallbackInvoked() const { return _openCallbackInvoked; }

 private:
  void InvokeDoorOpenCallback();
  void OnDoorOpenStart();
  void OnDoorOpenComplete();
  void SetLeafOpened(const engine::Ref<engine::GameObject>& leaf, bool opened);
  void PlaySound(const std::string& name);

  bool _openCallbackInvoked = false;
  engine::Ref<engine::Collider> _doorCollider;
  engine::Vec3 _panelClosedLocalPosition{0, 0, 0};
};

}  // namespace frostrail
