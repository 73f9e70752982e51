#include "game/director/GameplayManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "engine/ui/UIButton.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/PlayerMoveController.h"
#include "game/tutorial/ForcedTutorial.h"

namespace frostrail {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

void GameplayManager::Awake() {
  engine::ClaimLast(instance, this);
  CheckAnalyticsEventsNames();
  engine::Ref<GameplayManager> self(this);
  _oneTimeProgressionEvent.AddPersistentListener([self](int index) {
    if (auto* gm = self.get()) gm->SendOneTimeProgressionEvent(index);
  });
  // The end-of-game canvases start in their first state.
  SetShown(_gameIsOverUICanvasObj, false);
  SetShown(_gameOverTxtObj, true);
  SetShown(_gameOverLoadingObj, false);
  SetShown(_gameWinUICanvasObj, false);
  SetShown(_textDataObj, true);
  SetShown(_loadingUIObj, false);
}

void GameplayManager::Start() {
  SetShown(_blackCanvasUI, false);
  SetShown(_firstTutorialBoundaries, false);
  if (_playerMoveController) _playerTR = &_playerMoveController->gameObject();
  SetShown(_myMapSystemObj, false);
  SetShown(_orrinArrowIndicatorObj, false);
  SetShown(_trainCircleSpriteObj, true);
  Invoke("ActivateDeferredObjects", 5.0, [this] { ActivateDeferredObjects(); });
  // Before the restore: a checkpoint-2 restore re-arms a step on the clean panel.
  if (auto* tutorial = _forcedTutorial.get()) tutorial->SetUpPanel();
  SetUpTalkAndMap();
  RestoreSavedProgress();
  StartRoutine(WaitForRemoteConfigRoutine());
}

void GameplayManager::ActivateDeferredObjects() {
  SetShown(_trainBigHouseObj, true);
  SetShown(_finalBridgeObj, true);
}

void GameplayManager::HideBlackCanvas() { SetShown(_blackCanvasUI, false); }

void GameplayManager::DumpState(nlohmann::json& out) const {
  out["milestone"] = _currentGameplayMilestone;
  out["playerHealth"] = _playerHealth;
  out["gameIsOver"] = _gameIsOver;
  out["hunted"] = _playerIsHuntedByMonsterTrain;
  out["inSafeZone"] = _playerIsInsafeUndetectableZone;
  out["adsAllowed"] = _currentlyAdsAreAllowed;
  out["startedFromCheckpoint"] = _startedFromCheckpoint;
  out["monsterModelChosen"] = _monsterModelChosen;
  out["leaveChoice"] = static_cast<int>(_leaveChoice);
  out["orrinSpeechRunning"] = orrinSpeechRunning();
  out["firstHuntRunning"] = _firstHuntRunning;
}

}  // namespace frostrail
