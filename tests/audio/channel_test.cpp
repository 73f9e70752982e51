// Music and ambience channels: 2D voices that outlive scenes, with real-time fades.
#include <gtest/gtest.h>

#include "AudioTestKit.h"

using namespace engine;
using audiotest::Rig;
using audiotest::Tone;

// Advances the two channels on a Rig without a device and reads volume(), isPlaying() and
// voiceCount() back between steps. Play() or FadeTo() sets a target and a duration, and
// RunSeconds() then carries the fade along frame by frame, so a check in mid-fade has a tolerance
// while one after the end expects the exact target.
TEST(AudioChannel, FadeInReachesTheVolumeEvenAtTimeScaleZero) {
  Rig rig;
  rig.Load([](Scene&) {});
  AudioChannel& music = rig.audio.music();
  Time::SetTimeScale(0);  // a paused menu still fades its music
  music.Play(Tone(30), 0.5f, /*fadeIn=*/1.0);
  EXPECT_FLOAT_EQ(music.volume(), 0.0f);
  rig.eng.RunSeconds(0.5);
  EXPECT_NEAR(music.volume(), 0.25f, 0.02f);
  rig.eng.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(music.volume(), 0.5f);
  EXPECT_TRUE(music.isPlaying());
  // The scale is set through a static call, not on this rig, so the test puts it back itself.
  Time::SetTimeScale(1);
}

TEST(AudioChannel, LoopsUntilStoppedAndStopWithFadeEndsSilent) {
  Rig rig;
  rig.Load([](Scene&) {});
  AudioChannel& amb = rig.audio.ambience();
  amb.Play(Tone(0.4), 0.12f);
  rig.eng.RunSeconds(3);
  EXPECT_TRUE(amb.isPlaying());
  amb.Stop(/*fadeOut=*/1.0);
  rig.eng.RunSeconds(0.5);
  EXPECT_TRUE(amb.isPlaying());
  // Half of the fade is over: 0.12 x (1 - 0.5) = 0.06.
  EXPECT_NEAR(amb.volume(), 0.06f, 0.01f);
  rig.eng.RunSeconds(0.6);
  EXPECT_FALSE(amb.isPlaying());
  EXPECT_EQ(rig.audio.voiceCount(), 0u);
}

TEST(AudioChannel, PlayingTheSameClipAgainKeepsItGoing) {
  Rig rig;
  rig.Load([](Scene&) {});
  auto tune = Tone(30);
  rig.audio.music().Play(tune, 1.0f);
  rig.eng.RunSeconds(2);
  rig.audio.music().Play(tune, 0.5f, 0.5);  // a new scene asks for the same tune
  // Still one voice: the second call moves the volume and starts nothing new.
  EXPECT_EQ(rig.audio.voiceCount(), 1u);
  rig.eng.RunSeconds(1);
  EXPECT_FLOAT_EQ(rig.audio.music().volume(), 0.5f);
  rig.audio.music().Play(Tone(30, 220), 1.0f);  // another tune replaces it
  EXPECT_EQ(rig.audio.voiceCount(), 1u);
}

TEST(AudioChannel, NewFadeReplacesTheRunningOneAndSceneUnloadDropsCallbacks) {
  Rig rig;
  rig.Load([](Scene&) {}, "A");
  AudioChannel& music = rig.audio.music();
  music.Play(Tone(30), 1.0f);
  int first = 0, second = 0;
  music.FadeTo(0.0f, 1.0, [&] { ++first; });
  rig.eng.RunSeconds(0.5);
  music.FadeTo(1.0f, 0.5, [&] { ++second; });
  rig.eng.RunSeconds(1);
  // A replaced fade does not report back: it was cut 0.5 s into its 1 s.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(music.volume(), 1.0f);

  int late = 0;
  music.FadeTo(0.2f, 1.0, [&] { ++late; });
  rig.Load([](Scene&) {}, "B");
  rig.eng.RunSeconds(2);
  EXPECT_EQ(late, 0);
  EXPECT_FLOAT_EQ(music.volume(), 0.2f);  // the fade itself goes on
  EXPECT_TRUE(music.isPlaying());
}
