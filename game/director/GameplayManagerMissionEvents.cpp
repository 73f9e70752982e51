// The story's pickups and the final chase. The boxes do not know the story:
// the scene binds their pickup events to these handlers, which move the
// milestone on, hand the next wait to the character who expects the item,
// show his house's marker and mark the step in analytics. The last bomb on
// the bridge starts the chase: the end-zone switches are set toward the
// bridge and, once the player is aboard, the monster hunts the train.
#include <string>

#include "engine/core/Prefs.h"
#include "game/common/GameLog.h"
#include "game/director/ProgressionEvents.h"
#include "game/world/DoorDestroyingByMG.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/RailSwitchLevers.h"

namespace frostrail {

using State = MonsterTrainAIController::MonsterTrainState;

bool GameplayManager::BoxEventStillAhead(const char* handler, int milestone) const {
  if (_currentGameplayMilestone <= milestone) return true;
  // A late pickup event must not take the story back.
  GameLog::LogInfo(std::string(handler) + ": the story is at milestone " + std::to_string(_currentGameplayMilestone) +
                   ", past " + std::to_string(milestone) + "; nothing changes");
  return false;
}

DoorDestroyingByMG* GameplayManager::TargetDoorToDestroy() const {
  engine::GameObject* door = _targetDoorToDestroy.get();
  return door ? door->GetComponent<DoorDestroyingByMG>() : nullptr;
}

void GameplayManager::OnPlayerFoundFirstKey() { _oneTimeProgressionEvent.Invoke(progression::kFirstKeyFound); }

void GameplayManager::OnPlayerFoundMetalPlatesBox() {
  if (!BoxEventStillAhead("OnPlayerFoundMetalPlatesBox", 9)) return;
  _currentGameplayMilestone = 9;
  if (auto* wendel = _firstStoryNPCController.get()) wendel->TriggerWaitForNextMilestoneRoutine();
  ShowMarker(_orrinHouseTargetUpdater);
  _oneTimeProgressionEvent.Invoke(progression::kFirstPlatesBoxFound);
  if (RemoteGameplayFlags::TutorialsSystemIsOn() && !engine::Prefs::HasKey(PREF_FORCE_TUTO_Finished)) {
    ShowTutorialMessage(24, 9.7f);
    FinishTutorialsHint();
  }
}

void GameplayManager::OnPlayerPickedUpRocketsLaunchersBox() {
  if (!BoxEventStillAhead("OnPlayerPickedUpRocketsLaunchersBox", 11)) return;
  _currentGameplayMilestone = 11;
  if (auto* wendel = _firstStoryNPCController.get()) wendel->TriggerWaitForNextMilestoneRoutine();
  ShowMarker(_orrinHouseTargetUpdater);
  _oneTimeProgressionEvent.Invoke(progression::kRocketsBoxPickedUp);
  _requestGameRating.Invoke();
}

void GameplayManager::OnPlayerPickedUpMetalPlatesBoxTwo() {
  if (!BoxEventStillAhead("OnPlayerPickedUpMetalPlatesBoxTwo", 14)) return;
  _currentGameplayMilestone = 14;
  _crazyManWaitForNextMilestone.Invoke();
  ShowMarker(_crazyManHousePosUpdater);
  _oneTimeProgressionEvent.Invoke(progression::kSecondPlatesBoxPickedUp);
  _requestGameRating.Invoke();
  _showCrossPromoPopUp.Invoke(false);
}

void GameplayManager::OnPlayerMountedExplosOnBridge() { StartFinalChase(); }

void GameplayManager::StartFinalChase() { _finalChaseRoutine = StartRoutine(StartFinalChaseRoutine()); }

engine::Routine GameplayManager::WaitForLeverAtRest(engine::Ref<RailShifterController> lever) {
  // A lever still turning would refuse the use and report its old direction.
  while (lever && lever->LeverIsMoving()) co_await engine::NextFrame();
  auto* l = lever.get();
  if (l && l->CurrentlyInRightDirection()) l->InteractWithObject();
}

engine::Routine GameplayManager::StartFinalChaseRoutine() {
  co_await WaitForLeverAtRest(_a4EndZoneShifter);
  co_await WaitForLeverAtRest(_b5EndZoneShifter);
  if (auto* monster = _mainMonsterTrainAIController.get()) {
    monster->SetRunAwayIfHeaveDamageTakenOnChase(false);
    monster->SetOnFollowingTrainAttackChance(0.55f);
  }
  while (!PlayerIsInsideTrain()) co_await engine::WaitForSeconds(1);
  co_await engine::WaitForSeconds(10);
  if (auto* monster = _mainMonsterTrainAIController.get()) {
    if (monster->GetMonsterTrainState() != State::HUNTING_PLAYER) {
      monster->ControlMonsterTrainState(State::HUNTING_PLAYER, true);
    }
  }
  _oneTimeProgressionEvent.Invoke(progression::kFinalChaseStarted);
}

}  // namespace frostrail
