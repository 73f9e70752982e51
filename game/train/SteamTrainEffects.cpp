/*
 * Maps the locomotive's speed onto the pitch, volume and emission rate of the train's effects each
 * frame and starts or stops their loops. Start must run first, since it makes the sources loop and
 * leaves the emitters stopped. Update then compares the wanted state with the last one and calls
 * Play or Stop where they differ, so a running loop is not restarted every frame.
 */
#include "game/train/SteamTrainEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/rail/Locomotive.h"
#include "engine/render/Particles.h"

namespace frostrail {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void SteamTrainEffects::Start() {
  if (auto* chuff = _chuffSFXPlayer.get()) chuff->loop = true;
  if (auto* brakes = _brakesSFXPlayer.get()) brakes->loop = true;
  // Both run for as long as their cause lasts.
  if (auto* steam = _chimneySteamVFX.get()) {
    steam->settings.loop = true;
    steam->Stop();
  }
  for (auto& s : _brakeSparksVFX) {
    if (auto* sparks = s.get()) {
      sparks->settings.loop = true;
      sparks->Stop();
    }
  }
}

float SteamTrainEffects::SpeedRatio() const {
  const auto* loco = _locomotive.get();
  if (!loco) return 0;
  // Reverse counts like forward: -25 with a maximum of 50 gives 0.5. The floor of 1 keeps a zero
  // maximum from dividing by zero.
  return std::clamp(std::abs(loco->speed()) / std::max(1.0f, loco->maxSpeed), 0.0f, 1.0f);
}

void SteamTrainEffects::Update() {
  const auto* loco = _locomotive.get();
  if (!loco) return;
  const float ratio = SpeedRatio();
  const bool rolling = loco->speed() != 0.0f;
  // A coasting train counts as working until its speed is exactly 0.
  const bool working = loco->enginesOn || rolling;

  if (auto* chuff = _chuffSFXPlayer.get()) {
    chuff->pitch = Lerp(_idleChuffPitch, _fullSpeedChuffPitch, ratio);
    chuff->volume = Lerp(_idleChuffVolume, _fullSpeedChuffVolume, ratio);
    if (working && !_chuffing) chuff->Play();
    if (!working && _chuffing) chuff->Stop();
  }
  _chuffing = working;

  if (auto* steam = _chimneySteamVFX.get()) {
    steam->settings.rate = Lerp(_idleSteamRate, _fullSpeedSteamRate, ratio);
    // The emitter is asked for its own state here, while the chuff relies on _chuffing from the
    // previous frame.
    if (working && !steam->isEmitting()) steam->Play();
    if (!working && steam->isEmitting()) steam->Stop();
  }

  const bool braking = loco->emergencyBrakes && std::abs(loco->speed()) >= _minBrakingSpeed;
  if (braking != _braking) {
    if (auto* screech = _brakesSFXPlayer.get()) braking ? screech->Play() : screech->Stop();
    for (auto& s : _brakeSparksVFX) {
      if (auto* sparks = s.get()) braking ? sparks->Play() : sparks->Stop();
    }
  }
  _braking = braking;
}

void SteamTrainEffects::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _locomotive);
  SCENE_NEED(r, _chuffSFXPlayer);
  SCENE_NEED(r, _brakesSFXPlayer);
  SCENE_NEED(r, _chimneySteamVFX);
  SCENE_NEED(r, _brakeSparksVFX);
}

}  // namespace frostrail
