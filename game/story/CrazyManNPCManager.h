#pragma once
// Tobiah, the third story character, who waits in his burning house. At
// milestone 12 he sends the player to fetch a box of metal plates; at
// milestone 14, when the player brings it, he gives the train the super
// machine gun and the fire thrower and 30 plates, and hands the story back
// to the guide at milestone 15. He does not move.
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
class ParticleEmitter;
}  // namespace engine

namespace frostrail {

class FirstStoryNPCController;
class GameplayManager;
class MobileRigBtnsRefs;
class NextTargetPosUpdater;
class PlayerMoveController;

class CrazyManNPCManager : public engine::Component {
 public:
  static constexpr const char* PREF_LISTENED_SPEECH_ONE = "PREF_ListenedTobiahOne";
  static constexpr const char* PREF_LISTENED_SPEECH_TWO = "PREF_ListenedTobiahTwo";
  // His wait: how near the player must come (metres around him) and how
  // often he looks again.
  static constexpr float kNearRadius = 5.0f;
  static constexpr double kNearPoll = 0.75;

  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<engine::GameObject> _crazyManHiddenHouseObj;
  // The second plates box in that house: hidden with it, or a player who came
  // upon it early would take the story on to milestone 14 past Tobiah.
  engine::Ref<engine::GameObject> _hiddenHouseBoxObj;
  // Only the player's colliders count as the player near him.
  engine::LayerMask _playerLayer = engine::LayerBit(layers::kPlayer);
  engine::Ref<NextTargetPosUpdater> _hiddenHousePosUpdater;
  engine::Ref<NextTargetPosUpdater> _orrinHousePosUpdater;
  engine::Ref<engine::GameObject> _lookAtNPCTargetTR;
  engine::Ref<engine::GameObject> _lookAtPlayerTargetTR;
  engine::Ref<engine::AudioSource> _speechSFXPlayer;
  engine::Ref<engine::ParticleEmitter> _houseFireVFXSystem;
  engine::Ref<engine::GameObject> _onTableFireThrowerObj;
  engine::Ref<FirstStoryNPCController> _wendelNPcController;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  std::string _metalBoxItemId = "MetalBoxPlates2";
  std::string _speakerName = "Tobiah";
  std::vector<engine::AudioClipPtr> _firstSpeechClips;
  SpeechBlockPtr _firstSpeechBlock;
  std::vector<engine::AudioClipPtr> _secondSpeechClips;
  SpeechBlockPtr _secondSpeechBlock;

  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void TriggerWaitForNextMilestoneRoutine();
  void SkipCrazyManSpeechOne();
  void SkipCrazyManSpeechTwo();

  bool waitRunning() const { return _waitForNextMilestoneRoutine.running(); }

 private:
  void StopRoutineIfRunning(const engine::RoutineHandle& routine);
  bool PlayerIsNear() const;
  void Greet();
  void FacePlayer();
  double SpeakLine(const std::vector<engine::AudioClipPtr>& clips, const SpeechBlockPtr& block, int index,
                   const char* key);
  void ReleasePlayer();
  void ShowHudNow();
  void Ambience(bool mute);
  void HideTalk();
  void SpeechOneOutcome();
  engine::Routine WaitForNextMilestoneRoutine();
  engine::Routine SkipSpeechOneRoutine();
  engine::Routine SkipSpeechTwoRoutine();
  // Steps a to c of speech two's outcome, shared with its skip.
  engine::Routine SpeechTwoOutcomeRoutine();

  engine::Ref<PlayerMoveController> _playerMoveController;
  engine::RoutineHandle _waitForNextMilestoneRoutine;
};

}  // namespace frostrail
