#pragma once
// One seeded random source for the whole game, so runs and tests reproduce.
#include <cstdint>
#include <random>

namespace engine {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) : _gen(seed) {}
  void Seed(std::uint64_t seed) { _gen.seed(seed); }
  // Uniform in [min, max].
  float Range(float min, float max);
  // Uniform integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 _gen;
};

class Random {
 public:
  static float Range(float min, float max);
  static int Range(int min, int max);
  static float Value();
  static void InitState(std::uint64_t seed);
};

}  // namespace engine
