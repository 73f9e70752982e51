/*
 * Plays footstep clips while the player walks, at an interval taken from the active sound set.
 * That set is a copy: Start fills it from the normal settings, and other code replaces it through
 * UpdateFootStepsPlayerSettings. Update accumulates time and picks the interval and list, and
 * PlayRandomStep picks the clip.
 */
#include "game/player/FootStepsPlayer.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "game/common/GameLog.h"
#include "game/player/PlayerMoveController.h"

namespace frostrail {

void FootStepsPlayer::Awake() { engine::ClaimLast(instance, this); }

void FootStepsPlayer::Start() { UpdateFootStepsPlayerSettings(_normalFoostepsSettings); }

void FootStepsPlayer::UpdateFootStepsPlayerSettings(const FootStepsPlayerSettings& settings) {
  _footStepsPlayerSettings.SFXPlayer = settings.SFXPlayer;
  _footStepsPlayerSettings.useSeparateSFXOnRunning = settings.useSeparateSFXOnRunning;
  _footStepsPlayerSettings.normalFootSteps = settings.normalFootSteps;
  _footStepsPlayerSettings.normalFootstepsFactor = settings.normalFootstepsFactor;
  _footStepsPlayerSettings.runningFootSteps = settings.runningFootSteps;
  _footStepsPlayerSettings.runningFootstepsFactor = settings.runningFootstepsFactor;
  _footStepsPlayerSettings.footStepsAudioVolume = settings.footStepsAudioVolume;
  // The source keeps its own volume, so a changed volume in the set has no effect until it is
  // pushed here.
  if (auto* src = _footStepsPlayerSettings.SFXPlayer.get()) src->volume = settings.footStepsAudioVolume;
}

void FootStepsPlayer::StopFootStepsSound() {
  if (auto* src = _footStepsPlayerSettings.SFXPlayer.get()) src->Stop();
}

void FootStepsPlayer::Update() {
  auto* player = _playerMoveController.get();
  // Returning before the timer freezes it: a jump neither adds to the wait nor resets it, and the
  // walking and sprinting flags keep their last values.
  if (!_footStepsPlayerSystemIsON || !player || player->IsPlayerJumping()) return;
  _isWalking = player->IsPlayerWalking();
  _isSprinting = player->IsPlayerSprinting();
  if (!_isWalking) return;
  _stepTimer += static_cast<float>(engine::Time::deltaTime());
  const auto& s = _footStepsPlayerSettings;
  const float interval = _isSprinting ? s.runningFootstepsFactor : s.normalFootstepsFactor;
  if (interval <= 0) return;  // a broken set stays silent rather than stepping every frame
  if (_stepTimer < interval) return;
  // Keeps the remainder so the rhythm does not drift: 0.80 with an interval of 0.75 leaves 0.05.
  // On a switch from walking to sprinting, 0.70 against 0.25 plays one step and leaves 0.20, not a
  // burst of two.
  _stepTimer = std::fmod(_stepTimer, interval);
  PlayRandomStep(_isSprinting && s.useSeparateSFXOnRunning ? s.runningFootSteps : s.normalFootSteps);
}

void FootStepsPlayer::PlayRandomStep(const std::vector<engine::AudioClipPtr>& clips) {
  auto* src = _footStepsPlayerSettings.SFXPlayer.get();
  if (!src) return;
  if (clips.empty()) {
    // Logged once per component, as the flag is never cleared; otherwise the error would repeat at
    // every step.
    if (!_warnedEmptyList) GameLog::LogError("FootStepsPlayer: the active footstep list is empty");
    _warnedEmptyList = true;
    return;
  }
  // Index 0 is skipped by design; a list of one has nothing else to play.
  const int n = static_cast<int>(clips.size());
  const int index = n == 1 ? 0 : engine::Random::Range(1, n);
  // An empty slot in the list makes that step silent.
  if (clips[index]) src->PlayOneShot(clips[index]);
}

void FootStepsPlayer::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _playerMoveController);
  SCENE_NEED(r, _normalFoostepsSettings.SFXPlayer);
  SCENE_NEED(r, _normalFoostepsSettings.normalFootSteps);
  SCENE_NEED(r, _normalFoostepsSettings.runningFootSteps);
  SCENE_NEED(r, _marbeFoostepsSettings.SFXPlayer);
  SCENE_NEED(r, _marbeFoostepsSettings.normalFootSteps);
  SCENE_NEED(r, _marbeFoostepsSettings.runningFootSteps);
}

}  // namespace frostrail
