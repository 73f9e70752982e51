// Operations the guide and the map call for the forced tutorial. The
// tutorial's steps come with their own work; until then these do nothing, so
// a game whose remote flags ask for the tutorial halts after the guide has boarded.
#include "game/director/GameplayManager.h"

namespace frostrail {

void GameplayManager::StartForcedTutorialOne() {}
void GameplayManager::OnTutorialStepFourCallbackEvent() {}
void GameplayManager::OnTutorialStepFiveCallbackEvent() {}
// The door's fragments remove themselves after their lifetime; the tutorial's
// message after the clean-up comes with the tutorial.
void GameplayManager::CleanRayFireStorageFragments(float /*delay*/) {}
void GameplayManager::ShowTutorialMessage(int /*msgIndex*/, float /*duration*/) {}
void GameplayManager::FinishTutorialsHint() {}

}  // namespace frostrail
