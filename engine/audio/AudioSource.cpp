/*
 * Turns a component's plain settings into voices of the AudioSystem, whose ids it keeps. Play and
 * PlayOneShot start voices; afterwards the system's TweenStep moves a running volume fade, and its
 * Render calls Sync, which forgets finished voices and pushes the current settings to the rest.
 * The system is looked up on first need and dropped for good once the component is destroyed or
 * the system goes away. AudioListener registers itself in the same way, to lend the system its
 * position.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Voice ids, the fade and the system pointer keep their defaults. With copied ids, stopping the
// copy would silence the original.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

// After OnDestroy or Detach `_system` is null and nothing is left to do here.
AudioSource::~AudioSource() {
  if (_system) {
    Stop();
    _system->RemoveSource(this);
  }
}

AudioSystem* AudioSource::system() {
  if (_detached) return nullptr;
  if (!_system) {
    // The engine of our own scene, not whichever engine is current.
    _system = &gameObject().scene().engine().GetOrAddSystem<AudioSystem>();
    _system->AddSource(this);
  }
  return _system;
}

// A volume that is not finite counts as silence, such a pitch as normal speed. The scale has no
// upper limit here: volume 0.5 at scale 3 gives 1.5, which the system cuts to 1 when it sets the
// device gain.
VoiceParams AudioSource::Params(float scale, bool forLoop) const {
  VoiceParams p;
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  p.gain = mute ? 0.0f : v * std::max(0.0f, scale);
  p.pitch = std::isfinite(pitch) ? std::max(0.0f, pitch) : 1.0f;
  p.loop = forLoop;
  p.spatial = spatialBlend >= 0.5f;
  p.position = transform().position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    if (!_warnedInactive) Log::Warning("audio source on '", gameObject().path(), "' is inactive and cannot play");
    _warnedInactive = true;
    return;
  }
  AudioSystem* s = system();
  if (!s) return;
  if (_main) s->StopVoice(_main);
  _main = 0;
  // The pause covers the whole source, so playing again also releases the one-shots held by it.
  if (_paused) {
    _paused = false;
    for (auto& o : _oneShots) s->SetVoicePaused(o.voice, false);
  }
  if (!clip) return;
  _main = s->StartVoice(clip, Params(1.0f, loop), gameObject().name());
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) {
    Log::Warning("audio source on '", gameObject().path(), "' asked to play a one-shot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    if (!_warnedInactive) Log::Warning("audio source on '", gameObject().path(), "' is inactive and cannot play");
    _warnedInactive = true;
    return;
  }
  AudioSystem* s = system();
  if (!s) return;
  Prune();
  if (VoiceId id = s->StartVoice(c, Params(volumeScale, false), gameObject().name())) {
    // The scale is kept because Sync works the gain out again from the current `volume`, so a fade
    // carries the one-shots along.
    _oneShots.push_back({id, volumeScale});
    // A one-shot started on a paused source is held at once and sounds after UnPause.
    if (_paused) s->SetVoicePaused(id, true);
  }
}

void AudioSource::Stop() {
  _paused = false;
  if (!_system) return;
  if (_main) _system->StopVoice(_main);
  _main = 0;
  for (auto& o : _oneShots) _system->StopVoice(o.voice);
  _oneShots.clear();
}

void AudioSource::Pause() {
  if (!_system || _paused) return;
  _paused = true;
  if (_main) _system->SetVoicePaused(_main, true);
  for (auto& o : _oneShots) _system->SetVoicePaused(o.voice, true);
}

void AudioSource::UnPause() {
  if (!_system || !_paused) return;
  _paused = false;
  if (_main) _system->SetVoicePaused(_main, false);
  for (auto& o : _oneShots) _system->SetVoicePaused(o.voice, false);
}

bool AudioSource::isPlaying() const {
  if (!_system || _paused) return false;
  if (_main && _system->IsVoicePlaying(_main)) return true;
  return std::any_of(_oneShots.begin(), _oneShots.end(),
                     [&](const OneShot& o) { return _system->IsVoicePlaying(o.voice); });
}

double AudioSource::time() const { return _system && _main ? _system->VoiceTime(_main) : 0.0; }

void AudioSource::FadeVolume(float target, double seconds, std::function<void()> onComplete) {
  target = std::isfinite(target) ? std::clamp(target, 0.0f, 1.0f) : 0.0f;
  // With no duration or no system to step the fade, the target is set now. The old fade is
  // cancelled before the callback runs, so a fade the callback starts survives.
  if (!(seconds > 0) || !system()) {
    volume = target;
    _fade.Cancel();
    if (onComplete) onComplete();
    return;
  }
  _fade.Start(volume, target, seconds, std::move(onComplete));
}

void AudioSource::StepFade(double dt) {
  if (!_fade.active()) return;
  VolumeFade::Step step = _fade.Advance(dt);
  volume = step.volume;
  // The callback comes last, when the volume is already written, and nothing touches the source
  // after it.
  if (step.ended && step.onDone) step.onDone();
}

void AudioSource::Prune() {
  if (!_system) return;
  // Tests for alive, not for playing: a paused voice is silent but must keep its id to be resumed.
  _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(),
                                 [&](const OneShot& o) { return !_system->IsVoiceAlive(o.voice); }),
                  _oneShots.end());
  if (_main && !_system->IsVoiceAlive(_main)) _main = 0;
}

void AudioSource::Sync() {
  if (!_main && _oneShots.empty()) return;
  Prune();
  if (_main) _system->UpdateVoice(_main, Params(1.0f, loop));
  for (auto& o : _oneShots) _system->UpdateVoice(o.voice, Params(o.scale, false));
}

void AudioSource::OnEnable() {
  _warnedInactive = false;
  // Registers even when nothing plays yet, so that the system has this source in its list.
  system();
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Stop needs `_system`, so the pointer is cleared after it. `_detached` then keeps a late Play
// from registering the dying component again.
void AudioSource::OnDestroy() {
  Stop();
  if (_system) _system->RemoveSource(this);
  _system = nullptr;
  _detached = true;
}

void AudioSource::DumpState(nlohmann::json& out) const {
  out["clip"] = clip ? clip->name() : "";
  out["playing"] = isPlaying();
  out["volume"] = volume;
  if (loop) out["loop"] = true;
}

// ---- listener ----

float AudioListener::volume() {
  AudioSystem* s = AudioSystem::Get();
  return s ? s->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(float v) {
  if (AudioSystem* s = AudioSystem::Get()) s->SetMasterVolume(v);
}

void AudioListener::OnEnable() {
  // AddListener puts this one at the end of the list, which Render searches from the back.
  _system = &gameObject().scene().engine().GetOrAddSystem<AudioSystem>();
  _system->AddListener(this);
}

void AudioListener::OnDisable() {
  if (_system) _system->RemoveListener(this);
}

void AudioListener::OnDestroy() {
  if (_system) _system->RemoveListener(this);
  _system = nullptr;
}

}  // namespace engine
