// Operations the guide and the skip call for Orrin's missions. Orrin's
// speeches and their skips come with his missions; until then these do
// nothing. The tutorial's handlers are in game/tutorial/GameplayManagerTutorial.cpp.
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

}  // namespace frostrail
