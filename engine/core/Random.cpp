#include "engine/core/Random.h"

namespace engine {

float Rng::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  if (max == min) return min;
  // Closed interval, as the game's tables expect both ends to be possible.
  std::uniform_real_distribution<double> d(min, std::nextafter(static_cast<double>(max), 1e300));
  float v = static_cast<float>(d(_gen));
  return v > max ? max : v;
}

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(_gen);
}

}  // namespace engine
