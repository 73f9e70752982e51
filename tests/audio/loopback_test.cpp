// Real mixing through OpenAL's loopback device: what the ears would get.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestKit.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;
using audiotest::Rig;
using audiotest::Tone;

namespace {

// Measures the samples a loopback device renders. Stage builds a scene with one listener and one
// looping emitter; a test starts the source, runs a frame so that poses and settings reach the
// device, then calls Render(), which pulls a block and reduces it to one level per ear. The device
// plays on only by the samples pulled from it, so a change to a source needs another frame and
// another Render() before it can be heard. Levels are mostly compared with each other, which keeps
// the checks free of the tone's own loudness.
struct Levels {
  double left = 0, right = 0;
};

// Gives the root mean square of each ear over one block. Samples are interleaved left, right, so
// frame i sits at 2i and 2i + 1 and the buffer needs two floats a frame. A steady sine with a peak
// of 0.5 comes out near 0.354, whatever the block's length. The count must be above zero, as the
// sums are divided by it.
Levels Render(AudioSystem& audio, int frames = 8192) {
  std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
  // EXPECT and not ASSERT: ASSERT_TRUE returns void, which a function returning Levels cannot do.
  EXPECT_TRUE(audio.RenderLoopback(buf.data(), frames));
  Levels l;
  for (int i = 0; i < frames; ++i) {
    l.left += buf[2 * i] * buf[2 * i];
    l.right += buf[2 * i + 1] * buf[2 * i + 1];
  }
  l.left = std::sqrt(l.left / frames);
  l.right = std::sqrt(l.right / frames);
  return l;
}

// The pointers lead into the scene that rig holds and are filled while Load() runs, so they can be
// used as soon as the constructor is done. A blend of 1 is positional, 0 is plain 2D.
struct Stage {
  Rig rig{AudioOutput::Loopback};
  AudioSource* src = nullptr;
  Transform* ears = nullptr;
  explicit Stage(Vec3 at, float listenerYaw = 0, float blend = 1.0f) {
    rig.Load([&](Scene& s) {
      GameObject* cam = s.CreateObject("Camera");
      cam->AddComponent<AudioListener>();
      cam->transform().SetEulerAngles({0, listenerYaw, 0});
      ears = &cam->transform();
      GameObject* emitter = s.CreateObject("Emitter");
      emitter->transform().SetPosition(at);
      src = emitter->AddComponent<AudioSource>();
      src->clip = Tone(2.0);
      src->loop = true;
      src->spatialBlend = blend;
    });
  }
};

}  // namespace

TEST(AudioLoopback, DeviceOpensHeadless) {
  Rig rig(AudioOutput::Loopback);
  ASSERT_TRUE(rig.audio.hasDevice()) << "ALC_SOFT_loopback must be available for the audio tests";
  EXPECT_TRUE(rig.audio.isLoopback());
}

TEST(AudioLoopback, PositionalSourceIsLouderOnItsSide) {
  struct Case {
    const char* what;
    Vec3 at;
    float yaw;
    bool rightLouder;
  };
  // At yaw y the listener's right is (cos y, 0, -sin y), and the sign of its product with the
  // position names the louder ear. For (0, 0, -4) at 90 degrees the right is (0, 0, -1), the
  // product +4: the right ear.
  const Case cases[] = {
      {"right of a listener facing +Z", {4, 0, 0}, 0, true},
      {"left of a listener facing +Z", {-4, 0, 0}, 0, false},
      // Turned round, the world's right is the listener's left.
      {"world right, listener facing -Z", {4, 0, 0}, 180, false},
      // Facing +X, the listener's right is -Z.
      {"ahead of +Z, listener facing +X", {0, 0, 4}, 90, false},
      {"at -Z, listener facing +X", {0, 0, -4}, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage st(c.at, c.yaw);
    ASSERT_TRUE(st.rig.audio.hasDevice());
    st.src->Play();
    st.rig.eng.RunFrames(1);  // the frame pushes the listener and source poses
    Levels l = Render(st.rig.audio);
    EXPECT_GT(l.left + l.right, 0.01);
    if (c.rightLouder) {
      EXPECT_GT(l.right, 1.5 * l.left);
    } else {
      EXPECT_GT(l.left, 1.5 * l.right);
    }
  }
}

TEST(AudioLoopback, TwoDSourceIsCentredAndUnaffectedByDistance) {
  Stage st({30, 0, 0}, 0, /*blend=*/0.0f);
  st.src->Play();
  st.rig.eng.RunFrames(1);
  Levels far = Render(st.rig.audio);
  EXPECT_NEAR(far.left, far.right, 0.02 * far.left);

  st.src->transform().SetPosition({1, 0, 0});
  st.rig.eng.RunFrames(1);
  Levels near = Render(st.rig.audio);
  EXPECT_NEAR(near.left + near.right, far.left + far.right, 0.02 * (far.left + far.right));
}

TEST(AudioLoopback, SourceFollowsItsTransformAndFadesWithDistance) {
  Stage st({0, 0, 2});
  // From 2 to 16 is eight times as far. The check asks only for less than half the level, so it
  // does not hang on the exact falloff curve.
  st.src->minDistance = 1;
  st.src->Play();
  st.rig.eng.RunFrames(1);
  Levels at2 = Render(st.rig.audio);
  st.src->transform().SetPosition({0, 0, 16});
  st.rig.eng.RunFrames(1);
  Levels at16 = Render(st.rig.audio);
  EXPECT_LT(at16.left + at16.right, 0.5 * (at2.left + at2.right));
}

TEST(AudioLoopback, StopSilencesMainClipAndOneShots) {
  Stage st({0, 0, 2});
  st.src->Play();
  st.src->PlayOneShot(Tone(2.0, 660));
  st.rig.eng.RunFrames(1);
  Levels on = Render(st.rig.audio);
  EXPECT_GT(on.left, 0.01);
  st.src->Stop();
  Render(st.rig.audio, 512);  // the mixer ramps gain changes over a few samples
  Levels off = Render(st.rig.audio);
  EXPECT_LT(off.left + off.right, 1e-4);
  EXPECT_FALSE(st.src->isPlaying());
}

TEST(AudioLoopback, VolumeAndMuteReachTheMix) {
  Stage st({0, 0, 2});
  st.src->Play();
  st.rig.eng.RunFrames(1);
  Levels full = Render(st.rig.audio);
  st.src->volume = 0.25f;
  st.rig.eng.RunFrames(1);
  Render(st.rig.audio, 512);
  Levels quarter = Render(st.rig.audio);
  // Both levels come from the same looping tone, so their ratio is the gain alone.
  EXPECT_NEAR(quarter.left / full.left, 0.25, 0.03);
  st.src->mute = true;
  st.rig.eng.RunFrames(1);
  Render(st.rig.audio, 512);
  EXPECT_LT(Render(st.rig.audio).left, 1e-4);
}

TEST(AudioLoopback, DeviceDecidesWhenAClipIsOverAndPitchSpeedsItUp) {
  Stage st({0, 0, 2});
  st.src->clip = Tone(0.5);
  st.src->loop = false;
  st.src->pitch = 2.0f;
  st.src->Play();
  st.rig.eng.RunFrames(1);
  Render(st.rig.audio, 44100 / 5);  // 0.2 s: not over yet at double speed (0.25 s)
  EXPECT_TRUE(st.src->isPlaying());
  Render(st.rig.audio, 44100 / 10);  // 0.3 s in total
  EXPECT_FALSE(st.src->isPlaying());
  st.rig.eng.RunFrames(1);
  EXPECT_EQ(st.rig.audio.voiceCount(), 0u);  // the finished voice is given back
}

TEST(AudioLoopback, SoundManagerPlaysNamedSounds) {
  Rig rig(AudioOutput::Loopback);
  ASSERT_TRUE(rig.audio.hasDevice());
  rig.Load([](Scene& s) { s.CreateObject("Camera")->AddComponent<AudioListener>(); });
  SoundManager::Play("itemPick2D");
  Levels l = Render(rig.audio, 4096);
  EXPECT_GT(l.left, 0.01);
  EXPECT_NEAR(l.left, l.right, 0.02 * l.left);
}

// A clip made on first use: its length is there at once, its samples only
// when a device needs them, once, cut or padded to that length and cleaned.
TEST(AudioLoopback, ADeferredClipIsMadeOnceWhenFirstPlayed) {
  int made = 0;
  auto clip = AudioClip::CreateDeferred("late", 22050, 22050, [&made] {
    ++made;
    std::vector<float> s = Tone(0.5)->samples();
    // The tone fills indices 0 to 11024, so the NaN lands at 11025. The clip promises 22050
    // samples, which leaves the last 11024 to be padded.
    s.push_back(std::nanf(""));
    return s;
  });
  EXPECT_DOUBLE_EQ(clip->length(), 1.0);
  EXPECT_EQ(clip->sampleCount(), 22050u);

  Stage st({0, 0, 1}, 0, /*blend=*/0.0f);
  st.src->clip = clip;
  st.rig.eng.RunFrames(1);
  EXPECT_EQ(made, 0) << "not made before it is played";
  st.src->Play();
  st.rig.eng.RunFrames(1);
  EXPECT_GT(Render(st.rig.audio, 2048).left, 0.05);
  // A second start must reuse the samples already made: made stays at 1.
  st.src->Stop();
  st.src->Play();
  st.rig.eng.RunFrames(1);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(clip->samples().size(), 22050u);
  EXPECT_EQ(clip->samples()[11025], 0.0f) << "the NaN is silenced";
  EXPECT_EQ(clip->samples().back(), 0.0f) << "padded with silence";
}
