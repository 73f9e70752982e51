#pragma once
// Base of everything the player uses through the interaction ray. A plain
// instance is usable: it gives a prompt with no hint and does nothing.
#include <string>

#include "engine/core/Component.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class SimpleInteractable : public engine::Component {
 public:
  static constexpr int kInteractableLayer = layers::kInteractable;
  static constexpr const char* kInteractableTag = tags::kInteractable;

  virtual void OnHoveringOverObjectStarted() {}
  virtual void InteractWithObject() {}
  virtual std::string GetHelpingDescription() { return {}; }
  virtual bool HasSpecialEffectsOnHovering() { return false; }
  virtual bool HasSpecialMsgWhenCannotInteract() { return false; }
  virtual void OnHoveringOverObjectEnded() {}
  virtual std::string GetSpecialMsgWhenNotInteractable() { return {}; }
  virtual bool CanBeInteractedWith() { return true; }

  // On the interactable layer the ray sees the object; on layer 0 it does not.
  void MakeObjectInteractable();
  void MakeObjectUnInteractable();

 protected:
  int _interactableLayer = kInteractableLayer;
};

}  // namespace frostrail
