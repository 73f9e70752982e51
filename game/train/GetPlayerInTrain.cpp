/*
 * Makes the player jump to a landing point in the train when he uses the spot, then raises the
 * post-interact event.
 */
#include "game/train/GetPlayerInTrain.h"

#include "game/common/GameLog.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

void GetPlayerInTrain::Start() { _playerController = PlayerMoveController::instance; }

// Offered while the train's own detectors report the player outside, so the spot goes quiet once
// he is aboard.
bool GetPlayerInTrain::CanBeInteractedWith() {
  auto* train = _steamTrainController.get();
  return train && !train->PlayerIsInsideTrain();
}

void GetPlayerInTrain::InteractWithObject() {
  if (auto* player = _playerController.get()) {
    player->JumpToTargetDestination(_jumpDestination.get(), kJumpSeconds, true, kReleaseSeconds);
  } else {
    GameLog::LogError("GetPlayerInTrain: there is no player to jump in");
  }
  // The delay is the jump time given above, one second, so listeners hear of it when the jump is
  // due to end.
  Invoke("InvokePostInteractCallback", kJumpSeconds, [this] { InvokePostInteractCallback(); });
}

void GetPlayerInTrain::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _jumpDestination);
}

}  // namespace frostrail
