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

void GameplayManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  r.Need("_playerMoveController", _playerMoveController);
  r.Need("_mobileRigBtnsRefs", _mobileRigBtnsRefs);
  r.Need("_steamTrainController", _steamTrainController);
  r.Need("_seamTrainSplineController", _seamTrainSplineController);
  r.Need("_ATwoRouteSpline", _ATwoRouteSpline);
  r.Need("_afterAOneToATwoSwitchControl", _afterAOneToATwoSwitchControl);
  r.Need("_bInvRouteSpline", _bInvRouteSpline);
  r.Need("_afterBInvSwitchControl", _afterBInvSwitchControl);
  r.Need("_trainWeaponsManager", _trainWeaponsManager);
  r.Need("_trainEnginesCotnroller", _trainEnginesCotnroller);
  r.Need("_trainAccelerationLeverController", _trainAccelerationLeverController);
  r.Need("_firstNPCObj", _firstNPCObj);
  r.Need("_mainMonsterTrainAIController", _mainMonsterTrainAIController);
  r.Need("_playerInWeaponPlatormController", _playerInWeaponPlatormController);
  r.Need("_inGameMetalPlatesManager", _inGameMetalPlatesManager);
  r.Need("_blackCanvasUI", _blackCanvasUI);
  r.Need("_firstTutorialBoundaries", _firstTutorialBoundaries);
  r.Need("_myMapSystemObj", _myMapSystemObj);
  r.Need("_trainCircleSpriteObj", _trainCircleSpriteObj);
  r.Need("_orrinArrowIndicatorObj", _orrinArrowIndicatorObj);
  r.Need("_skipCutsceneBtn", _skipCutsceneBtn);
  r.Need("_trainBigHouseObj", _trainBigHouseObj);
  r.Need("_finalBridgeObj", _finalBridgeObj);
  r.Need("_gameStartTempLightObj", _gameStartTempLightObj);
  r.Need("_targetDoorToDestroy", _targetDoorToDestroy);
  r.Need("_targetMetalBoxObj", _targetMetalBoxObj);
  r.Need("_r65RocketsBoxObj", _r65RocketsBoxObj);
  r.Need("_onTableR65RocketsLauncherObj", _onTableR65RocketsLauncherObj);
  r.Need("_bigManHouseBigFireVFX", _bigManHouseBigFireVFX);
  r.Need("_crazyManHouseDoor", _crazyManHouseDoor);
  r.Need("_faderInAndOutMMFPlayer", _faderInAndOutMMFPlayer);
  r.Need("_damageTakenMMFPlayer", _damageTakenMMFPlayer);
  r.Need("_gameIsOverUICanvasObj", _gameIsOverUICanvasObj);
  r.Need("_gameOverTxtObj", _gameOverTxtObj);
  r.Need("_gameOverLoadingObj", _gameOverLoadingObj);
  r.Need("_noThanksBtnObj", _noThanksBtnObj);
  r.Need("_reviveBtnObj", _reviveBtnObj);
  r.Need("_rewardedReviveBtnObj", _rewardedReviveBtnObj);
  r.Need("_playAgainBtnObj", _playAgainBtnObj);
  r.Need("_gameWinUICanvasObj", _gameWinUICanvasObj);
  r.Need("_textDataObj", _textDataObj);
  r.Need("_loadingUIObj", _loadingUIObj);
  r.Need("_BGEnvironmentSFXsPlayer", _BGEnvironmentSFXsPlayer);
  r.Need("_bgEnvironmentsClips", _bgEnvironmentsClips);
  r.Need("_ChasedByMonsterTrainSFXPlayer", _ChasedByMonsterTrainSFXPlayer);
  // Orrin's missions.
  r.Need("_orrinNPCSpeechSFXPlayer", _orrinNPCSpeechSFXPlayer);
  r.Need("_orrinNPCSpeechOneClips", _orrinNPCSpeechOneClips);
  r.Need("_orrinNPCSpeechTwoClips", _orrinNPCSpeechTwoClips);
  r.Need("_orrinNPCSpeechThreeClips", _orrinNPCSpeechThreeClips);
  r.Need("_orrinNPCSpeechFourClips", _orrinNPCSpeechFourClips);
  r.Need("_orrinNPCSpeechBlockOne", _orrinNPCSpeechBlockOne);
  r.Need("_orrinNPCSpeechBlockTwo", _orrinNPCSpeechBlockTwo);
  r.Need("_orrinNPCSpeechBlockThree", _orrinNPCSpeechBlockThree);
  r.Need("_orrinNPCSpeechBlockFour", _orrinNPCSpeechBlockFour);
  r.Need("_playerNotReadyYetClip", _playerNotReadyYetClip);
  r.Need("_lookAtNPCOrrinTR", _lookAtNPCOrrinTR);
  r.Need("_aiTrainHidePosOne", _aiTrainHidePosOne);
  r.Need("_orrinMissionOneTargetUpdater", _orrinMissionOneTargetUpdater);
  r.Need("_rocketsAmnutionsTargetUpdater", _rocketsAmnutionsTargetUpdater);
  r.Need("_crazyManHousePosUpdater", _crazyManHousePosUpdater);
  r.Need("_heavyRocksPlatformPosUpdater", _heavyRocksPlatformPosUpdater);
  r.Need("_exploDevicesObjects", _exploDevicesObjects);
  r.Need("_finalBridgeDestructionSys", _finalBridgeDestructionSys);
  r.Need("_crazyManNPCManager", _crazyManNPCManager);
  // Talk canvas, cut-scene skip and map view.
  r.Need("_NpcsTalkingUICanvas", _NpcsTalkingUICanvas);
  r.Need("_talkingUITextSpot", _talkingUITextSpot);
  r.Need("_skipCutsceneImg", _skipCutsceneImg);
  r.Need("_skipBtnSpriteWhenAd", _skipBtnSpriteWhenAd);
  r.Need("_skipBtnSpriteWhenNoAds", _skipBtnSpriteWhenNoAds);
  r.Need("_playerMapPosCanvasObj", _playerMapPosCanvasObj);
  r.Need("_mainCamera", _mainCamera);
  r.Need("_renderSettings", _renderSettings);
  r.Need("_firstStoryNPCController", _firstStoryNPCController);
  // The forced tutorial, the story's boxes and the final chase.
  r.Need("_forcedTutorial", _forcedTutorial);
  r.Need("_orrinHouseTargetUpdater", _orrinHouseTargetUpdater);
  r.Need("_a4EndZoneShifter", _a4EndZoneShifter);
  r.Need("_b5EndZoneShifter", _b5EndZoneShifter);
  r.Need("_storageHouseDestroySFXPlayer", _storageHouseDestroySFXPlayer);
}

}  // namespace frostrail
