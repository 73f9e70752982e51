#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _count(_samples.size()), _rate(sampleRate) {
  if (_rate <= 0) {
    Log::Warning("audio clip '", _name, "' has sample rate ", _rate, "; treated as empty");
    _samples.clear();
    _count = 0;
    _rate = 22050;
  }
  Sanitize();
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, std::size_t sampleCount, int sampleRate,
                                                     std::function<std::vector<float>()> make) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, sampleRate);
  if (clip->_rate == sampleRate && make) {
    clip->_count = sampleCount;
    clip->_make = std::move(make);
  }
  return clip;
}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(_made, [this] {
    if (!_make) return;
    _samples = _make();
    _make = nullptr;
    _samples.resize(_count, 0.0f);
    Sanitize();
  });
  return _samples;
}

// A NaN would poison the mixer; silence it instead.
void AudioClip::Sanitize() const {
  for (float& s : _samples) {
    if (!std::isfinite(s)) s = 0.0f;
  }
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                int sampleRate) {
  std::vector<float> f(samples.size());
  std::transform(samples.begin(), samples.end(), f.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return Create(std::move(name), std::move(f), sampleRate);
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
  const std::vector<float>& in = samples();
  std::vector<std::int16_t> out(in.size());
  std::transform(in.begin(), in.end(), out.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  return out;
}

}  // namespace engine
