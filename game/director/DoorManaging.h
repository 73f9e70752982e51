#pragma once
// A house door the player opens and closes with the interact button. For now
// only its open/locked state; the turning and sliding leaves, sounds and the
// open callback come with the mission props.
#include "engine/core/Component.h"

namespace frostrail {

class DoorManaging : public engine::Component {
 public:
  // A door needs a prompt from the ray: it gets the interactable tag and a
  // plain interactable when the scene did not give it one.
  void Awake() override;

  void OpenTheDoor();
  void CloseThedoor();

  bool IsDoorLocked() const { return isLocked; }
  bool IsDoorOpened() const { return isOpened; }
  bool IsDoorCloseable() const { return isCloseable; }

  bool isLocked = false;
  bool isCloseable = true;
  bool isOpened = false;
  bool isTranslationDoor = false;
};

}  // namespace frostrail
