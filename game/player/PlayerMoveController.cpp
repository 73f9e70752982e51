#include "game/player/PlayerMoveController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/common/GameLog.h"
#include "game/player/PlayerStatsController.h"

namespace frostrail {

using engine::Vec3;
namespace in = input_names;

namespace {

// A look sensitivity stored by the settings as whole-number text.
float ReadSensitivity(const char* key, float fallback) {
  if (!engine::Prefs::HasKey(key)) return fallback;
  auto value = engine::ParseNumber(engine::Prefs::GetString(key));
  if (!value || !std::isfinite(*value)) {
    GameLog::LogError(std::string("unreadable look sensitivity under ") + key + ", using the default");
    return fallback;
  }
  return static_cast<float>(*value);
}

}  // namespace

void PlayerMoveController::Awake() { engine::ClaimFirst(instance, this); }

void PlayerMoveController::Start() {
  if (auto* cam = FppCameraTR()) _headBobDefaultCamY = cam->localPosition().y;
  GroundTest();
  if (auto* lower = _stepRayLower.get()) {
    auto* upper = gameObject().scene().CreateObject("Step Upper Raycaster", lower->transform().parent());
    upper->transform().SetLocalPosition(lower->transform().localPosition() + Vec3(0, _stepHeight, 0));
    upper->transform().SetLocalRotation(lower->transform().localRotation());
    _stepRayUpper = upper;
  }
  _capsuleCollider = GetComponent<engine::CapsuleCollider>();
  if (auto* capsule = _capsuleCollider.get()) _standingMaterial = capsule->material();
  if (auto* rb = _characterRb.get()) {
    rb->onFellOutOfWorld = [self = engine::Ref<PlayerMoveController>(this)] {
      if (self) self->ReturnToGround();
    };
  }
  UpdateInputSensitivityData();
  _jumpGroundCheckDistance = _maxGroundCheckRayDistance / 10.0f;
  _defaultGroundCheckDistance = _maxGroundCheckRayDistance;
}

void PlayerMoveController::Update() {
  ReadInputs();
  GroundTest();
  // Where to come back to after a fall out of the world: taken right after a
  // ground test, so a teleport since the last one is never mistaken for ground.
  if (_grounded && _characterRb && !_characterRb->isKinematic()) {
    _lastGroundedPosition = transform().position();
    _hasGroundedPosition = true;
  }
  if (!_playerRotationBlocked) LookRotation();
  if (_isHeadBobEnabled && _characterRb && glm::length(_characterRb->velocity()) >= 0.05f) HeadBob();
}

void PlayerMoveController::FixedUpdate() {
  auto* rb = _characterRb.get();
  if (!rb) return;
  const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
  // Impulses pile up until the step, so every rule of this step sees the
  // velocity the step started with.
  const Vec3 v = rb->velocity();
  JumpAndLanding(dt, v);
  _jumpWaitsForStep = false;
  if (_playerMovesBlocked) {
    _playerIsWalking = false;
    HoldGroundFriction(true);
    return;
  }
  Movement(dt, v);
  HoldGroundFriction(glm::length(engine::Vec2(_horizontalInput, _verticalInput)) <= 0.001f);
  // In the air a climb would stop the body dead over a rising slope and lift
  // it again each time it sinks: the player hopped in place for good.
  if (!_isOnSlope && _grounded) StepClimbing(dt, v);
}

void PlayerMoveController::ReadInputs() {
  _sprintInput = engine::Input::GetButton(in::kSprint);
  // A press holds until a physics step has seen it: a frame may have no step.
  const bool jumpHeld = engine::Input::GetButton(in::kJump);
  if (jumpHeld || !_jumpWaitsForStep) _jumpInput = jumpHeld;
  _jumpWaitsForStep = _jumpInput;
  if (MobileRigBtnsRefs::HudKeysOff()) {
    _sprintInput = false;
    _jumpInput = false;
    _jumpWaitsForStep = false;
  }
  _crouchInput = engine::Input::GetButton(in::kCrouch);
  _flashLightInput = engine::Input::GetButton(in::kFlashLight);
  _horizontalInput = engine::Input::GetAxis(in::kHorizontal);
  _verticalInput = engine::Input::GetAxis(in::kVertical);
  _mouseXInput = engine::Input::GetAxis(in::kMouseX);
  _mouseYInput = engine::Input::GetAxis(in::kMouseY);
  if (_sprintInput) {
    // Sprint always runs forward; an exhausted player just walks.
    _verticalInput = 1;
    _playerIsSprinting = !_playerStatsController || _playerStatsController->CanPlayerSprint();
  } else {
    _playerIsSprinting = false;
  }
}

void PlayerMoveController::GroundTest() {
  for (auto& origin : _groundRaysOrigins) {
    auto* o = origin.get();
    if (!o) continue;
    auto& t = o->transform();
    _grounded = engine::Physics::Raycast(t.position(), -t.up(), _maxGroundCheckRayDistance, _groundLayers,
                                         engine::QueryTriggers::Ignore);
    if (_grounded) return;
  }
}

void PlayerMoveController::LookRotation() {
  const float step = static_cast<float>(engine::Time::fixedDeltaTime());
  _yawDelta = _horizontalRotationSensitivity * _mouseXInput * step;
  _pitchDelta = _verticalRotationSensitivity * _mouseYInput * step;
  if (auto* cam = FppCameraTR()) {
    // Clamp as a signed angle, so one big step can never jump past a limit.
    float p = engine::WrapAngle180(cam->localEulerAngles().x) - _pitchDelta;
    p = std::clamp(p, -_upperCameraVerticalLimit, _lowerCameraVerticalLimit);
    cam->SetLocalEulerAngles(Vec3(engine::WrapAngle360(p), 0, 0));
  }
  auto& body = transform();
  // Rewriting an unchanged pose would wake the body every frame, so a standing
  // player never rests.
  if (_yawDelta == 0 && body.up().y > 0.99999f) return;
  body.SetEulerAngles(Vec3(0, body.eulerAngles().y + _yawDelta, 0));
}

void PlayerMoveController::HeadBob() {
  if (!_grounded) return;
  if (glm::length(engine::Vec2(_horizontalInput, _verticalInput)) < 0.11f) return;
  if (!_playerIsWalking && !_playerIsSprinting) return;
  auto* cam = FppCameraTR();
  if (!cam) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  _headBobTimer += dt * (_playerIsSprinting ? _sprintBobSpeed : _walkBobSpeed);
  if (_headBobTimer >= 1.0f) _headBobTimer = 0;
  const float curve = _headBobCurve ? _headBobCurve(_headBobTimer) : 0.0f;
  Vec3 p = cam->localPosition();
  p.y = _headBobDefaultCamY + curve * (_playerIsSprinting ? _sprintBobAmount : _walkBobAmount);
  cam->SetLocalPosition(p);
}

void PlayerMoveController::JumpAndLanding(float dt, const Vec3& v) {
  auto* rb = _characterRb.get();
  bool jumped = false;
  if (_grounded) {
    // A jump that never left the ground (a ceiling, a step it caught on) must
    // not keep the flag for good: once the cooldown is over it counts as landed.
    const bool stuckJump = _playerIsJumping && _jumpCooldownTimer <= 0;
    if (_wasAirborne || stuckJump) {
      _wasAirborne = false;
      _playerIsJumping = false;
      _maxGroundCheckRayDistance = _defaultGroundCheckDistance;
    }
    if (_jumpInput && _jumpCooldownTimer <= 0 && !_playerIsJumping) {
      _jumpInput = false;
      _playerIsJumping = true;
      auto& body = transform();
      Vec3 dir = engine::kVecUp;
      if (_verticalInput > 0) dir = engine::SafeNormalize(engine::AngleAxis(15.0f, body.right()) * body.up());
      // Short rays until the next landing, so the ground is not found again at once.
      _maxGroundCheckRayDistance = _jumpGroundCheckDistance;
      const float g = engine::Physics::gravity().y;
      const float impulse = std::sqrt(std::max(0.0f, _jumpHeight * -75.0f * rb->mass() * g));
      rb->AddForce(dir * impulse, engine::ForceMode::Impulse);
      // The ground is often found a step before the body touches it: a jump
      // fired then must not spend itself on stopping the fall.
      if (v.y < 0) rb->AddForce(engine::kVecUp * (-v.y * rb->mass()), engine::ForceMode::Impulse);
      _jumpCooldownTimer = _jumpCooldown;
      jumped = true;
    }
  } else {
    _wasAirborne = true;
    _jumpInput = false;
  }
  if (_jumpCooldownTimer >= 0) _jumpCooldownTimer -= dt;
  // The ground test runs once a frame; when a frame holds more than one
  // physics step, a later step must not see the take-off ground and cancel
  // the jump (leaving the jump flag stuck until some later fall).
  if (jumped) _grounded = false;
}

void PlayerMoveController::Movement(float dt, const Vec3& v) {
  auto* rb = _characterRb.get();
  const float s = _playerIsSprinting ? _sprintSpeed : _moveSpeed;
  const float h = _horizontalInput, vert = _verticalInput;
  if (glm::length(engine::Vec2(h, vert)) <= 0.001f) {
    if (!_velocityZeroed) {
      _velocityZeroed = true;
      rb->SetVelocity(Vec3(0));
    }
    _playerIsWalking = false;
    return;
  }
  _velocityZeroed = false;
  if (!_grounded) {
    if (auto* steps = _footStepsPlayer.get()) steps->StopFootStepsSound();
    return;
  }
  _playerIsWalking = glm::length(v) >= 0.05f;
  auto& body = transform();
  const Vec3 d = engine::SafeNormalize(body.right() * h + body.forward() * vert, 0.00001f);
  rb->AddForce(rb->mass() * ((d * s * dt) - dt * v) / dt, engine::ForceMode::Impulse);
}

void PlayerMoveController::HoldGroundFriction(bool standing) {
  // Friction keeps a standing player from sliding down a slope; while the
  // controller drives the body it would only slow the walk.
  auto* capsule = _capsuleCollider.get();
  if (!capsule || standing == _standingFriction) return;
  _standingFriction = standing;
  capsule->SetMaterial(standing ? _standingMaterial : engine::PhysicsMaterial{0.0f, _standingMaterial.bounciness});
}

bool PlayerMoveController::StepRay(const Vec3& origin, const Vec3& dir, float length) const {
  return engine::Physics::Raycast(origin, dir, length, _stairsLayers, engine::QueryTriggers::Ignore);
}

void PlayerMoveController::StepClimbing(float dt, const Vec3& v) {
  if (std::abs(_verticalInput) < 0.05f) {
    _playerIsClimbingStep = false;
    return;
  }
  auto* lower = _stepRayLower.get();
  auto* upper = _stepRayUpper.get();
  if (!lower || !upper) return;
  const Vec3 local = engine::SafeNormalize(Vec3(_horizontalInput, 0, _verticalInput));
  const engine::Quat orient = lower->transform().rotation();
  const Vec3 candidates[3] = {
      orient * local,
      orient * (engine::AngleAxis(45.0f, engine::kVecUp) * local),
      orient * (engine::AngleAxis(-45.0f, engine::kVecUp) * local),
  };
  const Vec3 lowerPos = lower->transform().position();
  const Vec3 upperPos = upper->transform().position();
  _playerIsClimbingStep = false;
  for (const Vec3& dir : candidates) {
    if (!StepRay(lowerPos, dir, _lowerRayDistance)) continue;
    // The first lower hit decides: a wall (upper ray hits too) ends the test.
    if (StepRay(upperPos, dir, _upperRayDistance)) return;
    _playerIsClimbingStep = true;
    auto* rb = _characterRb.get();
    rb->AddForce(rb->mass() * (Vec3(0, _stepSmooth, 0) - dt * v) / dt, engine::ForceMode::Impulse);
    return;
  }
}

void PlayerMoveController::SetIsHeadBobingEnabled(bool enabled) {
  _isHeadBobEnabled = enabled;
  if (enabled) return;
  if (auto* cam = FppCameraTR()) {
    Vec3 p = cam->localPosition();
    p.y = _headBobDefaultCamY;
    cam->SetLocalPosition(p);
  }
}

void PlayerMoveController::PlayerHitByMonsterTrainEffect(Vec3 direction) {
  auto* rb = _characterRb.get();
  if (!rb) return;
  const float r1 = engine::Random::Range(7.5f, 10.0f);
  const float r2 = engine::Random::Range(7.5f, 10.0f);
  rb->AddForce(direction * r1 + engine::kVecUp * r2, engine::ForceMode::VelocityChange);
}

void PlayerMoveController::ForcePlayerOrientationTowardsATarget(engine::GameObject* target, bool releaseBlocks,
                                                                float releaseTime) {
  if (!target) {
    GameLog::LogError("ForcePlayerOrientationTowardsATarget: no target");
    return;
  }
  TurnToward(engine::Ref<engine::GameObject>(target), target->transform().position(), releaseBlocks, releaseTime);
}

void PlayerMoveController::ForcePlayerOrientationTowardsATarget(Vec3 targetPosition, bool releaseBlocks,
                                                                float releaseTime) {
  TurnToward(nullptr, targetPosition, releaseBlocks, releaseTime);
}

void PlayerMoveController::TurnToward(engine::Ref<engine::GameObject> target, Vec3 position, bool releaseBlocks,
                                      float releaseTime) {
  _playerMovesBlocked = true;
  _playerRotationBlocked = true;
  // Its callbacks reach this component: it ends with it.
  engine::Tweens::LookAt(transform(), position, 0.25, true).SetOwner(this).OnComplete([this, target, position,
                                                                                       releaseBlocks, releaseTime] {
    // The object may have moved during the body's turn.
    const Vec3 now = target ? target->transform().position() : position;
    TurnCameraToward(now, releaseBlocks, releaseTime);
  });
}

void PlayerMoveController::TurnCameraToward(Vec3 position, bool releaseBlocks, float releaseTime) {
  auto finish = [this, releaseBlocks, releaseTime] {
    if (releaseBlocks) Invoke("ReleasePlayerBlocks", releaseTime, [this] { ReleasePlayerBlocks(); });
  };
  auto* cam = FppCameraTR();
  if (!cam) {
    finish();
    return;
  }
  engine::Tweens::LookAt(*cam, position, 0.5).SetOwner(this).OnComplete(finish);
}

void PlayerMoveController::JumpToTargetDestination(engine::GameObject* destination, float duration,
                                                   bool releaseBlocks, float releaseTime) {
  auto* rb = _characterRb.get();
  if (!destination || !rb) {
    GameLog::LogError("JumpToTargetDestination: no destination or body");
    return;
  }
  _playerMovesBlocked = true;
  _playerRotationBlocked = true;
  rb->SetKinematic(true);
  engine::Tweens::Jump(transform(), destination->transform().position(), 1.0f, 1, duration)
      .SetOwner(this)
      .OnComplete([this, releaseBlocks, releaseTime] {
        if (auto* body = _characterRb.get()) body->SetKinematic(false);
        if (releaseBlocks) Invoke("ReleasePlayerBlocks", releaseTime, [this] { ReleasePlayerBlocks(); });
      });
}

void PlayerMoveController::ReturnToGround() {
  auto* rb = _characterRb.get();
  if (!rb) return;
  Vec3 spot = transform().position();
  engine::RaycastHit hit;
  if (_hasGroundedPosition) {
    spot = _lastGroundedPosition;
  } else if (engine::Physics::Raycast(Vec3(spot.x, 10000.0f, spot.z), -engine::kVecUp, &hit, 20000.0f, _groundLayers,
                                      engine::QueryTriggers::Ignore)) {
    spot = hit.point;  // never grounded yet: the ground under him
  } else {
    GameLog::LogError("the player fell below the world with no ground to put him back on");
    return;
  }
  GameLog::LogInfo("the player fell below the world; put back on the ground");
  transform().SetPosition(spot + Vec3(0, 0.05f, 0));
  rb->SetVelocity(Vec3(0));
  _wasAirborne = true;  // so the landing there ends a jump in progress
}

void PlayerMoveController::ReleasePlayerBlocks() {
  _playerMovesBlocked = false;
  _playerRotationBlocked = false;
}

void PlayerMoveController::UpdateInputSensitivityData() {
  _verticalRotationSensitivity =
      ReadSensitivity(PREF_LAST_SAVED_X_ROT_SENS, std::round(SettingsPopUpManager::DefaultXRotSensitivity));
  _horizontalRotationSensitivity =
      ReadSensitivity(PREF_LAST_SAVED_Y_ROT_SENS, std::round(SettingsPopUpManager::DefaultYRotSensitivity));
  if (auto* gun = PlayerInMachineGunController::instance.get()) {
    gun->SetSensitivities(_horizontalRotationSensitivity, _verticalRotationSensitivity);
  }
}

void PlayerMoveController::DumpState(nlohmann::json& out) const {
  out["grounded"] = _grounded;
  out["walking"] = _playerIsWalking;
  out["sprinting"] = _playerIsSprinting;
  out["jumping"] = _playerIsJumping;
  out["climbingStep"] = _playerIsClimbingStep;
  out["movesBlocked"] = _playerMovesBlocked;
  out["rotationBlocked"] = _playerRotationBlocked;
  // Degrees, signed: above 0 the view looks down.
  if (auto* cam = FppCameraTR()) out["cameraPitch"] = engine::WrapAngle180(cam->localEulerAngles().x);
}

void PlayerMoveController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _characterRb);
  SCENE_NEED(r, _stepRayLower);
  SCENE_NEED(r, _groundRaysOrigins);
  SCENE_NEED(r, fppCamera);
  SCENE_NEED(r, _playerIKHeadAimForEnemies);
  SCENE_NEED(r, _footStepsPlayer);
  SCENE_NEED(r, _playerStatsController);
}

}  // namespace frostrail
