// The director's calls into the player's train and its cab controls.
#include "engine/rail/Locomotive.h"
#include "game/director/GameplayManager.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

// Without a train the player counts as outside, so the wait for boarding in FirstHuntRoutine then
// runs to its time limit.
bool GameplayManager::PlayerIsInsideTrain() const {
  auto* train = _steamTrainController.get();
  return train && train->PlayerIsInsideTrain();
}

void GameplayManager::TrainTakesMonsterHit() {
  if (auto* train = _steamTrainController.get()) train->OnDamageTakenByMonsterAI();
}

void GameplayManager::TakeMetalPlates(int count) {
  // A negative count adds plates, which AddPlates relies on. No lower bound is applied here.
  if (auto* train = _steamTrainController.get()) train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() - count);
}

void GameplayManager::SwitchTrainOffForCutscene() {
  auto* engines = _trainEnginesCotnroller.get();
  // The control is used only while the engines report being on, so a train already switched off is
  // left as it is. The lever below is likewise left alone unless the acceleration input is at
  // full.
  if (engines && engines->EnginesAreOn()) engines->InteractWithObject();
  auto* loco = _seamTrainSplineController.get();
  auto* lever = _trainAccelerationLeverController.get();
  if (loco && lever && loco->accelerationInput == 1.0f) lever->InteractWithObject();
}

}  // namespace frostrail
