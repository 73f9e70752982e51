// Audio sources with no device: every sound still lasts its clip's length on
// game time, so game logic runs the same headless.
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;
using audiotest::LogCatcher;
using audiotest::Rig;
using audiotest::Tone;

namespace {
// Times AudioSource by counting frames. Solo loads a scene with one source and uses up the
// engine's first frame, so after Play() frame n stands for n / 60 s of game time and
// FramesUntilSilent() can be compared with exact counts. One source can hold several voices, its
// main clip and any one-shots on top; isPlaying() is true while one of them sounds, whereas time()
// follows the main clip. Tests about loading, cloning and listeners build their own scenes
// instead.
struct Solo {
  Rig rig;
  AudioSource* src = nullptr;
  Solo() {
    rig.Load([&](Scene& s) { src = s.CreateObject("Speaker")->AddComponent<AudioSource>(); });
    rig.eng.RunFrames(1);  // the engine's first frame has no time step
  }
  // Frames until the source falls silent, at 60 fps.
  int FramesUntilSilent(int limit = 2000) {
    // The frame runs before the check, so the result is the number of the frame that ended the
    // sound: 60 for a 1 s clip at pitch 1.
    for (int f = 1; f <= limit; ++f) {
      rig.eng.RunFrames(1);
      if (!src->isPlaying()) return f;
    }
    // Still playing at the limit, 2000 frames or about 33 s. No expected count is negative, so a
    // sound that never ends fails the comparison.
    return -1;
  }
};
}  // namespace

TEST(AudioSource, HeadlessRigHasNoDevice) {
  Rig rig;
  EXPECT_FALSE(rig.audio.hasDevice());
}

TEST(AudioSource, PlaysForItsClipLengthOverPitchOnGameTime) {
  struct Case {
    double seconds;
    float pitch;
    int frames;  // 60 fps
  };
  // Frames are seconds / pitch x 60: half a second at pitch 0.5 lasts as long as a full second, 60
  // frames.
  for (Case c : {Case{1.0, 1.0f, 60}, Case{1.0, 2.0f, 30}, Case{0.5, 0.5f, 60}, Case{2.5, 1.0f, 150}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at pitch " << c.pitch);
    Solo t;
    t.src->clip = Tone(c.seconds);
    t.src->pitch = c.pitch;
    t.src->Play();
    EXPECT_TRUE(t.src->isPlaying());
    EXPECT_EQ(t.FramesUntilSilent(), c.frames);
  }
}

TEST(AudioSource, SpeechSeriesTimingMatchesClipLength) {
  // A routine that waits a clip's length finds the clip just over.
  struct Speaker : Component {
    AudioSource* src = nullptr;
    std::vector<AudioClipPtr> clips;
    std::vector<std::pair<double, bool>> log;  // (time of each line's end, still playing then)
    void Start() override { StartRoutine(Series()); }
    Routine Series() {
      for (auto& c : clips) {
        src->clip = c;
        src->Play();
        // The wait and the clip both run on game time. On the frame that ends the wait the source
        // must already be silent, or a script that chains lines would see the old one still
        // playing.
        co_await WaitForSeconds(c->length());
        log.emplace_back(Time::time(), src->isPlaying());
        co_await WaitForSeconds(1.0);
      }
    }
  };
  Rig rig;
  Speaker* sp = nullptr;
  rig.Load([&](Scene& s) {
    GameObject* go = s.CreateObject("Wendel");
    sp = go->AddComponent<Speaker>();
    // Set during the load, because Start() runs the series and that uses src at once.
    sp->src = go->AddComponent<AudioSource>();
    sp->clips = {Tone(1.5), Tone(0.75)};
  });
  rig.eng.RunSeconds(6);
  ASSERT_EQ(sp->log.size(), 2u);
  EXPECT_NEAR(sp->log[0].first, 1.5, 1.0 / 60 + 1e-6);
  // The second line ends after 1.5 s, a 1 s gap and 0.75 s: 3.25 s. Waits end on whole frames and
  // may each run over a little, so the slack is wider than for the first line.
  EXPECT_NEAR(sp->log[1].first, 1.5 + 1.0 + 0.75, 2.0 / 60 + 1e-6);
  EXPECT_FALSE(sp->log[0].second);
  EXPECT_FALSE(sp->log[1].second);
}

TEST(AudioSource, LoopKeepsPlayingUntilStopped) {
  Solo t;
  t.src->clip = Tone(0.3);
  t.src->loop = true;
  t.src->Play();
  t.rig.eng.RunSeconds(2);
  EXPECT_TRUE(t.src->isPlaying());
  // The position wraps with the loop: 2 s into playback it still lies within the 0.3 s clip.
  EXPECT_LT(t.src->time(), 0.3);
  t.src->Stop();
  EXPECT_FALSE(t.src->isPlaying());
}

TEST(AudioSource, TimeScaleZeroHoldsHeadlessSounds) {
  Solo t;
  t.src->clip = Tone(1.0);
  t.src->Play();
  t.rig.eng.RunSeconds(0.5);
  Time::SetTimeScale(0);
  t.rig.eng.RunSeconds(3);
  EXPECT_TRUE(t.src->isPlaying());
  Time::SetTimeScale(1);
  // Half of the 1 s clip is left, 30 frames; the 3 s at scale zero took nothing from it.
  EXPECT_EQ(t.FramesUntilSilent(), 30);
}

TEST(AudioSource, OneShotsLayerAndStopEndsThemToo) {
  Solo t;
  t.src->clip = Tone(0.5);
  t.src->Play();
  t.src->PlayOneShot(Tone(2.0), 0.5f);
  t.src->PlayOneShot(Tone(3.0));
  EXPECT_EQ(t.rig.audio.voiceCount(), 3u);
  t.rig.eng.RunSeconds(1);
  // The main clip is over; the one-shots still sound.
  EXPECT_TRUE(t.src->isPlaying());
  t.src->Stop();
  EXPECT_FALSE(t.src->isPlaying());
  EXPECT_EQ(t.rig.audio.voiceCount(), 0u);
}

TEST(AudioSource, PlayRestartsTheMainClipButLeavesOneShots) {
  Solo t;
  t.src->clip = Tone(1.0);
  t.src->Play();
  t.src->PlayOneShot(Tone(5.0));
  t.rig.eng.RunSeconds(0.75);
  t.src->Play();
  // Read with no frame in between: the restart resets the position at once, and the main clip's
  // old voice is replaced, not joined by another.
  EXPECT_NEAR(t.src->time(), 0.0, 1e-9);
  EXPECT_EQ(t.rig.audio.voiceCount(), 2u);
  // A full second again from the restart.
  t.rig.eng.RunSeconds(0.9);
  EXPECT_NEAR(t.src->time(), 0.9, 1.0 / 60 + 1e-6);
  t.rig.eng.RunSeconds(0.2);
  EXPECT_EQ(t.rig.audio.voiceCount(), 1u);  // only the one-shot is left
  EXPECT_TRUE(t.src->isPlaying());
}

TEST(AudioSource, PauseHoldsThePlaceAndUnPauseGoesOn) {
  Solo t;
  t.src->clip = Tone(1.0);
  // This one-shot makes the check after Pause() stricter: isPlaying() can be false only if the
  // one-shot is held along with the main clip.
  t.src->PlayOneShot(Tone(1.0));
  t.src->Play();
  t.rig.eng.RunSeconds(0.5);
  t.src->Pause();
  EXPECT_FALSE(t.src->isPlaying());
  // Five times the clip's length, so a pause that let time run on would show.
  t.rig.eng.RunSeconds(5);
  const double held = t.src->time();
  EXPECT_NEAR(held, 0.5, 1.0 / 60 + 1e-6);
  t.src->UnPause();
  EXPECT_TRUE(t.src->isPlaying());
  EXPECT_EQ(t.FramesUntilSilent(), 30);
}

TEST(AudioSource, InactiveSourceRefusesToPlayAndSaysSo) {
  LogCatcher logs;
  Solo t;
  t.src->clip = Tone(1.0);
  t.src->gameObject().SetActive(false);
  t.src->Play();
  t.src->Play();
  EXPECT_FALSE(t.src->isPlaying());
  EXPECT_EQ(logs.Count("inactive"), 1);
  t.src->SetEnabled(true);
  t.src->gameObject().SetActive(true);
  t.src->Play();
  EXPECT_TRUE(t.src->isPlaying());
}

TEST(AudioSource, DeactivatingOrDestroyingStopsEverything) {
  Solo t;
  t.src->clip = Tone(10.0);
  t.src->Play();
  t.src->PlayOneShot(Tone(10.0));
  t.src->gameObject().SetActive(false);
  // No frame has run since SetActive(false): the voices stop within that call.
  EXPECT_EQ(t.rig.audio.voiceCount(), 0u);

  t.src->gameObject().SetActive(true);
  t.src->Play();
  // Exactly one: switching the object back on does not revive the voices stopped before.
  EXPECT_EQ(t.rig.audio.voiceCount(), 1u);
  Destroy(&t.src->gameObject());
  t.rig.eng.RunFrames(1);
  EXPECT_EQ(t.rig.audio.voiceCount(), 0u);
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabled) {
  Rig rig;
  AudioSource* src = nullptr;
  rig.Load([&](Scene& s) {
    GameObject* go = s.CreateObject("Loop");
    src = go->AddComponent<AudioSource>();
    src->clip = Tone(1.0);
    src->loop = true;
    src->playOnAwake = true;
  });
  // No frame has run yet, so the source must have started during the load.
  EXPECT_TRUE(src->isPlaying());
}

TEST(AudioSource, CloneTakesSettingsNotPlayback) {
  Rig rig;
  GameObject* tmpl = nullptr;
  rig.Load([&](Scene& s) {
    tmpl = s.CreateObject("Rocket");
    auto* a = tmpl->AddComponent<AudioSource>();
    a->clip = Tone(5.0);
    a->volume = 0.3f;
    a->spatialBlend = 1;
  });
  tmpl->GetComponent<AudioSource>()->Play();
  GameObject* copy = Instantiate(*tmpl);
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->volume, 0.3f);
  // Compared as pointers: the copy shares the clip and does not duplicate its samples.
  EXPECT_EQ(c->clip, tmpl->GetComponent<AudioSource>()->clip);
  EXPECT_FALSE(c->isPlaying());
  c->Stop();  // must not touch the original's voice
  EXPECT_TRUE(tmpl->GetComponent<AudioSource>()->isPlaying());
}

TEST(AudioSource, FadeVolumeRunsOnGameTimeAndCallsBackOnce) {
  Solo t;
  t.src->clip = Tone(5.0);
  t.src->Play();
  int done = 0;
  t.src->FadeVolume(0.0f, 0.5, [&] { ++done; });
  t.rig.eng.RunSeconds(0.25);
  // Half of the way from 1 to 0. One frame moves the volume by 1/30, which the tolerance covers.
  EXPECT_NEAR(t.src->volume, 0.5f, 0.05f);
  t.rig.eng.RunSeconds(1);
  EXPECT_FLOAT_EQ(t.src->volume, 0.0f);
  // The frames ran on for 0.75 s after the fade's end without a second call.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(t.src->isPlaying());  // a fade to silence does not stop the clip
}

TEST(AudioSource, NullAndEmptyClipsPlayNothing) {
  LogCatcher logs;
  Solo t;
  t.src->Play();
  EXPECT_FALSE(t.src->isPlaying());
  t.src->PlayOneShot(nullptr);
  EXPECT_EQ(logs.Count("without a clip"), 1);
  t.src->clip = AudioClip::Create("empty", {}, 22050);
  t.src->Play();
  EXPECT_FALSE(t.src->isPlaying());
}

TEST(AudioSource, TooManySoundsAtOnceAreDroppedWithOneWarning) {
  LogCatcher logs;
  Solo t;
  auto c = Tone(1.0);
  // All in one frame, so no voice can end and make room during the loop.
  for (std::size_t i = 0; i < AudioSystem::kMaxVoices + 20; ++i) t.src->PlayOneShot(c);
  EXPECT_EQ(t.rig.audio.voiceCount(), AudioSystem::kMaxVoices);
  EXPECT_EQ(logs.Count("at once"), 1);
  t.rig.eng.RunSeconds(1.1);
  EXPECT_EQ(t.rig.audio.voiceCount(), 0u);
  t.src->PlayOneShot(c);  // room again
  EXPECT_TRUE(t.src->isPlaying());
}

TEST(AudioListener, MostRecentlyEnabledListenerIsHeard) {
  Rig rig;
  AudioListener *a = nullptr, *b = nullptr;
  rig.Load([&](Scene& s) {
    GameObject* ga = s.CreateObject("A");
    ga->transform().SetPosition({1, 0, 0});
    a = ga->AddComponent<AudioListener>();
    GameObject* gb = s.CreateObject("B");
    gb->transform().SetPosition({2, 0, 0});
    b = gb->AddComponent<AudioListener>();
  });
  rig.eng.RunFrames(1);
  EXPECT_FLOAT_EQ(rig.audio.listenerPosition().x, 2);
  b->gameObject().SetActive(false);
  rig.eng.RunFrames(1);
  // With B switched off the audio system falls back to A, which was enabled earlier and is still
  // active.
  EXPECT_FLOAT_EQ(rig.audio.listenerPosition().x, 1);
  a->transform().SetPosition({5, 0, 0});
  rig.eng.RunFrames(1);
  EXPECT_FLOAT_EQ(rig.audio.listenerPosition().x, 5);
}
