// The music and ambience channels: one 2D voice each that outlives scenes,
// faded on real time.
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"

namespace engine {

// A null clip leaves the current sound and its fade as they were. Asking for the clip that already
// plays does not restart it: just its looping and volume change.
void AudioChannel::Play(AudioClipPtr clip, float volume, double fadeIn, bool loop) {
  volume = ClampFinite(volume, 0, 1);
  if (!clip) {
    Log::Warning("audio channel '", _name, "' asked to play no clip");
    return;
  }
  _fade.Cancel();
  _stopAfterFade = false;
  if (clip == _clip && isPlaying()) {
    _loop = loop;
    FadeTo(volume, fadeIn);
    return;
  }
  // Stopped before `_voice` is overwritten; otherwise the old sound would play on with no id left
  // to stop it.
  if (_voice) _system.StopVoice(_voice);
  _clip = std::move(clip);
  _loop = loop;
  if (fadeIn > 0) {
    _volume = 0;
    FadeTo(volume, fadeIn);
  } else {
    _volume = volume;
  }
  VoiceParams p;
  p.gain = _volume;
  p.pitch = _pitch;
  p.loop = _loop;
  _voice = _system.StartVoice(_clip, p, _name);
}

void AudioChannel::Stop(double fadeOut) {
  if (fadeOut > 0 && isPlaying()) {
    FadeTo(0, fadeOut);
    // Set after FadeTo, which clears this flag so that a new fade calls off a pending stop.
    _stopAfterFade = true;
    return;
  }
  _fade.Cancel();
  _stopAfterFade = false;
  if (_voice) _system.StopVoice(_voice);
  _voice = 0;
}

void AudioChannel::FadeTo(float volume, double seconds, std::function<void()> onComplete) {
  volume = ClampFinite(volume, 0, 1);
  _stopAfterFade = false;
  // Written as a negation so that a NaN duration also takes the immediate path.
  if (!(seconds > 0)) {
    _fade.Cancel();
    _volume = volume;
    Push();
    if (onComplete) onComplete();
    return;
  }
  _fade.Start(_volume, volume, seconds, std::move(onComplete));
}

void AudioChannel::SetVolume(float volume) {
  _fade.Cancel();
  _volume = ClampFinite(volume, 0, 1);
  Push();
}

void AudioChannel::SetPitch(float pitch) {
  _pitch = ClampFinite(pitch, 0, 10);
  Push();
}

bool AudioChannel::isPlaying() const { return _voice && _system.IsVoicePlaying(_voice); }

void AudioChannel::Push() {
  if (!_voice) return;
  VoiceParams p;
  p.gain = _volume;
  p.pitch = _pitch;
  p.loop = _loop;
  _system.UpdateVoice(_voice, p);
}

void AudioChannel::Step(double realDt) {
  if (!_fade.active()) return;
  VolumeFade::Step step = _fade.Advance(realDt);
  _volume = step.volume;
  Push();
  if (!step.ended) return;
  // The stop comes before the callback, so a clip the callback starts on this channel is not cut
  // off by it.
  if (_stopAfterFade) Stop();
  if (step.onDone) step.onDone();
}

}  // namespace engine
