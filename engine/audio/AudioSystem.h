#pragma once
// The engine's audio: owns the OpenAL device and context, the voices that
// sources, channels and the sound manager play, the listener pose, the music
// and ambience channels and the registry of named sounds.
//
// With no device (--headless, ALSOFT_DRIVERS=null, or a device that fails to
// open) every voice still runs on game time: it plays for its clip's length
// divided by its pitch, so game logic and tests behave as with sound.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource;
class AudioListener;
class AudioSystem;

enum class AudioOutput {
  Auto,      // the default device, unless ALSOFT_DRIVERS=null asks for silence
  Device,    // the default device (or `deviceName`)
  None,      // no device: voices run on game time only
  Loopback,  // rendered on request into memory (tests)
};

struct AudioOptions {
  AudioOutput output = AudioOutput::Auto;
  std::string deviceName;   // empty: the default device
  int loopbackRate = 44100;  // stereo float frames per second
};

using VoiceId = std::uint32_t;

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;  // false: plays in the head, unaffected by distance
  Vec3 position{0, 0, 0};
  float minDistance = 1.0f;    // full volume up to here
  float maxDistance = 500.0f;  // no further attenuation past here
};

// What was played, for tests and the --dump snapshot.
struct PlayRecord {
  std::string clip;
  std::string by;  // the object of the source, a channel, or "SoundManager"
  double time = 0;
  bool spatial = false;
  Vec3 position{0, 0, 0};
};

// A 2D voice that outlives scenes: the music or the ambience. Its fades run on
// real time, so a menu at time scale 0 still fades.
class AudioChannel {
 public:
  AudioChannel(AudioSystem& system, std::string name) : _system(system), _name(std::move(name)) {}
  AudioChannel(const AudioChannel&) = delete;

  // Starts `clip` (fading in over `fadeIn` s). When that clip already plays it
  // goes on and only moves to the new volume.
  void Play(AudioClipPtr clip, float volume = 1.0f, double fadeIn = 0.0, bool loop = true);
  // Stops at once, or fades to silence and then stops.
  void Stop(double fadeOut = 0.0);
  // Linear fade of the volume; a new fade replaces a running one (its callback is dropped).
  void FadeTo(float volume, double seconds, std::function<void()> onComplete = {});
  void SetVolume(float volume);
  void SetPitch(float pitch);

  float volume() const { return _volume; }
  bool isPlaying() const;
  bool fading() const { return _fade.active(); }
  const AudioClipPtr& clip() const { return _clip; }
  const std::string& name() const { return _name; }

 private:
  friend class AudioSystem;
  void Step(double realDt);
  void Push();
  void DropCallbacks() { _fade.DropCallback(); }

  AudioSystem& _system;
  std::string _name;
  AudioClipPtr _clip;
  VoiceId _voice = 0;
  bool _loop = true;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  VolumeFade _fade;
  bool _stopAfterFade = false;
};

// Where named sounds come from when no scene registered that name: the game
// installs its own bank (its recipes stay out of the engine). Process-wide.
struct SoundLibrary {
  std::function<bool(std::string_view name)> has;
  std::function<AudioClipPtr(std::string_view name)> get;
};

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(AudioOptions options = DefaultOptions());
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;

  // What a system added on first use gets (the app sets None for --headless).
  static void SetDefaultOptions(AudioOptions options);
  static AudioOptions DefaultOptions();
  static void SetSoundLibrary(SoundLibrary library);
  // The current engine's audio system, added on first use; null without an engine.
  static AudioSystem* Get();

  bool hasDevice() const { return _context != nullptr; }
  bool isLoopback() const { return _loopback; }
  int outputRate() const { return _outputRate; }

  // Voices. A voice ends by itself when its clip is over (unless it loops).
  VoiceId StartVoice(AudioClipPtr clip, const VoiceParams& params, std::string by);
  void UpdateVoice(VoiceId id, const VoiceParams& params);
  void StopVoice(VoiceId id);
  void SetVoicePaused(VoiceId id, bool paused);
  bool IsVoicePlaying(VoiceId id) const;  // sounding: started, not over, not paused
  bool IsVoiceAlive(VoiceId id) const;    // sounding or paused
  double VoiceTime(VoiceId id) const;     // seconds into the clip
  std::size_t voiceCount() const { return _voices.size(); }
  static constexpr std::size_t kMaxVoices = 200;

  // The whole mix's volume (the listener's gain).
  float masterVolume() const { return _masterVolume; }
  void SetMasterVolume(float v);
  // Where the ears are; the active AudioListener sets it every frame.
  void SetListenerPose(const Vec3& position, const Vec3& forward, const Vec3& up);
  Vec3 listenerPosition() const { return _listenerPos; }

  AudioChannel& music() { return _music; }
  AudioChannel& ambience() { return _ambience; }

  // Named sounds: the registry first, then the installed sound library.
  void RegisterSound(std::string name, AudioClipPtr clip, float volume = 1.0f);
  bool HasSound(std::string_view name) const;
  AudioClipPtr FindSound(std::string_view name);
  // Plays a named sound once, 2D or at `position`. Unknown names log once and play nothing.
  VoiceId PlaySound(std::string_view name, float volumeScale, const Vec3* position);

  const std::deque<PlayRecord>& history() const { return _history; }
  int playCount(std::string_view clipName) const;
  void ClearHistory() { _history.clear(); }
  static constexpr std::size_t kHistoryLength = 512;

  // Loopback output only: mixes `frames` stereo frames (left, right, ...) into `out`.
  bool RenderLoopback(float* out, int frames);

  // Components report in.
  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  // Engine phases.
  int order() const override { return Engine::SystemOrder::Audio; }
  void BeginFrame() override;
  void TweenStep() override;
  void Render() override;
  void EndFrame() override;
  void OnSceneUnloading(Scene& scene) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceParams params;
    double position = 0;  // seconds into the clip, on game time
    bool paused = false;
    bool over = false;
    unsigned int source = 0;  // OpenAL source, 0 when silent
  };
  void OpenDevice();
  void CloseDevice();
  bool MakeCurrent() const;
  unsigned int BufferFor(const AudioClipPtr& clip);
  void ApplyToSource(const Voice& v) const;
  void ReleaseVoice(Voice& v);
  bool DeviceSaysOver(const Voice& v) const;
  void Record(const AudioClip& clip, const std::string& by, const VoiceParams& p);

  AudioOptions _options;
  void* _device = nullptr;   // ALCdevice
  void* _context = nullptr;  // ALCcontext
  bool _loopback = false;
  int _outputRate = 0;
  void* _renderSamples = nullptr;  // alcRenderSamplesSOFT
  std::unordered_map<VoiceId, Voice> _voices;
  VoiceId _nextVoice = 1;
  struct BufferEntry {
    std::weak_ptr<AudioClip> clip;
    unsigned int buffer = 0;
  };
  std::unordered_map<const AudioClip*, BufferEntry> _buffers;
  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;
  float _masterVolume = 1.0f;
  Vec3 _listenerPos{0, 0, 0}, _listenerFwd{0, 0, 1}, _listenerUp{0, 1, 0};
  AudioChannel _music{*this, "music"};
  AudioChannel _ambience{*this, "ambience"};
  struct Named {
    AudioClipPtr clip;
    float volume = 1.0f;
  };
  std::map<std::string, Named, std::less<>> _named;
  std::set<std::string, std::less<>> _warnedNames;
  std::deque<PlayRecord> _history;
  bool _warnedFull = false;
  bool _warnedNoSource = false;
  long long _frames = 0;
};

}  // namespace engine
