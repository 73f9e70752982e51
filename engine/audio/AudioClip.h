#pragma once
// A sound held in memory: mono samples at a sample rate, shared by every
// source that plays it. Clips are immutable once made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                              int sampleRate);

  const std::string& name() const { return _name; }
  int frequency() const { return _rate; }
  std::size_t sampleCount() const { return _samples.size(); }
  // Seconds at pitch 1.
  double length() const { return _rate > 0 ? static_cast<double>(_samples.size()) / _rate : 0.0; }
  const std::vector<float>& samples() const { return _samples; }
  // For upload to the device: clamped to [-1, 1].
  std::vector<std::int16_t> ToInt16() const;

 private:
  std::string _name;
  std::vector<float> _samples;
  int _rate;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
