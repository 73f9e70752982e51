/*
 * Turns the move controller's sprint state into a run power value each frame, and that value into
 * the permission to sprint and the gauge's position. Start has to run first, because the drain
 * rate rests on the player's sprint speed.
 */
#include "game/player/PlayerStatsController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/UISlider.h"
#include "game/common/GameLog.h"
#include "game/player/PlayerMoveController.h"

namespace frostrail {

void PlayerStatsController::Start() {
  _playerController = PlayerMoveController::instance;
  // Read before the first Update drains anything, so the scene's starting value serves as the
  // maximum.
  _maxRunPower = _runPower;
  auto* player = _playerController.get();
  if (!player || player->PlayerSprintSpeed() <= 0 || _maxRunPower <= 0) {
    // Nothing sensible to drain against: sprinting stays unlimited.
    GameLog::LogError("PlayerStatsController: no player or no sprint speed; run power not limited");
    _isRunPowerLimited = false;
  } else {
    // Distance over speed gives seconds: 75 at a sprint speed of 5 is 15 s from full to empty.
    _fullSprintDuration = _maxRunDistanceWhenFull / player->PlayerSprintSpeed();
  }
  _playerCanRun = true;
  if (!_isRunPowerLimited) {
    if (auto* gauge = _runPowerSlider.get()) gauge->gameObject().SetActive(false);
  }
}

void PlayerStatsController::Update() {
  if (!_isRunPowerLimited) return;
  auto* player = _playerController.get();
  const bool sprinting = player && player->IsPlayerSprinting();
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (!sprinting && _runPower < 100) _runPower += _maxRunPower * dt / (_fullSprintDuration * 2);
  if (sprinting) _runPower -= _maxRunPower * dt / _fullSprintDuration;
  _runPower = _runPower < 0 ? 0 : std::min(_runPower, 100.0f);
  // The clamp writes an exact 0, so the comparison holds; _breathRecovered keeps the sound from
  // restarting every frame spent at 0.
  if (_runPower == 0 && _breathRecovered) {
    _playerCanRun = false;
    _breathRecovered = false;
    if (auto* breath = _breathIsFinishedSFXPlayer.get()) breath->Play();
  }
  // With a 15 s sprint and a maximum of 100, refill is 3.33 per second, so reaching 10 takes 3 s.
  if (!_breathRecovered && _runPower >= 10) {
    _playerCanRun = true;
    _breathRecovered = true;
  }
  if (auto* gauge = _runPowerSlider.get()) gauge->SetValue(_runPower / _maxRunPower);
}

void PlayerStatsController::DumpState(nlohmann::json& out) const {
  out["runPower"] = _runPower;
  out["canRun"] = _playerCanRun;
}

void PlayerStatsController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _breathIsFinishedSFXPlayer);
  SCENE_NEED(r, _runPowerSlider);
}

}  // namespace frostrail
