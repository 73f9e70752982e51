#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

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

// Facade on the current engine's source.
float Random::Range(float a, float b) {
  Engine* e = Engine::Current();
  return e ? e->random().Range(a, b) : a;
}
int Random::Range(int a, int b) {
  Engine* e = Engine::Current();
  return e ? e->random().Range(a, b) : a;
}
float Random::Value() {
  Engine* e = Engine::Current();
  return e ? e->random().Value() : 0.0f;
}
void Random::InitState(std::uint64_t seed) {
  if (Engine* e = Engine::Current()) e->random().Seed(seed);
}

}  // namespace engine
