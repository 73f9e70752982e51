/*
 * Carries one rocket from launch to removal. LaunchRocketHead picks the flight mode and raises
 * _isFlying; Update then moves a speed-driven rocket, while physics carries an impulse-driven one.
 * Trigger and collision callbacks both pass through OnContact, which stores the hit and calls
 * ExplodeRocketHead, and the timed routines end in that same method without a hit. _exploded lets
 * its body run once, and the stored hit decides whether the explosion effect and the damage
 * follow.
 */
#include "game/combat/R65RocketHead.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

void R65RocketHead::PrepareForLaunch() {
  if (auto* r = _rocketHeadRenderer.get()) r->SetEnabled(false);
  if (auto* rb = _rocketWarHeadRb.get()) {
    rb->SetConstraints(engine::kFreezeAll);
    rb->SetKinematic(true);
  }
}

// Exactly one of the two mode flags must be set: with both or neither, _isFlying stays false, so
// the rocket is not moved and ignores contacts, though the launch effect and sound still play.
void R65RocketHead::LaunchRocketHead() {
  const engine::Vec3 dir = -transform().right();
  if (_moveUsingPhysics && !_moveUsingSpeed) {
    if (auto* rb = _rocketWarHeadRb.get()) {
      // The body must be released before the impulse, because a kinematic or frozen body would not
      // move from it.
      rb->SetKinematic(false);
      rb->SetConstraints(engine::kConstraintsNone);
      rb->AddForce(dir * _forceAmount, engine::ForceMode::Impulse);
    }
    // A solid collider reports through OnCollisionEnter, a trigger through OnTriggerEnter, so each
    // mode arrives by its own callback.
    if (auto* c = _rocketCollider.get()) c->SetTrigger(false);
    _isFlying = true;
    // Touching nothing, it still ends like a flying rocket.
    StartRoutine(TimeOutRoutine());
  } else if (_moveUsingSpeed && !_moveUsingPhysics) {
    _isFlying = true;
    _accelerationRoutine = StartRoutine(AccelerationRoutine());
    if (auto* c = _rocketCollider.get()) c->SetTrigger(true);
  }
  if (auto* fx = _startLaunchVFX.get()) fx->Play();
  if (auto* sfx = _rocketLaunchSFXPlayer.get()) sfx->Play();
}

void R65RocketHead::Update() {
  if (_moveUsingSpeed && _isFlying) {
    transform().SetPosition(transform().position() -
                            transform().right() * (_flyingSpeed * static_cast<float>(engine::Time::deltaTime())));
  }
}

// From the default 10, the speed is 20 at 0.5 s, 30 at 1.5 s and 45 at 2.5 s; the explosion at
// 12.5 s equals kTimeOut, so changed waits need to keep that sum for both modes to last equally
// long.
engine::Routine R65RocketHead::AccelerationRoutine() {
  co_await engine::WaitForSeconds(0.5);
  _flyingSpeed *= 2;
  co_await engine::WaitForSeconds(1);
  _flyingSpeed *= 1.5f;
  co_await engine::WaitForSeconds(1);
  _flyingSpeed *= 1.5f;
  co_await engine::WaitForSeconds(10);
  ExplodeRocketHead();
}

engine::Routine R65RocketHead::TimeOutRoutine() {
  co_await engine::WaitForSeconds(kTimeOut);
  ExplodeRocketHead();
}

void R65RocketHead::OnTriggerEnter(engine::Collider& other) {
  // A trigger callback brings no contact point, so the nose's position serves as one.
  const engine::Vec3 nose = _rocketNoseTR ? _rocketNoseTR->transform().position() : transform().position();
  OnContact(other, nose);
}

void R65RocketHead::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider) OnContact(*collision.collider, collision.point);
}

void R65RocketHead::OnContact(engine::Collider& other, const engine::Vec3& point) {
  // The flag is false until launch, so a contact while still in the launcher does not set the
  // rocket off.
  if (!_isFlying || _exploded) return;
  const int layer = other.gameObject().layer();
  if (std::find(_collideableLayers.begin(), _collideableLayers.end(), layer) == _collideableLayers.end()) return;
  // Both are stored first because ExplodeRocketHead reads them; on a time-out _hitCollider is
  // still null.
  _impactPoint = point;
  _hitCollider = &other;
  ExplodeRocketHead();
}

void R65RocketHead::ExplodeRocketHead() {
  // A second contact (an impulse rocket keeps its flying flag) or a time-out
  // after a contact must not explode or hurt again.
  if (_exploded) return;
  _exploded = true;
  if (_moveUsingPhysics && !_moveUsingSpeed) {
    if (auto* rb = _rocketWarHeadRb.get()) {
      rb->SetVelocity({0, 0, 0});
      rb->SetConstraints(engine::kFreezeAll);
    }
  } else {
    _isFlying = false;
  }
  _accelerationRoutine.Stop();
  StopAllRoutines();
  if (auto* fx = _startLaunchVFX.get()) fx->Stop();
  if (auto* r = _rocketHeadRenderer.get()) r->SetEnabled(false);
  if (auto* sfx = _rocketLaunchSFXPlayer.get()) sfx->FadeVolume(0, 0.5);
  if (auto* sfx = _rocketExplosionSFXPlayer.get()) sfx->Play();

  // A time-out has no hit, so it gets the sound but no explosion effect and no damage.
  if (engine::Collider* hit = _hitCollider.get()) {
    engine::ParticleEmitter* fx = _explosionVFX.get();
    if (hit->gameObject().layer() == _monsterTrainLayerIndex) {
      _hitMonster = true;
      auto* monster = MonsterTrainAIController::instance.get();
      engine::GameObject* at = monster ? monster->R65RocketExplosionTransform() : nullptr;
      if (fx && at) {
        // Parented to the monster's object so that the effect travels with it.
        fx->transform().SetParent(&at->transform(), false);
        fx->transform().SetLocalPosition({0, 0, 0.05f});
      } else if (fx) {
        fx->transform().SetParent(nullptr, true);
        fx->transform().SetPosition(_impactPoint);
      }
      auto* train = SteamTrainController::instance.get();
      // Without a train the level is 1, which reads table entry 0; level 3 would read entry 2.
      const float damage = _r65RocketsLauncherWeaponData.DamagePerHitAtLevel(train ? train->TrainDamageLevelForTables() : 1);
      if (auto* director = GameplayManager::instance.get()) director->OnPlayerHitBigMonsterAIByTrainWeapon(damage);
    } else if (fx) {
      fx->transform().SetParent(nullptr, true);
      fx->transform().SetPosition(_impactPoint);
    }
    if (fx) {
      fx->Play();
      engine::Destroy(&fx->gameObject(), kExplosionVFXLife);
    }
  }
  engine::Destroy(&gameObject(), kDestroyDelay);
}

void R65RocketHead::RemapReferences(const engine::CloneMap& map) {
  _rocketHeadRenderer = map.Remap(_rocketHeadRenderer);
  _rocketWarHeadRb = map.Remap(_rocketWarHeadRb);
  _startLaunchVFX = map.Remap(_startLaunchVFX);
  _explosionVFX = map.Remap(_explosionVFX);
  _rocketLaunchSFXPlayer = map.Remap(_rocketLaunchSFXPlayer);
  _rocketExplosionSFXPlayer = map.Remap(_rocketExplosionSFXPlayer);
  _rocketCollider = map.Remap(_rocketCollider);
  _rocketNoseTR = map.Remap(_rocketNoseTR);
}

void R65RocketHead::DumpState(nlohmann::json& out) const {
  // An impulse rocket still reports flying after it explodes, so read this together with the
  // exploded entry.
  out["flying"] = _isFlying;
  out["exploded"] = _exploded;
  out["hitMonster"] = _hitMonster;
  out["speed"] = _flyingSpeed;
}

void R65RocketHead::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _rocketHeadRenderer);
  SCENE_NEED(r, _rocketWarHeadRb);
  SCENE_NEED(r, _startLaunchVFX);
  SCENE_NEED(r, _explosionVFX);
  SCENE_NEED(r, _rocketLaunchSFXPlayer);
  SCENE_NEED(r, _rocketExplosionSFXPlayer);
  SCENE_NEED(r, _rocketCollider);
  SCENE_NEED(r, _rocketNoseTR);
}

}  // namespace frostrail
