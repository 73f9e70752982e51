// Operations the guide and the skip call for Orrin's missions and the forced
// tutorial. Orrin's speeches, their skips and the tutorial's steps come with
// their own work; until then these do nothing, so a game whose remote flags
// ask for the tutorial halts after the guide has boarded.
#include "game/director/GameplayManager.h"

namespace frostrail {

void GameplayManager::SetTrainAIForOrrinMissionOneAttack() {}
void GameplayManager::PlayerOrrinNPCSpeechOne() {}
void GameplayManager::PlayOrrinNPCSpeechTwo() {}
void GameplayManager::PlayerOrrinNPCSpeechThree() {}
void GameplayManager::PlayOrrinNPCSpeechFour() {}
void GameplayManager::PlayerOrrinPlayerNotReadyYetMsg() {}
void GameplayManager::SkipOrrinSpeechOne() {}
void GameplayManager::SkipOrrinSpeechTwo() {}
void GameplayManager::SkipOrrinSpeechThree() {}
void GameplayManager::SkipOrrinSpeechFour() {}
void GameplayManager::StartForcedTutorialOne() {}
void GameplayManager::OnTutorialStepFourCallbackEvent() {}
void GameplayManager::OnTutorialStepFiveCallbackEvent() {}
// The door's fragments remove themselves after their lifetime; the tutorial's
// message after the clean-up comes with the tutorial.
void GameplayManager::CleanRayFireStorageFragments(float /*delay*/) {}
void GameplayManager::ShowTutorialMessage(int /*msgIndex*/, float /*duration*/) {}
void GameplayManager::FinishTutorialsHint() {}

}  // namespace frostrail
