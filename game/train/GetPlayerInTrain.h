#pragma once
// The get-in spot outside the train: the player jumps up into the cab.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"
#include "game/train/PostInteractCallback.h"

namespace frostrail {

class PlayerMoveController;
class SteamTrainController;

class GetPlayerInTrain : public SimpleInteractable, public PostInteractCallback {
 public:
  static constexpr float kJumpSeconds = 1.0f;
  static constexpr float kReleaseSeconds = 0.05f;

  // Scene references.
  engine::Ref<SteamTrainController> _steamTrainController;
  engine::Ref<engine::GameObject> _jumpDestination;  // landing point in the cab

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override { return "Get Inside The Train"; }
  bool CanBeInteractedWith() override;
  void InteractWithObject() override;

 private:
  void InvokePostInteractCallback() { InvokePostInteractCallbackIfSet(); }

  engine::Ref<PlayerMoveController> _playerController;
};

}  // namespace frostrail
