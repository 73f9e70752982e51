/*
 * Runs the three cab controls: the acceleration lever, the emergency brake lever and the engine
 * switch. Each passes its state to the locomotive, and the switch also tells the train controller,
 * which both levers ask before they allow use. Applying the brakes or turning the engines off
 * sends the acceleration lever back to zero. That lever is moved step by step in Update, the brake
 * lever by a tween, and both change the locomotive's input only when the movement is complete.
 */
#include "game/train/CabControls.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rail/Locomotive.h"
#include "engine/tween/Tween.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

namespace {

bool TrainEnginesAreOnNow() {
  auto* train = SteamTrainController::instance.get();
  return train && train->TrainEnginesAreON();
}

void PlaySound(const engine::Ref<engine::AudioSource>& source) {
  if (auto* s = source.get()) s->Play();
}

}  // namespace

// ---- acceleration lever -----------------------------------------------------------

void TrainAccelerationLever::Start() {
  if (!_startAtZero) return;
  _accelerationIsOne = false;
  SetLeverPose(_localRotAtZero);
  SetAccelerationInput(0);
}

// Needs running engines, a lever at rest and released brakes. A brake lever that is not set counts
// as released.
bool TrainAccelerationLever::CanBeInteractedWith() {
  const auto* brakes = _trainEmergencyBrakesLever.get();
  return TrainEnginesAreOnNow() && !_leverIsMoving && !(brakes && brakes->EmergencyBrakesAreON());
}

std::string TrainAccelerationLever::GetSpecialMsgWhenNotInteractable() {
  // The brakes are tested first, so with brakes on and engines off the player is told about the
  // brakes.
  const auto* brakes = _trainEmergencyBrakesLever.get();
  if (brakes && brakes->EmergencyBrakesAreON()) return "Turn Emergency Brakes OFF Before Accelerating!";
  return "Turn Engines ON Before Accelerating!";
}

// Only picks the direction and the start angle; Update does the turning. _accelerationIsOne keeps
// its old value until the lever arrives.
void TrainAccelerationLever::InteractWithObject() {
  if (_accelerationIsOne) {
    _rotatingToZero = true;
    _targetAngleX = kZeroAngleX;
  } else {
    _rotatingToOne = true;
    _targetAngleX = _localRotAtOne.x;
  }
  // Starts from the lever's real pose, so the movement does not begin with a jump.
  _currentAngleX = LeverAngleX();
  PlaySound(_onLeverSwitchedSFXPlayer);
}

void TrainAccelerationLever::OnTrainEnginesTurnedOff() { StartReturnToZero(); }

void TrainAccelerationLever::OnPlayerJumpedOutsideTrainWhileGoingOn() { StartReturnToZero(); }

void TrainAccelerationLever::StartReturnToZero() {
  // A lever still on its way up is not at full acceleration: it arrives first.
  if (!_accelerationIsOne) return;
  _rotatingToZero = true;
  _targetAngleX = kZeroAngleX;
  _currentAngleX = LeverAngleX();
}

// The two directions do not run against each other: the turn to one is requested only while
// _accelerationIsOne is false, the turn to zero only while it is true, and the flag changes only
// on arrival. With a rotation speed of 60 and a frame of 0.02 s, the angle changes by 1.2 per
// frame.
void TrainAccelerationLever::Update() {
  const float step = _leverRotationSpeed * static_cast<float>(engine::Time::deltaTime());
  if (_rotatingToOne) {
    // Turning to full acceleration lowers the X angle and turning back raises it, so the two
    // comparisons point in opposite ways. The target for one must therefore lie below the angle
    // the lever starts from.
    if (_targetAngleX < _currentAngleX) {
      _leverIsMoving = true;
      _currentAngleX -= step;
      SetLeverPose({_currentAngleX, kMotionAngleY, kMotionAngleZ});
    } else {
      // The last step can overshoot, so the exact end angle is set on arrival. The locomotive gets
      // its input here and not at the moment of use.
      SetLeverPose({_localRotAtOne.x, kMotionAngleY, kMotionAngleZ});
      SetAccelerationInput(1);
      _accelerationIsOne = true;
      _rotatingToOne = false;
      _leverIsMoving = false;
      InvokePostInteractCallbackIfSet();
    }
  }
  if (_rotatingToZero) {
    if (_targetAngleX > _currentAngleX) {
      _leverIsMoving = true;
      _currentAngleX += step;
      SetLeverPose({_currentAngleX, kMotionAngleY, kMotionAngleZ});
    } else {
      SetLeverPose({kZeroAngleX, kMotionAngleY, kMotionAngleZ});
      SetAccelerationInput(0);
      _accelerationIsOne = false;
      _rotatingToZero = false;
      _leverIsMoving = false;
      // Also runs when the return was caused by the engines, the brakes or the player jumping out,
      // not only after a use of the lever.
      InvokePostInteractCallbackIfSet();
    }
  }
}

float TrainAccelerationLever::LeverAngleX() const {
  auto* lever = _leverToRotate.get();
  // Without a lever object the last computed angle stands in, so the movement still runs its
  // course and the locomotive still gets its input.
  return lever ? lever->transform().localEulerAngles().x : _currentAngleX;
}

void TrainAccelerationLever::SetLeverPose(const engine::Vec3& euler) {
  if (auto* lever = _leverToRotate.get()) lever->transform().SetLocalEulerAngles(euler);
}

void TrainAccelerationLever::SetAccelerationInput(float v) {
  if (auto* loco = _steamTrainController.get()) loco->accelerationInput = v;
}

void TrainAccelerationLever::DumpState(nlohmann::json& out) const {
  out["accelerationIsOne"] = _accelerationIsOne;
  out["leverIsMoving"] = _leverIsMoving;
  out["angleX"] = _currentAngleX;
}

// ---- emergency brakes ------------------------------------------------------------

void TrainEmergencyBrakesLever::Start() {
  if (!_startAtBrakesOff) return;
  _emergencyBrakesAreON = false;
  if (auto* lever = _leverToRotate.get()) lever->transform().SetLocalEulerAngles(_localRotAtBrakesOff);
  if (auto* loco = _steamTrainController.get()) loco->emergencyBrakes = false;
}

bool TrainEmergencyBrakesLever::CanBeInteractedWith() { return TrainEnginesAreOnNow(); }

void TrainEmergencyBrakesLever::InteractWithObject() {
  // The state changes when the turn completes; a use during a turn starts
  // another turn toward the same pose.
  const bool release = _emergencyBrakesAreON;
  const engine::Vec3 pose = release ? _localRotAtBrakesOff : _localRotAtBrakesON;
  // With no lever to turn, a plain delay of the same length takes its place, so the brakes still
  // change state after kTurnSeconds.
  engine::Tween t = _leverToRotate ? engine::Tweens::RotateLocal(_leverToRotate->transform(), pose, kTurnSeconds)
                                   : engine::Tweens::Delay(kTurnSeconds, this);
  // The callbacks run later, when this component may be gone, so they hold a reference and check
  // it instead of capturing this. The direction is captured as well, so start and completion agree
  // on it.
  engine::Ref<TrainEmergencyBrakesLever> self(this);
  t.SetEase(engine::Ease::Linear)
      .OnStart([self, release] {
        if (auto* me = self.get()) release ? me->OnBrakesReleaseStarted() : me->OnBrakesApplyStarted();
      })
      .OnComplete([self, release] {
        if (auto* me = self.get()) release ? me->OnBrakesReleased() : me->OnBrakesApplied();
      });
  PlaySound(_onLeverSwitchedSFXPlayer);
}

void TrainEmergencyBrakesLever::OnBrakesApplied() {
  _leverIsMoving = false;
  SetBrakes(true);
  // Used here only for its effect of returning the lever to zero; the engines stay on. Releasing
  // the brakes does not bring the acceleration back, so the player has to use the lever again.
  if (auto* accel = _trainAccelerationLever.get()) accel->OnTrainEnginesTurnedOff();
}

void TrainEmergencyBrakesLever::OnBrakesReleased() {
  _leverIsMoving = false;
  SetBrakes(false);
}

void TrainEmergencyBrakesLever::SetBrakes(bool on) {
  _emergencyBrakesAreON = on;
  if (auto* loco = _steamTrainController.get()) loco->emergencyBrakes = on;
}

void TrainEmergencyBrakesLever::DumpState(nlohmann::json& out) const {
  out["brakesOn"] = _emergencyBrakesAreON;
  out["leverIsMoving"] = _leverIsMoving;
}

// ---- engines switch --------------------------------------------------------------

void TrainEnginesController::Start() {
  // Sets only the switch's own state and its two indicator objects; the locomotive and the train
  // controller are written on use.
  _enginesAreOn = false;
  ShowIndicators();
}

// Usable only from inside the train; no train controller means no use.
bool TrainEnginesController::CanBeInteractedWith() {
  auto* train = SteamTrainController::instance.get();
  return train && train->PlayerIsInsideTrain();
}

std::string TrainEnginesController::GetHelpingDescription() {
  if (!CanBeInteractedWith()) return {};
  // Names what a use would do, not the present state.
  return _enginesAreOn ? "Turn Engines OFF" : "Turn Engines ON";
}

void TrainEnginesController::InteractWithObject() {
  PlaySound(_onInteractSFXPlayer);
  const bool on = !_enginesAreOn;
  if (auto* loco = _steamTrainController.get()) loco->enginesOn = on;
  _enginesAreOn = on;
  ShowIndicators();
  // The levers ask the train controller whether the engines are on, so this call is what unlocks
  // or locks them.
  if (auto* train = SteamTrainController::instance.get()) train->SetTrainEnginesAreON(on);
  if (!on) {
    // The return to zero does not check the engines, so it still completes after they have gone
    // off.
    if (auto* accel = _trainAccelerationLever.get()) accel->OnTrainEnginesTurnedOff();
  }
  // Comes last, so the callback finds the locomotive, the indicators and the train controller
  // already updated.
  InvokePostInteractCallbackIfSet();
}

void TrainEnginesController::ShowIndicators() {
  if (auto* onObj = _enginesAreONObj.get()) onObj->SetActive(_enginesAreOn);
  if (auto* offObj = _enginesAreOFFObj.get()) offObj->SetActive(!_enginesAreOn);
}

void TrainEnginesController::DumpState(nlohmann::json& out) const { out["enginesOn"] = _enginesAreOn; }

void TrainAccelerationLever::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _leverToRotate);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _trainEmergencyBrakesLever);
  SCENE_NEED(r, _onLeverSwitchedSFXPlayer);
}

void TrainEmergencyBrakesLever::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _leverToRotate);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _trainAccelerationLever);
  SCENE_NEED(r, _onLeverSwitchedSFXPlayer);
}

void TrainEnginesController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _onInteractSFXPlayer);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _enginesAreOFFObj);
  SCENE_NEED(r, _enginesAreONObj);
  SCENE_NEED(r, _trainAccelerationLever);
}

}  // namespace frostrail
