// The monster's timed routines: patrol, going to hide, the hunt with its
// target switcher, eating the player; its per-frame slow-down while
// attacking and its reaction when something touches it.
#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/common/GameLog.h"
#include "game/common/LayersAndTags.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

using engine::Vec3;
using engine::WaitForSeconds;
using State = MonsterTrainAIController::MonsterTrainState;
using Anim = MonsterTrainAIController::MonsterTrainAnimState;

namespace {
constexpr float kDetectionRadius = 75;
constexpr float kOnFootSpeed = 13;
// Being below 1, this share lets a train at full speed pull away from the monster. With a top
// speed of 40 the monster is capped at 26.
constexpr float kAboardSpeedShare = 0.65f;
constexpr float kChaseMusicDistance = 91;
constexpr float kOnFootMusicDistance = 85;
// Keep this below both music distances. On foot the hunt waits for the music distance first and
// this one second, so a larger value would make the second wait pass at once and sound the horn
// together with the music.
constexpr float kHornDistance = 47;
// An unreachable spot must not hold the player in the monster's jaws for ever.
constexpr double kEatApproachGiveUp = 10;
}  // namespace

// ---- agent and player helpers ----

float MonsterTrainAIController::RemainingDistance() const {
  auto* agent = _richeAIController.get();
  // Without an agent the distance reads 0, which the loops below take as having arrived, while the
  // two tests that follow answer false.
  return agent ? agent->remainingDistance() : 0.0f;
}

bool MonsterTrainAIController::AgentReachedEndOfPath() const {
  auto* agent = _richeAIController.get();
  return agent && agent->reachedEndOfPath();
}

bool MonsterTrainAIController::AgentReachedDestination() const {
  auto* agent = _richeAIController.get();
  return agent && agent->reachedDestination();
}

void MonsterTrainAIController::SetAgentCanMove(bool m) {
  if (auto* agent = _richeAIController.get()) agent->SetCanMove(m);
}

void MonsterTrainAIController::SetDestinationTo(engine::GameObject* target) {
  if (target) SetDestinationTo(target->transform().position());
}

void MonsterTrainAIController::SetDestinationTo(Vec3 point) {
  // The marker takes precedence: the agent gets the point directly only when the scene has no
  // marker. A null target in the overload above changes nothing, so the last destination stands.
  if (auto* marker = _aiDestinationTR.get()) {
    marker->transform().SetPosition(point);
  } else if (auto* agent = _richeAIController.get()) {
    agent->SetDestination(point);
  }
}

Vec3 MonsterTrainAIController::PlayerPosition() const {
  // With no player the monster's own position is returned, so distances and directions worked out
  // from it come to zero. HuntPlayer guards its normalisation for that case.
  return _playerTR ? _playerTR->transform().position() : transform().position();
}

Vec3 MonsterTrainAIController::PlayerHeadAimPosition() const {
  if (auto* player = PlayerMoveController::instance.get()) {
    if (auto* head = player->PlayerHeadTargetForEnemies()) return head->transform().position();
  }
  return PlayerPosition();
}

void MonsterTrainAIController::ForcePlayerLookAtMonster(bool release, float releaseTime) {
  if (auto* player = PlayerMoveController::instance.get()) {
    player->ForcePlayerOrientationTowardsATarget(_lookATMainMonsterTR.get(), release, releaseTime);
  }
}

void MonsterTrainAIController::TurnToFacePlayerHead(double seconds) {
  // The aim point is worked out once, at the call. A head that moves during the turn is not
  // followed, which is why EatPlayer turns again after its approach.
  engine::Tweens::LookAt(transform(), PlayerHeadAimPosition(), seconds, true);
}

// ---- patrol ----

engine::Routine MonsterTrainAIController::PatrolRoutine() {
  if (!_healthRegenRoutine) RegenerateHealth();
  if (_animState != Anim::RUN) SetAnimState(Anim::RUN);
  const int count = static_cast<int>(_patrolingPoints.size());
  for (;;) {
    // Point 0 is never drawn as a destination: the comparison starts from it.
    const int lastPickedIndex = 0;
    int newIndex = engine::Random::Range(0, count);
    // A draw of 0 is repeated, one frame apart, so a run of zeros cannot block the game. The list
    // needs at least two points for this loop to end.
    while (newIndex == lastPickedIndex) {
      newIndex = engine::Random::Range(0, count);
      co_await engine::NextFrame();
    }
    SetDestinationTo(_patrolingPoints[newIndex].get());
    SetAnimState(Anim::RUN);
    co_await WaitForSeconds(1.5);
    for (;;) {
      auto* gm = _gameplayerManager.get();
      // Detection runs ahead of the arrival test, so it is polled rather than continuous: 1.5 s
      // after setting out, then every 2.5 s while walking. A player who comes into range at 2 s is
      // noticed at 4 s.
      auto found = engine::Physics::OverlapSphere(transform().position(), kDetectionRadius, _playerLayer);
      if (!found.empty() && gm && !gm->PlayerIsInSafeUndetectableZone()) {
        EnterState(State::HUNTING_PLAYER, true);
      }
      // The leg goes on only while all three signs say so. Reaching the end of the path counts as
      // arrival too, so a point that cannot quite be reached does not hold up the patrol.
      if (RemainingDistance() >= 1 && !AgentReachedDestination() && !AgentReachedEndOfPath()) {
        co_await WaitForSeconds(2.5);
        continue;
      }
      SetAnimState(Anim::IDLE);
      // No detection takes place during this pause; the next look comes after a new point is drawn
      // and its first 1.5 s have passed.
      co_await WaitForSeconds(engine::Random::Range(1.5f, 3.25f));
      if (_animState != Anim::RUN) SetAnimState(Anim::RUN);
      break;
    }
  }
}

// ---- going to hide ----

engine::Routine MonsterTrainAIController::GoToHideRoutine() {
  double timeCounter = 0;
  SetAgentCanMove(false);
  SetAnimState(Anim::IDLE);
  std::size_t choosenIndex = 0;
  if (!_hidingPoints.empty() && _hidingPoints[0]) {
    const Vec3 player = PlayerPosition();
    // Point 0 is the yardstick: the first later point farther from the player wins, not the
    // farthest of all. With distances 40, 30, 55 and 90 the choice is index 2. If none is farther,
    // or point 0 is null, index 0 stays.
    const float d0 = engine::Distance(_hidingPoints[0]->transform().position(), player);
    for (std::size_t i = 1; i < _hidingPoints.size(); ++i) {
      if (_hidingPoints[i] && engine::Distance(_hidingPoints[i]->transform().position(), player) > d0) {
        choosenIndex = i;
        break;
      }
    }
  }
  co_await WaitForSeconds(1.5);
  SetAgentCanMove(true);
  // An empty list fails this test, since 0 is not below 0, and the old destination is kept.
  if (choosenIndex < _hidingPoints.size()) SetDestinationTo(_hidingPoints[choosenIndex].get());
  SetAnimState(Anim::RUN);
  co_await WaitForSeconds(1.5);
  if (!_healthRegenRoutine) RegenerateHealth();
  while (RemainingDistance() <= 1.5f) {
    co_await engine::NextFrame();
    timeCounter += engine::Time::deltaTime();
  }
  SetAnimState(Anim::RUN);
  // Time counted in the loop above comes off the 90 s: 4 s spent there leave 86. The two fixed
  // waits of 1.5 s are not counted.
  co_await WaitForSeconds(90 - timeCounter);
  EnterState(State::PATROLING, true);
  if (_alternateColors) AlternateBodyColour();
}

// ---- hunt ----

bool MonsterTrainAIController::PlayerIsInsideTrain() const {
  auto* train = _steamTrainController.get();
  return train && train->PlayerIsInsideTrain();
}

float MonsterTrainAIController::TrainMaxSpeed() const {
  auto* train = _steamTrainController.get();
  return train ? train->TrainMaxSpeed() : 0.0f;
}

float MonsterTrainAIController::TrainHealth() const {
  auto* train = _steamTrainController.get();
  // A missing train reports full health, so OnTriggerEnter cannot mistake it for a wreck.
  return train ? train->TrainHealth() : 100.0f;
}

// Near the train the monster's arrival starts it for the player: engines on
// and the lever pushed, each only when not already so.
void MonsterTrainAIController::StartTrainWhenIdle() {
  auto* engines = _trainEnginesController.get();
  if (engines && !engines->EnginesAreOn()) engines->InteractWithObject();
  auto* lever = _trainAccelerationLever.get();
  if (lever && !lever->AccelerationLeverIsOnOne()) lever->InteractWithObject();
}

engine::Routine MonsterTrainAIController::HuntPlayer() {
  if (auto* gm = _gameplayerManager.get()) gm->SetCurrentlyAdsAreAllowed(false);
  auto* agent = _richeAIController.get();
  // Asked afresh at each use, so the waits below notice the player boarding in the middle of a
  // pass.
  auto onFoot = [this] { return !PlayerIsInsideTrain(); };
  for (;;) {
    // A pass.
    if (_animState != Anim::RUN) SetAnimState(Anim::RUN);
    auto* gm = _gameplayerManager.get();
    if (gm) gm->SetPlayerIsHuntedByMonsterTrain(true);
    const int milestone = gm ? gm->CurrentGameplayMilestone() : 0;
    if (_runAwayIfHeavyDamageTakenOnChase && _currentMonsterTrainHealth < RunAwayHealthThreshold(milestone)) {
      // The first pass runs inside the state's own entry. Changing state here would nest one entry
      // in another, so the wish to break off is only noted; later passes switch directly.
      if (_huntEntryUnderWay) {
        _breakOffAfterHuntEntry = true;
      } else {
        EnterState(State::GOING_TO_HIDE, true);
      }
    }
    if (PlayerIsInsideTrain()) {
      // The handle test keeps a single switcher alive across passes, which come about ten times a
      // second.
      if (!_targetSwitchRoutine) {
        _targetSwitchRoutine = StartRoutine(SwitchChaseTargets());
        ++_targetSwitchesStarted;
      }
      if (agent) agent->SetMaxSpeed(kAboardSpeedShare * TrainMaxSpeed());
      SetDestinationTo(_currentChaseTarget.get());
      if (_firstTrainApproach) {
        _firstTrainApproach = false;
        co_await WaitForSeconds(1.25);
      } else {
        co_await WaitForSeconds(0.1);
      }
      // Read after the wait and used for both thresholds. At 80 only the music starts; at 40 music
      // and horn both go off in the same pass. Each has its own flag, so later passes do not
      // repeat them.
      const float r = RemainingDistance();
      if (!_chaseAudioOn && r <= kChaseMusicDistance) {
        _chaseAudioOn = true;
        if ((gm = _gameplayerManager.get())) {
          gm->ControlChasedByTrainMonsterSFXLoop(true);
          gm->ControlBGEnvironmentVolumeState(true);
        }
        StartTrainWhenIdle();
      }
      if (!_hornPlayed && r <= kHornDistance) {
        _hornPlayed = true;
        PlayHornAndSteam();
        // Raised only in this branch, with the player aboard; the horn on foot does not raise it.
        _onMonsterTrainStartHuntingPlayer.Invoke();
        ForcePlayerLookAtMonster(true, 0.05f);
      }
      continue;
    }
    // On foot.
    _targetSwitchRoutine.Stop();
    if (agent) agent->SetMaxSpeed(kOnFootSpeed);
    // This is a snapshot of the player's position. It stays the destination through the far and
    // near phases, and only the tracking loop refreshes it.
    SetDestinationTo(PlayerPosition());
    co_await WaitForSeconds(2);
    // One pass on foot; every way out of it leads to the next pass.
    do {
      // Arrival check.
      if (RemainingDistance() <= 1 && onFoot()) {
        co_await engine::NextFrame();
        // The path has ended short of the destination, so waiting longer would bring the monster
        // no closer.
        if (AgentReachedEndOfPath() && !AgentReachedDestination()) {
          // Stuck: back off from the player, idle, then hunt again.
          GameLog::LogInfo("DETECTED AI STUCK, gonna give it a new Position to update!");
          // While this is set, OnTriggerEnter ignores contact with a player on foot, so brushing
          // past while backing off does no harm.
          _recoveringFromStuck = true;
          Vec3 dir = PlayerPosition() - transform().position();
          // Normalising a zero vector would divide by zero, hence the guard; the destination is
          // then the monster's own spot. Otherwise, with the monster at x = 0 and the player at x
          // = 3, the direction is 1 along x and the destination x = -15.
          dir = glm::length(dir) > 0.00001f ? glm::normalize(dir) : Vec3(0, 0, 0);
          SetDestinationTo(transform().position() - 15.0f * dir);
          co_await WaitForSeconds(1);
          while (!(RemainingDistance() < 1 || AgentReachedEndOfPath() || AgentReachedDestination())) {
            co_await engine::NextFrame();
          }
          SetAgentCanMove(false);
          SetAnimState(Anim::IDLE);
          // Set before the recovery flag is cleared: contacts count only in the hunting state, so
          // none slips through between the two.
          _monsterTrainState = State::IDLE;
          co_await WaitForSeconds(0.5);
          gm = _gameplayerManager.get();
          // The resume is scheduled only for a living player, and comes about a second after the
          // monster has stopped.
          if (gm && gm->PlayerHealth() > 0) Invoke("ResumeHunting", 0.5, [this] { ResumeHunting(); });
          _recoveringFromStuck = false;
          _huntRoutine.Stop();
          co_return;
        }
        // Arrived where the player was: the next pass aims at where the
        // player is now (checking the same spot again would stand for ever).
        break;
      }
      if (!onFoot()) break;
      // Far phase.
      while (RemainingDistance() >= kOnFootMusicDistance && onFoot()) co_await engine::NextFrame();
      if (!onFoot()) break;
      gm = _gameplayerManager.get();
      // The flag is shared with the branch for a player aboard, so music already playing is not
      // started again when the player steps off the train.
      if (!_chaseAudioOn) {
        _chaseAudioOn = true;
        if (gm) {
          gm->ControlChasedByTrainMonsterSFXLoop(true);
          gm->ControlBGEnvironmentVolumeState(true);
        }
      }
      // Near phase.
      while (RemainingDistance() >= kHornDistance && onFoot()) co_await engine::NextFrame();
      if (!onFoot()) break;
      if (!_hornPlayed) {
        _hornPlayed = true;
        PlayHornAndSteam();
        ForcePlayerLookAtMonster(true, 0.05f);
      }
      // Tracking.
      for (;;) {
        gm = _gameplayerManager.get();
        // Three ways out: close enough, player dead, or player aboard. Otherwise the destination
        // is renewed every 0.15 s, and leaving the loop begins a new pass with its choice between
        // train and foot.
        if (RemainingDistance() < 0.5f || (gm && gm->PlayerHealth() <= 0) || !onFoot()) break;
        co_await WaitForSeconds(0.15);
        SetDestinationTo(PlayerPosition());
      }
    } while (false);
  }
}

engine::GameObject* MonsterTrainAIController::DrawChasePoint(const std::vector<engine::Ref<engine::GameObject>>& list) {
  std::vector<engine::GameObject*> others;
  for (const auto& p : list) {
    // Null entries and the current target are dropped. With A, B and C listed and B current, the
    // draw is between A and C.
    if (p && p.get() != _currentChaseTarget.get()) others.push_back(p.get());
  }
  // When nothing else is left the current target is kept; without one the first entry is returned,
  // which may be null, and an empty list gives null.
  if (others.empty()) return _currentChaseTarget ? _currentChaseTarget.get() : (list.empty() ? nullptr : list[0].get());
  // Drawing among the points that differ is the draw-until-different, without the spin.
  return others[engine::Random::Range(0, static_cast<int>(others.size()))];
}

engine::Routine MonsterTrainAIController::SwitchChaseTargets() {
  for (;;) {
    const float p = engine::Random::Value();
    auto* agent = _richeAIController.get();
    // With the default chance of 0.3, a value of 0.25 picks an attacking point and 0.6 a following
    // one. The flag set here decides whether Update adjusts the braking each frame.
    if (p <= _onFollowingTrainAttackChance) {
      _currentChaseTarget = DrawChasePoint(_attackingPlayerTrainTRs);
      _isAttackingTarget = true;
      if (agent) agent->SetSlowdownTime(0);
    } else {
      _currentChaseTarget = DrawChasePoint(_followingPlayerTrainTRs);
      _isAttackingTarget = false;
      if (agent) agent->SetSlowdownTime(0.25f);
    }
    if (agent) agent->SetRotationSpeed(270);
    co_await WaitForSeconds(engine::Random::Range(_minWaitTimeToChangeHuntingTarget, _maxWaitTimeToChangeHuntingTargetTR));
  }
}

// ---- every frame: brake before a point behind, run at one ahead ----

void MonsterTrainAIController::Update() {
  if (!_isAttackingTarget || !_currentChaseTarget) return;
  auto* agent = _richeAIController.get();
  if (!agent) return;
  // In the monster's own space a negative z lies behind it. A point at z = -5 turns the slowdown
  // on, and at z = 3 it goes off again. Exactly 0 changes nothing, and the value is written only
  // when it has to change.
  const float z = transform().InverseTransformPoint(_currentChaseTarget->transform().position()).z;
  if (z < 0 && agent->slowdownTime() == 0) {
    agent->SetSlowdownTime(0.25f);
  } else if (z > 0 && agent->slowdownTime() != 0) {
    agent->SetSlowdownTime(0);
  }
}

// ---- contacts ----

void MonsterTrainAIController::OnTriggerEnter(engine::Collider& other) {
  auto* gm = _gameplayerManager.get();
  if (!gm) return;
  auto* agent = _richeAIController.get();
  if (other.CompareTag(tags::kSteamTrain) && _monsterTrainState == State::HUNTING_PLAYER && PlayerIsInsideTrain()) {
    // The damage is reported before the train's health is read, so the blow that wrecks the train
    // also ends the chase.
    gm->OnPlayerGotDamageTakenOnTrain();
    // A wrecked train ends the chase: the monster stands and watches.
    if (TrainHealth() <= 0) {
      SetAgentCanMove(false);
      if (agent) {
        agent->SetRotationSpeed(270);
        agent->SetSlowdownTime(0.25f);
      }
      SetAnimState(Anim::IDLE);
      _huntRoutine.Stop();
      // Both routines must stop: the hunt would go on setting speed and destination, and the
      // switcher would undo the slowdown just set. No resume is scheduled here, unlike after a hit
      // on foot.
      _targetSwitchRoutine.Stop();
      _monsterTrainState = State::IDLE;
      TurnToFacePlayerHead(0.05);
    }
  }
  if (other.CompareTag(tags::kPlayer) && _monsterTrainState == State::HUNTING_PLAYER && !PlayerIsInsideTrain() &&
      !_recoveringFromStuck) {
    gm->OnPlayerGotDamageTakenOnFeets();
    _huntRoutine.Stop();
    SetAgentCanMove(false);
    SetAnimState(Anim::IDLE);
    // Outside the hunting state further touches do no damage, which gives the player a respite
    // until the resume.
    _monsterTrainState = State::IDLE;
    // Health is read after the damage above, so a fatal touch leads straight to EatPlayer and no
    // resume is scheduled.
    if (gm->PlayerHealth() <= 0) {
      StartRoutine(EatPlayer());
    } else {
      Invoke("ResumeHunting", 2.5, [this] { ResumeHunting(); });
    }
  }
}

// ---- eating the player ----

engine::Routine MonsterTrainAIController::EatPlayer() {
  if (auto* player = PlayerMoveController::instance.get()) {
    player->SetPlayerMovesBlocked(true);
    player->SetPlayerRotationBlocked(true);
  }
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->DeactivateMobileRigUIForAWhile(100);
  TurnToFacePlayerHead(0.1);
  // Slightly longer than the 0.1 s turn, so the monster faces the player before the view is forced
  // onto it.
  co_await WaitForSeconds(0.15);
  ForcePlayerLookAtMonster(false, 0);
  co_await WaitForSeconds(4);
  const Vec3 front = _lookATMainMonsterTR ? _lookATMainMonsterTR->transform().position() : transform().position();
  // Measured from the look-at marker, or from the monster itself when there is none, to the
  // player's head. Within 5 the monster eats from where it stands.
  const float d = engine::Distance(front, PlayerHeadAimPosition());
  GameLog::LogInfo("Distance Between Front TR and Player Head Eyes: " + std::to_string(d));
  if (d <= 5) {
    co_await WaitForSeconds(1);
  } else {
    Vec3 forward = _playerTR ? _playerTR->transform().forward() : Vec3(0, 0, 1);
    // The destination lies in front of the player, not on them: for a player at z = 20 facing
    // along z it is z = 31.
    SetDestinationTo(PlayerPosition() + 11.0f * forward);
    SetAgentCanMove(true);
    SetAnimState(Anim::RUN);
    // One deadline covers both loops. The first waits for the distance to rise above 0.25, since
    // it may still read as arrived just after the new destination is set; the second waits for it
    // to fall below 0.65.
    const double giveUpAt = engine::Time::time() + kEatApproachGiveUp;
    while (RemainingDistance() <= 0.25f && engine::Time::time() < giveUpAt) co_await engine::NextFrame();
    while (RemainingDistance() >= 0.65f && engine::Time::time() < giveUpAt) {
      // Repeated every 0.1 s because the monster is moving and the view has to follow it.
      ForcePlayerLookAtMonster(false, 0);
      co_await WaitForSeconds(0.1);
    }
    if (engine::Time::time() >= giveUpAt) GameLog::LogInfo("the monster could not reach the player: it eats where it stands");
    SetAgentCanMove(false);
    SetAnimState(Anim::IDLE);
    TurnToFacePlayerHead(0.1);
    ForcePlayerLookAtMonster(false, 0);
    co_await WaitForSeconds(1);
  }
  auto* gm = _gameplayerManager.get();
  if (gm) gm->ControlChasedByTrainMonsterSFXLoop(false);
  if (_OnEatingPlayerFeedback) _OnEatingPlayerFeedback->Play();
  // Death on foot ends the game whatever the feedback holds.
  if ((gm = _gameplayerManager.get())) gm->OnPlayerGameOverOnFeets();
}

}  // namespace frostrail
