#pragma once
// The trap on the bridge. Each pillar takes one K23 bomb; the last one starts
// the final chase and a watch on the bridge zone: once the train has crossed
// it and left, with the player aboard and the hunting monster weakened, the
// cut-scene puts the monster on the bridge and brings the bridge down under
// it, the story reaches its last milestone and Wendel waits by the train.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/LayersAndTags.h"
#include "game/common/SimpleInteractable.h"

namespace engine {
class AudioSource;
class Destructible;
class FeedbackPlayer;
class ParticleEmitter;
}  // namespace engine

namespace frostrail {

class FinalBridgeDestructionSystem;
class FirstStoryNPCController;
class GameplayManager;
class MonsterTrainAIController;
class TrainEmergencyBrakesLever;

class DestructiblePillar : public SimpleInteractable {
 public:
  engine::Ref<FinalBridgeDestructionSystem> _finalBridgeDestructionSystem;
  engine::Ref<engine::GameObject> _explosModelObj;  // the bomb on the pillar

  void Awake() override;
  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void InteractWithObject() override;
  std::string GetHelpingDescription() override { return "Mount K23 Bomb In This Pillar"; }
  bool HasSpecialMsgWhenCannotInteract() override;
  std::string GetSpecialMsgWhenNotInteractable() override;
  bool CanBeInteractedWith() override;

  bool BombInstalledAndReady() const { return _exploModelIsShown; }
  const std::vector<std::string>& bombItemIDs() const { return _bombItemIDs; }

 private:
  bool BridgeCanBeDestroyed() const;
  // The first bomb id of the list the player carries, or empty.
  std::string CarriedBomb() const;

  bool _exploModelIsShown = false;
  std::vector<std::string> _bombItemIDs;
};

class FinalBridgeDestructionSystem : public engine::Component {
 public:
  // The monster's path is normally found within frames; past this the
  // cut-scene goes on without it rather than keep the player blocked.
  static constexpr double kMaxPathWait = 5.0;

  engine::Ref<GameplayManager> _gameplayManager;
  std::vector<engine::Ref<DestructiblePillar>> _destructiblePillarsController;
  std::string _steamTrainTag = tags::kSteamTrain;
  engine::Ref<engine::GameObject> _exploViewVirtualCamera;
  // The four pillars' bodies, then the deck's at index 4.
  std::vector<engine::Ref<engine::Destructible>> _pillarsRayFireRigids;
  std::vector<engine::Ref<engine::ParticleEmitter>> _pillarsExploVFXs;
  std::vector<engine::Ref<engine::AudioSource>> _pillarsExploSFXs;
  engine::Ref<MonsterTrainAIController> _monsterTrainAiController;
  engine::Ref<engine::GameObject> _lastPtToTeleportMonster;
  engine::Ref<engine::GameObject> _lastTargetForMonster;
  engine::Ref<engine::GameObject> _rocksParentTR;
  engine::Ref<engine::AudioSource> _bigRocksFallSFXPlayer;
  engine::Ref<FirstStoryNPCController> _firstNPCManager;
  engine::Ref<engine::GameObject> _beforeGettingInTrainTR;
  engine::Ref<engine::GameObject> _firstNPCFrontVCam;
  engine::Ref<engine::FeedbackPlayer> _vibrationMmfPlayer;  // may be empty
  // Brings a running train to rest under the blast, so Wendel's end point
  // stays beside the blocked player.
  engine::Ref<TrainEmergencyBrakesLever> _trainEmergencyBrakesLever;
  float _maxMonsterHealthForExplosion = 25;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  bool BridgeCanBeDestroyed() const { return _bridgeCanBeDestroyed; }
  void SetBridgeCanBeDestroyed(bool v) { _bridgeCanBeDestroyed = v; }
  // Called by a pillar after each mount.
  void CheckIfAllPillarsReady();

  // ---- read by tests and the dump ----
  bool allPillarsReadyForDestruction() const { return _allPillarsReadyForDestruction; }
  bool explosionArmed() const { return _explosionArmed; }
  bool explosionStarted() const { return _explosionStarted; }
  bool steamTrainEnteredBridgeZone() const { return _steamTrainEnteredBridgeZone; }
  bool steamTrainExitedBridgeZone() const { return _steamTrainExitedBridgeZone; }
  int trainCollidersInZone() const { return _trainCollidersInZone; }
  bool waitingForTrain() const { return _waitForTrainRoutine.running(); }
  bool blowUpRunning() const { return _blowUpRoutine.running(); }
  int passesRejected() const { return _passesRejected; }
  bool pathWaitTimedOut() const { return _pathWaitTimedOut; }

 private:
  void WaitForTrainOnBridge();
  void BlowUpBridge();
  bool ConditionsMet() const;
  bool IsTrainCollider(const engine::Collider& other) const;
  engine::Routine WaitForTrainOnBridgeRoutine();
  engine::Routine BlowUpBridgeRoutine();

  bool _bridgeCanBeDestroyed = false;
  bool _allPillarsReadyForDestruction = false;
  bool _steamTrainEnteredBridgeZone = false;
  bool _steamTrainExitedBridgeZone = false;
  int _trainCollidersInZone = 0;
  bool _explosionArmed = true;
  bool _explosionStarted = false;
  int _passesRejected = 0;
  bool _pathWaitTimedOut = false;
  engine::RoutineHandle _waitForTrainRoutine, _blowUpRoutine;
};

}  // namespace frostrail
