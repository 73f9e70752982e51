#pragma once
// A sound held in memory: mono samples at a sample rate, shared by every
// source that plays it. Clips are immutable once made, and kept as the
// 16-bit samples the device plays: half the memory of floats.
#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);
  // A clip whose length is known now and whose samples are made when first
  // asked for (played on a device, read): a run with no audio device never
  // pays for them. `make`'s result is cut or padded to `sampleCount`.
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, std::size_t sampleCount, int sampleRate,
                                                   std::function<std::vector<float>()> make);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                              int sampleRate);

  const std::string& name() const { return _name; }
  int frequency() const { return _rate; }
  std::size_t sampleCount() const { return _count; }
  // Seconds at pitch 1.
  double length() const { return _rate > 0 ? static_cast<double>(_count) / _rate : 0.0; }
  // In [-1, 1], as made (to 16 bits).
  std::vector<float> samples() const;
  // For upload to the device.
  const std::vector<std::int16_t>& ToInt16() const;
  // False while a deferred clip's samples are still to be made.
  bool made() const { return _isMade.load(std::memory_order_acquire); }

 private:
  // Clamped to [-1, 1], a NaN as silence (it would poison the mixer).
  static std::vector<std::int16_t> Quantize(const std::vector<float>& in);

  std::string _name;
  mutable std::vector<std::int16_t> _pcm;
  std::size_t _count = 0;
  int _rate;
  mutable std::function<std::vector<float>()> _make;  // until the samples are made
  mutable std::once_flag _made;
  mutable std::atomic<bool> _isMade{true};
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
