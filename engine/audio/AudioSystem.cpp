// The audio device and its voices, the listener, the named sounds and the
// frame's audio steps; the music and ambience channels are in AudioChannel.cpp.
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A static inside a function is built on first use, so the defaults can be set from other start-up
// code whatever the order.
AudioOptions& Defaults() {
  static AudioOptions o;
  return o;
}

SoundLibrary& Library() {
  static SoundLibrary l;
  return l;
}
bool LibraryHas(std::string_view name) { return Library().has && Library().has(name); }

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Our axes are +Z forward (left-handed); OpenAL's listener looks down -Z.
void ToAL(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Spaces are ignored, and null must stand alone: "null" and "null," match, while "pulse,null" does
// not and goes on to open a device.
bool NullDriverAsked() {
  const char* d = std::getenv("ALSOFT_DRIVERS");
  if (!d) return false;
  std::string s(d);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s == "null" || s == "null,";
}

// OpenAL tries each of its back ends, and they print their own errors on the
// way (ALSA alone eight lines on a machine with no sound card): while the
// device opens they are kept quiet, and the game says the one thing that
// matters. ALSOFT_LOGLEVEL set by the player still wins.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// A scope guard: the quiet lasts from construction to the end of the block that opens the device.
class QuietBackEnds {
 public:
  QuietBackEnds() {
    // The final 0 leaves a value that is already set untouched.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The same library OpenAL loads; absent, ALSA has nothing to say either.
    _alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (_alsa) _setHandler = reinterpret_cast<SetHandler>(dlsym(_alsa, "snd_lib_error_set_handler"));
    if (_setHandler) _setHandler(&QuietAlsaErrors);
  }
  ~QuietBackEnds() {
    // The handler is given back while the library is still held open, as the pointer called here
    // lives inside it.
    if (_setHandler) _setHandler(nullptr);  // ALSA's own again
    if (_alsa) dlclose(_alsa);
  }
  // A copy would restore the handler and close the library a second time.
  QuietBackEnds(const QuietBackEnds&) = delete;

 private:
  using SetHandler = int (*)(AlsaErrorHandler);
  void* _alsa = nullptr;
  SetHandler _setHandler = nullptr;
};

}  // namespace

void AudioSystem::SetDefaultOptions(AudioOptions options) { Defaults() = std::move(options); }
AudioOptions AudioSystem::DefaultOptions() { return Defaults(); }
void AudioSystem::SetSoundLibrary(SoundLibrary library) { Library() = std::move(library); }

AudioSystem* AudioSystem::Get() {
  Engine* e = Engine::Current();
  return e ? &e->GetOrAddSystem<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(AudioOptions options) : _options(std::move(options)) { OpenDevice(); }

// Sources and listeners outlast the system, so their pointers are cut first and they cannot call
// into it later. Voices go before the device, because their OpenAL sources need the context and
// hold on to the buffers that CloseDevice deletes.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : _sources) s->Detach();
  for (AudioListener* l : _listeners) l->_system = nullptr;
  _sources.clear();
  _listeners.clear();
  for (auto& [id, v] : _voices) ReleaseVoice(v);
  _voices.clear();
  CloseDevice();
}

// A path that fails returns with `_context` still null. That is the silent mode: MakeCurrent then
// answers false and voices run on game time alone.
void AudioSystem::OpenDevice() {
  AudioOutput out = _options.output;
  if (out == AudioOutput::None) return;
  if (out == AudioOutput::Auto) {
    if (NullDriverAsked()) {
      Log::Info("audio: null driver asked for; sounds run silently on game time");
      return;
    }
    out = AudioOutput::Device;
  }
  ALCdevice* dev = nullptr;
  if (out == AudioOutput::Loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      Log::Warning("audio: no loopback device in this OpenAL; sounds run silently");
      return;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    _renderSamples = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    dev = open ? open(nullptr) : nullptr;
    // The extension may be announced and still lack a function or the format. `_renderSamples` is
    // cleared on failure, so RenderLoopback refuses to run.
    if (!dev || !supported || !_renderSamples ||
        !supported(dev, _options.loopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      Log::Warning("audio: loopback device unusable; sounds run silently");
      if (dev) alcCloseDevice(dev);
      _renderSamples = nullptr;
      return;
    }
    // Pairs of attribute and value, ended by a zero.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, _options.loopbackRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx) {
      Log::Warning("audio: loopback context failed; sounds run silently");
      alcCloseDevice(dev);
      _renderSamples = nullptr;
      return;
    }
    _device = dev;
    _context = ctx;
    _loopback = true;
    _outputRate = _options.loopbackRate;
  } else {
    {
      QuietBackEnds quiet;
      // A null name asks OpenAL for the default device.
      dev = alcOpenDevice(_options.deviceName.empty() ? nullptr : _options.deviceName.c_str());
    }
    if (!dev) {
      Log::Warning("no audio device: silent");
      return;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx) {
      Log::Warning("audio: the sound device gave no context; sounds run silently");
      alcCloseDevice(dev);
      return;
    }
    _device = dev;
    _context = ctx;
    ALCint rate = 0;
    // No rate was requested, so the device is asked which one it chose.
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
    _outputRate = rate;
  }
  MakeCurrent();
  // Gain is min / (min + rolloff * (distance - min)), with the distance held between min and max.
  // With min 2 and max 60, a sound at distance 10 plays at 2 / 10 = 0.2, and beyond 60 it stays at
  // 2 / 60, about 0.03.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Volume and pose live in members, so what they hold is handed to the new context here.
  alListenerf(AL_GAIN, _masterVolume);
  SetListenerPose(_listenerPos, _listenerFwd, _listenerUp);
}

// Takes things down in reverse: buffers while the context is current, then the context, then the
// device. OpenAL does not delete a buffer that a source still uses, so the voices must have been
// released before.
void AudioSystem::CloseDevice() {
  if (!_device) return;
  if (_context) {
    MakeCurrent();
    for (auto& [clip, e] : _buffers) alDeleteBuffers(1, &e.buffer);
    _buffers.clear();
    if (alcGetCurrentContext() == Ctx(_context)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(_context));
  }
  alcCloseDevice(Dev(_device));
  _context = nullptr;
  _device = nullptr;
}

bool AudioSystem::MakeCurrent() const {
  if (!_context) return false;
  // Several engines (tests) may each hold a context; ours must be current.
  if (alcGetCurrentContext() != Ctx(_context)) alcMakeContextCurrent(Ctx(_context));
  return true;
}

// Buffers are shared by all voices of a clip and found by its address. The entry holds the clip
// weakly, so caching does not keep it alive, and comparing the locked pointer tells a new clip at
// a reused address from the old one.
unsigned int AudioSystem::BufferFor(const AudioClipPtr& clip) {
  auto it = _buffers.find(clip.get());
  if (it != _buffers.end()) {
    if (it->second.clip.lock() == clip) return it->second.buffer;
    alDeleteBuffers(1, &it->second.buffer);  // a dead clip's address came back
    _buffers.erase(it);
  }
  ALuint buf = 0;
  // Clears any earlier error, so the check below speaks for this upload alone.
  alGetError();
  alGenBuffers(1, &buf);
  // A deferred clip makes its samples here, which a run without a context never reaches.
  const auto& pcm = clip->ToInt16();
  alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("audio: clip '", clip->name(), "' could not be loaded into the device");
    alDeleteBuffers(1, &buf);
    return 0;
  }
  _buffers[clip.get()] = BufferEntry{clip, buf};
  return buf;
}

void AudioSystem::ApplyToSource(const Voice& v) const {
  const ALuint s = v.source;
  const VoiceParams& p = v.params;
  alSourcef(s, AL_GAIN, ClampFinite(p.gain, 0, 1));
  alSourcef(s, AL_PITCH, ClampFinite(p.pitch, 0, 10));
  alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  // A spatial voice sits in the world and fades with distance. A 2D one is pinned to the listener
  // with no rolloff, so moving the camera does not change it.
  if (p.spatial) {
    ALfloat pos[3];
    ToAL(p.position, pos);
    const float minD = std::max(0.01f, ClampFinite(p.minDistance, 0.01f, 1e6f));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(s, AL_POSITION, pos);
    alSourcef(s, AL_REFERENCE_DISTANCE, minD);
    // The far limit is never below the near one: min 5 with max 2 gives 5 for both.
    alSourcef(s, AL_MAX_DISTANCE, std::max(minD, ClampFinite(p.maxDistance, 0.01f, 1e6f)));
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    const ALfloat zero[3] = {0, 0, 0};
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(s, AL_POSITION, zero);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

// Returns 0 when there is nothing to play or the table is full, and callers read 0 as no voice.
// Lacking a context, a buffer or a free device source, the voice is still entered with `source` 0
// and timed by BeginFrame, so code that waits for a sound to end works on a silent machine too.
VoiceId AudioSystem::StartVoice(AudioClipPtr clip, const VoiceParams& params, std::string by) {
  if (!clip || clip->sampleCount() == 0) return 0;
  if (_voices.size() >= kMaxVoices) {
    if (!_warnedFull) Log::Warning("audio: ", kMaxVoices, " sounds at once; further sounds are dropped");
    _warnedFull = true;
    return 0;
  }
  Voice v;
  v.clip = clip;
  v.params = params;
  if (MakeCurrent()) {
    if (ALuint buf = BufferFor(clip)) {
      alGetError();
      ALuint src = 0;
      alGenSources(1, &src);
      if (alGetError() == AL_NO_ERROR) {
        v.source = src;
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
        ApplyToSource(v);
        alSourcePlay(src);
      } else if (!_warnedNoSource) {
        _warnedNoSource = true;
        Log::Warning("audio: the device has no free voice; some sounds run silently");
      }
    }
  }
  VoiceId id = _nextVoice++;
  // Skips 0 if the counter wraps, since that id means no voice.
  if (_nextVoice == 0) _nextVoice = 1;
  Record(*clip, by, params);
  _voices.emplace(id, std::move(v));
  return id;
}

void AudioSystem::UpdateVoice(VoiceId id, const VoiceParams& params) {
  auto it = _voices.find(id);
  // An id whose voice has ended is ignored, so callers may hold on to old ids.
  if (it == _voices.end()) return;
  it->second.params = params;
  if (it->second.source && MakeCurrent()) ApplyToSource(it->second);
}

// Frees the device side and leaves the table entry to the caller. Zeroing `source` makes a second
// call harmless.
void AudioSystem::ReleaseVoice(Voice& v) {
  if (v.source && MakeCurrent()) {
    alSourceStop(v.source);
    // Lets go of the buffer, which cannot be deleted while attached.
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  v.source = 0;
}

void AudioSystem::StopVoice(VoiceId id) {
  auto it = _voices.find(id);
  if (it == _voices.end()) return;
  ReleaseVoice(it->second);
  _voices.erase(it);
}

void AudioSystem::SetVoicePaused(VoiceId id, bool paused) {
  auto it = _voices.find(id);
  if (it == _voices.end() || it->second.paused == paused) return;
  Voice& v = it->second;
  v.paused = paused;
  if (v.source && MakeCurrent()) {
    if (paused) {
      alSourcePause(v.source);
    } else {
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // Playing a stopped source would start it from the beginning, so a sound that ended is left
      // alone and just a paused one resumes.
      if (state == AL_PAUSED) alSourcePlay(v.source);
    }
  }
}

// False for a voice with no device source: there `over`, set by BeginFrame, is what counts.
bool AudioSystem::DeviceSaysOver(const Voice& v) const {
  if (!v.source || !MakeCurrent()) return false;
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

bool AudioSystem::IsVoicePlaying(VoiceId id) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return false;
  const Voice& v = it->second;
  return !v.over && !v.paused && !DeviceSaysOver(v);
}

// Differs from IsVoicePlaying in counting paused voices, which owners must not forget.
bool AudioSystem::IsVoiceAlive(VoiceId id) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return false;
  return !it->second.over && !DeviceSaysOver(it->second);
}

// The device knows its exact offset; a silent voice reports the position added up by BeginFrame.
double AudioSystem::VoiceTime(VoiceId id) const {
  auto it = _voices.find(id);
  if (it == _voices.end()) return 0;
  const Voice& v = it->second;
  if (v.source && MakeCurrent()) {
    ALfloat sec = 0;
    alGetSourcef(v.source, AL_SEC_OFFSET, &sec);
    return sec;
  }
  return v.position;
}

void AudioSystem::SetMasterVolume(float v) {
  // Stored even with no context, so masterVolume() answers the same on a silent run.
  _masterVolume = ClampFinite(v, 0, 1);
  if (MakeCurrent()) alListenerf(AL_GAIN, _masterVolume);
}

void AudioSystem::SetListenerPose(const Vec3& position, const Vec3& forward, const Vec3& up) {
  _listenerPos = position;
  _listenerFwd = forward;
  _listenerUp = up;
  if (!MakeCurrent()) return;
  ALfloat pos[3], ori[6];
  ToAL(position, pos);
  ToAL(forward, ori);
  // OpenAL wants six floats for the orientation: the forward vector, then up.
  ToAL(up, ori + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, ori);
}

void AudioSystem::RegisterSound(std::string name, AudioClipPtr clip, float volume) {
  if (!clip) {
    Log::Warning("sound '", name, "' registered without a clip; ignored");
    return;
  }
  // Registering a name again replaces its clip; voices already playing hold their own pointer and
  // finish the old one.
  _named[std::move(name)] = Named{std::move(clip), ClampFinite(volume, 0, 1)};
}

bool AudioSystem::HasSound(std::string_view name) const { return _named.count(name) > 0 || LibraryHas(name); }

// Registered sounds win over the library. A library clip is stored under its name at volume 1, so
// it is fetched once, and the set of warned names keeps a missing sound from filling the log.
AudioClipPtr AudioSystem::FindSound(std::string_view name) {
  if (auto it = _named.find(name); it != _named.end()) return it->second.clip;
  if (LibraryHas(name) && Library().get) {
    if (AudioClipPtr clip = Library().get(name)) {
      _named[std::string(name)] = Named{clip, 1.0f};
      return clip;
    }
  }
  if (_warnedNames.emplace(name).second) Log::Warning("sound manager: no sound named '", name, "'");
  return nullptr;
}

VoiceId AudioSystem::PlaySound(std::string_view name, float volumeScale, const Vec3* position) {
  AudioClipPtr clip = FindSound(name);
  if (!clip) return 0;
  VoiceParams p;
  // FindSound has just succeeded, so the name is in the map and the brackets do not add an entry.
  p.gain = _named[std::string(name)].volume * ClampFinite(volumeScale, 0, 1e3f);
  if (position) {
    p.spatial = true;
    p.position = *position;
    p.minDistance = 2.0f;
    p.maxDistance = 60.0f;
  }
  return StartVoice(std::move(clip), p, "SoundManager");
}

void AudioSystem::Record(const AudioClip& clip, const std::string& by, const VoiceParams& p) {
  _history.push_back(PlayRecord{clip.name(), by, Time::time(), p.spatial, p.position});
  while (_history.size() > kHistoryLength) _history.pop_front();
}

// Counts within the kept history, so plays that have dropped off its front are not included.
int AudioSystem::playCount(std::string_view clipName) const {
  return static_cast<int>(
      std::count_if(_history.begin(), _history.end(), [&](const PlayRecord& r) { return r.clip == clipName; }));
}

bool AudioSystem::RenderLoopback(float* out, int frames) {
  if (!_loopback || !_renderSamples || frames <= 0 || !MakeCurrent()) return false;
  // The device was opened as stereo float, so `out` needs room for two floats per frame: 512
  // frames fill 1024.
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_renderSamples)(Dev(_device), out, frames);
  return true;
}

void AudioSystem::AddSource(AudioSource* s) {
  if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}
void AudioSystem::RemoveSource(AudioSource* s) { _sources.erase(std::remove(_sources.begin(), _sources.end(), s), _sources.end()); }
void AudioSystem::AddListener(AudioListener* l) {
  // Removing first moves a listener that is enabled again to the end, where Render looks first.
  RemoveListener(l);
  _listeners.push_back(l);
}
void AudioSystem::RemoveListener(AudioListener* l) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), l), _listeners.end());
}

void AudioSystem::BeginFrame() {
  Engine* e = Engine::Current();
  const double dt = e ? e->time().deltaTime : 0.0;
  for (auto& [id, v] : _voices) {
    if (v.paused || v.over) continue;
    // Half a second at pitch 2 moves the position on by one second; pitch 0 holds it.
    v.position += dt * ClampFinite(v.params.pitch, 0, 10);
    if (v.source) continue;  // the device decides when it is over
    const double len = v.clip->length();
    // The small margin covers rounding: frame times added up can land a hair short of the length.
    if (v.position + 1e-9 >= len) {
      if (v.params.loop && len > 0) {
        // Keeps the overshoot, so loops stay in time: position 2.3 in a 2 second clip becomes 0.3.
        v.position = std::fmod(v.position, len);
      } else {
        // Marked here and erased in EndFrame, so the map does not change during this loop.
        v.over = true;
      }
    }
  }
}

void AudioSystem::TweenStep() {
  Engine* e = Engine::Current();
  const double dt = e ? e->time().deltaTime : 0.0;
  const double realDt = e ? e->time().unscaledDeltaTime : 0.0;
  // Channels fade on unscaled time, so music still fades while game time stands still; sources
  // below use game time.
  _music.Step(realDt);
  _ambience.Step(realDt);
  // The fading sources are gathered as Refs first, because a callback may destroy or create
  // sources and change `_sources`. One that has gone by its turn gives null and is skipped.
  std::vector<Ref<AudioSource>> fading;
  for (AudioSource* s : _sources) {
    if (s->_fade.active()) fading.emplace_back(s);
  }
  for (auto& r : fading) {
    if (AudioSource* s = r.get()) s->StepFade(dt);
  }
}

void AudioSystem::Render() {
  // The newest active listener is heard. With none active, the last pose stays in force.
  for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
    AudioListener* l = *it;
    if (!l->isActiveAndEnabled()) continue;
    const Transform& t = l->transform();
    SetListenerPose(t.position(), t.forward(), t.up());
    break;
  }
  for (AudioSource* s : _sources) s->Sync();
}

void AudioSystem::EndFrame() {
  for (auto it = _voices.begin(); it != _voices.end();) {
    Voice& v = it->second;
    // A voice is kept while paused, however long that lasts.
    if (v.over || (!v.paused && DeviceSaysOver(v))) {
      ReleaseVoice(v);
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  // Buffers of clips nobody holds any more.
  if (++_frames % 300 == 0 && MakeCurrent()) {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = _buffers.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void AudioSystem::OnSceneUnloading(Scene&) {
  // The channels outlive the scene; callbacks into its objects must not.
  _music.DropCallbacks();
  _ambience.DropCallbacks();
}

void AudioSystem::DumpState(nlohmann::json& out) const {
  auto channel = [](const AudioChannel& c) {
    nlohmann::json j;
    j["clip"] = c.clip() ? c.clip()->name() : "";
    j["playing"] = c.isPlaying();
    j["volume"] = c.volume();
    return j;
  };
  nlohmann::json a;
  // "none" covers every silent run, whether silence was asked for or the device failed to open.
  a["device"] = _loopback ? "loopback" : _context ? "device" : "none";
  a["voices"] = _voices.size();
  a["music"] = channel(_music);
  a["ambience"] = channel(_ambience);
  a["masterVolume"] = _masterVolume;
  out["audio"] = std::move(a);
}

}  // namespace engine
