/*
 * Synthesizes the game's sounds from recipe functions that layer tones, noise and filters into
 * sample buffers. A fixed table ties each sound name to its recipe, and long sounds also carry a
 * length so that they can be made later. Get looks in a process-wide cache first, then in the
 * table, and stores what it makes; Speech shares that cache but voices babble from a name and a
 * length. Recipes draw on generators with seeds of their own, so they share no state and can run
 * on several threads. The cache has no lock: SynthesizeAll fills it on the calling thread after
 * its workers have joined.
 */
#include "game/content/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace frostrail {

using namespace engine;
using namespace engine::synth;

namespace {

// ---- user interface ----

Buffer ClickBip() {
  Buffer b = Silence(0.07);
  AddTone(b, 0, 0.07, 1900, 1900, Wave::Square, 0.35f, AD(0.001, 0.012));
  AddTone(b, 0, 0.07, 2600, 2500, Wave::Sine, 0.5f, AD(0.001, 0.018));
  Lowpass(b, 6000);
  return Finish(std::move(b), 0.6f);
}

// The second note enters at 0.08 s, before the first ends at 0.12 s, and picks up at the 1320 Hz
// the first slides to. The faint sine doubles it an octave higher.
Buffer ItemPick() {
  Buffer b = Silence(0.32);
  AddTone(b, 0.0, 0.12, 880, 1320, Wave::Triangle, 0.6f, AD(0.004, 0.05));
  AddTone(b, 0.08, 0.24, 1320, 1760, Wave::Triangle, 0.6f, AD(0.004, 0.07));
  AddTone(b, 0.08, 0.24, 2640, 3520, Wave::Sine, 0.15f, AD(0.004, 0.04));
  return Finish(std::move(b), 0.7f);
}

// ---- doors ----

void AddCreak(Buffer& b, double at, double seconds, double baseHz, std::uint32_t seed) {
  Noise n(seed);
  Buffer c = Silence(seconds);
  // Stick-slip: a low buzz whose pitch and loudness wander.
  double drift = 0;
  AddToneFn(
      c, 0, seconds,
      [&](double t) {
        // A random walk carried from call to call. The clamp keeps the pitch factor between 0.35
        // and 1.65, so it can't reach zero: a door at 85 Hz stays between about 30 and 140 Hz.
        drift += 0.02 * n.White();
        drift = std::clamp(drift, -0.3, 0.3);
        return baseHz * (1.0 + 0.35 * std::sin(kTwoPi * t / seconds * 1.5) + drift);
      },
      Wave::Saw, 0.8f, [&](double t) { return AttackRelease(t, seconds, 0.15, 0.3) * (0.6f + 0.4f * n.Uniform(0, 1)); });
  // The filters work in place, so each band needs its own copy of the raw buzz before the two are
  // summed back into c.
  Buffer lo = c, hi = c;
  Bandpass(lo, 650, 3);
  Bandpass(hi, 1500, 4);
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = lo[i] + 0.6f * hi[i];
  Mix(b, c, at, 1.0f);
}

void AddLatch(Buffer& b, double at, std::uint32_t seed) {
  Noise n(seed);
  Buffer l = Silence(0.05);
  AddNoise(l, 0, 0.05, 0.8f, AD(0.0005, 0.004), n);
  Highpass(l, 1800);
  AddPartials(l, 0, {1250, 3100}, {0.008, 0.005}, 0.4f);
  Mix(b, l, at, 1.0f);
}

// The latch comes first and the creak follows at 0.06 s, ending at 0.91 s, inside the 0.95 s
// buffer. DoorClose has the latch after the thud instead.
Buffer DoorOpen() {
  Buffer b = Silence(0.95);
  AddLatch(b, 0.0, 11);
  AddCreak(b, 0.06, 0.85, 85, 12);
  return Finish(std::move(b), 0.7f);
}

Buffer DoorClose() {
  Buffer b = Silence(0.5);
  Noise n(13);
  AddThud(b, 0, 95, 60, 0.06, 0.9f);
  Buffer t = Silence(0.2);
  AddNoise(t, 0, 0.2, 0.6f, AD(0.001, 0.03), n);
  Lowpass(t, 700);
  Mix(b, t, 0, 1.0f);
  AddLatch(b, 0.04, 14);
  return Finish(std::move(b), 0.8f);
}

Buffer BigDoorCreak() {
  Buffer b = Silence(4.8);
  AddCreak(b, 0, 4.8, 60, 15);
  Noise n(16);
  AddBandNoise(b, 0, 4.8, 0.15f, [](double) { return 300.0; }, 0.8, AR(4.8, 0.5, 1.0), n);
  return Finish(std::move(b), 0.65f, 0.01);
}

Buffer WoodBreak() {
  Buffer b = Silence(1.7);
  Noise n(17);
  for (int k = 0; k < 14; ++k) {
    // Multiplying two draws crowds the splinters towards the start. The latest can begin at 0.6 s
    // and lasts at most 0.3 s.
    double at = n.Uniform(0, 0.6) * n.Uniform(0.3, 1.0);
    double f = n.Uniform(700, 2600), d = n.Uniform(0.015, 0.05);
    AddBandNoise(b, at, d * 6, n.Uniform(0.5, 1.0), [=](double) { return f; }, 3, AD(0.0005, d), n);
  }
  AddThud(b, 0.02, 85, 50, 0.16, 1.0f);
  for (int k = 0; k < 10; ++k) AddThud(b, n.Uniform(0.3, 1.3), n.Uniform(140, 320), 90, 0.03, n.Uniform(0.1, 0.3));
  return Finish(std::move(b), 0.9f);
}

// ---- footsteps ----

Buffer FootstepSnow(int v) {
  // The variant v, 0 to 4 from the table, seeds the noise and also shifts the toe's delay, the
  // decay and the low-pass, so the steps differ in more than their grain.
  Buffer b = Silence(0.26);
  Noise n(100 + v);
  // Heel then toe: two crunches of packed grains.
  for (double at : {0.0, 0.055 + 0.01 * (v % 3)}) {
    float level = at == 0.0 ? 1.0f : 0.6f;
    std::size_t s0 = Samples(at);
    for (std::size_t i = s0; i < b.size(); ++i) {
      double t = static_cast<double>(i - s0) / kRate;
      // About 18 samples in 100 are loud spikes and the rest a quiet bed, which gives separate
      // grains rather than a smooth hiss.
      float grain = n.Chance(0.18f) ? n.White() * 2.0f : n.White() * 0.35f;
      b[i] += level * AttackDecay(t, 0.006, 0.045 + 0.006 * v) * grain;
    }
  }
  Lowpass(b, 2300 + 250 * v);
  Highpass(b, 280);
  return Finish(std::move(b), 0.8f);
}

Buffer FootstepWood(int v) {
  Buffer b = Silence(0.22);
  Noise n(200 + v);
  AddThud(b, 0, 130 + 12 * v, 80, 0.045, 1.0f);
  AddBandNoise(b, 0, 0.1, 0.6f, [=](double) { return 650.0 + 60 * v; }, 1.5, AD(0.001, 0.018), n);
  AddTone(b, 0.002, 0.12, 780 + 40 * v, 760 + 40 * v, Wave::Sine, 0.25f, AD(0.001, 0.025));  // hollow boards
  return Finish(std::move(b), 0.8f);
}

Buffer FootstepMetal(int v) {
  Buffer b = Silence(0.34);
  Noise n(300 + v);
  // One factor scales all four partials, so the ratios between them hold while the pitch rises.
  // Variant 4 has k = 1.14 and a lowest partial of about 467 Hz.
  const double k = 1.0 + 0.035 * v;
  AddPartials(b, 0, {410 * k, 1120 * k, 1890 * k, 2950 * k}, {0.1, 0.07, 0.05, 0.035}, 0.5f);
  Buffer c = Silence(0.03);
  AddNoise(c, 0, 0.03, 1.0f, AD(0.0005, 0.006), n);
  Highpass(c, 2000);
  Mix(b, c, 0, 0.7f);
  AddThud(b, 0, 110, 70, 0.03, 0.6f);
  return Finish(std::move(b), 0.75f);
}

Buffer MonsterFootstep(int v) {
  Buffer b = Silence(0.75);
  Noise n(400 + v);
  // Higher variants start lower: 52, 48 and 44 Hz for the three in the table. A v of 5 would start
  // at 32 Hz, below the 33 Hz given as the thud's other pitch.
  AddThud(b, 0, 52 - 4 * v, 33, 0.18, 1.0f);
  AddSweptNoise(b, 0, 0.4, 0.7f, [](double t) { return 200 + 600 * std::exp(-t / 0.03); }, AD(0.001, 0.09), n);
  AddPartials(b, 0.01, {230.0 + 25 * v, 610.0 + 40 * v, 1310}, {0.14, 0.09, 0.05}, 0.25f);
  return Finish(std::move(b), 0.9f);
}

// ---- train and cab ----

Buffer TrainChuffLoop() {
  // The rumble is made 0.25 s longer than the loop because MakeLoop uses that surplus to join end
  // to start. Chuffs and clanks go in afterwards with MixWrapped, at fixed half-second steps, so
  // the four beats stay even across the seam. The loops in this bank end in Normalize, the
  // one-shots in Finish.
  const double L = 2.0;
  Noise n(500);
  Buffer rumble = Silence(L + 0.25);
  AddSweptNoise(rumble, 0, L + 0.25, 0.35f, [](double) { return 110.0; }, Flat(), n);
  MakeLoop(rumble, 0.25);
  Buffer b = rumble;
  for (int k = 0; k < 4; ++k) {
    Buffer ch = Silence(0.45);
    float strong = k % 2 == 0 ? 1.0f : 0.75f;
    AddBandNoise(ch, 0, 0.45, strong, [](double t) { return 900 - 400 * std::min(1.0, t / 0.3); }, 0.8,
                 AD(0.012, 0.1), n);
    MixWrapped(b, ch, 0.05 + k * 0.5, 1.0f);
    Buffer clank = Silence(0.2);
    AddPartials(clank, 0, {520, 1340}, {0.03, 0.02}, 0.15f);
    MixWrapped(b, clank, 0.3 + k * 0.5, 1.0f);
  }
  Normalize(b, 0.8f);
  return b;
}

Buffer TrainWhistle() {
  const double L = 2.6;
  Buffer b = Silence(L);
  Noise n(501);
  // Each of the three notes starts at 94% of its pitch and reaches it in 0.15 s, as steam pressure
  // builds: 370 Hz begins near 348 Hz. A 0.4% vibrato at 5.5 Hz rides on top.
  for (double f : {370.0, 440.0, 554.0}) {
    Buffer v = Silence(L);
    AddToneFn(
        v, 0, L,
        [=](double t) { return f * (0.94 + 0.06 * std::min(1.0, t / 0.15)) * (1 + 0.004 * std::sin(kTwoPi * 5.5 * t)); },
        Wave::Saw, 0.35f, AR(L, 0.12, 0.5));
    Lowpass(v, 2200);
    Mix(b, v, 0, 1.0f);
  }
  AddBandNoise(b, 0, L, 0.25f, [](double) { return 1600.0; }, 2, AR(L, 0.05, 0.6), n);
  return Finish(std::move(b), 0.8f, 0.01);
}

Buffer BrakesScreech() {
  const double L = 2.2;
  Buffer b = Silence(L);
  Noise n(502);
  double jitter = 0;
  AddToneFn(
      b, 0, L,
      [&](double t) {
        // The jitter persists between calls and is held to 120 Hz either way. With the 150 Hz
        // wobble the squeal stays between 2330 and 2870 Hz.
        jitter = std::clamp(jitter + 3.0 * n.White(), -120.0, 120.0);
        return 2600 + 150 * std::sin(kTwoPi * 7 * t) + jitter;
      },
      Wave::Sine, 0.5f, [&](double t) { return AttackRelease(t, L, 0.08, 0.6) * (0.75f + 0.25f * n.Uniform(0, 1)); });
  AddTone(b, 0, L, 5150, 5000, Wave::Sine, 0.12f, AR(L, 0.1, 0.6));
  AddBandNoise(b, 0, L, 0.35f, [](double) { return 3000.0; }, 4, AR(L, 0.05, 0.7), n);
  return Finish(std::move(b), 0.6f, 0.01);
}

Buffer LeverClunk() {
  Buffer b = Silence(0.42);
  Noise n(503);
  AddThud(b, 0, 95, 60, 0.06, 0.9f);
  AddPartials(b, 0.003, {310, 760, 1420}, {0.09, 0.05, 0.03}, 0.5f);
  AddNoise(b, 0, 0.03, 0.4f, AD(0.0005, 0.005), n);
  AddPartials(b, 0.12, {420, 980}, {0.04, 0.025}, 0.2f);  // the ratchet settling
  return Finish(std::move(b), 0.8f);
}

Buffer SwitchClick() {
  Buffer b = Silence(0.22);
  // Two latches 70 ms apart, with different seeds so that the second isn't a copy of the first.
  AddLatch(b, 0.0, 504);
  AddLatch(b, 0.07, 505);
  AddTone(b, 0.0, 0.15, 150, 150, Wave::Square, 0.15f, AD(0.002, 0.03));
  Lowpass(b, 5000);
  return Finish(std::move(b), 0.7f);
}

// ---- monster ----

Buffer MonsterScreech() {
  const double L = 2.2;
  Buffer b = Silence(L);
  Noise n(600);
  // The pitch climbs from 320 to 950 Hz in 0.4 s, then sinks to 700 Hz at the end. Both branches
  // give 950 at 0.4 s, so there is no jump. The 1.8 is L minus 0.4: change them together.
  auto contour = [](double t) {
    if (t < 0.4) return 320 + (950 - 320) * t / 0.4;
    return 950 - 250 * (t - 0.4) / 1.8;
  };
  AddToneFn(
      b, 0, L, [&](double t) { return contour(t) * (1 + 0.06 * std::sin(kTwoPi * 9 * t)); }, Wave::Saw, 0.5f,
      AR(L, 0.05, 0.7));
  // A second voice at 1.51 times the first. The ratio is just off a plain fifth, so the two rub
  // against each other.
  AddToneFn(
      b, 0, L, [&](double t) { return contour(t) * 1.51; }, Wave::Saw, 0.3f, AR(L, 0.08, 0.7));
  // A 53 Hz tremolo swings the level between 0.2 and 1.0, fast enough to be heard as roughness
  // rather than as pulses.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 53 * i / kRate));
  Drive(b, 3.0f);
  Buffer hi = b;
  Bandpass(hi, 1800, 0.8);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = 0.5f * b[i] + hi[i];
  AddBandNoise(b, 0, L, 0.3f, [](double) { return 3500.0; }, 1, AR(L, 0.05, 0.8), n);
  Lowpass(b, 7000);
  return Finish(std::move(b), 0.85f, 0.01);
}

Buffer MonsterRoar() {
  const double L = 2.6;
  Buffer b = Silence(L);
  Noise n(601);
  // The pitch goes from 70 to 95 Hz in 0.8 s, then down to 60 Hz. The envelope lambda captures
  // nothing and repeats L as 2.6, and 1.8 is L minus 0.8, so a new length has to be entered in all
  // three places.
  AddToneFn(
      b, 0, L, [](double t) { return t < 0.8 ? 70 + 25 * t / 0.8 : 95 - 35 * (t - 0.8) / 1.8; }, Wave::Saw, 0.8f,
      [](double t) { return AttackRelease(t, 2.6, 0.2, 0.9) * (0.7f + 0.3f * static_cast<float>(std::sin(kTwoPi * 28 * t))); });
  AddSweptNoise(b, 0, L, 0.6f, [](double) { return 500.0; }, AR(L, 0.2, 0.9), n);
  Drive(b, 2.5f);
  Lowpass(b, 1500);
  return Finish(std::move(b), 0.9f, 0.01);
}

Buffer MonsterHorn() {
  const double L = 3.2;
  Buffer b = Silence(L);
  // The notes at 98 and 104 Hz beat against each other six times a second. In the last 0.6 s each
  // one sags by 6%, the lowest to about 92 Hz.
  for (double f : {98.0, 104.0, 147.0}) {
    AddToneFn(
        b, 0, L, [=](double t) { return f * (t > 2.6 ? 1.0 - 0.06 * (t - 2.6) / 0.6 : 1.0); }, Wave::Saw, 0.4f,
        AR(L, 0.25, 0.6));
  }
  Lowpass(b, 900);
  Drive(b, 1.5f);
  return Finish(std::move(b), 0.85f, 0.01);
}

// ---- train weapons ----

Buffer GunShot(double lowpass, double thumpHz, std::uint32_t seed) {
  // Three layers make the shot: a low-passed body, a thump ending at 45% of its starting pitch
  // (140 Hz gives 63 Hz) and a high-passed crack of 30 ms. The first two arguments and the seed
  // set one gun apart from another.
  Buffer b = Silence(0.14);
  Noise n(seed);
  Buffer body = Silence(0.14);
  AddNoise(body, 0, 0.14, 1.0f, AD(0.001, 0.028), n);
  Lowpass(body, lowpass);
  Mix(b, body, 0, 1.0f);
  AddThud(b, 0, thumpHz, thumpHz * 0.45, 0.03, 0.8f);
  Buffer crack = Silence(0.03);
  AddNoise(crack, 0, 0.03, 1.0f, AD(0.0003, 0.005), n);
  Highpass(crack, 3000);
  Mix(b, crack, 0, 0.6f);
  return Finish(std::move(b), 0.9f, 0.001);
}

// Builds one loop of whole intervals, so the rate of fire carries on evenly over the seam: 10
// shots at 0.1 s make 1 s. A shot lasts 0.14 s, longer than the intervals used, so shots overlap
// and the last one wraps round to the start. Each shot takes its own seed and so differs slightly.
Buffer FireLoop(double interval, int shots, double lowpass, double thumpHz, double whineHz, std::uint32_t seed) {
  Buffer b = Silence(interval * shots);
  Noise n(seed);
  for (int k = 0; k < shots; ++k) MixWrapped(b, GunShot(lowpass, thumpHz, seed + 1 + k), k * interval, n.Uniform(0.8f, 1.0f));
  // The whine should fit the loop in whole cycles or the seam clicks: 625 Hz over 16 shots of 0.06
  // s is exactly 600 cycles. A whineHz of 0 leaves it out.
  if (whineHz > 0) AddTone(b, 0, interval * shots, whineHz, whineHz, Wave::Triangle, 0.1f, Flat());
  Normalize(b, 0.9f);
  return b;
}

// A bullet striking: a sharp crack and a short falling ricochet whine.
Buffer BulletHit() {
  const double L = 0.22;
  Buffer b = Silence(L);
  Noise n(760);
  Buffer crack = Silence(0.04);
  AddNoise(crack, 0, 0.04, 1.0f, AD(0.0004, 0.008), n);
  Highpass(crack, 2000);
  Mix(b, crack, 0, 1.0f);
  AddTone(b, 0.005, L - 0.005, 3400, 1700, Wave::Sine, 0.25f, AD(0.002, 0.12));
  return Finish(std::move(b), 0.7f, 0.001);
}

Buffer OverheatHiss() {
  const double L = 1.6;
  Buffer b = Silence(L);
  Noise n(700);
  Buffer h = Silence(L);
  AddNoise(h, 0, L, 0.8f, AR(L, 0.05, 0.9), n);
  Highpass(h, 3500);
  Mix(b, h, 0, 1.0f);
  for (int k = 0; k < 25; ++k) {
    Buffer pop = Silence(0.01);
    AddNoise(pop, 0, 0.01, 1.0f, AD(0.0002, 0.0015), n);
    Mix(b, pop, n.Uniform(0, L * 0.8), n.Uniform(0.2f, 0.5f));
  }
  return Finish(std::move(b), 0.6f, 0.01);
}

Buffer RocketLaunch() {
  const double L = 1.8;
  Buffer b = Silence(L);
  Noise n(701);
  AddThud(b, 0, 85, 40, 0.08, 0.9f);
  // The noise band opens from 400 to 5000 Hz in the first half second, then closes to 2000 Hz at
  // 1.8 s. Both branches meet at 5000.
  AddSweptNoise(
      b, 0, L, 1.0f, [](double t) { return t < 0.5 ? 400 + 4600 * t / 0.5 : 5000 - 3000 * std::min(1.0, (t - 0.5) / 1.3); },
      AR(L, 0.03, 1.0), n);
  return Finish(std::move(b), 0.9f, 0.005);
}

Buffer RocketFlightLoop() {
  const double L = 1.6;
  Noise n(702);
  Buffer b = Silence(L + 0.2);
  // The 12.5 Hz flutter makes exactly 20 cycles in 1.6 s, so the extra 0.2 s that MakeLoop blends
  // is in step with the start.
  AddBandNoise(b, 0, L + 0.2, 1.0f, [](double) { return 1200.0; }, 0.8,
               [](double t) { return 0.8f + 0.2f * static_cast<float>(std::sin(kTwoPi * 12.5 * t)); }, n);
  AddSweptNoise(b, 0, L + 0.2, 0.6f, [](double) { return 300.0; }, Flat(), n);
  MakeLoop(b, 0.2);
  Normalize(b, 0.7f);
  return b;
}

Buffer Explosion() {
  const double L = 3.0;
  Buffer b = Silence(L);
  Noise n(703);
  Buffer crack = Silence(0.1);
  AddNoise(crack, 0, 0.1, 1.0f, AD(0.0005, 0.02), n);
  Highpass(crack, 1500);
  Mix(b, crack, 0, 0.8f);
  // The band falls from 2550 Hz towards 150 Hz and is down to about 1033 Hz after 0.3 s, so a
  // bright blast turns into a rumble.
  AddSweptNoise(b, 0, L, 1.2f, [](double t) { return 150 + 2400 * std::exp(-t / 0.3); }, AD(0.004, 0.7), n);
  AddThud(b, 0, 55, 30, 0.4, 1.0f);
  AddSweptNoise(b, 0, L, 0.8f, [](double) { return 90.0; }, AD(0.05, 1.2), n);
  Drive(b, 1.5f);
  return Finish(std::move(b), 0.95f, 0.01);
}

Buffer FlameLoop() {
  const double L = 2.0;
  Noise n(704);
  Buffer b = Silence(L + 0.25);
  AddSweptNoise(b, 0, L + 0.25, 1.0f, [](double) { return 900.0; }, Flat(), n);
  AddBandNoise(b, 0, L + 0.25, 0.5f, [](double) { return 300.0; }, 1,
               [](double t) { return 0.7f + 0.3f * static_cast<float>(std::sin(kTwoPi * 1.5 * t)); }, n);
  MakeLoop(b, 0.25);
  // The crackles are added after MakeLoop and wrapped, so a pop that starts near the end finishes
  // at the beginning and isn't blended by the loop join. The 1.5 Hz flicker above fits three times
  // into 2 s for the same seamless result.
  for (int k = 0; k < 40; ++k) {
    Buffer pop = Silence(0.012);
    AddNoise(pop, 0, 0.012, 1.0f, AD(0.0003, 0.002), n);
    Highpass(pop, 1500);
    MixWrapped(b, pop, n.Uniform(0, L), n.Uniform(0.1f, 0.4f));
  }
  Normalize(b, 0.75f);
  return b;
}

// ---- player ----

Buffer BreathExhausted() {
  const double L = 2.0;
  Buffer b = Silence(L);
  Noise n(800);
  // Each breath is 0.35 s out, a gap of 0.01 s and 0.24 s in. The third begins at 1.24 s and ends
  // at 1.84 s, inside the buffer.
  for (int k = 0; k < 3; ++k) {
    double at = k * 0.62;
    AddBandNoise(b, at, 0.35, 1.0f, [](double) { return 1100.0; }, 1.2, AR(0.35, 0.05, 0.25), n);        // out
    AddBandNoise(b, at + 0.36, 0.24, 0.5f, [](double) { return 1700.0; }, 1.5, AR(0.24, 0.08, 0.1), n);  // in
  }
  Lowpass(b, 4000);
  return Finish(std::move(b), 0.6f, 0.01);
}

// ---- world ----

Buffer BigRocksFall() {
  const double L = 3.2;
  Buffer b = Silence(L);
  Noise n(900);
  for (int k = 0; k < 26; ++k) {
    // The power pushes the impacts towards the start: a draw of 0.5 lands at about 0.82 s rather
    // than 1.25 s. The latest possible is 2.5 s, which leaves room for the rocks to settle.
    double at = 2.5 * std::pow(n.Uniform(0, 1), 1.6);
    AddThud(b, at, n.Uniform(40, 90), 30, n.Uniform(0.08, 0.25), n.Uniform(0.4f, 1.0f));
    AddSweptNoise(b, at, 0.3, n.Uniform(0.2f, 0.5f), [](double) { return 400.0; }, AD(0.002, 0.06), n);
  }
  AddSweptNoise(b, 0, L, 0.7f, [](double) { return 150.0; }, AR(L, 0.1, 1.5), n);
  return Finish(std::move(b), 0.9f, 0.01);
}

// Wind: noise through a band that drifts, loudness in gusts. Periods divide
// `seconds` so a loop made from it repeats cleanly.
Buffer Wind(double seconds, double centre, std::uint32_t seed, double tail) {
  // The two swings add up to at most 0.9 of the centre, so the band can't drop below a tenth of
  // it. With a tail, the band and gusts at seconds + x equal those at x, which lets a loop blend
  // the tail over its start.
  Noise n(seed);
  Buffer b = Silence(seconds + tail);
  const double p = seconds;
  AddBandNoise(
      b, 0, seconds + tail, 1.0f,
      [=](double t) { return centre + 0.6 * centre * std::sin(kTwoPi * t / p) + 0.3 * centre * std::sin(kTwoPi * 3 * t / p); },
      1.5, [=](double t) { return 0.55f + 0.45f * static_cast<float>(std::sin(kTwoPi * 2 * t / p + 1.0)); }, n);
  AddSweptNoise(b, 0, seconds + tail, 0.25f, [](double) { return 200.0; }, Flat(), n);
  return b;
}

Buffer WindLoop() {
  // The 0.5 s tail is taken up by MakeLoop, leaving the 8 s that the table announces.
  Buffer b = Wind(8.0, 520, 901, 0.5);
  MakeLoop(b, 0.5);
  Normalize(b, 0.7f);
  return b;
}

// Read both by Ambience for the length it makes and by the table for the length it announces, so
// the two can't drift apart. It needs one entry for each variant the table adds.
constexpr double kAmbienceSeconds[] = {14.0, 17.0, 12.0};

Buffer Ambience(int v) {
  const double len = kAmbienceSeconds[v];
  // No tail is asked for: these are one-shots that Finish closes off, unlike WindLoop. The wind's
  // centre rises with the variant: 420, 530 and 640 Hz.
  Buffer b = Wind(len, 420 + 110 * v, 910 + v, 0);
  Noise n(920 + v);
  if (v == 1) {  // trees creaking in the distance
    for (double at : {3.0, 9.5}) AddCreak(b, at, 1.6, 55, 930 + static_cast<std::uint32_t>(at));
  }
  if (v == 2) {  // a far bird
    for (double at : {2.0, 2.45, 7.3}) {
      Buffer caw = Silence(0.3);
      AddTone(caw, 0, 0.3, 950, 700, Wave::Saw, 0.5f, AR(0.3, 0.02, 0.15));
      Bandpass(caw, 1400, 2);
      Mix(b, caw, at, 0.12f);
    }
  }
  return Finish(std::move(b), 0.7f, 0.3);
}

// ---- music ----

void AddPadChord(Buffer& into, double at, double seconds, const std::vector<int>& notes, float amp) {
  // The chord sounds 0.6 s past its slot so that it overlaps the next one. The caller's buffer
  // therefore needs that much room after its last chord.
  const double len = seconds + 0.6;
  Buffer pad = Silence(len);
  for (int m : notes) {
    // Each note is two saws 0.6% apart that slowly beat: for note 57, at 220 Hz, a little over
    // once a second. They carry no envelope, because the whole pad is shaped once below.
    for (double detune : {0.997, 1.003}) AddTone(pad, 0, len, NoteHz(m) * detune, NoteHz(m) * detune, Wave::Saw, amp, {});
  }
  for (std::size_t i = 0; i < pad.size(); ++i) pad[i] *= AttackRelease(static_cast<double>(i) / kRate, len, 0.4, 0.8);
  Lowpass(pad, 1100);
  Mix(into, pad, at, 1.0f);
}

// The start and end pitch are the same, so the note doesn't slide as AddKick's does, from 120 to
// 45 Hz.
void AddPluck(Buffer& into, double at, int note, double decay, Wave w, float amp) {
  AddStruck(into, at, NoteHz(note), NoteHz(note), w, amp, 0.004, decay);
}

Buffer MenuMusic() {
  // A minor, F, C, G; two bars each at 80 beats a minute.
  const double beat = 0.75, bar = 4 * beat, L = 8 * bar;
  // The bar is 3 s, so L is 24 s, the length announced in the table. The spare 3 s catch pads and
  // plucks that ring past the end, until WrapTail folds them onto the start.
  Buffer b = Silence(L + 3.0);
  const std::vector<std::vector<int>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  const int roots[] = {45, 41, 48, 43};
  Noise n(1000);
  const int scale[] = {69, 72, 74, 76, 79, 81};
  for (int c = 0; c < 4; ++c) {
    double t0 = c * 2 * bar;
    AddPadChord(b, t0, 2 * bar, chords[c], 0.08f);
    for (int h = 0; h < 4; ++h) AddTone(b, t0 + h * 2 * beat, 2 * beat, NoteHz(roots[c]), NoteHz(roots[c]), Wave::Sine, 0.35f, AR(2 * beat, 0.02, 0.3));
    for (int e = 0; e < 16; ++e) {
      // Cycles through the three chord notes and lifts each fourth one by an octave. With the
      // octave added below, the A minor bars open on 69, 72, 76, 81.
      int note = chords[c][e % 3] + (e % 4 == 3 ? 12 : 0);
      AddPluck(b, t0 + e * beat / 2, note + 12, 0.18, Wave::Triangle, 0.07f);
    }
    for (int m = 0; m < 4; ++m) {
      // A skipped slot also skips the draw for its note, so changing this chance changes the
      // melody that follows, not just its gaps.
      if (n.Chance(0.3f)) continue;
      // The limit of 5.99 keeps the truncated index between 0 and 5, within the six notes of the
      // scale.
      AddPluck(b, t0 + m * beat * 2 + beat * 0.5, scale[static_cast<int>(n.Uniform(0, 5.99f))], 0.5, Wave::Sine, 0.12f);
    }
  }
  WrapTail(b, L);
  Normalize(b, 0.7f);
  return b;
}

void AddKick(Buffer& b, double at) { AddStruck(b, at, 120, 45, Wave::Sine, 1.0f, 0.001, 0.09); }
// The generator comes in by reference and runs on from hit to hit, so no two snares or hats share
// the same noise.
void AddSnare(Buffer& b, double at, Noise& n) {
  Buffer s = Silence(0.25);
  AddNoise(s, 0, 0.25, 0.8f, AD(0.001, 0.06), n);
  Bandpass(s, 1800, 0.9);
  AddTone(s, 0, 0.12, 190, 170, Wave::Triangle, 0.4f, AD(0.001, 0.03));
  Mix(b, s, at, 1.0f);
}
void AddHat(Buffer& b, double at, Noise& n, float amp) {
  Buffer h = Silence(0.06);
  AddNoise(h, 0, 0.06, 1.0f, AD(0.0005, 0.012), n);
  Highpass(h, 7000);
  Mix(b, h, at, amp);
}

Buffer ChaseMusic() {
  // D minor at 144 beats a minute, 24 bars: a chase, played once and faded.
  const double beat = 60.0 / 144, bar = 4 * beat, L = 24 * bar;
  // 24 bars at 144 beats a minute last 40 s. The extra second takes notes that run over the end
  // and is cut off by the resize below.
  Buffer b = Silence(L + 1.0);
  Noise n(1100);
  const int roots[] = {38, 34, 36, 33};  // D, Bb, C, A
  // The bass has its own buffer so that its low-pass at 700 Hz doesn't dull the drums, stabs and
  // lead.
  Buffer bass = Silence(L + 1.0);
  for (int k = 0; k < 24; ++k) {
    double t0 = k * bar;
    int root = roots[k % 4];
    for (int s = 0; s < 16; ++s) {
      // In each group of eight sixteenths the seventh jumps an octave and the eighth a fifth: root
      // 38 plays six times, then 50, then 45.
      int note = root + (s % 8 == 6 ? 12 : 0) + (s % 8 == 7 ? 7 : 0);
      AddTone(bass, t0 + s * beat / 4, beat / 4, NoteHz(note), NoteHz(note), Wave::Saw, 0.35f, AR(beat / 4, 0.003, 0.03));
    }
    // The music builds in layers. Bass plays alone for two bars; drums enter at 3.3 s; from bar 8,
    // at 13.3 s, the kick doubles to all four beats and the stabs join; the lead comes in at 26.7
    // s.
    if (k >= 2) {
      for (int q = 0; q < 4; ++q) {
        if (q % 2 == 0 || k >= 8) AddKick(b, t0 + q * beat);
        if (q % 2 == 1) AddSnare(b, t0 + q * beat, n);
      }
      for (int e = 0; e < 8; ++e) AddHat(b, t0 + e * beat / 2, n, e % 2 ? 0.15f : 0.25f);
    }
    if (k >= 8) {  // stabs of the chord's minor third and fifth
      // The fourth chord of the cycle, on A, takes a third of 4 semitones instead of 3: root 33
      // gives 61 and 64.
      const int stab[] = {root + 24 + (k % 4 == 3 ? 4 : 3), root + 31};
      for (int q : {0, 3, 6}) {
        for (int m : stab) AddTone(b, t0 + q * beat / 2, beat / 2, NoteHz(m), NoteHz(m), Wave::Square, 0.05f, AD(0.003, 0.08));
      }
    }
    if (k >= 16) {  // a rising lead for the last stretch
      // For k = 16 the four beats give 64, 66, 68 and 75. The modulo moves the pattern on by one
      // step with each bar.
      for (int q = 0; q < 4; ++q) AddPluck(b, t0 + q * beat, 62 + ((k + q) % 5) * 2 + (q == 3 ? 5 : 0), 0.2, Wave::Saw, 0.06f);
    }
  }
  Lowpass(bass, 700);
  Mix(b, bass, 0, 1.0f);
  // Cuts to exactly the sample count that the table announces; the spare second would otherwise
  // make Make log a mismatch.
  b.resize(Samples(L));
  return Finish(std::move(b), 0.8f, 0.05);
}

Buffer AmbienceMusic() {
  // A slow drone in D minor that swells and ebbs; loops.
  const double L = 30.0;
  Buffer b = Silence(L + 4.0);
  const std::vector<std::vector<int>> chords = {{50, 57, 62, 65}, {46, 53, 58, 62}, {48, 55, 60, 64}};
  // Three chords of 10 s fill the 30 s loop. The last one's overhang and the late plucks land in
  // the spare 4 s, which WrapTail folds back.
  for (int c = 0; c < 3; ++c) AddPadChord(b, c * 10.0, 10.0, chords[c], 0.05f);
  Noise n(1200);
  for (int k = 0; k < 12; ++k) AddPluck(b, k * 2.5 + n.Uniform(0, 0.4f), 74 + static_cast<int>(n.Uniform(0, 4.99f)) * 2, 0.9, Wave::Sine, 0.05f);
  WrapTail(b, L);
  Normalize(b, 0.6f);
  return b;
}

// ---- speech stand-ins ----

Buffer Babble(double seconds, float voicePitch, std::uint32_t seed) {
  Buffer b = Silence(seconds);
  Noise n(seed);
  // The two tables are read with the same index: each pair holds the two resonances that shape one
  // vowel, so they must keep equal length and order.
  const double f1s[] = {300, 450, 650, 400, 550};
  const double f2s[] = {900, 1200, 1750, 2200, 1500};
  double t = 0.1;
  int inWord = 0;
  // Syllables run from 0.1 s until the time is nearly used up. A line shorter than 0.25 s never
  // enters the loop and gets no syllable.
  while (t < seconds - 0.15) {
    double syl = n.Uniform(0.11f, 0.24f);
    // Shortens a late syllable so that at least 0.05 s of quiet remains at the end.
    syl = std::min(syl, seconds - t - 0.05);
    if (syl < 0.05) break;
    int vowel = static_cast<int>(n.Uniform(0, 4.99f));
    double base = 135.0 * voicePitch * n.Uniform(0.9f, 1.12f);
    Buffer s = Silence(syl);
    AddToneFn(
        s, 0, syl, [=](double x) { return base * (1.0 + 0.08 * std::sin(kTwoPi * x / syl * 0.5)); }, Wave::Saw, 0.6f,
        AR(syl, 0.025, 0.05));
    Buffer a = s, c = s;
    Bandpass(a, f1s[vowel], 5);
    Bandpass(c, f2s[vowel], 7);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = a[i] + 0.5f * c[i];
    Mix(b, s, t, 1.0f);
    t += syl;
    // The limit, 2 to 5, is drawn anew after each syllable, so a word has at least two syllables
    // and at most five, and then a pause.
    if (++inWord >= static_cast<int>(n.Uniform(2, 5.99f))) {
      inWord = 0;
      t += n.Uniform(0.12f, 0.35f);
    }
  }
  Lowpass(b, 3200);
  return Finish(std::move(b), 0.5f, 0.02);
}

// ---- the table ----

struct Entry {
  std::string name;
  // Must depend on nothing but its own constants: it may run on a worker thread or long after
  // start-up.
  std::function<Buffer()> make;
  // The long ones (music, wind: 145 s in all, 6 MB as 16-bit samples) are
  // made when first played or read, never at start-up: a scene that does not
  // play one, or a run without a device, does not hold it. Their length is
  // known beforehand, as what plays them times itself on it.
  double deferredSeconds = 0;
};

// Built once on first use and never changed, so pointers and references to its entries stay good
// for the whole process. FindEntry and Make's deferred lambda rely on that.
const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t = {
        {"ClickBip2D", ClickBip},
        {"itemPick2D", ItemPick},
        {"DoorOPEN", DoorOpen},
        {"DoorCLOSE", DoorClose},
        {"BigDoorCreak", BigDoorCreak},
        {"WoodBreak", WoodBreak},
        {"TrainChuffLoop", TrainChuffLoop},
        {"TrainWhistle", TrainWhistle},
        {"BrakesScreech", BrakesScreech},
        {"LeverClunk", LeverClunk},
        {"SwitchClick", SwitchClick},
        {"MonsterScreech", MonsterScreech},
        {"MonsterRoar", MonsterRoar},
        {"MonsterHorn", MonsterHorn},
        {"MachineGunShot", [] { return GunShot(3500, 140, 710); }},
        {"MachineGunFireLoop", [] { return FireLoop(0.1, 10, 3500, 140, 0, 720); }},
        {"SuperGunShot", [] { return GunShot(6000, 200, 740); }},
        {"SuperGunFireLoop", [] { return FireLoop(0.06, 16, 6000, 200, 625, 750); }},
        {"OverheatHiss", OverheatHiss},
        {"BulletHit", BulletHit},
        {"RocketLaunch", RocketLaunch},
        {"RocketFlightLoop", RocketFlightLoop},
        {"Explosion", Explosion},
        {"FlameLoop", FlameLoop},
        {"BreathExhausted", BreathExhausted},
        {"BigRocksFall", BigRocksFall},
        {"WindLoop", WindLoop, 8.0},
        {"MenuMusic", MenuMusic, 24.0},
        {"ChaseMusic", ChaseMusic, 40.0},
        {"AmbienceMusic", AmbienceMusic, 30.0},
    };
    for (int v = 0; v < 3; ++v) {
      t.push_back({"Ambience" + std::to_string(v + 1), [v] { return Ambience(v); }, kAmbienceSeconds[v]});
    }
    for (int v = 0; v < 3; ++v) t.push_back({"MonsterFootstep" + std::to_string(v + 1), [v] { return MonsterFootstep(v); }});
    // Names count from 1 and recipes from 0: "FootstepSnow1" runs FootstepSnow(0). Footsteps
    // builds the same names, so both loops must keep the shared constant.
    for (int v = 0; v < SoundBank::kFootstepVariants; ++v) {
      t.push_back({"FootstepSnow" + std::to_string(v + 1), [v] { return FootstepSnow(v); }});
      t.push_back({"FootstepWood" + std::to_string(v + 1), [v] { return FootstepWood(v); }});
      t.push_back({"FootstepMetal" + std::to_string(v + 1), [v] { return FootstepMetal(v); }});
    }
    return t;
  }();
  return table;
}

// Holds bank sounds and speech lines in one map, so they share one set of names. The transparent
// comparison lets a string_view be looked up without building a string.
struct Cache {
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  std::set<std::string, std::less<>> warned;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

const Entry* FindEntry(std::string_view name) {
  for (const Entry& e : Table()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// A short sound is synthesized here and now. A deferred one only gets its name and sample count,
// and its recipe runs when the samples are first needed.
AudioClipPtr Make(const Entry& e) {
  if (e.deferredSeconds <= 0) return AudioClip::Create(e.name, e.make(), kRate);
  const std::size_t count = Samples(e.deferredSeconds);
  return AudioClip::CreateDeferred(e.name, count, kRate, [&e, count] {
    Buffer b = e.make();
    // A mismatch is only logged and the buffer is still handed over. If MenuMusic grew by one bar
    // it would make 27 s against the 24 announced, and whatever times itself on the length would
    // be off.
    if (b.size() != count) {
      Log::Warning("sound '", e.name, "' made ", b.size(), " samples where ", count, " were announced");
    }
    return b;
  });
}

}  // namespace

AudioClipPtr SoundBank::Get(std::string_view name) {
  Cache& c = TheCache();
  if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
  const Entry* e = FindEntry(name);
  if (!e) {
    // The insertion succeeds only the first time a name is missing, which limits the log to one
    // line for each name. The miss itself isn't cached as a clip.
    if (c.warned.emplace(name).second) Log::Warning("sound bank has no sound named '", name, "'");
    return nullptr;
  }
  auto clip = Make(*e);
  c.clips.emplace(e->name, clip);
  return clip;
}

// Answers without making anything. Names outside the table count too once Speech has cached them.
bool SoundBank::Has(std::string_view name) { return FindEntry(name) != nullptr || TheCache().clips.count(name) > 0; }

const std::vector<std::string>& SoundBank::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Entry& e : Table()) n.push_back(e.name);
    return n;
  }();
  return names;
}

std::vector<AudioClipPtr> SoundBank::Footsteps(FootstepSurface surface) {
  // Anything other than Snow or Wood falls through to Metal, so a new surface needs a branch here
  // as well as its recipes.
  const char* stem = surface == FootstepSurface::Snow ? "FootstepSnow" : surface == FootstepSurface::Wood ? "FootstepWood" : "FootstepMetal";
  std::vector<AudioClipPtr> out;
  for (int v = 1; v <= kFootstepVariants; ++v) out.push_back(Get(stem + std::to_string(v)));
  return out;
}

AudioClipPtr SoundBank::Speech(const std::string& name, double seconds, float voicePitch) {
  Cache& c = TheCache();
  if (auto it = c.clips.find(name); it != c.clips.end()) {
    // Lengths are whole samples, so one asked for in seconds may differ by a fraction of a sample;
    // up to one is accepted. The pitch isn't compared: a later call with another pitch gets the
    // first voice.
    if (std::fabs(it->second->length() - seconds) < 1.0 / kRate + 1e-9) return it->second;
    Log::Warning("speech clip '", name, "' asked for again with another length; made anew");
  }
  // Written as a negation so that NaN is caught along with zero and negative lengths.
  if (!(seconds > 0) || seconds > 600) {
    Log::Warning("speech clip '", name, "' with length ", seconds, " s; using 1 s");
    seconds = 1.0;
  }
  // Hashes the name so that a line has the same voice in each run. The arithmetic is unsigned and
  // wraps harmlessly; for "A" it gives 24300 * 131 + 65 = 3183365. The cast keeps non-ASCII bytes
  // equal whether char is signed or not.
  std::uint32_t seed = 0x5EEC;
  for (char ch : name) seed = seed * 131u + static_cast<unsigned char>(ch);
  // Every line of the story has one: voiced only when first heard.
  const float pitch = voicePitch > 0 ? voicePitch : 1.0f;
  auto clip = AudioClip::CreateDeferred(name, Samples(seconds), kRate,
                                        [seconds, pitch, seed] { return Babble(seconds, pitch, seed); });
  // Assigns rather than emplaces, since an older clip of another length may be stored under this
  // name and must be replaced.
  c.clips[name] = clip;
  return clip;
}

void SoundBank::Install() {
  AudioSystem::SetSoundLibrary({[](std::string_view name) { return Has(name); },
                                [](std::string_view name) { return Get(name); }});
}

void SoundBank::SynthesizeAll(bool withLongClips) {
  // The recipes are pure: made side by side; the cache is only touched here on the caller's thread.
  Cache& c = TheCache();
  const std::vector<Entry>& table = Table();
  std::vector<AudioClipPtr> clips(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Clips already cached are reused, so pointers handed out earlier still refer to the bank's
    // clip and no work is repeated.
    if (auto it = c.clips.find(table[i].name); it != c.clips.end()) clips[i] = it->second;
  }
  // Each made into its clip at once, so no more than one float buffer per
  // thread is alive at a time.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter gives each index to exactly one thread. The vector has its full size
    // beforehand, so threads write to separate elements and need no lock.
    for (std::size_t i = next++; i < table.size(); i = next++) {
      if (!clips[i]) clips[i] = Make(table[i]);
      // Asking for the samples makes a deferred clip run its recipe now. Without the flag, long
      // clips are created but stay unmade.
      if (withLongClips) clips[i]->ToInt16();
    }
  };
  // hardware_concurrency may return 0, which the max turns into no helpers. Eight cores or more
  // give seven, as the calling thread works too.
  const unsigned helpers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()) - 1, 7);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < helpers && i + 1 < table.size(); ++i) threads.emplace_back(work);
  work();
  // Must come before the clips are read and before this function returns: the workers hold
  // references to its local variables.
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < table.size(); ++i) c.clips.emplace(table[i].name, std::move(clips[i]));
}

// Includes speech lines and deferred clips whose samples haven't been made yet.
std::size_t SoundBank::cachedCount() { return TheCache().clips.size(); }

}  // namespace frostrail
