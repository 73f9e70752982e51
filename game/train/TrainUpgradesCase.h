#pragma once
// The upgrade case inside the train: it glows while aimed at and opens the
// upgrade shop's panel (the panel fills itself when shown).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"
#include "game/train/PostInteractCallback.h"

namespace engine {
class Material;
}

namespace frostrail {

class TrainUpgradesCase : public SimpleInteractable, public PostInteractCallback {
 public:
  // Scene references.
  std::shared_ptr<engine::Material> _itemMat;
  engine::Ref<engine::GameObject> _trainUpgradeUICanvas;

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override { return "Upgrade Your Train"; }
  bool HasSpecialEffectsOnHovering() override { return true; }
  void OnHoveringOverObjectStarted() override;
  void OnHoveringOverObjectEnded() override;
  void InteractWithObject() override;
};

}  // namespace frostrail
