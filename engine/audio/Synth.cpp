/*
 * Renders sounds offline into mono float buffers. The generators add onto what the buffer already
 * holds, so layers stack, and the filters, Drive and the fades then rework the whole buffer in
 * place. Generators stop at the buffer's end and never grow it, so a caller sizes it first, for
 * instance with Silence. AddTone and AddStruck share one loop per wave shape, and AddPartials and
 * AddThud build on AddStruck. Noise generators are passed in and advance with use, so the order of
 * calls sharing one changes the result.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

// A sine table: libm's sin per sample was most of the cost of the music.
constexpr int kTable = 4096;
// Built once, on first use. The extra last entry closes the cycle, so Sine can read t[i + 1] even
// at index 4095.
const float* SineTable() {
  static const std::vector<float> t = [] {
    std::vector<float> v(kTable + 1);
    for (int i = 0; i <= kTable; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / kTable));
    return v;
  }();
  return t.data();
}

// Linear interpolation between two table entries. The phase must be in [0, 1), or the index leaves
// the table; 0.25 gives entry 1024, the crest.
float Sine(double phase) {
  static const float* t = SineTable();
  const double x = phase * kTable;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return t[i] + f * (t[i + 1] - t[i]);
}

float WaveAt(Wave w, double phase) {  // phase in [0, 1)
  switch (w) {
    case Wave::Sine: return Sine(phase);
    case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0);
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
  }
  return 0.0f;
}

struct Span {
  std::size_t begin, end;
};
// Clamps both ends to the buffer, so the sample loops need no bounds check. A negative start moves
// to 0 but keeps its full length: start -1 for 2 s covers 0 to 2 s.
Span SpanOf(const Buffer& b, double start, double seconds) {
  std::size_t s0 = std::min(b.size(), Samples(std::max(0.0, start)));
  std::size_t s1 = std::min(b.size(), s0 + Samples(std::max(0.0, seconds)));
  return {s0, s1};
}
}  // namespace

// The 0.5 rounds to the nearest sample: 0.002 s is 44.1, so 44. Negative times give 0.
std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5); }
Buffer Silence(double seconds) { return Buffer(Samples(seconds), 0.0f); }

// With a zero attack the ramp branch is never reached, so nothing divides by zero; the 1e-4 floor
// does the same for the decay.
float AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / std::max(1e-4, decay)));
}

// Takes the lower of the two ramps, so when they overlap the level peaks below 1: length 1 with
// attack and release 0.8 tops out at 0.625.
float AttackRelease(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0.0f;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
  return static_cast<float>(std::min(a, r));
}

void AddToneFn(Buffer& b, double start, double seconds, const std::function<double(double)>& freq, Wave wave,
               float amp, const std::function<float(double)>& env) {
  Span sp = SpanOf(b, start, seconds);
  double phase = 0;
  for (std::size_t i = sp.begin; i < sp.end; ++i) {
    double t = static_cast<double>(i - sp.begin) / kRate;
    b[i] += amp * EnvAt(env, t) * WaveAt(wave, phase);
    // Summing the phase step by step, instead of using frequency times t, keeps the wave
    // continuous while the frequency changes.
    phase += freq(t) / kRate;
    phase -= std::floor(phase);
  }
}

namespace {
// Attack then exponential decay, stepped by a factor per sample (an exp per
// sample was most of the cost of the music).
struct Struck {
  double attack = 0, decay = 1;
};

// One loop per wave shape, so the shape is not switched on every sample.
template <Wave W>
void ToneLoop(Buffer& b, Span sp, double f0, double step, float amp, const Envelope& env, const Struck* struck) {
  double freq = f0, phase = 0, level = 1.0;
  const std::size_t attackEnd = struck ? sp.begin + Samples(struck->attack) : 0;
  // Multiplying by this once per sample brings the level to 1/e after `decay` seconds; for 0.1 s
  // that is exp(-1/2205), about 0.99955.
  const double fall = struck ? std::exp(-1.0 / (std::max(1e-4, struck->decay) * kRate)) : 1.0;
  for (std::size_t i = sp.begin; i < sp.end; ++i) {
    float w;
    if constexpr (W == Wave::Sine) w = Sine(phase);
    if constexpr (W == Wave::Square) w = phase < 0.5 ? 1.0f : -1.0f;
    if constexpr (W == Wave::Saw) w = static_cast<float>(2.0 * phase - 1.0);
    if constexpr (W == Wave::Triangle) w = static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    float g;
    if (struck) {
      // A zero attack makes attackEnd equal sp.begin, so the division below is never reached.
      // `level` stays at 1 until the attack is over.
      if (i < attackEnd) {
        g = static_cast<float>(static_cast<double>(i - sp.begin) / (attackEnd - sp.begin));
      } else {
        g = static_cast<float>(level);
        level *= fall;
      }
    } else {
      g = EnvAt(env, static_cast<double>(i - sp.begin) / kRate);
    }
    b[i] += amp * g * w;
    phase += freq / kRate;
    // Wraps upwards only, so the frequency must not be negative.
    if (phase >= 1.0) phase -= std::floor(phase);
    freq *= step;
  }
}

void Tone(Buffer& b, double start, double seconds, double f0, double f1, Wave wave, float amp, const Envelope& env,
          const Struck* struck) {
  Span sp = SpanOf(b, start, seconds);
  // The sweep as a per-sample factor rather than a pow per sample.
  const double ratio = f0 > 0 && f1 > 0 ? f1 / f0 : 1.0;
  // From 220 to 440 Hz over 1 s this is 2^(1/22050), passing 311 Hz halfway. It uses the requested
  // length, not the clipped span, so a tone cut by the buffer's end keeps its sweep speed. If
  // either frequency is not positive, f0 is held.
  const double step = std::pow(ratio, 1.0 / std::max(1.0, seconds * kRate));
  switch (wave) {
    case Wave::Sine: ToneLoop<Wave::Sine>(b, sp, f0, step, amp, env, struck); break;
    case Wave::Square: ToneLoop<Wave::Square>(b, sp, f0, step, amp, env, struck); break;
    case Wave::Saw: ToneLoop<Wave::Saw>(b, sp, f0, step, amp, env, struck); break;
    case Wave::Triangle: ToneLoop<Wave::Triangle>(b, sp, f0, step, amp, env, struck); break;
  }
}
}  // namespace

void AddTone(Buffer& b, double start, double seconds, double f0, double f1, Wave wave, float amp,
             const Envelope& env) {
  Tone(b, start, seconds, f0, f1, wave, amp, env, nullptr);
}

void AddStruck(Buffer& b, double start, double f0, double f1, Wave wave, float amp, double attack, double decay) {
  const Struck st{attack, decay};
  // After six decays the level is e^-6, about 0.25 % of the peak, so stopping there leaves almost
  // no step. The sweep is spread over this whole length.
  Tone(b, start, attack + decay * 6, f0, f1, wave, amp, {}, &st);
}

void AddNoise(Buffer& b, double start, double seconds, float amp, const std::function<float(double)>& env,
              Noise& noise) {
  Span sp = SpanOf(b, start, seconds);
  for (std::size_t i = sp.begin; i < sp.end; ++i) {
    double t = static_cast<double>(i - sp.begin) / kRate;
    b[i] += amp * EnvAt(env, t) * noise.White();
  }
}

// Sets how far the output moves towards the input per sample. The clamp stays just under half the
// sample rate, and _z is kept, so the cutoff can change mid-signal.
void OnePole::SetLowpass(double cutoff) {
  _a = static_cast<float>(1.0 - std::exp(-kTwoPi * std::clamp(cutoff, 1.0, kRate * 0.49) / kRate));
}
float OnePole::Lowpass(float x) {
  _z += _a * (x - _z);
  return _z;
}

// Dividing by a0 here spares Process a division per sample. The sample history is untouched, which
// lets AddBandNoise retune a running filter.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  _b0 = static_cast<float>(b0 / a0);
  _b1 = static_cast<float>(b1 / a0);
  _b2 = static_cast<float>(b2 / a0);
  _a1 = static_cast<float>(a1 / a0);
  _a2 = static_cast<float>(a2 / a0);
}

// Gain is 1 at 0 Hz and falls to 0 at half the sample rate. `q` is a divisor and must not be 0.
void Biquad::SetLowpass(double f, double q) {
  double w = kTwoPi * std::clamp(f, 10.0, kRate * 0.45) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}
// The mirror of the lowpass: gain 0 at 0 Hz, so a constant offset is removed.
void Biquad::SetHighpass(double f, double q) {
  double w = kTwoPi * std::clamp(f, 10.0, kRate * 0.45) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}
// Gain is 1 at the centre whatever `q` is; a higher `q` only narrows the band.
void Biquad::SetBandpass(double f, double q) {
  double w = kTwoPi * std::clamp(f, 10.0, kRate * 0.45) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  Set(al, 0, -al, 1 + al, -2 * c, 1 - al);
}
float Biquad::Process(float x) {
  float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
  // The older slot must be filled before the newer one is overwritten.
  _x2 = _x1;
  _x1 = x;
  _y2 = _y1;
  _y1 = y;
  return y;
}

void Lowpass(Buffer& b, double cutoff, double q) {
  Biquad f;
  f.SetLowpass(cutoff, q);
  for (float& s : b) s = f.Process(s);
}
void Highpass(Buffer& b, double cutoff, double q) {
  Biquad f;
  f.SetHighpass(cutoff, q);
  for (float& s : b) s = f.Process(s);
}
void Bandpass(Buffer& b, double freq, double q) {
  Biquad f;
  f.SetBandpass(freq, q);
  for (float& s : b) s = f.Process(s);
}

// tanh keeps the result within -1 to 1: with gain 3, 0.5 becomes about 0.905 and 1.0 about 0.995.
void Drive(Buffer& b, float gain) {
  for (float& s : b) s = std::tanh(s * gain);
}

void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float s : b) m = std::max(m, std::fabs(s));
  // A silent buffer stays as it is instead of dividing by zero.
  if (m < 1e-9f) return;
  const float k = peak / m;
  for (float& s : b) s *= k;
}

void Mix(Buffer& into, const Buffer& from, double at, float gain) {
  std::size_t o = Samples(at);
  for (std::size_t i = 0; i < from.size() && o + i < into.size(); ++i) into[o + i] += gain * from[i];
}

void MakeLoop(Buffer& b, double seconds) {
  // Capped at half the buffer so the head and the tail never overlap.
  std::size_t n = std::min(Samples(seconds), b.size() / 2);
  if (n == 0) return;
  const std::size_t tail = b.size() - n;
  // Equal-power crossfade: the tail fades into the head, then the tail is cut.
  for (std::size_t i = 0; i < n; ++i) {
    double x = static_cast<double>(i) / n;
    float in = static_cast<float>(std::sin(x * kTwoPi / 4));
    float out = static_cast<float>(std::cos(x * kTwoPi / 4));
    // At i = 0 the head is purely b[tail], the sample that followed the new last one, so the seam
    // continues the old waveform. A 10 s buffer with a 1 s fold ends up 9 s long.
    b[i] = b[i] * in + b[tail + i] * out;
  }
  b.resize(tail);
}

void FadeEdges(Buffer& b, double seconds) {
  // The cap at half keeps a short sound from being faded twice at the same sample.
  std::size_t n = std::min(Samples(seconds), b.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / n;
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Adds `ev` at `at`, wrapping past the end to the start: periodic events in a loop.
void MixWrapped(Buffer& into, const Buffer& ev, double at, float gain) {
  if (into.empty()) return;
  // An event longer than the buffer goes round more than once and adds onto itself.
  std::size_t o = Samples(at) % into.size();
  for (std::size_t i = 0; i < ev.size(); ++i) into[(o + i) % into.size()] += gain * ev[i];
}

// Music is rendered past its loop point; the ringing tail is folded onto the head.
void WrapTail(Buffer& b, double loopSeconds) {
  std::size_t n = Samples(loopSeconds);
  // A buffer no longer than the loop is left alone, not padded.
  if (n == 0 || n >= b.size()) return;
  for (std::size_t i = n; i < b.size(); ++i) b[i % n] += b[i];
  b.resize(n);
}

void AddSweptNoise(Buffer& b, double start, double seconds, float amp, const std::function<double(double)>& cutoff,
                   const std::function<float(double)>& env, Noise& n) {
  OnePole lp1, lp2;
  std::size_t s0 = Samples(start), s1 = std::min(b.size(), s0 + Samples(seconds));
  for (std::size_t i = s0; i < s1; ++i) {
    double t = static_cast<double>(i - s0) / kRate;
    // Retuning every 16 samples, about 0.7 ms, saves computing the coefficients per sample; the
    // first sample always sets them. Two filters in series give a steeper slope than one.
    if ((i - s0) % 16 == 0) {
      lp1.SetLowpass(cutoff(t));
      lp2.SetLowpass(cutoff(t));
    }
    b[i] += amp * EnvAt(env, t) * lp2.Lowpass(lp1.Lowpass(n.White()));
  }
}

void AddBandNoise(Buffer& b, double start, double seconds, float amp, const std::function<double(double)>& centre,
                  double q, const std::function<float(double)>& env, Noise& n) {
  Biquad bp;
  std::size_t s0 = Samples(start), s1 = std::min(b.size(), s0 + Samples(seconds));
  for (std::size_t i = s0; i < s1; ++i) {
    double t = static_cast<double>(i - s0) / kRate;
    if ((i - s0) % 32 == 0) bp.SetBandpass(centre(t), q);
    b[i] += amp * EnvAt(env, t) * bp.Process(n.White());
  }
}

void AddPartials(Buffer& b, double at, const std::vector<double>& freqs, const std::vector<double>& decays,
                 float amp) {
  for (std::size_t k = 0; k < freqs.size(); ++k) {
    // Partials beyond the end of `decays` reuse its last entry, so it needs at least one.
    // Amplitudes fall as amp, amp/1.5, amp/2.
    double d = decays[std::min(k, decays.size() - 1)];
    AddStruck(b, at, freqs[k], freqs[k], Wave::Sine, amp / (1.0f + k * 0.5f), 0.001, d);
  }
}

void AddThud(Buffer& b, double at, double f0, double f1, double decay, float amp) {
  AddStruck(b, at, f0, f1, Wave::Sine, amp, 0.002, decay);
}

Buffer Finish(Buffer b, float peak, double edge) {
  // Fading first matters: a peak inside the edges would otherwise be lowered after scaling,
  // leaving the sound below `peak`.
  FadeEdges(b, edge);
  Normalize(b, peak);
  return b;
}

}  // namespace engine::synth
