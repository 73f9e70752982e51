#pragma once
// Small building blocks for the procedural sound bank: oscillators with
// frequency sweeps, noise, one-pole and biquad filters, envelopes and loop
// seams. Everything writes into a mono float buffer at one sample rate.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace engine::synth {

inline constexpr int kRate = 22050;
inline constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

// Its own seeded generator: synthesis must not draw from the game's random source.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : _gen(seed) {}
  float White() { return _dist(_gen); }
  float Uniform(float a, float b) { return a + (b - a) * (0.5f * (_dist(_gen) + 1.0f)); }
  bool Chance(float p) { return Uniform(0, 1) < p; }

 private:
  std::minstd_rand _gen;
  std::uniform_real_distribution<float> _dist{-1.0f, 1.0f};
};

using Envelope = std::function<float(double)>;
// An empty envelope is a constant 1.
inline float EnvAt(const Envelope& e, double t) { return e ? e(t) : 1.0f; }

// Attack (linear) then exponential decay with time constant `decay`.
float AttackDecay(double t, double attack, double decay);
// Linear attack, hold at 1, linear release over the last `release` seconds of `length`.
float AttackRelease(double t, double length, double attack, double release);
// The two as envelopes, and the constant one (AddTone's fast path).
inline auto AD(double attack, double decay) {
  return [=](double t) { return AttackDecay(t, attack, decay); };
}
inline auto AR(double length, double attack, double release) {
  return [=](double t) { return AttackRelease(t, length, attack, release); };
}
inline Envelope Flat() { return {}; }

Buffer Silence(double seconds);
std::size_t Samples(double seconds);

// Adds an oscillator from `start` for `seconds`. Frequency goes from f0 to f1
// exponentially; `env` (time since start, in seconds) shapes the amplitude
// (empty: constant, the fast path for layers that share one envelope).
void AddTone(Buffer& b, double start, double seconds, double f0, double f1, Wave wave, float amp,
             const std::function<float(double)>& env);
// A struck tone: linear attack, then exponential decay (time constant `decay`),
// lasting attack + 6 decays. Same as AddTone with AttackDecay, but cheap.
void AddStruck(Buffer& b, double start, double f0, double f1, Wave wave, float amp, double attack, double decay);
// The same with a frequency function of time since start.
void AddToneFn(Buffer& b, double start, double seconds, const std::function<double(double)>& freq, Wave wave,
               float amp, const std::function<float(double)>& env);
void AddNoise(Buffer& b, double start, double seconds, float amp, const std::function<float(double)>& env,
              Noise& noise);
// Noise through a lowpass whose cutoff follows a function of time.
void AddSweptNoise(Buffer& b, double start, double seconds, float amp, const std::function<double(double)>& cutoff,
                   const std::function<float(double)>& env, Noise& n);
// Noise through a band whose centre follows a function of time.
void AddBandNoise(Buffer& b, double start, double seconds, float amp, const std::function<double(double)>& centre,
                  double q, const std::function<float(double)>& env, Noise& n);
// A struck metal object: inharmonic partials with their own decays.
void AddPartials(Buffer& b, double at, const std::vector<double>& freqs, const std::vector<double>& decays,
                 float amp);
void AddThud(Buffer& b, double at, double f0, double f1, double decay, float amp);

class OnePole {
 public:
  void SetLowpass(double cutoff);
  float Lowpass(float x);
  float Highpass(float x) { return x - Lowpass(x); }

 private:
  float _a = 1.0f;
  float _z = 0.0f;
};

// Robert Bristow-Johnson's cookbook filters.
class Biquad {
 public:
  void SetLowpass(double freq, double q = 0.707);
  void SetHighpass(double freq, double q = 0.707);
  void SetBandpass(double freq, double q);
  float Process(float x);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);
  float _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
  float _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Filters `b` in place from `start` for `seconds` (whole buffer by default).
void Lowpass(Buffer& b, double cutoff, double q = 0.707);
void Highpass(Buffer& b, double cutoff, double q = 0.707);
void Bandpass(Buffer& b, double freq, double q);
// Soft clipping for growl and grit.
void Drive(Buffer& b, float gain);
// Scales so the loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
void Mix(Buffer& into, const Buffer& from, double at, float gain);
// Adds `ev` at `at`, wrapping past the end to the start: periodic events in a loop.
void MixWrapped(Buffer& into, const Buffer& ev, double at, float gain);
// Music is rendered past its loop point; the ringing tail is folded onto the head.
void WrapTail(Buffer& b, double loopSeconds);
// Folds the last `seconds` into the start with a crossfade, so the buffer loops without a click.
void MakeLoop(Buffer& b, double seconds);
// Short fades at both ends against clicks.
void FadeEdges(Buffer& b, double seconds);
// Fades the edges and normalises to `peak`: a finished sound.
Buffer Finish(Buffer b, float peak, double edge = 0.002);

double NoteHz(int midiNote);

}  // namespace engine::synth
