// The director's handlers of the forced tutorial: the guide, the train's
// controls, the map view and the scene's volumes call these; each forwards to
// the tutorial's component on the director's object. The storage door's
// clean-up is the director's, with the tutorial's late message after it.
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/tutorial/ForcedTutorial.h"

namespace frostrail {

#define FR_FORWARD_TO_TUTORIAL(name)                           \
  void GameplayManager::name() {                               \
    if (auto* tutorial = _forcedTutorial.get()) tutorial->name(); \
  }
FR_FORWARD_TO_TUTORIAL(TriggerSpecialTutoStepZero)
FR_FORWARD_TO_TUTORIAL(StartForcedTutorialOne)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepOneCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepTwoCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepThreeCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepFourCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepFiveCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepSixCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepSevenCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepEightCallbackEvent)
FR_FORWARD_TO_TUTORIAL(OnTutorialStepNineCallbackEvent)
FR_FORWARD_TO_TUTORIAL(PrepareForSecondAutoStopTrigger)
FR_FORWARD_TO_TUTORIAL(DeleteTutosFinishedPlayerPref)
#undef FR_FORWARD_TO_TUTORIAL

void GameplayManager::ShowTutorialMessage(int msgIndex, float duration) {
  if (auto* tutorial = _forcedTutorial.get()) tutorial->ShowTutorialMessage(msgIndex, duration);
}

void GameplayManager::FinishTutorialsHint() {
  if (auto* tutorial = _forcedTutorial.get()) tutorial->FinishTutorialsHint();
}

void GameplayManager::CleanRayFireStorageFragments(float delay) {
  _delayToWait = delay;
  StartRoutine(CleanStorageFragmentsRoutine());
}

engine::Routine GameplayManager::CleanStorageFragmentsRoutine() {
  co_await engine::WaitForSeconds(_delayToWait);
  if (_destroyStoredFragments.persistentCount() + _destroyStoredFragments.listenerCount() == 0) {
    GameLog::LogError("GameplayManager: no destruction manager to clear the storage door's fragments");
  } else {
    _destroyStoredFragments.Invoke();
  }
  if (auto* tutorial = _forcedTutorial.get()) tutorial->OnStorageFragmentsCleaned();
}

}  // namespace frostrail
