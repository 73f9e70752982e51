// The monster's states and entry actions, health, visibility, model choice
// and the operations the director, the bridge and the weapons call.
#include "game/monster/MonsterTrainAIController.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"

namespace frostrail {

using engine::Vec3;
using State = MonsterTrainAIController::MonsterTrainState;
using Anim = MonsterTrainAIController::MonsterTrainAnimState;

void MonsterTrainAIController::Awake() { engine::ClaimLast(instance, this); }

void MonsterTrainAIController::Start() {
  // With no player instance at this point, _playerTR keeps the value it had.
  if (auto* player = PlayerMoveController::instance.get()) _playerTR = &player->gameObject();
  CheckPointLists();
}

// Only reports; the monster still runs with short lists. Empty slots and repeats do not count, so
// a list holding one point three times has one distinct point and is logged.
void MonsterTrainAIController::CheckPointLists() const {
  auto distinct = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
    std::vector<const engine::GameObject*> seen;
    for (const auto& p : list) {
      if (p && std::find(seen.begin(), seen.end(), p.get()) == seen.end()) seen.push_back(p.get());
    }
    return seen.size();
  };
  if (distinct(_patrolingPoints) < 2) GameLog::LogError("MonsterTrainAIController: fewer than two patrol points");
  if (distinct(_followingPlayerTrainTRs) < 2) {
    GameLog::LogError("MonsterTrainAIController: fewer than two following points; the chase target stays put");
  }
  if (distinct(_attackingPlayerTrainTRs) < 2) {
    GameLog::LogError("MonsterTrainAIController: fewer than two attacking points; the chase target stays put");
  }
  if (_hidingPoints.empty()) GameLog::LogError("MonsterTrainAIController: no hiding points");
}

void MonsterTrainAIController::ControlMonsterTrainState(MonsterTrainState state, bool resetChaseAudio) {
  // The story's word is the last: a resume scheduled by a contact or a stuck
  // recovery must not override it, even when the monster already stands in
  // the state asked for.
  CancelInvoke("ResumeHunting");
  EnterState(state, resetChaseAudio);
}

// Switches state by first undoing the old one through ResetChaseState, then setting up agent,
// animation, visibility and routines for the new one. Asking for the current state does nothing,
// so its routines are not restarted. With r true the reset also silences the chase audio; false
// keeps it going through a short interruption.
void MonsterTrainAIController::EnterState(MonsterTrainState state, bool r) {
  if (state == _monsterTrainState) return;
  // Counts real entries only, as repeats of the current state have already returned.
  ++_entrySerial;
  auto* agent = _richeAIController.get();
  switch (state) {
    case State::IDLE:
      ResetChaseState(r);
      SetAnimState(Anim::IDLE);
      SetAgentCanMove(false);
      if (agent) {
        agent->SetRotationSpeed(270);
        agent->SetSlowdownTime(0.25f);
      }
      break;
    // Leaves the animation flag as it was; hiding the model and its colliders is what takes the
    // monster out of play here.
    case State::HIDDEN:
      if (agent) {
        agent->SetRotationSpeed(270);
        agent->SetSlowdownTime(0.25f);
      }
      SetAgentCanMove(false);
      ResetChaseState(r);
      ControlMonsterTrainVisibility(false);
      break;
    case State::PATROLING:
      ResetChaseState(r);
      SetAnimState(Anim::RUN);
      ControlMonsterTrainVisibility(true);
      if (agent) agent->SetMaxSpeed(15);
      SetAgentCanMove(true);
      if (agent) {
        agent->SetRotationSpeed(270);
        agent->SetSlowdownTime(0.25f);
      }
      // Started last, once the agent may move and has its patrol speed.
      _patrolRoutine = StartRoutine(PatrolRoutine());
      break;
    // This entry touches neither visibility nor animation, so a monster breaking off a hunt keeps
    // the look it had while it leaves.
    case State::GOING_TO_HIDE:
      ResetChaseState(r);
      SetAgentCanMove(true);
      if (agent) {
        agent->SetMaxSpeed(20);
        agent->SetRotationSpeed(270);
        agent->SetSlowdownTime(0.25f);
      }
      _goToHideRoutine = StartRoutine(GoToHideRoutine());
      break;
    case State::HUNTING_PLAYER:
      ResetChaseState(r);
      SetAnimState(Anim::RUN);
      ControlMonsterTrainVisibility(true);
      SetAgentCanMove(true);
      // With no following points the target is cleared, so one from an earlier hunt is not chased
      // again.
      _currentChaseTarget = _followingPlayerTrainTRs.empty() ? engine::Ref<engine::GameObject>()
                                                              : _followingPlayerTrainTRs.front();
      // The hunt's first pass runs inside this start: a break-off it asks for
      // waits until the hunt and its state are recorded, so that it stops them.
      _huntEntryUnderWay = true;
      // Drops a request left from before, so only a break-off asked for during this start can end
      // this hunt.
      _breakOffAfterHuntEntry = false;
      _huntRoutine = StartRoutine(HuntPlayer());
      _huntEntryUnderWay = false;
      // A switcher the first pass started is replaced, never left running unrecorded.
      _targetSwitchRoutine.Stop();
      _targetSwitchRoutine = StartRoutine(SwitchChaseTargets());
      ++_targetSwitchesStarted;
      break;
    default:
      break;
  }
  // Recorded after the entry actions, so code that runs inside them still sees the previous state.
  _monsterTrainState = state;
  // Carries out the postponed break-off now that HUNTING_PLAYER is recorded. Entering
  // GOING_TO_HIDE any earlier would have let the line above overwrite it with the hunt. The flag
  // is cleared before the nested call.
  if (state == State::HUNTING_PLAYER && _breakOffAfterHuntEntry) {
    _breakOffAfterHuntEntry = false;
    EnterState(State::GOING_TO_HIDE, true);
  }
}

// Stops what the states and the chase have running and puts the shared flags back, so the next
// entry starts from a known point. Each entry must call it before starting its own routines, or it
// would stop those too.
void MonsterTrainAIController::ResetChaseState(bool r) {
  _goToHideRoutine.Stop();
  _huntRoutine.Stop();
  _firstTrainApproach = true;
  auto* gm = _gameplayerManager.get();
  if (gm) gm->SetPlayerIsHuntedByMonsterTrain(false);
  _targetSwitchRoutine.Stop();
  _patrolRoutine.Stop();
  // A healing run ends with the state it started in; the health reached so far is kept.
  _healthRegenRoutine.Stop();
  _healthRegenRoutine = engine::RoutineHandle();
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    if (auto* bar = hud->EnemyHealthBarObj()) bar->SetActive(false);
  }
  // ResumeHunting passes false, so the chase loop, the quieter or louder background and the horn
  // flag carry over from the broken hunt.
  if (r) {
    if (gm) {
      gm->ControlChasedByTrainMonsterSFXLoop(false);
      gm->ControlBGEnvironmentVolumeState(false);
    }
    _chaseAudioOn = false;
    _hornPlayed = false;
  }
  // Ads are allowed again on every reset, including the one at the start of a hunt; a hunt that
  // needs them held back must say so after this.
  if (gm) gm->SetCurrentlyAdsAreAllowed(true);
}

// The animator knows only running or not running, so every state other than RUN clears the flag.
void MonsterTrainAIController::SetAnimState(MonsterTrainAnimState state) {
  if (auto* anim = _modelAnimator.get()) anim->SetBool("RUN", state == Anim::RUN);
  _animState = state;
}

// Remembers the choice in _visible so that SetUpAIMonsterModel can apply it to a new model.
// Colliders follow the renderers, so a hidden monster's listed colliders are off too.
void MonsterTrainAIController::ControlMonsterTrainVisibility(bool visible) {
  _visible = visible;
  for (auto& r : _monsterTrainRenderers) {
    if (r) r->SetEnabled(visible);
  }
  for (auto& c : _monsterTrainColliders) {
    if (c) c->SetEnabled(visible);
  }
}

void MonsterTrainAIController::TakeDamageByPlayerWeapon(float damage) {
  // Weapons cannot bring health below 10: at 15, a hit of 30 gives -15, clamped to 10. The monster
  // is driven off rather than killed.
  _currentMonsterTrainHealth = std::clamp(_currentMonsterTrainHealth - damage, 10.0f, 100.0f);
}

void MonsterTrainAIController::RegenerateHealth() { _healthRegenRoutine = StartRoutine(HealthRegenRoutine()); }

// Heals one step at once and then one every 20 seconds. The check after the step ends the routine
// at 100 without a last idle wait.
engine::Routine MonsterTrainAIController::HealthRegenRoutine() {
  while (_currentMonsterTrainHealth < 100) {
    _currentMonsterTrainHealth = std::clamp(_currentMonsterTrainHealth + _healthRegenAmount, 0.0f, 100.0f);
    if (_currentMonsterTrainHealth >= 100) break;
    co_await engine::WaitForSeconds(20);
  }
}

// Moves the monster without changing its state, so routines already running may set another
// destination afterwards.
void MonsterTrainAIController::MoveToTargetPoint(Vec3 point, float speed) {
  if (auto* agent = _richeAIController.get()) agent->SetMaxSpeed(speed);
  SetAgentCanMove(true);
  SetDestinationTo(point);
  SetAnimState(Anim::RUN);
}

void MonsterTrainAIController::TeleportToPoint(Vec3 point) {
  SetAgentCanMove(true);
  // The destination moves along with the monster; otherwise the agent would set off back toward
  // its old target after the jump.
  SetDestinationTo(point);
  if (auto* agent = _richeAIController.get()) {
    agent->Teleport(point, true);
  } else {
    transform().SetPosition(point);
  }
}

// Acts only when both hold: the player is inside the train and a hunt is on. Other states are left
// alone.
void MonsterTrainAIController::StopChasingPlayerInTrain() {
  if (PlayerIsInsideTrain() && _monsterTrainState == State::HUNTING_PLAYER) {
    EnterState(State::GOING_TO_HIDE, true);
  }
}

// Swaps the active model and points the animator, renderers, colliders and steam effects at its
// parts, then re-enters the current state so they match it. The other model is switched off as a
// whole. Because the re-entry resets the chase, calling this during a hunt starts that hunt
// afresh.
void MonsterTrainAIController::SetUpAIMonsterModel(bool useRedModel) {
  _usesRedModel = useRedModel;
  SpiderTrainData& chosen = useRedModel ? _redSpiderTrainData : _mySpiderTrainData;
  SpiderTrainData& other = useRedModel ? _mySpiderTrainData : _redSpiderTrainData;
  if (chosen._modelRootGameObj) chosen._modelRootGameObj->SetActive(true);
  if (other._modelRootGameObj) other._modelRootGameObj->SetActive(false);
  _modelAnimator = chosen._animator;
  if (auto* cam = _monsterViewFrontCamTR.get()) {
    cam->transform().SetLocalPosition(chosen._frontViewCameraPos);
    cam->transform().SetLocalEulerAngles(chosen._frontViewCameraRot);
  }
  _monsterTrainRenderers.assign(chosen._modelRenderers.begin(), chosen._modelRenderers.end());
  _monsterTrainColliders.assign(chosen._allColliders.begin(), chosen._allColliders.end());
  _steamOutletsVFXs.assign(chosen._steamOutletsVFXs.begin(), chosen._steamOutletsVFXs.end());
  // The new parts take the current visibility: a monster waiting unseen
  // (an ambush) must not show early with its new model.
  ControlMonsterTrainVisibility(_visible);
  // Body colours apply only to the model in _mySpiderTrainData; the red model keeps its own
  // materials.
  if (!useRedModel) {
    if (RemoteGameplayFlags::randomizeMonsterColorInGameplay) {
      _alternateColors = true;
      ApplyBodyMaterial(_monsterV4RedMat);
      // Red has just been applied, so the first AlternateBodyColour call must paint blue.
      _nextColorIsBlue = true;
    } else {
      ApplyBodyMaterial(RemoteGameplayFlags::useOnlyRedColorWithNoRandom ? _monsterV4RedMat : _monsterV4BlueMat);
    }
  }
  // Re-enter the current state so its entry applies to the new parts.
  const State current = _monsterTrainState;
  const int value = static_cast<int>(current);
  // EnterState ignores a request for the state already recorded, so a different one is recorded
  // first: 2 becomes 3, and 4 wraps to 0. A value outside 0 to 4 is put back and not re-entered.
  _monsterTrainState = static_cast<State>(value >= 4 ? 0 : value + 1);
  if (value < 0 || value > 4) {
    _monsterTrainState = current;
    return;
  }
  EnterState(current, true);
}

void MonsterTrainAIController::ApplyBodyMaterial(const std::shared_ptr<engine::Material>& m) {
  // With no material given, the body keeps its present one.
  if (!m) return;
  // Only the first three renderers are body parts for this purpose, so their order in the scene
  // list matters. A shorter list is accepted.
  for (std::size_t i = 0; i < 3 && i < _mySpiderTrainData._modelRenderers.size(); ++i) {
    if (auto* r = _mySpiderTrainData._modelRenderers[i].get()) r->material = m;
  }
}

void MonsterTrainAIController::AlternateBodyColour() {
  ApplyBodyMaterial(_nextColorIsBlue ? _monsterV4BlueMat : _monsterV4RedMat);
  _nextColorIsBlue = !_nextColorIsBlue;
}

void MonsterTrainAIController::PlayAttackAnimation() {
  if (auto* anim = _modelAnimator.get()) anim->SetBool("ATTACK", true);
}

// Goes to EnterState directly, since ControlMonsterTrainState would cancel pending resumes. The
// false keeps the chase audio running.
void MonsterTrainAIController::ResumeHunting() { EnterState(State::HUNTING_PLAYER, false); }

void MonsterTrainAIController::PlayHornAndSteam() {
  double length = 0;
  if (auto* horn = _trainHornSFXPlayer.get()) {
    horn->Play();
    if (horn->clip) length = horn->clip->length();
  }
  for (auto& vfx : _steamOutletsVFXs) {
    if (vfx) vfx->Play();
  }
  // Steam ends half a second before the horn does: a 4-second clip stops it after 3.5 seconds.
  Invoke("StopSteamVFX", length - 0.5, [this] { StopSteamVFX(); });
}

void MonsterTrainAIController::StopSteamVFX() {
  // Works on the list as it is when called, so after a model change it stops the new model's
  // outlets.
  for (auto& vfx : _steamOutletsVFXs) {
    if (vfx) vfx->Stop();
  }
}

float MonsterTrainAIController::RunAwayHealthThreshold(int milestone) {
  // The highest milestone is tested first, since 15 also passes the test for 12. Milestone 11
  // gives 80, 12 to 14 give 75, and 15 or more gives 60, so later hunts take more damage to break
  // off.
  if (milestone >= 15) return 60;
  if (milestone >= 12) return 75;
  return 80;
}

void MonsterTrainAIController::DumpState(nlohmann::json& out) const {
  // State and animation are written as enum numbers, so reordering either enum changes the meaning
  // of a dump.
  out["state"] = static_cast<int>(_monsterTrainState);
  out["health"] = _currentMonsterTrainHealth;
  out["anim"] = static_cast<int>(_animState);
  out["visible"] = _visible;
  out["redModel"] = _usesRedModel;
  out["chaseAudioOn"] = _chaseAudioOn;
  out["hornPlayed"] = _hornPlayed;
  out["attackingTarget"] = _isAttackingTarget;
}

void MonsterTrainAIController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayerManager);
  SCENE_NEED(r, _redSpiderTrainData._modelRootGameObj);
  SCENE_NEED(r, _redSpiderTrainData._animator);
  SCENE_NEED(r, _redSpiderTrainData._modelRenderers);
  SCENE_NEED(r, _redSpiderTrainData._allColliders);
  SCENE_NEED(r, _redSpiderTrainData._steamOutletsVFXs);
  SCENE_NEED(r, _mySpiderTrainData._modelRootGameObj);
  SCENE_NEED(r, _mySpiderTrainData._animator);
  SCENE_NEED(r, _mySpiderTrainData._modelRenderers);
  SCENE_NEED(r, _mySpiderTrainData._allColliders);
  SCENE_NEED(r, _mySpiderTrainData._steamOutletsVFXs);
  SCENE_NEED(r, _monsterV4RedMat);
  SCENE_NEED(r, _monsterV4BlueMat);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _richeAIController);
  // The animator and the renderer, collider and steam lists are the working set;
  // SetUpAIMonsterModel replaces them with the chosen model's parts, so the scene's values serve
  // only until then.
  SCENE_NEED(r, _modelAnimator);
  SCENE_NEED(r, _monsterTrainRenderers);
  SCENE_NEED(r, _monsterTrainColliders);
  SCENE_NEED(r, _steamOutletsVFXs);
  SCENE_NEED(r, _monsterViewFrontCamTR);
  SCENE_NEED(r, _aiDestinationTR);
  SCENE_NEED(r, _lookATMainMonsterTR);
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _trainHornSFXPlayer);
  SCENE_NEED(r, _OnEatingPlayerFeedback);
  SCENE_NEED(r, _followingPlayerTrainTRs);
  SCENE_NEED(r, _attackingPlayerTrainTRs);
  SCENE_NEED(r, _patrolingPoints);
  SCENE_NEED(r, _hidingPoints);
  SCENE_NEED(r, _r65RocketExplosionTR);
  SCENE_NEED(r, _trainAccelerationLever);
  SCENE_NEED(r, _trainEnginesController);
}

}  // namespace frostrail
