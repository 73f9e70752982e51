#pragma once
// The monster: a train on spider legs that walks the map on its path-finding
// agent. Five states; entering one starts that state's timed routines
// (patrol, going to hide, hunting with its target switcher), which live in
// MonsterTrainRoutines.cpp. Health never falls below 10 from a weapon hit.
// The director, the bridge and the player's weapons steer and hurt it
// through the public operations below.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Collider;
class FeedbackPlayer;
class Material;
class MeshRenderer;
class NavAgent;
class ParticleEmitter;
}  // namespace engine

namespace frostrail {

class GameplayManager;
class MobileRigBtnsRefs;
class PlayerMoveController;
class SpiderLegsAnimator;
class SteamTrainController;
class TrainAccelerationLever;
class TrainEnginesController;

// One model variant of the monster, authored in the scene.
struct SpiderTrainData {
  engine::Ref<engine::GameObject> _modelRootGameObj;
  engine::Ref<SpiderLegsAnimator> _animator;
  engine::Vec3 _frontViewCameraPos{0, 0, 0};
  engine::Vec3 _frontViewCameraRot{0, 0, 0};
  // On the standard variant elements 0, 1 and 2 carry the body colour.
  std::vector<engine::Ref<engine::MeshRenderer>> _modelRenderers;
  std::vector<engine::Ref<engine::Collider>> _allColliders;
  std::vector<engine::Ref<engine::ParticleEmitter>> _steamOutletsVFXs;
};

class MonsterTrainAIController : public engine::Component {
 public:
  enum class MonsterTrainState { IDLE = 0, HIDDEN = 1, PATROLING = 2, GOING_TO_HIDE = 3, HUNTING_PLAYER = 4 };
  enum class MonsterTrainAnimState { IDLE = 0, RUN = 1 };

  // Each new monster takes over: a reloaded scene brings its own.
  static inline engine::Ref<MonsterTrainAIController> instance;

  // Scene settings.
  engine::Ref<GameplayManager> _gameplayerManager;
  SpiderTrainData _redSpiderTrainData;
  SpiderTrainData _mySpiderTrainData;
  std::shared_ptr<engine::Material> _monsterV4RedMat;
  std::shared_ptr<engine::Material> _monsterV4BlueMat;
  engine::Ref<SteamTrainController> _steamTrainController;
  engine::Ref<engine::NavAgent> _richeAIController;
  // The variant shown until the model is chosen: its animator and parts.
  engine::Ref<SpiderLegsAnimator> _modelAnimator;
  std::vector<engine::Ref<engine::MeshRenderer>> _monsterTrainRenderers;
  std::vector<engine::Ref<engine::Collider>> _monsterTrainColliders;
  std::vector<engine::Ref<engine::ParticleEmitter>> _steamOutletsVFXs;
  engine::Ref<engine::GameObject> _monsterViewFrontCamTR;
  engine::Ref<engine::GameObject> _aiDestinationTR;
  engine::Ref<engine::GameObject> _lookATMainMonsterTR;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  engine::Ref<engine::AudioSource> _trainHornSFXPlayer;
  engine::LayerMask _playerLayer = 0;
  engine::Ref<engine::FeedbackPlayer> _OnEatingPlayerFeedback;
  float _onFollowingTrainAttackChance = 0.3f;
  bool _runAwayIfHeavyDamageTakenOnChase = true;
  std::vector<engine::Ref<engine::GameObject>> _followingPlayerTrainTRs;
  std::vector<engine::Ref<engine::GameObject>> _attackingPlayerTrainTRs;
  std::vector<engine::Ref<engine::GameObject>> _patrolingPoints;
  std::vector<engine::Ref<engine::GameObject>> _hidingPoints;
  float _minWaitTimeToChangeHuntingTarget = 4.0f;
  float _maxWaitTimeToChangeHuntingTargetTR = 9.0f;
  engine::Ref<engine::GameObject> _r65RocketExplosionTR;
  // The upgrade shop closes itself when the monster comes close; the shop
  // wires its OnMonsterTrainStartHuntingPlayer here.
  engine::VoidEvent _onMonsterTrainStartHuntingPlayer;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLever;
  engine::Ref<TrainEnginesController> _trainEnginesController;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Properties.
  MonsterTrainState GetMonsterTrainState() const { return _monsterTrainState; }
  float CurrentMonsterTrainHealth() const { return _currentMonsterTrainHealth; }
  void SetOnFollowingTrainAttackChance(float p) { _onFollowingTrainAttackChance = p; }
  void SetRunAwayIfHeaveDamageTakenOnChase(bool v) { _runAwayIfHeavyDamageTakenOnChase = v; }
  engine::NavAgent* RicheAIController() const { return _richeAIController.get(); }
  engine::GameObject* R65RocketExplosionTransform() const { return _r65RocketExplosionTR.get(); }

  // A state request from the story or a cut-scene: it also cancels a pending
  // resume of the hunt, so a resume scheduled just before cannot override it.
  void ControlMonsterTrainState(MonsterTrainState state, bool resetChaseAudio);
  void ControlMonsterTrainVisibility(bool visible);
  void TakeDamageByPlayerWeapon(float damage);
  void MoveToTargetPoint(engine::Vec3 point, float speed);
  void TeleportToPoint(engine::Vec3 point);
  void StopChasingPlayerInTrain();
  void SetUpAIMonsterModel(bool useRedModel);
  void PlayAttackAnimation();

  // Read by tests and the director's dump.
  MonsterTrainAnimState animState() const { return _animState; }
  bool chaseAudioOn() const { return _chaseAudioOn; }
  bool hornPlayed() const { return _hornPlayed; }
  bool recoveringFromStuck() const { return _recoveringFromStuck; }
  bool isAttackingTarget() const { return _isAttackingTarget; }
  bool visible() const { return _visible; }
  bool usesRedModel() const { return _usesRedModel; }
  engine::GameObject* currentChaseTarget() const { return _currentChaseTarget.get(); }
  bool huntRunning() const { return _huntRoutine.running(); }
  bool patrolRunning() const { return _patrolRoutine.running(); }
  bool goToHideRunning() const { return _goToHideRoutine.running(); }
  bool targetSwitchRunning() const { return _targetSwitchRoutine.running(); }
  bool regenRunning() const { return _healthRegenRoutine.running(); }
  bool resumeHuntingPending() const { return IsInvoking("ResumeHunting"); }
  const std::vector<engine::Ref<engine::MeshRenderer>>& monsterTrainRenderers() const { return _monsterTrainRenderers; }
  int targetSwitchesStarted() const { return _targetSwitchesStarted; }
  // State entries that ran their actions.
  unsigned stateEntries() const { return _entrySerial; }
  // Health threshold under which a hunt breaks off at a milestone.
  static float RunAwayHealthThreshold(int milestone);

 private:
  // The state entry without cancelling a pending resume (routines, the model
  // choice and the resume itself).
  void EnterState(MonsterTrainState state, bool resetChaseAudio);
  void SetAnimState(MonsterTrainAnimState state);
  void ResetChaseState(bool resetChaseAudio);
  void SetDestinationTo(engine::GameObject* target);
  void SetDestinationTo(engine::Vec3 point);
  void RegenerateHealth();
  void PlayHornAndSteam();
  void StopSteamVFX();
  void ResumeHunting();
  void ApplyBodyMaterial(const std::shared_ptr<engine::Material>& m);
  void AlternateBodyColour();
  void CheckPointLists() const;
  // A point of `list` other than the current chase target; with no other
  // point it keeps what there is, so the draw never spins.
  engine::GameObject* DrawChasePoint(const std::vector<engine::Ref<engine::GameObject>>& list);
  float RemainingDistance() const;
  bool AgentReachedEndOfPath() const;
  bool AgentReachedDestination() const;
  void SetAgentCanMove(bool m);
  engine::Vec3 PlayerPosition() const;
  engine::Vec3 PlayerHeadAimPosition() const;
  void ForcePlayerLookAtMonster(bool release, float releaseTime);
  void TurnToFacePlayerHead(double seconds);
  // The player's train, through the director's references.
  bool PlayerIsInsideTrain() const;
  float TrainMaxSpeed() const;
  float TrainHealth() const;
  void StartTrainWhenIdle();

  engine::Routine PatrolRoutine();
  engine::Routine GoToHideRoutine();
  engine::Routine HuntPlayer();
  engine::Routine SwitchChaseTargets();
  engine::Routine EatPlayer();
  engine::Routine HealthRegenRoutine();

  MonsterTrainState _monsterTrainState = MonsterTrainState::IDLE;
  float _currentMonsterTrainHealth = 100;
  engine::Ref<engine::GameObject> _currentChaseTarget;
  engine::Ref<engine::GameObject> _playerTR;
  bool _isAttackingTarget = false;
  bool _firstTrainApproach = true;
  engine::RoutineHandle _patrolRoutine, _goToHideRoutine, _huntRoutine, _targetSwitchRoutine, _healthRegenRoutine;
  MonsterTrainAnimState _animState = MonsterTrainAnimState::IDLE;
  bool _chaseAudioOn = false;
  bool _hornPlayed = false;
  bool _recoveringFromStuck = false;
  float _healthRegenAmount = 1.75f;
  bool _alternateColors = false;
  bool _nextColorIsBlue = false;
  bool _visible = true;
  bool _usesRedModel = false;
  // State entries that ran their actions.
  unsigned _entrySerial = 0;
  // Set while the hunt's entry runs its first pass, and when that pass broke off.
  bool _huntEntryUnderWay = false;
  bool _breakOffAfterHuntEntry = false;
  int _targetSwitchesStarted = 0;
};

}  // namespace frostrail
