/*
 * This takes the bridge from mounted bombs to its collapse and the story's next milestone. A
 * pillar spends a carried bomb and asks the bridge to recount; once all are ready, the bridge
 * disarms itself, tells the director and starts polling flags that the trigger callbacks keep. A
 * crossing that meets the conditions starts the cut-scene routine. That routine looks its scene
 * objects up again after its waits, so one that has gone skips its own step and the sequence
 * carries on.
 */
#include "game/world/FinalBridgeDestructionSystem.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Time.h"
#include "engine/destruction/Destructible.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/common/GameLog.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

using State = MonsterTrainAIController::MonsterTrainState;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

// ---- a pillar ------------------------------------------------------------------

void DestructiblePillar::Awake() {
  // The order matters: CarriedBomb returns the first id held, so bombs are spent from the front of
  // this list.
  _bombItemIDs = {"K23Bomb1", "K23Bomb2", "K23Bomb3", "K23Bomb4"};
}

void DestructiblePillar::Start() { SetShown(_explosModelObj, false); }

bool DestructiblePillar::BridgeCanBeDestroyed() const {
  auto* bridge = _finalBridgeDestructionSystem.get();
  return bridge && bridge->BridgeCanBeDestroyed();
}

std::string DestructiblePillar::CarriedBomb() const {
  auto* inventory = PlayerSimpleInventory::instance.get();
  // No inventory gives the same answer as no bomb, so callers need only test for an empty string.
  if (!inventory) return {};
  for (const std::string& id : _bombItemIDs) {
    if (inventory->IsItemInInventory(id)) return id;
  }
  return {};
}

bool DestructiblePillar::CanBeInteractedWith() {
  return BridgeCanBeDestroyed() && !_exploModelIsShown && !CarriedBomb().empty();
}

// This stays true while a bomb is carried, but the message is then empty. Once a bomb is mounted,
// the pillar offers neither an interaction nor a message.
bool DestructiblePillar::HasSpecialMsgWhenCannotInteract() { return BridgeCanBeDestroyed() && !_exploModelIsShown; }

std::string DestructiblePillar::GetSpecialMsgWhenNotInteractable() {
  if (BridgeCanBeDestroyed() && !_exploModelIsShown && CarriedBomb().empty()) {
    return "You don't have K23 Bombs In Inventory!";
  }
  return {};
}

void DestructiblePillar::InteractWithObject() {
  if (_exploModelIsShown) return;
  const std::string bomb = CarriedBomb();
  if (bomb.empty()) return;
  engine::SoundManager::Play("itemPick2D");
  // The flag must be set before the bridge recounts below, because BombInstalledAndReady reads it;
  // otherwise the last pillar would not count.
  _exploModelIsShown = true;
  SetShown(_explosModelObj, true);
  if (auto* inventory = PlayerSimpleInventory::instance.get()) inventory->removeItemFromInventory(bomb);
  if (auto* bridge = _finalBridgeDestructionSystem.get()) bridge->CheckIfAllPillarsReady();
}

void DestructiblePillar::DumpState(nlohmann::json& out) const { out["bombMounted"] = _exploModelIsShown; }

// ---- the bridge ------------------------------------------------------------------

void FinalBridgeDestructionSystem::Start() { SetShown(_exploViewVirtualCamera, false); }

bool FinalBridgeDestructionSystem::IsTrainCollider(const engine::Collider& other) const {
  // Trigger volumes on the train are ignored, so only its solid bodies are counted.
  return !other.isTrigger() && other.gameObject().CompareTag(_steamTrainTag);
}

// The train carries several tagged bodies: it is in the zone while any of
// them is, and has left once the last one is out.
void FinalBridgeDestructionSystem::OnTriggerEnter(engine::Collider& other) {
  if (!IsTrainCollider(other)) return;
  ++_trainCollidersInZone;
  _steamTrainEnteredBridgeZone = true;
  _steamTrainExitedBridgeZone = false;
}

void FinalBridgeDestructionSystem::OnTriggerExit(engine::Collider& other) {
  // The zero check keeps the count from going negative on an exit with no matching entry. With two
  // bodies inside, the first exit leaves 1 and changes nothing; the second reaches 0 and marks the
  // train as gone.
  if (!IsTrainCollider(other) || _trainCollidersInZone == 0) return;
  if (--_trainCollidersInZone > 0) return;
  _steamTrainEnteredBridgeZone = false;
  _steamTrainExitedBridgeZone = true;
}

void FinalBridgeDestructionSystem::CheckIfAllPillarsReady() {
  bool all = true;
  for (const auto& pillar : _destructiblePillarsController) {
    // An empty reference in the list counts as a pillar that is not ready, and so holds the trap
    // back.
    all = all && pillar && pillar->BombInstalledAndReady();
  }
  _allPillarsReadyForDestruction = all;
  if (!all || !_explosionArmed) return;
  // Disarming comes first, so a later recount cannot notify the director again or start a second
  // watch.
  _explosionArmed = false;
  if (auto* gm = _gameplayManager.get()) gm->OnPlayerMountedExplosOnBridge();
  WaitForTrainOnBridge();
}

void FinalBridgeDestructionSystem::WaitForTrainOnBridge() { _waitForTrainRoutine = StartRoutine(WaitForTrainOnBridgeRoutine()); }

void FinalBridgeDestructionSystem::BlowUpBridge() { _blowUpRoutine = StartRoutine(BlowUpBridgeRoutine()); }

// This is judged when the poll notices the finished crossing, not while the train is on the
// bridge. The health limit is inclusive: at the default, a monster with exactly 25 left qualifies.
bool FinalBridgeDestructionSystem::ConditionsMet() const {
  auto* gm = _gameplayManager.get();
  auto* monster = MonsterTrainAIController::instance.get();
  auto* train = SteamTrainController::instance.get();
  return gm && gm->PlayerIsHuntedByMonsterTrain() && monster &&
         monster->CurrentMonsterTrainHealth() <= _maxMonsterHealthForExplosion && train && train->PlayerIsInsideTrain();
}

engine::Routine FinalBridgeDestructionSystem::WaitForTrainOnBridgeRoutine() {
  for (;;) {
    // Both flags start false, so this holds only after the last body has left. The callbacks set
    // them whether or not this routine is running, so a crossing finished before the last bomb was
    // mounted is judged on the first check. A train that re-enters between two checks clears the
    // exit flag, and the judgement waits until it leaves again.
    if (!_steamTrainEnteredBridgeZone && _steamTrainExitedBridgeZone) {
      const bool ready = ConditionsMet();
      // Every completed pass is judged once and then forgotten.
      _steamTrainEnteredBridgeZone = _steamTrainExitedBridgeZone = false;
      if (ready && !_explosionStarted) {
        _explosionStarted = true;
        BlowUpBridge();
        // The watch ends only on an accepted crossing; a rejected one is counted and the player
        // may try again.
        co_return;
      }
      ++_passesRejected;
      GameLog::LogInfo("DETECTED TRAIN ENTERED BRIDGE AND EXITED, But Conditions Not Met!");
    }
    co_await engine::WaitForSeconds(0.1);
  }
}

engine::Routine FinalBridgeDestructionSystem::BlowUpBridgeRoutine() {
  auto* gm = _gameplayManager.get();
  // A train at speed would roll on for half a minute with its engines off.
  if (auto* brakes = _trainEmergencyBrakesLever.get(); brakes && !brakes->EmergencyBrakesAreON() && !brakes->LeverIsMoving()) {
    brakes->InteractWithObject();
  }
  if (gm) gm->PreparePlayerForExplosionCutscene();
  co_await engine::WaitForSeconds(1);

  SetShown(_exploViewVirtualCamera, true);
  if (auto* monster = _monsterTrainAiController.get()) {
    monster->ControlMonsterTrainState(State::IDLE, true);
    if (auto* from = _lastPtToTeleportMonster.get()) monster->TeleportToPoint(from->transform().position());
  }
  co_await engine::WaitForSeconds(0.5);

  if (auto* monster = _monsterTrainAiController.get()) {
    const engine::Vec3 e = monster->transform().eulerAngles();
    // Only the angle about y is replaced; x and z keep their values.
    monster->transform().SetEulerAngles({e.x, 197, e.z});
  }
  co_await engine::WaitForSeconds(1);

  if (auto* monster = _monsterTrainAiController.get(); monster && _lastTargetForMonster) {
    monster->MoveToTargetPoint(_lastTargetForMonster->transform().position(), 7.5f);
  }
  co_await engine::WaitForSeconds(0.5);

  // The agent reports a short distance until its path is computed.
  const double pathWaitStart = engine::Time::time();
  for (int frame = 0;; ++frame) {
    auto* monster = _monsterTrainAiController.get();
    auto* agent = monster ? monster->_richeAIController.get() : nullptr;
    // A missing monster or agent is treated like an unfinished path: the loop keeps waiting until
    // one appears or kMaxPathWait runs out.
    if (agent && agent->remainingDistance() > 1.0f) break;
    if (engine::Time::time() - pathWaitStart >= kMaxPathWait) {
      _pathWaitTimedOut = true;
      GameLog::LogInfo("MonsterTrainAI found no path over the bridge in time; the explosion goes on");
      break;
    }
    if (frame > 0) GameLog::LogInfo("Waiting for MonsterTrainAI Path Calculations");
    co_await engine::NextFrame();
  }

  // The effects list sets the number of steps, and the bounds checks let the sound and body lists
  // be shorter. Four effects at 0.25 seconds each take one second. Bodies are only prepared here
  // and break together further down.
  for (std::size_t i = 0; i < _pillarsExploVFXs.size(); ++i) {
    if (auto* vfx = _pillarsExploVFXs[i].get()) vfx->Play();
    if (i < _pillarsExploSFXs.size()) {
      if (auto* sfx = _pillarsExploSFXs[i].get()) sfx->Play();
    }
    if (i < _pillarsRayFireRigids.size()) {
      if (auto* body = _pillarsRayFireRigids[i].get()) body->Prepare();
    }
    co_await engine::WaitForSeconds(0.25);
  }

  // The deck has no blast of its own in a four-effect list, so it is prepared separately, still
  // ahead of the shared Demolish.
  if (_pillarsRayFireRigids.size() > 4) {
    if (auto* deck = _pillarsRayFireRigids[4].get()) deck->Prepare();
  }
  co_await engine::WaitForSeconds(0.5);

  // The monster is stopped and the hunt ended a second before the bridge breaks.
  if (auto* monster = _monsterTrainAiController.get()) monster->ControlMonsterTrainState(State::IDLE, true);
  if (auto* g = _gameplayManager.get()) g->SetPlayerIsHuntedByMonsterTrain(false);
  co_await engine::WaitForSeconds(1);

  // This covers the whole list, so the deck falls in the same pass as the pillars.
  for (const auto& body : _pillarsRayFireRigids) {
    if (auto* b = body.get()) b->Demolish();
  }
  co_await engine::WaitForSeconds(0.1);

  if (auto* rocks = _rocksParentTR.get()) {
    engine::Tweens::MoveLocalY(rocks->transform(), -13.97f, 1.5).SetEase(engine::Ease::Linear);
  }
  if (auto* sfx = _bigRocksFallSFXPlayer.get()) sfx->Play();
  co_await engine::WaitForSeconds(0.35);

  if (auto* shake = _vibrationMmfPlayer.get()) shake->Play();
  co_await engine::WaitForSeconds(1);

  // The monster is hidden 0.1 + 0.35 + 1 = 1.45 seconds after the bodies break.
  if (auto* monster = _monsterTrainAiController.get()) monster->ControlMonsterTrainVisibility(false);
  co_await engine::WaitForSeconds(7.5);

  // The fader gets a one-second start before the milestone changes and Wendel is moved.
  if (auto* g = _gameplayManager.get()) {
    if (auto* fader = g->FaderInAndOutMMFPlayer()) fader->Play();
  }
  co_await engine::WaitForSeconds(1);

  if (auto* g = _gameplayManager.get()) g->SetCurrentGameplayMilestone(17);
  if (auto* wendel = _firstNPCManager.get(); wendel && _beforeGettingInTrainTR) {
    wendel->TeleportToPoint(_beforeGettingInTrainTR->transform().position());
  }
  SetShown(_firstNPCFrontVCam, true);
  co_await engine::WaitForSeconds(1);

  // This comes last, so Wendel begins waiting with milestone 17 already set and from his new
  // place.
  if (auto* wendel = _firstNPCManager.get()) wendel->TriggerWaitForNextMilestoneRoutine();
}

void FinalBridgeDestructionSystem::DumpState(nlohmann::json& out) const {
  out["bridgeCanBeDestroyed"] = _bridgeCanBeDestroyed;
  out["allPillarsReady"] = _allPillarsReadyForDestruction;
  out["explosionArmed"] = _explosionArmed;
  out["explosionStarted"] = _explosionStarted;
  out["trainInZone"] = _trainCollidersInZone;
  out["passesRejected"] = _passesRejected;
}

void DestructiblePillar::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _finalBridgeDestructionSystem);
  SCENE_NEED(r, _explosModelObj);
}

void FinalBridgeDestructionSystem::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _destructiblePillarsController);
  SCENE_NEED(r, _exploViewVirtualCamera);
  SCENE_NEED(r, _pillarsRayFireRigids);
  SCENE_NEED(r, _pillarsExploVFXs);
  SCENE_NEED(r, _pillarsExploSFXs);
  SCENE_NEED(r, _monsterTrainAiController);
  SCENE_NEED(r, _lastPtToTeleportMonster);
  SCENE_NEED(r, _lastTargetForMonster);
  SCENE_NEED(r, _rocksParentTR);
  SCENE_NEED(r, _bigRocksFallSFXPlayer);
  SCENE_NEED(r, _firstNPCManager);
  SCENE_NEED(r, _beforeGettingInTrainTR);
  SCENE_NEED(r, _firstNPCFrontVCam);
  // The only reference here the scene may omit; the cut-scene then goes on without the shake.
  SCENE_OPTIONAL(r, _vibrationMmfPlayer);
  SCENE_NEED(r, _trainEmergencyBrakesLever);
}

}  // namespace frostrail
