/*
 * Update reads the inputs and tests the ground once a frame; FixedUpdate turns those stored values
 * into impulses on the body at each physics step, so the private fields carry state from one to
 * the other. Start prepares what both need: the camera's rest height, the upper step ray and the
 * capsule's own material. The scripted turns and the scripted jump set both block flags, and clear
 * them after a delay only if asked to.
 */
#pragma once
// The first-person player: a rigid body with a capsule that walks, sprints,
// jumps and climbs small steps, and a child camera that looks up and down
// while the body turns. Also the scripted moves the story and the monster use
// (turn toward a target, jump to a spot, knock-back) and the two block flags.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/menus/SettingsPopUpManager.h"

namespace engine {
class Rigidbody;
class CapsuleCollider;
}  // namespace engine

namespace frostrail {

class FootStepsPlayer;
class PlayerStatsController;

class PlayerMoveController : public engine::Component {
 public:
  // The first player created keeps it.
  static inline engine::Ref<PlayerMoveController> instance;

  // The settings pop-up writes them; the text lives there only.
  static constexpr const char* PREF_LAST_SAVED_X_ROT_SENS = SettingsPopUpManager::PREF_LAST_SAVED_X_ROT_SENS;
  static constexpr const char* PREF_LAST_SAVED_Y_ROT_SENS = SettingsPopUpManager::PREF_LAST_SAVED_Y_ROT_SENS;

  // Scene settings.
  engine::Ref<engine::Rigidbody> _characterRb;
  // Movement replaces the current velocity with direction times this, so on the ground it is a
  // speed reached in one step, not an acceleration.
  float _moveSpeed = 2.75f;
  float _sprintSpeed = 4.5f;
  // Goes under a square root with mass and gravity, so it is not the rise itself. With mass 75 and
  // gravity -9.81 the impulse is about 189, a take-off speed near 2.5 and a rise near 0.33.
  float _jumpHeight = 0.65f;
  // Start places the upper ray this far above the lower one; later changes have no effect.
  float _stepHeight = 0.3f;
  // Lift aimed at per physics step: with a 0.02 s step, 0.1 asks for an upward speed of 5.
  float _stepSmooth = 0.1f;
  engine::LayerMask _stairsLayers = engine::LayerBit(0);
  engine::Ref<engine::GameObject> _stepRayLower;
  float _lowerRayDistance = 0.2f;
  // Anything this ray meets at the upper height, even a second riser set back 0.4, makes the
  // obstacle a wall.
  float _upperRayDistance = 0.4f;
  // One hit is enough to be grounded. With an empty list he never is, and can neither walk nor
  // jump.
  std::vector<engine::Ref<engine::GameObject>> _groundRaysOrigins;
  // Changes at run time: a jump cuts it to a tenth (0.31 to 0.031) and landing restores the value
  // saved in Start.
  float _maxGroundCheckRayDistance = 0.31f;
  engine::LayerMask _groundLayers = engine::LayerBit(0);
  // Start overwrites both sensitivities with the stored or default settings.
  float _horizontalRotationSensitivity = 250;
  float _verticalRotationSensitivity = 250;
  engine::Ref<engine::GameObject> fppCamera;
  // Both limits are positive degrees; the pitch is clamped from minus the upper to plus the lower,
  // so an angle of 330 is read as -30 and allowed.
  float _upperCameraVerticalLimit = 60;
  float _lowerCameraVerticalLimit = 60;
  std::function<float(float)> _headBobCurve;  // over [0, 1)
  bool _isHeadBobEnabled = true;
  // Speeds are bob cycles per second: 1.35 gives one in about 0.74 s.
  float _walkBobSpeed = 1.35f, _walkBobAmount = 0.0035f;
  float _sprintBobSpeed = 2.25f, _sprintBobAmount = 0.09f;
  bool _showStepsCheckRays = false;
  bool _isOnSlope = false;
  engine::Ref<engine::GameObject> _playerIKHeadAimForEnemies;
  engine::Ref<FootStepsPlayer> _footStepsPlayer;
  engine::Ref<PlayerStatsController> _playerStatsController;
  // Also the time after which a jump that never left the ground counts as landed.
  float _jumpCooldown = 0.5f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Scripted moves.
  void PlayerHitByMonsterTrainEffect(engine::Vec3 direction);
  // The body turns for 0.25 s, then the camera for 0.5 s; releaseTime counts from there, so 1
  // frees him about 1.75 s after the call. Without releaseBlocks the caller must lift the blocks.
  void ForcePlayerOrientationTowardsATarget(engine::GameObject* target, bool releaseBlocks, float releaseTime);
  void ForcePlayerOrientationTowardsATarget(engine::Vec3 targetPosition, bool releaseBlocks, float releaseTime);
  // The body is kinematic during the move, so physics does not fight the tween.
  void JumpToTargetDestination(engine::GameObject* destination, float duration, bool releaseBlocks,
                               float releaseTime);
  void UpdateInputSensitivityData();
  // Clears both flags, whoever set them.
  void ReleasePlayerBlocks();
  // Back where he last stood, after a fall below the world.
  void ReturnToGround();

  // Properties.
  engine::Rigidbody* PlayerRigidBody() const { return _characterRb.get(); }
  float PlayerMoveSpeed() const { return _moveSpeed; }
  void SetPlayerMoveSpeed(float s) { _moveSpeed = s; }
  float PlayerSprintSpeed() const { return _sprintSpeed; }
  bool IsGrounded() const { return _grounded; }
  bool IsPlayerWalking() const { return _playerIsWalking; }
  bool IsPlayerSprinting() const { return _playerIsSprinting; }
  bool IsPlayerJumping() const { return _playerIsJumping; }
  bool IsPlayerClimbingStep() const { return _playerIsClimbingStep; }
  bool PlayerMovesBlocked() const { return _playerMovesBlocked; }
  void SetPlayerMovesBlocked(bool b) { _playerMovesBlocked = b; }
  bool PlayerRotationBlocked() const { return _playerRotationBlocked; }
  void SetPlayerRotationBlocked(bool b) { _playerRotationBlocked = b; }
  engine::GameObject* PlayerHeadTargetForEnemies() const { return _playerIKHeadAimForEnemies.get(); }
  engine::Transform* FppCameraTR() const { return fppCamera ? &fppCamera->transform() : nullptr; }
  engine::CapsuleCollider* GetCapsuleCollider() const { return _capsuleCollider.get(); }
  engine::Vec2 PlayerMoveInputs() const { return {_horizontalInput, _verticalInput}; }
  // HeadBob writes the camera height as this plus an offset, so a new rest height must be given
  // here or the next bob undoes it.
  void SetHeadBobingDefaultCamYPos(float y) { _headBobDefaultCamY = y; }
  void SetIsHeadBobingEnabled(bool enabled);
  float HorizontalRotationSensitivity() const { return _horizontalRotationSensitivity; }
  float VerticalRotationSensitivity() const { return _verticalRotationSensitivity; }
  engine::GameObject* StepRayUpper() const { return _stepRayUpper.get(); }

 private:
  void ReadInputs();
  void GroundTest();
  void LookRotation();
  void HeadBob();
  void JumpAndLanding(float dt, const engine::Vec3& v);
  void Movement(float dt, const engine::Vec3& v);
  void StepClimbing(float dt, const engine::Vec3& v);
  void HoldGroundFriction(bool standing);
  bool StepRay(const engine::Vec3& origin, const engine::Vec3& dir, float length) const;
  void TurnCameraToward(engine::Vec3 position, bool releaseBlocks, float releaseTime);
  void TurnToward(engine::Ref<engine::GameObject> target, engine::Vec3 position, bool releaseBlocks,
                  float releaseTime);

  // Inputs of the frame.
  float _horizontalInput = 0, _verticalInput = 0, _mouseXInput = 0, _mouseYInput = 0;
  bool _sprintInput = false, _jumpInput = false, _crouchInput = false, _flashLightInput = false;
  bool _jumpWaitsForStep = false;  // a press read since the last physics step
  // Motion.
  bool _grounded = false, _playerIsWalking = false, _playerIsSprinting = false, _playerIsJumping = false;
  // _velocityZeroed lets a player without input be stopped once only; doing it every step would
  // cancel falls and knock-backs.
  bool _playerIsClimbingStep = false, _wasAirborne = false, _velocityZeroed = false;
  bool _playerMovesBlocked = false, _playerRotationBlocked = false;
  float _jumpCooldownTimer = 0, _jumpGroundCheckDistance = 0.031f, _defaultGroundCheckDistance = 0.31f;
  float _headBobDefaultCamY = 0, _headBobTimer = 0;
  float _yawDelta = 0, _pitchDelta = 0;
  engine::Ref<engine::GameObject> _stepRayUpper;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  engine::PhysicsMaterial _standingMaterial;  // the capsule's own, worn while the player stands
  // Must start true to match the material the capsule wears, or the first walking step would skip
  // the swap.
  bool _standingFriction = true;
  engine::Vec3 _lastGroundedPosition{0, 0, 0};
  bool _hasGroundedPosition = false;
};

}  // namespace frostrail
