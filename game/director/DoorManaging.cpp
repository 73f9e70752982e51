#include "game/director/DoorManaging.h"

#include "engine/core/GameObject.h"
#include "game/common/SimpleInteractable.h"

namespace frostrail {

void DoorManaging::Awake() {
  auto& go = gameObject();
  if (go.CompareTag("Untagged")) go.SetTag(SimpleInteractable::kInteractableTag);
  if (!go.GetComponent<SimpleInteractable>()) go.AddComponent<SimpleInteractable>();
}

void DoorManaging::OpenTheDoor() {
  if (isOpened || isLocked) return;
  isOpened = true;
  // A sliding door stays open and locked for good.
  if (isTranslationDoor) {
    isLocked = true;
    return;
  }
  // A door that cannot be closed again leaves the ray's layers.
  if (!isCloseable) gameObject().SetLayer(0);
}

void DoorManaging::CloseThedoor() {
  if (!isOpened || isTranslationDoor || isLocked) return;
  isOpened = false;
}

}  // namespace frostrail
