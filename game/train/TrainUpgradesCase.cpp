/*
 * Switches the case material's emission on and off with hovering and, on interaction, plays a
 * sound, shows the upgrade panel and then runs the callback if one is set.
 */
#include "game/train/TrainUpgradesCase.h"

#include "engine/audio/SoundManager.h"
#include "engine/render/Material.h"

namespace frostrail {

void TrainUpgradesCase::Start() {
  // Clears a glow the material may already carry, so the case starts unlit.
  OnHoveringOverObjectEnded();
  if (auto* panel = _trainUpgradeUICanvas.get()) panel->SetActive(false);
}

void TrainUpgradesCase::OnHoveringOverObjectStarted() {
  if (_itemMat) _itemMat->EnableKeyword(engine::kEmissionKeyword);
}

void TrainUpgradesCase::OnHoveringOverObjectEnded() {
  if (_itemMat) _itemMat->DisableKeyword(engine::kEmissionKeyword);
}

void TrainUpgradesCase::InteractWithObject() {
  engine::SoundManager::Play("itemPick2D");
  if (auto* panel = _trainUpgradeUICanvas.get()) panel->SetActive(true);
  InvokePostInteractCallbackIfSet();
}

void TrainUpgradesCase::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _itemMat);
  SCENE_NEED(r, _trainUpgradeUICanvas);
}

}  // namespace frostrail
