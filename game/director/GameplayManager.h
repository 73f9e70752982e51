#pragma once
// The game director of "Snow_Scene". It owns the state the rest of the game
// reads and writes (milestone, player health, game over, hunted, safe zone,
// ads allowed), decides on its first frame between a fresh game and a saved
// checkpoint, waits for the remote gameplay flags to pick the monster's
// model, and runs the end of a game and the background sound. It has no
// per-frame work. The class is spread over files by concern:
//   GameplayManager.cpp             shared state, creation, first frame
//   GameplayManagerCheckpoints.cpp  fresh game, checkpoint restores, timers, flags wait
//   GameplayManagerHealth.cpp       damage, game over, revive, restart, victory
//   GameplayManagerMusic.cpp        ambience loops and chase music
//   GameplayManagerTalk.cpp         talk canvas, cut-scene skip, map view
//   GameplayManagerOrrin.cpp        Orrin's speeches, their skips and the first hunt
//   GameplayManagerProgression.cpp  one-time analytics progression events
//   GameplayManagerMissionEvents.cpp the story's boxes and the final chase
//   game/tutorial/GameplayManagerTutorial.cpp  the forced tutorial's handlers
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/story/SpeechBlock.h"

namespace engine {
class AudioSource;
class FeedbackPlayer;
class Locomotive;
class ParticleEmitter;
class RouteSpline;
class UIButton;
// Talk canvas and map view.
class Camera;
class RenderSettings;
class Sprite;
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {

class AfterTrainSwitchControl;
class CrazyManNPCManager;
class DoorDestroyingByMG;
class FinalBridgeDestructionSystem;
class FirstStoryNPCController;
class ForcedTutorial;
class NextTargetPosUpdater;
class InGameMetalPlatesManager;
class MobileRigBtnsRefs;
class MonsterTrainAIController;
class NextTargetPosUpdater;
class PlayerInMachineGunController;
class RailShifterController;
class PlayerMoveController;
class SteamTrainController;
class TrainAccelerationLever;
class TrainEnginesController;
class TrainWeaponsManager;

class GameplayManager : public engine::Component {
 public:
  // Each new director takes over: a reloaded scene brings its own.
  static inline engine::Ref<GameplayManager> instance;

  static constexpr const char* PREF_REVIVE_OR_NOT = "PREF_ReviveNextTime";
  static constexpr const char* PREF_PROGRESS_SAVING = "PREF_LastSavedMilestone";
  static constexpr const char* PREF_FORCE_TUTO_Finished = "PrefPlayerFinishedTutos";
  // Orrin's speeches heard to the end: a later hearing can be skipped.
  static constexpr const char* PREF_LISTENED_ORRIN_ONE = "PREF_ListenedToOrrinOne";
  static constexpr const char* PREF_LISTENED_ORRIN_TWO = "PREF_ListenedToOrrinTwo";
  static constexpr const char* PREF_LISTENED_ORRIN_THREE = "PREF_ListenedToOrrinThree";
  static constexpr const char* PREF_LISTENED_ORRIN_FOUR = "PREF_ListenedToOrrinFour";
  // The ambience's and the chase music's levels when they play.
  static constexpr float kDefaultBGEnvSFXsVolume = 0.12f;
  static constexpr float kDefaultTrainChaseSFXsVolume = 0.2f;

  // Where a restore puts the world: the state just before the speech that
  // stored the checkpoint.
  struct CheckpointPose {
    int checkpoint = 0;
    int milestone = 0;
    engine::Vec3 playerPosition{0, 0, 0};
    float playerYaw = 0;
    bool bInvRoute = false;  // else the A2 route
    float startDistance = 0;
    const char* switchName = "";
  };
  // Null for checkpoints outside 2..6.
  static const CheckpointPose* PoseForCheckpoint(int checkpoint);

  // ---- scene references ----
  engine::Ref<PlayerMoveController> _playerMoveController;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  engine::Ref<SteamTrainController> _steamTrainController;
  engine::Ref<engine::Locomotive> _seamTrainSplineController;
  engine::Ref<engine::RouteSpline> _ATwoRouteSpline;
  engine::Ref<AfterTrainSwitchControl> _afterAOneToATwoSwitchControl;
  engine::Ref<engine::RouteSpline> _bInvRouteSpline;
  engine::Ref<AfterTrainSwitchControl> _afterBInvSwitchControl;
  engine::Ref<TrainWeaponsManager> _trainWeaponsManager;
  engine::Ref<TrainEnginesController> _trainEnginesCotnroller;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLeverController;
  // Wendel, the guide: placed by the restores.
  engine::Ref<engine::GameObject> _firstNPCObj;
  engine::Ref<MonsterTrainAIController> _mainMonsterTrainAIController;
  engine::Ref<PlayerInMachineGunController> _playerInWeaponPlatormController;
  // A fresh game forgets which world plates were picked.
  engine::Ref<InGameMetalPlatesManager> _inGameMetalPlatesManager;
  engine::Ref<engine::GameObject> _blackCanvasUI;
  engine::Ref<engine::GameObject> _firstTutorialBoundaries;
  engine::Ref<engine::GameObject> _myMapSystemObj;
  engine::Ref<engine::GameObject> _trainCircleSpriteObj;
  engine::Ref<engine::GameObject> _orrinArrowIndicatorObj;
  engine::Ref<engine::GameObject> _skipCutsceneBtn;
  engine::Ref<engine::GameObject> _trainBigHouseObj;
  engine::Ref<engine::GameObject> _finalBridgeObj;
  engine::Ref<engine::GameObject> _gameStartTempLightObj;
  // Mission props removed by the restores of later checkpoints.
  engine::Ref<engine::GameObject> _targetDoorToDestroy;
  engine::Ref<engine::GameObject> _targetMetalBoxObj;
  engine::Ref<engine::GameObject> _r65RocketsBoxObj;
  engine::Ref<engine::GameObject> _onTableR65RocketsLauncherObj;
  engine::Ref<engine::ParticleEmitter> _bigManHouseBigFireVFX;
  engine::Ref<engine::GameObject> _crazyManHouseDoor;
  engine::Ref<engine::FeedbackPlayer> _faderInAndOutMMFPlayer;
  engine::Ref<engine::FeedbackPlayer> _damageTakenMMFPlayer;
  // End-of-game canvases.
  engine::Ref<engine::GameObject> _gameIsOverUICanvasObj;
  engine::Ref<engine::GameObject> _gameOverTxtObj;
  engine::Ref<engine::GameObject> _gameOverLoadingObj;
  engine::Ref<engine::UIButton> _noThanksBtnObj;
  engine::Ref<engine::UIButton> _reviveBtnObj;
  engine::Ref<engine::UIButton> _rewardedReviveBtnObj;
  engine::Ref<engine::UIButton> _playAgainBtnObj;
  engine::Ref<engine::GameObject> _gameWinUICanvasObj;
  engine::Ref<engine::GameObject> _textDataObj;
  engine::Ref<engine::GameObject> _loadingUIObj;
  // Background sound.
  engine::Ref<engine::AudioSource> _BGEnvironmentSFXsPlayer;
  std::vector<engine::AudioClipPtr> _bgEnvironmentsClips;
  engine::Ref<engine::AudioSource> _ChasedByMonsterTrainSFXPlayer;

  // ---- seams the other services and story pieces wire ----
  // Each story site's report, by index into the scene's list of event names;
  // the director sends it on (SendOneTimeProgressionEvent), listening from its creation.
  engine::Event<int> _oneTimeProgressionEvent;
  // Items a restore gives back (by itemUniqueID), for the inventory.
  engine::Event<std::string> _itemGivenByRestore;
  // The rating prompt and the cross-promotion pop-up (true: forced past its own rules).
  engine::VoidEvent _requestGameRating;
  engine::Event<bool> _showCrossPromoPopUp;

  void Awake() override;
  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // ---- shared state ----
  int CurrentGameplayMilestone() const { return _currentGameplayMilestone; }
  void SetCurrentGameplayMilestone(int m) { _currentGameplayMilestone = m; }
  int PlayerHealth() const { return _playerHealth; }
  bool GameIsOver() const { return _gameIsOver; }
  bool PlayerIsHuntedByMonsterTrain() const { return _playerIsHuntedByMonsterTrain; }
  void SetPlayerIsHuntedByMonsterTrain(bool v) { _playerIsHuntedByMonsterTrain = v; }
  bool PlayerIsInSafeUndetectableZone() const { return _playerIsInsafeUndetectableZone; }
  void SetPlayerIsInSafeUndetectableZone(bool v) { _playerIsInsafeUndetectableZone = v; }
  bool CurrentlyAdsAreAllowed() const { return _currentlyAdsAreAllowed; }
  void SetCurrentlyAdsAreAllowed(bool v) { _currentlyAdsAreAllowed = v; }
  bool PlayerIsReadyForFinalBattle() const { return _playerIsReadyForFinalBattle; }
  void SetPlayerIsReadyForFinalBattle(bool v) { _playerIsReadyForFinalBattle = v; }
  static const char* PrefProgressSaving() { return PREF_PROGRESS_SAVING; }
  engine::FeedbackPlayer* FaderInAndOutMMFPlayer() const { return _faderInAndOutMMFPlayer.get(); }
  engine::GameObject* GameStartTempLightObj() const { return _gameStartTempLightObj.get(); }
  engine::GameObject* OrrinArrowIndicatorObj() const { return _orrinArrowIndicatorObj.get(); }
  engine::GameObject* FirstTutorialBoundaries() const { return _firstTutorialBoundaries.get(); }

  // ---- start-up and checkpoints ----
  // What the first frame decided: 1 for a fresh game, else the restored checkpoint.
  int startedFromCheckpoint() const { return _startedFromCheckpoint; }
  bool monsterModelChosen() const { return _monsterModelChosen; }

  // ---- health, damage, end of game ----
  void OnPlayerGotDamageTakenOnTrain();
  void OnPlayerGotDamageTakenOnFeets();
  void OnPlayerHitBigMonsterAIByTrainWeapon(float damage);
  void OnPlayerGameOverOnTrain();
  void OnPlayerGameOverOnFeets();
  void OnPlayerClickedReviveAfterGO();
  // The rewarded-video button: asks the ads for a video whose result revives.
  void OnPlayerClickedRewardedReviveAfterGO();
  void RewardPlayerForVideoAd(bool rewarded);
  void OnPlayerClickNoThanksAfterGO();
  void OnPlayerClickPlayAgainBtn();
  void OnPlayerHasWonTheGame();
  void PreparePlayerForExplosionCutscene();

  // ---- one-time progression events (GameplayManagerProgression.cpp) ----
  // One name per index (scene data, checked on creation); none at all: nothing is reported.
  std::vector<std::string> _analyticsEventsNames;
  // The scene could not read the names (it logged why): nothing is sent or stored.
  bool _analyticsEventsNamesUnreadable = false;
  const std::vector<std::string>& AnalyticsEventsNames() const { return _analyticsEventsNames; }
  // Sends event `index` once per installation: its name becomes a key set to
  // 99, then both analytics services hear of it. A key already there (any
  // value) blocks it; a faulty entry or an index past the list is logged.
  void SendOneTimeProgressionEvent(int index);

  // ---- Orrin's missions (GameplayManagerOrrin.cpp) ----
  engine::Ref<engine::AudioSource> _orrinNPCSpeechSFXPlayer;
  std::vector<engine::AudioClipPtr> _orrinNPCSpeechOneClips, _orrinNPCSpeechTwoClips, _orrinNPCSpeechThreeClips,
      _orrinNPCSpeechFourClips;
  SpeechBlockPtr _orrinNPCSpeechBlockOne, _orrinNPCSpeechBlockTwo, _orrinNPCSpeechBlockThree, _orrinNPCSpeechBlockFour;
  engine::AudioClipPtr _playerNotReadyYetClip;
  engine::Ref<engine::GameObject> _lookAtNPCOrrinTR;
  engine::Ref<engine::GameObject> _aiTrainHidePosOne;
  engine::Ref<NextTargetPosUpdater> _orrinMissionOneTargetUpdater, _rocketsAmnutionsTargetUpdater,
      _crazyManHousePosUpdater, _heavyRocksPlatformPosUpdater;
  std::vector<engine::Ref<engine::GameObject>> _exploDevicesObjects;
  engine::Ref<FinalBridgeDestructionSystem> _finalBridgeDestructionSys;
  // Tobiah: his wait starts after speech three and at the checkpoint-5 restore.
  engine::Ref<CrazyManNPCManager> _crazyManNPCManager;

  // A milestone volume: at milestone 6, once per scene, Wendel goes to Orrin's house.
  void OnMilestoneProgressTriggered();
  // Pulses the HUD's free-plates button five times from its authored scale;
  // a pulse already running stops first.
  void PulseFreeMpButton();
  bool orrinSpeechRunning() const { return _orrinSpeechRoutine.running(); }
  bool firstHuntRunning() const { return _firstHuntRunning; }
  int freeMpButtonPulses() const { return _freeMpButtonPulses; }

  // ---- talk canvas, cut-scene skip, map view (GameplayManagerTalk.cpp) ----
  engine::Ref<engine::GameObject> _NpcsTalkingUICanvas;
  engine::Ref<engine::UIText> _talkingUITextSpot;
  engine::Ref<engine::UIButton> _skipCutsceneButton;  // of _skipCutsceneBtn, cached on the first frame
  engine::Ref<engine::UIImage> _skipCutsceneImg;
  std::shared_ptr<engine::Sprite> _skipBtnSpriteWhenAd, _skipBtnSpriteWhenNoAds;
  engine::Ref<engine::GameObject> _playerMapPosCanvasObj;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::RenderSettings> _renderSettings;  // its fog goes off under the map
  engine::Ref<engine::UIButton> _mapBtn;  // of the HUD's map button, cached on the first frame
  engine::Ref<FirstStoryNPCController> _firstStoryNPCController;
  // Tobiah's skips at milestones 12 and 14, wired when he joins.
  engine::VoidEvent _skipCrazyManSpeechOne, _skipCrazyManSpeechTwo;

  // Every subtitle line; an empty key never offers the skip.
  void ShowAndUpdateTalkingUICanvas(const std::string& line, const std::string& prefKey);
  // Hides the canvas, and the skip button with it.
  void HideCinematicsAndTalksCanvas();
  bool CanSkipCurrentCutscene();
  void OnSkipCutSceneBtnClicked();
  // The skip's one answer per press: the pause ends, the milestone's skip
  // runs, and an interstitial follows a false result. Later answers are ignored.
  void ProcessSkipCutSceneCallback(bool result);
  void OnMapBtnClicked();
  void OpenMapView();
  void OnCloseMapBtnClicked();
  bool MapViewIsOpen() const { return _mapViewOpen; }
  bool SkipAnswerPending() const { return _skipAnswerPending; }

  // ---- Orrin (GameplayManagerOrrin.cpp) ----
  void SetTrainAIForOrrinMissionOneAttack();
  void PlayerOrrinNPCSpeechOne();
  void PlayOrrinNPCSpeechTwo();
  void PlayerOrrinNPCSpeechThree();
  void PlayOrrinNPCSpeechFour();
  void PlayerOrrinPlayerNotReadyYetMsg();
  void SkipOrrinSpeechOne();
  void SkipOrrinSpeechTwo();
  void SkipOrrinSpeechThree();
  void SkipOrrinSpeechFour();

  // ---- the forced tutorial (game/tutorial/; these forward to it) ----
  engine::Ref<ForcedTutorial> _forcedTutorial;
  void TriggerSpecialTutoStepZero();
  void StartForcedTutorialOne();
  void OnTutorialStepOneCallbackEvent();
  void OnTutorialStepTwoCallbackEvent();
  void OnTutorialStepThreeCallbackEvent();
  void OnTutorialStepFourCallbackEvent();
  void OnTutorialStepFiveCallbackEvent();
  void OnTutorialStepSixCallbackEvent();
  void OnTutorialStepSevenCallbackEvent();
  void OnTutorialStepEightCallbackEvent();
  // Each use of the gun-platform spot; the tutorial's step nine waits on it.
  void OnTutorialStepNineCallbackEvent();
  void PrepareForSecondAutoStopTrigger();
  void DeleteTutosFinishedPlayerPref();
  void ShowTutorialMessage(int msgIndex, float duration);
  // The storage door's demolition asks for its fragments to go `delay` s later;
  // the tutorial's late message follows.
  void CleanRayFireStorageFragments(float delay);
  // After the first metal-plates box: the map button's sign, then the tutorial counts as done.
  void FinishTutorialsHint();
  // Destroys the stored fragments of the demolished props; unset: logged, nothing destroyed.
  engine::VoidEvent _destroyStoredFragments;
  // The tutorial's wait for its sixth step (read by the upgrade shop); false
  // until the tutorial sets it.
  bool IsWaitingStepSixCallback() const { return _isWaitingStepSixCallback; }
  void SetIsWaitingStepSixCallback(bool v) { _isWaitingStepSixCallback = v; }

  // ---- the story's boxes and the final chase (GameplayManagerMissionEvents.cpp) ----
  engine::Ref<NextTargetPosUpdater> _orrinHouseTargetUpdater;
  engine::Ref<RailShifterController> _a4EndZoneShifter, _b5EndZoneShifter;
  engine::Ref<engine::AudioSource> _storageHouseDestroySFXPlayer;
  // Starts Tobiah's milestone wait (the scene binds it to him).
  engine::VoidEvent _crazyManWaitForNextMilestone;

  void OnPlayerFoundFirstKey();
  void OnPlayerFoundMetalPlatesBox();
  void OnPlayerPickedUpRocketsLaunchersBox();
  void OnPlayerPickedUpMetalPlatesBoxTwo();
  void OnPlayerMountedExplosOnBridge();
  // The storage door the machine gun wears down at milestone 8.
  DoorDestroyingByMG* TargetDoorToDestroy() const;
  engine::AudioSource* StorageHouseDestroySFXPlayer() const { return _storageHouseDestroySFXPlayer.get(); }
  bool finalChaseStarted() const { return static_cast<bool>(_finalChaseRoutine); }

  // How the game-over screen was left; the first choice wins.
  enum class LeaveChoice { None, Revive, RewardedRevive, NoThanks, PlayAgain };
  LeaveChoice leaveChoice() const { return _leaveChoice; }

  // ---- background sound ----
  void PlayBGEnvironmentLoops();
  void ControlBGEnvironmentVolumeState(bool mute);
  void ControlChasedByTrainMonsterSFXLoop(bool on);
  float bgVolumeTarget() const { return _bgVolumeTarget; }
  float chaseVolumeTarget() const { return _chaseVolumeTarget; }
  bool bgLoopsStarted() const { return static_cast<bool>(_bgEnvironmentLoopsRoutine); }
  int bgClipsPlayed() const { return _bgClipsPlayed; }
  int lastBgClipIndex() const { return _lastBgClipIndex; }

 private:
  // Start-up.
  void RestoreSavedProgress();
  void StartFreshGame();
  void DeleteSavedProgressData();
  void RestoreCheckpoint(int checkpoint);
  void PlacePlayer(engine::Vec3 position, float yaw);
  void PlaceTrain(const CheckpointPose& pose);
  void PlaceWendel();
  void GiveItem(const std::string& itemUniqueID);
  void RemoveProp(engine::Ref<engine::GameObject>& prop);
  // Weapon kinds to add to and remove from the train's arsenal.
  void ChangeArsenal(std::initializer_list<int> add, std::initializer_list<int> remove);
  void ActivateDeferredObjects();
  void HideBlackCanvas();
  void MonsterEnters(int state);
  engine::Routine PatrolAfterLongDelayRoutine();
  engine::Routine OpenBoundariesToAPlayerOutsideRoutine();
  engine::Routine PatrolAfterShortDelayRoutine();
  engine::Routine WaitForRemoteConfigRoutine();
  // End of game.
  bool ClaimLeaveChoice(LeaveChoice choice);
  void SetEndButtonsInteractable(bool interactable);
  void ReloadActiveScene();
  engine::Routine GameOverRoutine();
  engine::Routine ReviveAndReloadRoutine();
  engine::Routine RestartFromScratchRoutine();
  engine::Routine PrepareExplosionCutsceneRoutine();
  engine::Routine CleanStorageFragmentsRoutine();
  // Orrin (GameplayManagerOrrin.cpp).
  void CheckAnalyticsEventsNames();
  double OrrinLine(const std::vector<engine::AudioClipPtr>& clips, const SpeechBlockPtr& block, int index,
                   const char* key);
  void FaceOrrin();
  void ReleaseAfterOrrin();
  void ReleasePlayerMoves();
  void ShowMarker(const engine::Ref<NextTargetPosUpdater>& marker);
  void ShowFreePlatesButtonAndPulse();
  void StopOrrinSpeech();
  void AddPlates(int count);
  void SpeechTwoOutcome();
  void SpeechThreeRelease();
  void MountRocketsAndOpenTobiahsHouse();
  void SpeechFourOutcome();
  void SendFirstNPCToOrrinHouse();
  engine::Routine SendFirstNPCToOrrinHouseRoutine();
  engine::Routine SendOffAtMilestoneSixRoutine();
  engine::Routine OrrinSpeechOneRoutine();
  engine::Routine OrrinSpeechTwoRoutine();
  engine::Routine OrrinSpeechThreeRoutine();
  engine::Routine OrrinSpeechFourRoutine();
  engine::Routine SkipOrrinSpeechOneRoutine();
  engine::Routine SkipOrrinSpeechTwoRoutine();
  engine::Routine SkipOrrinSpeechThreeRoutine();
  engine::Routine SkipOrrinSpeechFourRoutine();
  // Board-wait, hunt, approach, 50 s of chase; after a skip the monster may
  // not run off for damage during those 50 s.
  engine::Routine FirstHuntRoutine(double maxWaitTime, bool holdRunAway);
  engine::Routine PulseFreeMpButtonRoutine();
  // The story's boxes and the final chase.
  bool BoxEventStillAhead(const char* handler, int milestone) const;
  void StartFinalChase();
  engine::Routine StartFinalChaseRoutine();
  engine::Routine WaitForLeverAtRest(engine::Ref<RailShifterController> lever);
  // Talk and map (GameplayManagerTalk.cpp).
  void SetUpTalkAndMap();
  void SetFog(bool on);
  // Sound.
  engine::Routine BGEnvironmentLoopsRoutine();
  engine::Routine ChasedByMonsterSFXLoopRoutine();
  void StopChaseSFX();
  // The player's train, through its controller and cab controls.
  bool PlayerIsInsideTrain() const;
  void TrainTakesMonsterHit();
  void TakeMetalPlates(int count);
  void SwitchTrainOffForCutscene();

  int _currentGameplayMilestone = 0;
  int _playerHealth = 100;
  bool _gameIsOver = false;
  bool _playerIsHuntedByMonsterTrain = false;
  bool _playerIsInsafeUndetectableZone = false;
  bool _currentlyAdsAreAllowed = true;
  bool _playerIsReadyForFinalBattle = false;
  bool _isWaitingStepSixCallback = false;
  std::vector<int> _skippableMilestones{1, 2, 5, 7, 8, 9, 11, 12, 14, 15};
  double _lastTrainDamageTime = 0;
  double _lastFeetDamageTime = 0;
  double _delayToAcceptNewTrainDamage = 1;
  double _delayToAcceptNewFeetDamage = 1;
  float _defaultBGEnvSFXsVolume = kDefaultBGEnvSFXsVolume;
  float _defaultTrainChaseSFXsVolume = kDefaultTrainChaseSFXsVolume;
  engine::Ref<engine::GameObject> _playerTR;
  engine::RoutineHandle _bgEnvironmentLoopsRoutine, _chaseSFXLoopRoutine;
  int _startedFromCheckpoint = 0;
  bool _monsterModelChosen = false;
  LeaveChoice _leaveChoice = LeaveChoice::None;
  bool _reviveReloadStarted = false;
  // The last volume asked of each source, so opposite requests in one frame both count.
  float _bgVolumeTarget = -1;
  float _chaseVolumeTarget = -1;
  int _bgClipsPlayed = 0;
  int _lastBgClipIndex = -1;
  // Talk and map.
  bool _mapViewOpen = false;
  bool _skipAnswerPending = false;
  int _skipRequest = 0;
  float _delayToWait = 0;
  // Orrin and the progression events.
  engine::RoutineHandle _orrinSpeechRoutine;
  engine::RoutineHandle _freeMpButtonPulseRoutine;
  bool _freeMpButtonScaleTaken = false;
  engine::Vec3 _freeMpButtonScale{1, 1, 1};
  int _freeMpButtonPulses = 0;
  bool _milestoneSixTriggered = false;
  bool _firstHuntRunning = false;
  std::vector<bool> _usableEventNames;
  engine::RoutineHandle _finalChaseRoutine;
};

}  // namespace frostrail
