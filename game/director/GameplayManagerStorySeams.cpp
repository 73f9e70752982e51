// Operations the guide and the map call for the forced tutorial. The
// tutorial's steps come with their own work; until then these do nothing, so
// a game whose remote flags ask for the tutorial halts after the guide has boarded.
#include "game/director/GameplayManager.h"

namespace frostrail {

void GameplayManager::StartForcedTutorialOne() {}
void GameplayManager::OnTutorialStepFourCallbackEvent() {}
void GameplayManager::OnTutorialStepFiveCallbackEvent() {}

}  // namespace frostrail
