// The director's calls into the player's train.
#include "game/director/GameplayManager.h"

namespace frostrail {

bool GameplayManager::PlayerIsInsideTrain() const { return false; }
void GameplayManager::TrainTakesMonsterHit() {}
void GameplayManager::TakeMetalPlates(int) {}
void GameplayManager::SwitchTrainOffForCutscene() {}

}  // namespace frostrail
