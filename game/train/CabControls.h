#pragma once
// The three controls in the locomotive's cab, used through the interaction
// ray: the acceleration lever, the emergency-brakes lever and the engines
// switch. Each drives one input of the locomotive and keeps the others
// consistent: engines off or brakes on send the acceleration lever to zero.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"
#include "game/train/PostInteractCallback.h"

namespace engine {
class AudioSource;
class Locomotive;
}  // namespace engine

namespace frostrail {

class SteamTrainController;
class TrainEmergencyBrakesLever;

class TrainAccelerationLever : public SimpleInteractable, public PostInteractCallback {
 public:
  // Lever X angle at zero and the fixed Y/Z angles of its motion.
  static constexpr float kZeroAngleX = 315;
  static constexpr float kMotionAngleY = 180;
  static constexpr float kMotionAngleZ = 270;

  // Scene settings.
  engine::Ref<engine::GameObject> _leverToRotate;
  bool _startAtZero = true;
  engine::Vec3 _localRotAtZero{kZeroAngleX, kMotionAngleY, kMotionAngleZ};
  engine::Vec3 _localRotAtOne{285, kMotionAngleY, kMotionAngleZ};  // only X is used
  // The rail package's locomotive (not the train's state component).
  engine::Ref<engine::Locomotive> _steamTrainController;
  engine::Ref<TrainEmergencyBrakesLever> _trainEmergencyBrakesLever;
  engine::Ref<engine::AudioSource> _onLeverSwitchedSFXPlayer;
  float _leverRotationSpeed = 75;  // degrees per second

  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override { return "Switch Lever"; }
  bool CanBeInteractedWith() override;
  bool HasSpecialMsgWhenCannotInteract() override { return !_leverIsMoving; }
  std::string GetSpecialMsgWhenNotInteractable() override;
  void InteractWithObject() override;

  // Back to zero when at full acceleration (engines off, brakes applied).
  void OnTrainEnginesTurnedOff();
  // The same when the player leaves the moving train.
  void OnPlayerJumpedOutsideTrainWhileGoingOn();

  bool AccelerationLeverIsOnOne() const { return _accelerationIsOne; }
  bool LeverIsMoving() const { return _leverIsMoving; }

 private:
  void StartReturnToZero();
  float LeverAngleX() const;
  void SetLeverPose(const engine::Vec3& euler);
  void SetAccelerationInput(float v);

  bool _accelerationIsOne = false;
  bool _rotatingToOne = false;
  bool _rotatingToZero = false;
  bool _leverIsMoving = false;
  float _targetAngleX = 0;
  float _currentAngleX = 0;
};

class TrainEmergencyBrakesLever : public SimpleInteractable {
 public:
  static constexpr double kTurnSeconds = 1.0;

  // Scene settings.
  engine::Ref<engine::GameObject> _leverToRotate;
  bool _startAtBrakesOff = true;
  engine::Vec3 _localRotAtBrakesOff{0, 0, 0};
  engine::Vec3 _localRotAtBrakesON{-40, 0, 0};
  engine::Ref<engine::Locomotive> _steamTrainController;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLever;
  engine::Ref<engine::AudioSource> _onLeverSwitchedSFXPlayer;

  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override { return "Switch Lever"; }
  bool CanBeInteractedWith() override;
  bool HasSpecialMsgWhenCannotInteract() override { return !_leverIsMoving; }
  std::string GetSpecialMsgWhenNotInteractable() override { return "Engines Are OFF!"; }
  void InteractWithObject() override;

  bool EmergencyBrakesAreON() const { return _emergencyBrakesAreON; }
  bool LeverIsMoving() const { return _leverIsMoving; }

 private:
  void OnBrakesApplyStarted() { _leverIsMoving = true; }
  void OnBrakesReleaseStarted() { _leverIsMoving = true; }
  void OnBrakesApplied();
  void OnBrakesReleased();
  void SetBrakes(bool on);

  bool _emergencyBrakesAreON = false;
  bool _leverIsMoving = false;
};

class TrainEnginesController : public SimpleInteractable, public PostInteractCallback {
 public:
  // Scene settings.
  engine::Ref<engine::AudioSource> _onInteractSFXPlayer;
  engine::Ref<engine::Locomotive> _steamTrainController;
  engine::Ref<engine::GameObject> _enginesAreOFFObj;
  engine::Ref<engine::GameObject> _enginesAreONObj;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLever;

  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override;
  bool CanBeInteractedWith() override;
  void InteractWithObject() override;

  bool EnginesAreOn() const { return _enginesAreOn; }

 private:
  void ShowIndicators();

  bool _enginesAreOn = false;
};

}  // namespace frostrail
