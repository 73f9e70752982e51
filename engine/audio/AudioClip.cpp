/*
 * Turns float samples into 16-bit ones, at once for a plain clip and on first demand for a
 * deferred one. ToInt16 is the gate to the samples: it runs the stored maker once, and samples()
 * reads through it. The count is fixed at creation, so a clip's length is known before its samples
 * exist.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _pcm(Quantize(samples)), _count(_pcm.size()), _rate(sampleRate) {
  if (_rate <= 0) {
    Log::Warning("audio clip '", _name, "' has sample rate ", _rate, "; treated as empty");
    _pcm.clear();
    _count = 0;
    _rate = 22050;
  }
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, std::size_t sampleCount, int sampleRate,
                                                     std::function<std::vector<float>()> make) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, sampleRate);
  // The constructor replaces a rate of zero or less, so a difference here means the rate was
  // refused and the clip stays empty.
  if (clip->_rate == sampleRate && make) {
    clip->_count = sampleCount;
    clip->_make = std::move(make);
    clip->_isMade = false;
  }
  return clip;
}

const std::vector<std::int16_t>& AudioClip::ToInt16() const {
  // Threads that ask together wait for one of them to make the samples. If the maker throws, the
  // flag stays unset and the next call tries again.
  std::call_once(_made, [this] {
    if (!_make) return;
    _pcm = Quantize(_make());
    _make = nullptr;
    _pcm.resize(_count, 0);
    _isMade.store(true, std::memory_order_release);
  });
  return _pcm;
}

std::vector<float> AudioClip::samples() const {
  const std::vector<std::int16_t>& pcm = ToInt16();
  std::vector<float> out(pcm.size());
  std::transform(pcm.begin(), pcm.end(), out.begin(), [](std::int16_t s) { return s / 32767.0f; });
  return out;
}

std::vector<std::int16_t> AudioClip::Quantize(const std::vector<float>& in) {
  std::vector<std::int16_t> out(in.size());
  std::transform(in.begin(), in.end(), out.begin(), [](float s) {
    if (!std::isfinite(s)) return std::int16_t{0};
    // 0.5 becomes 16383.5 and is stored as 16384; -1 becomes -32767, so -32768 is never stored.
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  return out;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                int sampleRate) {
  std::vector<float> f(samples.size());
  std::transform(samples.begin(), samples.end(), f.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return Create(std::move(name), std::move(f), sampleRate);
}


}  // namespace engine
