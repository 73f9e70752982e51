/*
 * Brings the director to life in two steps and describes it to the scene loader and to state
 * dumps. Awake claims the shared instance, hooks up the progression event and puts the end-of-game
 * screens in their first state. Start then resets the HUD and world objects, prepares the
 * tutorial, talk and map pieces, and only after that lets the saved progress change them. The
 * remaining methods list the references the scene has to fill and report the live state as JSON.
 */
#include "game/director/GameplayManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "engine/ui/UIButton.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/PlayerMoveController.h"
#include "game/tutorial/ForcedTutorial.h"

namespace frostrail {

namespace {
// An unset reference is skipped, so Awake and Start still run through when a scene lacks one of
// these objects.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

void GameplayManager::Awake() {
  engine::ClaimLast(instance, this);
  CheckAnalyticsEventsNames();
  // The listener holds a Ref instead of a bare this, and an event raised when the Ref yields null
  // does nothing.
  engine::Ref<GameplayManager> self(this);
  _oneTimeProgressionEvent.AddPersistentListener([self](int index) {
    if (auto* gm = self.get()) gm->SendOneTimeProgressionEvent(index);
  });
  // The end-of-game canvases start in their first state.
  SetShown(_gameIsOverUICanvasObj, false);
  // Both endings follow one pattern: canvas off, text on, loading object off.
  SetShown(_gameOverTxtObj, true);
  SetShown(_gameOverLoadingObj, false);
  SetShown(_gameWinUICanvasObj, false);
  SetShown(_textDataObj, true);
  SetShown(_loadingUIObj, false);
}

void GameplayManager::Start() {
  SetShown(_blackCanvasUI, false);
  SetShown(_firstTutorialBoundaries, false);
  // Despite its name this holds the player's game object, not a transform; it stays empty without
  // a move controller.
  if (_playerMoveController) _playerTR = &_playerMoveController->gameObject();
  SetShown(_myMapSystemObj, false);
  SetShown(_orrinArrowIndicatorObj, false);
  SetShown(_trainCircleSpriteObj, true);
  // Armed before the restore decides anything, so fresh and restored games get the same 5.0 delay.
  Invoke("ActivateDeferredObjects", 5.0, [this] { ActivateDeferredObjects(); });
  // Before the restore: a checkpoint-2 restore re-arms a step on the clean panel.
  if (auto* tutorial = _forcedTutorial.get()) tutorial->SetUpPanel();
  SetUpTalkAndMap();
  // Must follow the resets above: run earlier, whatever a checkpoint shows or hides among these
  // objects would be overwritten by the defaults.
  RestoreSavedProgress();
  // A routine, because the flags may arrive later; the chosen-model flag stays false until then.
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
  // 0 here means that the first frame has not yet decided; 1 is a fresh game.
  out["startedFromCheckpoint"] = _startedFromCheckpoint;
  out["monsterModelChosen"] = _monsterModelChosen;
  // Dumped as the enum's position: None is 0, Revive 1, PlayAgain 4. Reordering LeaveChoice
  // changes what readers of the dump see.
  out["leaveChoice"] = static_cast<int>(_leaveChoice);
  out["orrinSpeechRunning"] = orrinSpeechRunning();
  out["firstHuntRunning"] = _firstHuntRunning;
}

// A new scene reference needs a line here as well as its field. The skip and map UIButton fields
// are left out because they are cached on the first frame, and the analytics names because an
// empty list is allowed.
void GameplayManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _playerMoveController);
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _seamTrainSplineController);
  SCENE_NEED(r, _ATwoRouteSpline);
  SCENE_NEED(r, _afterAOneToATwoSwitchControl);
  SCENE_NEED(r, _bInvRouteSpline);
  SCENE_NEED(r, _afterBInvSwitchControl);
  SCENE_NEED(r, _trainWeaponsManager);
  SCENE_NEED(r, _trainEnginesCotnroller);
  SCENE_NEED(r, _trainAccelerationLeverController);
  SCENE_NEED(r, _firstNPCObj);
  SCENE_NEED(r, _mainMonsterTrainAIController);
  SCENE_NEED(r, _playerInWeaponPlatormController);
  SCENE_NEED(r, _inGameMetalPlatesManager);
  SCENE_NEED(r, _blackCanvasUI);
  SCENE_NEED(r, _firstTutorialBoundaries);
  SCENE_NEED(r, _myMapSystemObj);
  SCENE_NEED(r, _trainCircleSpriteObj);
  SCENE_NEED(r, _orrinArrowIndicatorObj);
  SCENE_NEED(r, _skipCutsceneBtn);
  SCENE_NEED(r, _trainBigHouseObj);
  SCENE_NEED(r, _finalBridgeObj);
  SCENE_NEED(r, _gameStartTempLightObj);
  SCENE_NEED(r, _targetDoorToDestroy);
  SCENE_NEED(r, _targetMetalBoxObj);
  SCENE_NEED(r, _r65RocketsBoxObj);
  SCENE_NEED(r, _onTableR65RocketsLauncherObj);
  SCENE_NEED(r, _bigManHouseBigFireVFX);
  SCENE_NEED(r, _crazyManHouseDoor);
  SCENE_NEED(r, _faderInAndOutMMFPlayer);
  SCENE_NEED(r, _damageTakenMMFPlayer);
  SCENE_NEED(r, _gameIsOverUICanvasObj);
  SCENE_NEED(r, _gameOverTxtObj);
  SCENE_NEED(r, _gameOverLoadingObj);
  SCENE_NEED(r, _noThanksBtnObj);
  SCENE_NEED(r, _reviveBtnObj);
  SCENE_NEED(r, _rewardedReviveBtnObj);
  SCENE_NEED(r, _playAgainBtnObj);
  SCENE_NEED(r, _gameWinUICanvasObj);
  SCENE_NEED(r, _textDataObj);
  SCENE_NEED(r, _loadingUIObj);
  SCENE_NEED(r, _BGEnvironmentSFXsPlayer);
  SCENE_NEED(r, _bgEnvironmentsClips);
  SCENE_NEED(r, _ChasedByMonsterTrainSFXPlayer);
  // Orrin's missions.
  SCENE_NEED(r, _orrinNPCSpeechSFXPlayer);
  // Each speech needs its clips and its block: OrrinLine takes both with a single index, so their
  // entries have to stay in step.
  SCENE_NEED(r, _orrinNPCSpeechOneClips);
  SCENE_NEED(r, _orrinNPCSpeechTwoClips);
  SCENE_NEED(r, _orrinNPCSpeechThreeClips);
  SCENE_NEED(r, _orrinNPCSpeechFourClips);
  SCENE_NEED(r, _orrinNPCSpeechBlockOne);
  SCENE_NEED(r, _orrinNPCSpeechBlockTwo);
  SCENE_NEED(r, _orrinNPCSpeechBlockThree);
  SCENE_NEED(r, _orrinNPCSpeechBlockFour);
  SCENE_NEED(r, _playerNotReadyYetClip);
  SCENE_NEED(r, _lookAtNPCOrrinTR);
  SCENE_NEED(r, _aiTrainHidePosOne);
  SCENE_NEED(r, _orrinMissionOneTargetUpdater);
  SCENE_NEED(r, _rocketsAmnutionsTargetUpdater);
  SCENE_NEED(r, _crazyManHousePosUpdater);
  SCENE_NEED(r, _heavyRocksPlatformPosUpdater);
  SCENE_NEED(r, _exploDevicesObjects);
  SCENE_NEED(r, _finalBridgeDestructionSys);
  SCENE_NEED(r, _crazyManNPCManager);
  // Talk canvas, cut-scene skip and map view.
  SCENE_NEED(r, _NpcsTalkingUICanvas);
  SCENE_NEED(r, _talkingUITextSpot);
  SCENE_NEED(r, _skipCutsceneImg);
  SCENE_NEED(r, _skipBtnSpriteWhenAd);
  SCENE_NEED(r, _skipBtnSpriteWhenNoAds);
  SCENE_NEED(r, _playerMapPosCanvasObj);
  SCENE_NEED(r, _mainCamera);
  SCENE_NEED(r, _renderSettings);
  SCENE_NEED(r, _firstStoryNPCController);
  // The forced tutorial, the story's boxes and the final chase.
  SCENE_NEED(r, _forcedTutorial);
  SCENE_NEED(r, _orrinHouseTargetUpdater);
  SCENE_NEED(r, _a4EndZoneShifter);
  SCENE_NEED(r, _b5EndZoneShifter);
  SCENE_NEED(r, _storageHouseDestroySFXPlayer);
}

}  // namespace frostrail
