#pragma once
// A sound emitter on an object: one main clip (Play, loop, pause) plus any
// number of one-shots layered over it. Settings are plain fields, read every
// frame, so a tween can fade `volume` directly.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;  // starts when enabled, as a scene source would
  bool mute = false;
  float volume = 1.0f;        // 0 to 1
  float pitch = 1.0f;         // playback rate; 0 holds the sound
  float spatialBlend = 0.0f;  // 0: 2D; 1: 3D at the object (0.5 and up counts as 3D)
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  AudioSource() = default;
  // A copy (Instantiate) takes the settings, not what the original is playing.
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  // Plays `clip` from the start (restarts it if it plays already).
  void Play();
  // Plays `c` once over whatever plays, at volume × volumeScale.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // True while the main clip or a one-shot sounds (not while paused).
  bool isPlaying() const;
  bool isPaused() const { return _paused; }
  // Seconds into the main clip.
  double time() const;

  // Linear volume fade on game time (a new fade replaces a running one).
  void FadeVolume(float target, double seconds, std::function<void()> onComplete = {});

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpState(nlohmann::json& out) const override;

 private:
  friend class AudioSystem;
  AudioSystem* system();
  VoiceParams Params(float scale, bool forLoop) const;
  void Sync();            // pushes settings and position to the voices
  void StepFade(double dt);
  void Detach() { _system = nullptr; _detached = true; }
  void Prune();

  struct OneShot {
    VoiceId voice;
    float scale;
  };
  AudioSystem* _system = nullptr;
  bool _detached = false;
  bool _registered = false;
  VoiceId _main = 0;
  std::vector<OneShot> _oneShots;
  bool _paused = false;
  bool _warnedInactive = false;
  VolumeFade _fade;
};

// The ears, on the camera. The most recently enabled listener is the one heard.
class AudioListener : public Component {
 public:
  // The whole mix's volume, for every listener.
  static float volume();
  static void SetVolume(float v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* _system = nullptr;
};

}  // namespace engine
