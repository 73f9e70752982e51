#pragma once
// The forced tutorial, on the director's object: a chain of scripted steps
// that teaches a new player the train and the map. Each step hides the HUD,
// turns the player toward a marker, shows its lines on the darkened tutorial
// panel for fixed times, then releases the player and arms a wait; the event
// that ends the wait calls a handler that acts only while its step is armed
// and starts the next step. The director's public handlers forward here.
//   ForcedTutorial.cpp        activation, the panel, messages, pulses, steps zero to three
//   ForcedTutorialSteps.cpp   the map lesson, the case, Orrin's house, the gun platform, the finish
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITypes.h"
#include "game/story/SpeechBlock.h"

namespace engine {
class Sprite;
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {

class GameplayManager;
class GetIntoArmsPlatform;
class GetPlayerInTrain;
class InteractController;
class MobileRigBtnsRefs;
class NextTargetPosUpdater;
class PlayerInMachineGunController;
class PlayerMoveController;
class SteamTrainController;
class TrainAccelerationLever;
class TrainEnginesController;
class TrainUpgradesCase;
class TrainUpgradesUIManager;

class ForcedTutorial : public engine::Component {
 public:
  static constexpr int kLineCount = 25;
  static constexpr int kMaxSlides = 4;
  // Orrin's house counts as reached on foot within this many metres of its marker.
  static constexpr float kOrrinHouseReach = 50.0f;
  // Where the cab lessons stand the player, local to the train.
  static constexpr engine::Vec3 kCabSpot{0.77f, 3.002f, 0.038f};

  // ---- scene references ----
  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<engine::UIText> _stepDataTextSpot;
  // The lines as a touch screen's player hears them ("tap"), and the same
  // lines naming a keyboard's keys and a mouse's clicks, shown until the first
  // touch swaps the HUD to its touch buttons.
  SpeechBlockPtr _tutorialsSpeechBlock;
  SpeechBlockPtr _desktopSpeechBlock;
  engine::Ref<engine::GameObject> _fakeVignetteUICanvas, _fakeVignettePanelObj;
  engine::Ref<engine::GameObject> _bigTextBackgroundObj, _normalTextBackgroundObj;
  engine::Color _colorOne{1, 0.85f, 0.3f, 1}, _colorTwo{0.55f, 0.9f, 1, 1}, _colorThree{0.6f, 1, 0.55f, 1},
      _colorFour{1, 0.55f, 0.45f, 1};
  engine::Ref<engine::GameObject> _stepZeroArrowSpriteObj;
  std::vector<engine::Ref<engine::GameObject>> _stepZeroCubesList;
  engine::Ref<engine::GameObject> _stepOneArrowSpriteObj, _stepOneCubeObj;
  std::vector<engine::Ref<GetPlayerInTrain>> _stepOneGetPlayerInTrainList;
  engine::Ref<engine::GameObject> _stepTwoArrowSpriteObj, _stepTwoCubeObj;
  engine::Ref<engine::GameObject> _stepThreeArrowSpriteObj, _stepThreeCubeObj;
  engine::Ref<TrainEnginesController> _trainEnginesCotnroller;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLeverController;
  engine::Ref<TrainUpgradesCase> _trainUpgradesCase;
  engine::Ref<InteractController> _interactController;
  engine::Ref<engine::GameObject> _trainFrontViewTR;
  // The map lesson.
  engine::Ref<engine::GameObject> _mapBackBtnObj, _arrowSignMapBackBtnObj;
  engine::Ref<engine::GameObject> _trainCircleSpriteObj, _orrinHouseCircleSpriteObj, _tutoTempMapRoadImg;
  std::vector<engine::Ref<engine::GameObject>> _railSwitchersCirclesList;
  engine::Ref<engine::UIImage> _tutoImage;
  std::vector<std::shared_ptr<engine::Sprite>> _tutoSpritesList;
  // The case, Orrin's house and the gun platform.
  engine::Ref<engine::GameObject> _stepFiveArrowSpriteObj, _stepFiveCubeObj;
  engine::Ref<engine::GameObject> _stepSixArrowSpriteObj, _stepSixCubeObj;
  engine::Ref<engine::GameObject> _stepSevenArrowSpriteObj;
  engine::Ref<engine::GameObject> _stepNineArrowSpriteObj, _stepNineCubeObj, _tutoStepNineVirtualCam;
  engine::Ref<SteamTrainController> _steamTrainController;
  engine::Ref<TrainUpgradesUIManager> _trainUpgradesUIManager;
  engine::Ref<GetIntoArmsPlatform> _getIntoArmsPlatformScript;
  engine::Ref<PlayerInMachineGunController> _playerInWeaponPlatormController;
  engine::Ref<NextTargetPosUpdater> _orrinHouseTargetUpdater;
  engine::Ref<engine::GameObject> _lookAtNPCOrrinTR;
  // Where forced tutorial one puts the player (before the train house's door),
  // and the place before Orrin's house: the map's places "TutorialOneStart"
  // and "BeforeOrrinHouse" (a map without them does not start).
  engine::Vec3 _tutorialOneStartPos{0, 0, 0};
  float _tutorialOneStartYaw = 0;
  engine::Vec3 _beforeOrrinHousePos{0, 0, 0};
  float _beforeOrrinHouseYaw = 0;

  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // The director's first frame, before its restore: trims the slides, clears the panel.
  void SetUpPanel();
  void DumpState(nlohmann::json& out) const override;

  // ---- when the tutorial runs ----
  static bool TutorialIsOn();
  static bool TutorialFinished();
  // Step zero, the late messages, the hint and the step-eight re-arm also need it unfinished.
  static bool LateTutorialIsOn() { return TutorialIsOn() && !TutorialFinished(); }

  // ---- the handlers (the director's forward here) ----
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
  void OnTutorialStepNineCallbackEvent();
  void PrepareForSecondAutoStopTrigger();
  void DeleteTutosFinishedPlayerPref();
  // A checkpoint-2 restore waits for the second stop again.
  void RearmStepEightAfterRestore();
  // The late message after the storage door's clean-up.
  void OnStorageFragmentsCleaned();
  // Called by the box-found event (with line 24): the map button's sign, then the key.
  void FinishTutorialsHint();

  // ---- the panel ----
  void ResetTutorialUI();
  void ShowTutorialMessage(int msgIndex, float duration);
  // The lines for the player's hands now: the desktop's until a touch screen is used.
  const SpeechBlock* LinesForPlayer() const;
  // Line i as the panel shows it: the prefixed line of the stored language, upper-cased for it.
  std::string TutorialLineText(int index) const;
  std::string SlideLineText(int index) const;
  // ICU's full upper-casing in the language's own rules.
  static std::string UpperCaseFor(std::string_view text, SpeechBlock::GameLanguage language);

  // ---- what tests read ----
  bool WaitingStep(int step) const;
  bool stepFourDone() const { return _stepFourDone; }
  bool stepFiveDone() const { return _stepFiveDone; }
  bool stepSixDone() const { return _stepSixDone; }
  int lastLineShown() const { return _lastLineShown; }
  int forcedTutorialOneStarts() const { return _forcedTutorialOneStarts; }
  int stepZeroRuns() const { return _stepZeroRuns; }
  bool finishHintRunning() const { return _finishHintRoutine.running(); }

 private:
  // Shared pieces.
  static void SetShown(const engine::Ref<engine::GameObject>& go, bool shown);
  static void SetShown(engine::GameObject* go, bool shown);
  GameplayManager* Director() const { return _gameplayManager.get(); }
  PlayerMoveController* Player() const;
  MobileRigBtnsRefs* Hud() const;
  void ShowLine(int index);
  void SetColor(const engine::Color& c);
  void HideHudFor(float seconds);
  void ShowHud();
  void TurnPlayerToward(engine::GameObject* target);
  void BlockPlayer(bool blocked);
  void SetPlayerKinematic(bool kinematic);
  void ReleasePlayer();
  void PutPlayerAtCabSpot();
  void PutPlayerBeforeOrrinHouse();
  bool PlayerIsInsideTrain() const;
  bool PlayerIsOnGunPlatform() const;
  void SendProgressionEvent(int index);
  void SetBoardingSpotsCallback(bool on);
  void SetInteractionRay(bool on);
  void ShowInteractButton(bool shown);
  void PullLeverBackAndLock();
  // The pulses.
  engine::Routine PulseRoutine(engine::Ref<engine::GameObject> obj, int handleSlot);
  void StopPulse(int handleSlot, engine::GameObject* obj);
  // Routines, in step order.
  engine::Routine ShowTutorialMessageRoutine(int msgIndex, float duration);
  engine::Routine TutorialStepZeroRoutine();
  engine::Routine ForcedTutorialOneRoutine();
  engine::Routine AfterTutorialStepOneRoutine();
  engine::Routine AfterTutorialStepTwoRoutine();
  engine::Routine AfterTutorialStepThreeRoutine();
  engine::Routine AfterTutorialStepFourRoutine();
  engine::Routine AfterTutorialStepFiveRoutine();
  engine::Routine AfterTutorialStepSixRoutine();
  engine::Routine ArrivedNearOrrinHouseRoutine();
  engine::Routine AfterTutorialStepSevenRoutine();
  engine::Routine AtOrrinHouseRoutine();
  engine::Routine AfterTutorialStepEightRoutine();
  engine::Routine AfterTutorialStepNineRoutine();
  engine::Routine FinishTutorialsHintRoutine();
  // Starts a step routine unless one of its kind still runs.
  void StartStep(engine::RoutineHandle& handle, engine::Routine routine);

  enum StepSlot {
    kStepZero, kTutorialOne, kAfterOne, kAfterTwo, kAfterThree, kAfterFour, kAfterFive, kAfterSix,
    kNearOrrin, kAfterSeven, kAfterEight, kAfterNine, kStepSlots
  };
  bool _waiting[10] = {};  // index = step; 0 unused
  bool _stepFourDone = false, _stepFiveDone = false, _stepSixDone = false;
  enum PulseSlot { kMapButtonPulse = 0, kMapBackArrowPulse = 1 };
  engine::RoutineHandle _pulseRoutines[2];
  engine::Tween _pulseTweens[2];
  engine::RoutineHandle _stepRoutines[kStepSlots];
  engine::RoutineHandle _messageRoutine, _finishHintRoutine;
  bool _forcedTutorialOneStarted = false;
  int _forcedTutorialOneStarts = 0;
  int _stepZeroRuns = 0;
  int _lastLineShown = -1;
};

}  // namespace frostrail
