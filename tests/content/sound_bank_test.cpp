// The game's synthesized bank: every sound is made, sane, loops loop cleanly,
// and once installed it answers the engine's named sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AudioTestKit.h"
#include "engine/audio/SoundManager.h"
#include "game/content/SoundBank.h"
#include "engine/audio/Synth.h"

using namespace engine;
using namespace frostrail;
using audiotest::LogCatcher;

namespace {
bool IsLoop(const std::string& n) {
  return n.find("Loop") != std::string::npos || n == "MenuMusic" || n == "AmbienceMusic";
}
double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count && i < s.size(); ++i) sum += s[i] * s[i];
  return std::sqrt(sum / std::max<std::size_t>(1, count));
}
}  // namespace

TEST(SoundBank, EverySoundIsAudibleFiniteAndWithinRange) {
  LogCatcher logs;
  for (const std::string& name : SoundBank::Names()) {
    SCOPED_TRACE(name);
    AudioClipPtr c = SoundBank::Get(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name);
    EXPECT_GT(c->length(), 0.03);
    EXPECT_LT(c->length(), 60.0);
    float peak = 0;
    bool finite = true;
    for (float s : c->samples()) {
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(Rms(c->samples(), 0, c->sampleCount()), 0.005);
  }
  // A clip made late is as long as it said it would be (cut, a loop would click; padded, it would fall silent).
  EXPECT_EQ(logs.Count("were announced"), 0);
}

// The music and the wind are long (a frame's worth of work each to make):
// made at start-up only for a device that plays them, never for a silent run.
TEST(SoundBank, TheLongClipsAreMadeAtStartUpOnlyWhenAsked) {
  const std::vector<std::string> longOnes = {"WindLoop", "MenuMusic", "ChaseMusic", "AmbienceMusic", "Ambience1"};
  SoundBank::SynthesizeAll(false);
  for (const std::string& name : longOnes) {
    AudioClipPtr c = SoundBank::Get(name);
    EXPECT_FALSE(c->made()) << name;
    EXPECT_GT(c->length(), 5.0) << name << ": its length is known before it is made";
  }
  EXPECT_TRUE(SoundBank::Get("TrainWhistle")->made());
  SoundBank::SynthesizeAll(true);
  for (const std::string& name : SoundBank::Names()) EXPECT_TRUE(SoundBank::Get(name)->made()) << name;
}

TEST(SoundBank, LoopsJoinWithoutAClick) {
  for (const std::string& name : SoundBank::Names()) {
    if (!IsLoop(name)) continue;
    SCOPED_TRACE(name);
    const auto& s = SoundBank::Get(name)->samples();
    ASSERT_GT(s.size(), 100u);
    // The step across the seam is no bigger than the clip's typical step.
    double typical = 0;
    for (std::size_t i = 1; i < s.size(); ++i) typical = std::max(typical, static_cast<double>(std::fabs(s[i] - s[i - 1])));
    EXPECT_LE(std::fabs(s.front() - s.back()), typical + 1e-6);
    // And the loudness across the seam is like the rest of the clip (no gap or burst).
    const std::size_t w = synth::kRate / 4;  // long enough to span a beat of the rhythmic loops
    std::vector<float> seam(s.end() - w, s.end());
    seam.insert(seam.end(), s.begin(), s.begin() + w);
    const double across = Rms(seam, 0, seam.size()), overall = Rms(s, 0, s.size());
    EXPECT_GT(across, 0.3 * overall);
    EXPECT_LT(across, 3.0 * overall);
  }
}

TEST(SoundBank, NamesTheGameNeedsArePresent) {
  for (const char* n : {"ClickBip2D", "itemPick2D", "DoorOPEN", "DoorCLOSE", "TrainChuffLoop", "TrainWhistle",
                        "BrakesScreech", "LeverClunk", "MonsterScreech", "MonsterRoar", "MonsterHorn",
                        "MonsterFootstep1", "MachineGunFireLoop", "SuperGunFireLoop", "OverheatHiss", "RocketLaunch",
                        "RocketFlightLoop", "Explosion", "FlameLoop", "BulletHit", "WindLoop", "Ambience1", "Ambience2",
                        "ChaseMusic", "MenuMusic", "BreathExhausted"}) {
    EXPECT_TRUE(SoundBank::Has(n)) << n;
  }
  // The chase track is faded out 3 s before its end and must outlast that.
  EXPECT_GT(SoundBank::Get("ChaseMusic")->length(), 10.0);
}

TEST(SoundBank, FootstepVariantsDifferWithinAndAcrossSurfaces) {
  std::set<std::vector<float>> seen;
  for (FootstepSurface s : {FootstepSurface::Snow, FootstepSurface::Wood, FootstepSurface::Metal}) {
    auto steps = SoundBank::Footsteps(s);
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(SoundBank::kFootstepVariants));
    for (auto& c : steps) {
      ASSERT_NE(c, nullptr);
      EXPECT_LT(c->length(), 0.5);  // a step is over before the next at sprint pace (0.25 s) or soon after
      seen.insert(c->samples());
    }
  }
  EXPECT_EQ(seen.size(), 3u * SoundBank::kFootstepVariants);
}

TEST(SoundBank, SameClipEveryTimeAndTheGameRandomIsUntouched) {
  audiotest::Rig a;
  const float before = Random::Value();
  audiotest::Rig b;
  // A sound not made yet in this process, then asked for twice.
  auto first = SoundBank::Get("BigRocksFall");
  EXPECT_EQ(SoundBank::Get("BigRocksFall"), first);
  EXPECT_FLOAT_EQ(Random::Value(), before);  // b's seeded sequence starts where a's did
}

TEST(SoundBank, SpeechStandInHasTheAskedLength) {
  for (double len : {0.4, 2.75, 9.0}) {
    SCOPED_TRACE(len);
    std::string name = "Speech_test_" + std::to_string(len);
    auto c = SoundBank::Speech(name, len);
    EXPECT_NEAR(c->length(), len, 1.0 / synth::kRate);
    EXPECT_EQ(SoundBank::Speech(name, len), c);  // cached
    EXPECT_GT(Rms(c->samples(), 0, c->sampleCount()), 0.01);
  }
  // Two lines of one speaker do not sound the same.
  EXPECT_NE(SoundBank::Speech("Wendel_1", 2)->samples(), SoundBank::Speech("Wendel_2", 2)->samples());
}

TEST(SoundBank, BadRequestsGetSafeAnswers) {
  LogCatcher logs;
  EXPECT_EQ(SoundBank::Get("NotASound"), nullptr);
  EXPECT_EQ(SoundBank::Get("NotASound"), nullptr);
  EXPECT_EQ(logs.Count("NotASound"), 1);
  auto c = SoundBank::Speech("Speech_bad", -3);
  EXPECT_NEAR(c->length(), 1.0, 1e-3);
  auto nan = SoundBank::Speech("Speech_nan", std::nan(""));
  EXPECT_NEAR(nan->length(), 1.0, 1e-3);
  EXPECT_EQ(logs.Count("using 1 s"), 2);
}

TEST(AudioClip, RejectsNonsenseAndConvertsSafely) {
  LogCatcher logs;
  auto bad = AudioClip::Create("bad", {0.1f, 0.2f}, 0);
  EXPECT_EQ(bad->sampleCount(), 0u);
  EXPECT_EQ(logs.Count("sample rate"), 1);
  auto c = AudioClip::Create("c", {2.0f, -2.0f, std::nanf(""), 0.5f}, 100);
  EXPECT_DOUBLE_EQ(c->length(), 0.04);
  EXPECT_EQ(c->ToInt16(), (std::vector<std::int16_t>{32767, -32767, 0, 16384}));
}

TEST(SoundBank, InstalledItAnswersTheNamedSoundsTheGameAsksFor) {
  audiotest::Rig rig;  // installs the test tones
  rig.Load([](Scene&) {});
  SoundBank::Install();
  for (const char* name : {"ClickBip2D", "DoorOPEN", "MonsterRoar", "TrainWhistle"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SoundManager::Has(name));
    EXPECT_EQ(SoundManager::Clip(name), SoundBank::Get(name));
    SoundManager::Play(name);
    EXPECT_EQ(rig.audio.playCount(name), 1);
  }
  EXPECT_FALSE(SoundManager::Has("NotASound"));
}
