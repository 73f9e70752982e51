#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _rate(sampleRate) {
  if (_rate <= 0) {
    Log::Warning("audio clip '", _name, "' has sample rate ", _rate, "; treated as empty");
    _samples.clear();
    _rate = 22050;
  }
  // A NaN would poison the mixer; silence it instead.
  for (float& s : _samples) {
    if (!std::isfinite(s)) s = 0.0f;
  }
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                int sampleRate) {
  std::vector<float> f(samples.size());
  std::transform(samples.begin(), samples.end(), f.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return Create(std::move(name), std::move(f), sampleRate);
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
  std::vector<std::int16_t> out(_samples.size());
  std::transform(_samples.begin(), _samples.end(), out.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  return out;
}

}  // namespace engine
