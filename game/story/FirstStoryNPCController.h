#pragma once
// Wendel, the guide: he wakes the player in the train house, sends them for
// the house key, opens the big door, boards the locomotive's cab and rides
// along; later he waits at Orrin's house and speaks the story's last line.
// He runs on a path-finding agent that follows his destination marker. Each
// run ends, on arrival, by starting his milestone wait, which waits for the
// player to come near and starts what the current milestone asks for
// (FirstStoryNPCWait.cpp).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/LayersAndTags.h"
#include "game/story/SpeechBlock.h"

namespace engine {
class AudioSource;
class NavAgent;
}  // namespace engine

namespace frostrail {

class GameplayManager;
class MobileRigBtnsRefs;
class NextTargetPosUpdater;
class PlayerMoveController;
class SimpleInteractable;
class SpiderLegsAnimator;

class FirstStoryNPCController : public engine::Component {
 public:
  static constexpr const char* PREF_SEEN_SPEECH_ONE = "PREF_HaveSeenWendelSpeechOne";
  static constexpr const char* PREF_SEEN_SPEECH_TWO = "PREF_HaveSeenWendelSpeechTwo";
  static constexpr const char* PREF_SEEN_SPEECH_THREE = "PREF_HaveSeenWendelSpeechThree";

  // His milestone wait (FirstStoryNPCWait.cpp), one row per milestone he waits
  // at: how near the player must come, how often he looks, and the item the
  // player must bring there, if any.
  struct MilestoneWait {
    int milestone;
    float radius;  // metres around him
    double poll;   // seconds after each failed look
    const char* item;
  };
  static constexpr MilestoneWait kMilestoneWaits[] = {
      {2, 4.5f, 0.75, nullptr},           {3, 4.5f, 0.75, nullptr},  {5, 3.5f, 0.75, nullptr},
      {7, 4.5f, 0.15, nullptr},           {9, 4.5f, 0.5, "MetalBoxPlates1"},
      {11, 4.5f, 0.5, "R65RocketsBoxAmnu1"}, {15, 4.5f, 0.5, nullptr}, {17, 5.5f, 0.15, nullptr},
  };
  // The row of `milestone`; the first row for one he does not wait at.
  static constexpr const MilestoneWait& WaitAt(int milestone) {
    for (const MilestoneWait& w : kMilestoneWaits) {
      if (w.milestone == milestone) return w;
    }
    return kMilestoneWaits[0];
  }
  // At milestone 3 the first look comes after this, and a key reminder at most this often.
  static constexpr double kKeyReminderSeconds = 5;
  // At milestone 15 the train's damage and armor must both be at least this.
  static constexpr int kReadyTrainLevel = 5;

  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<SpiderLegsAnimator> _npcAnimator;  // bool "RUN"
  engine::Ref<engine::GameObject> _lookAtNPCTargetTR;
  engine::Ref<engine::GameObject> _lookAtPlayerTargetTR;
  engine::Ref<engine::GameObject> _npcAIDestinationTR;
  engine::Ref<engine::NavAgent> _richAIController;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  float _runSpeed = 5;
  engine::Ref<engine::AudioSource> _speechSFXPlayer;
  std::string _npcName = "Wendel";
  // Only the player's colliders count as the player near him.
  engine::LayerMask _playerLayer = engine::LayerBit(layers::kPlayer);
  engine::Ref<engine::GameObject> _downIndicatorSpriteObj;
  engine::Ref<engine::GameObject> _insideTrainParentTR;
  engine::Ref<engine::GameObject> _beforeJumpLeftSide, _jumpTargetLeftSide;
  engine::Ref<engine::GameObject> _beforeJumpRightSide, _jumpTargetRightSide;
  engine::Ref<engine::GameObject> _inTrainPosOne;

  std::vector<engine::AudioClipPtr> _firstSpeechClips;
  SpeechBlockPtr _speechBlockOneData;
  engine::Ref<engine::GameObject> _firstMoveTargetTR;
  engine::Ref<NextTargetPosUpdater> _firstPosUICanvasUpdater;  // optional
  engine::AudioClipPtr _goGrabKeyClip;
  SpeechBlockPtr _goGrabKeySpeechBlock;
  std::vector<engine::AudioClipPtr> _secondSpeechClips;
  SpeechBlockPtr _speechBlockTwoData;
  engine::Ref<engine::GameObject> _secondMoveTargetTR;
  engine::Ref<engine::GameObject> _secondBisMoveTargetTR;
  engine::Ref<engine::GameObject> _bigTrainHouseDoorTR;
  engine::Ref<engine::AudioSource> _bigTrainHouseDoorOpenSFX;
  engine::Ref<engine::GameObject> _houseKeyObj;
  std::string _houseKeyID = "houseKey1";
  engine::AudioClipPtr _endOfScndSpeechClip;
  engine::Ref<NextTargetPosUpdater> _secondTargetUpdater;
  SpeechBlockPtr _thanksForKeySpeechBlock;
  std::vector<engine::AudioClipPtr> _thirdSpeechClips;
  SpeechBlockPtr _speechBlockThreeData;
  engine::Ref<NextTargetPosUpdater> _thirdTargetUpdater;
  engine::AudioClipPtr _orrinIntroClip;
  engine::Ref<engine::GameObject> _lookAtOrrinNPC;
  engine::Ref<SimpleInteractable> _b4EndZoneRailShifter;
  SpeechBlockPtr _orrinIntroSpeechBlock;
  SpeechBlockPtr _orrinTrainNotReadySpeechBlock;
  engine::AudioClipPtr _lastSpeechClip;
  SpeechBlockPtr _lastSpeechBlock;

  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void PlayNPCFirstSpeechSeries();
  void SkipNPCFirstSpeechCustScene();
  void SkipNPCSecondSpeechCustScene();
  void SkipNPCThirdSpeechSeries();
  // Does not stop a wait already running.
  void TriggerWaitForNextMilestoneRoutine();
  void KillWaitForNextTriggerMilestone();
  void OpenTheBigTrainHouseDoor();
  void RunToTargetPosition(const engine::GameObject* target);
  void RunToTargetPosition(engine::Vec3 position);
  // Works with his agent switched off too (he is in the cab then).
  void TeleportToPoint(engine::Vec3 position);
  // Calls off a boarding still under way, and its moves: he is placed
  // elsewhere (the train left before he got on).
  void StopBoardingTheTrain();
  engine::NavAgent* RichAIController() const { return _richAIController.get(); }

  bool isInsideTrain() const { return _isInsideTrain; }
  bool boardingStarted() const { return _boardingStarted; }
  int boardingJumps() const { return _boardingJumps; }
  int doorOpenings() const { return _doorOpenings; }
  int mapButtonPulses() const { return _mapButtonPulses; }
  int keyReminders() const { return _keyReminders; }
  bool waitRunning() const { return _waitForNextMilestoneRoutine.running(); }
  bool speechRunning() const { return _speechRoutine.running(); }

 private:
  void PlayNPCSecondSpeechSeries();
  void PlayNPCThirdSpeechSeries();
  void BoardTheTrain(bool fromRightSide);
  void PulseMapButton();
  void SetRun(bool run);
  void OnMoveXStart() { SetRun(true); }
  void OnMoveZStart() { SetRun(true); }
  void OnMoveXDone() { SetRun(false); }
  void OnMoveZDone() { SetRun(false); }
  void PlayBigTrainHouseDoorSFX();
  void TurnDoor(bool withSound);

  engine::Routine NPCFirstSpeechSeriesRoutine();
  engine::Routine SkipNPCFirstSpeechRoutine();
  engine::Routine NPCSecondSpeechSeriesRoutine();
  engine::Routine SkipNPCSecondSpeechRoutine();
  engine::Routine NPCThirdSpeechSeriesRoutine();
  engine::Routine SkipNPCThirdSpeechRoutine();
  void ThirdSeriesOutcome();
  engine::Routine BoardTheTrainRoutine(bool fromRightSide);
  engine::Routine WaitUntilArrivedRoutine();
  engine::Routine PulseMapButtonRoutine();
  // Plays a clip with its subtitle; returns how long the line lasts (the
  // clip's length + 1 s). An empty key offers no skip.
  double SpeakLine(const engine::AudioClipPtr& clip, const SpeechBlockPtr& block, int index,
                   const std::string& speaker, const std::string& key);

  // Milestone wait (FirstStoryNPCWait.cpp).
  engine::Routine WaitForNextMilestoneRoutine();
  bool PlayerIsWithin(float radius) const;
  bool PlayerCarries(const std::string& itemID) const;
  void FacePlayer(double seconds);
  void TurnPlayerToMe();
  void HideHudFor(float seconds);
  void ShowHudNow();
  void ReleasePlayer();
  void SecondSpeechOutcome();
  void SendProgressionEvent(int index);
  void SetMilestone(int milestone);
  int Milestone() const;
  void ShowLine(const SpeechBlockPtr& block, int index, const std::string& speaker, const std::string& key);
  void HideTalk();
  static void ShowMarker(const engine::Ref<NextTargetPosUpdater>& marker, bool on);
  static void SetShown(const engine::Ref<engine::GameObject>& go, bool shown);

  engine::Ref<PlayerMoveController> _playerController;
  engine::RoutineHandle _waitForNextMilestoneRoutine;
  engine::RoutineHandle _speechRoutine;
  engine::RoutineHandle _boardTheTrainRoutine;
  bool _isInsideTrain = false;
  bool _boardingStarted = false;
  int _boardingJumps = 0;
  int _doorOpenings = 0;
  int _mapButtonPulses = 0;
  int _keyReminders = 0;
};

}  // namespace frostrail
