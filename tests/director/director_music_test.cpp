// The ambience loop's clip choice and the volume and chase-track fades.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;

engine::AudioClipPtr Clip(const std::string& name, double seconds) {
  return engine::AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1000);
}

WorldOptions WithClips(std::vector<engine::AudioClipPtr> clips, double chaseSeconds = 10) {
  WorldOptions o;
  o.navMesh = false;
  o.extra = [clips, chaseSeconds](engine::Scene&, World& w) {
    w.director->_bgEnvironmentsClips = clips;
    w.director->_ChasedByMonsterTrainSFXPlayer->clip = Clip("Chase", chaseSeconds);
  };
  return o;
}

// The clip indices the loop plays over `seconds`.
std::vector<int> Played(World& w, double seconds) {
  std::vector<int> seq;
  int count = w.director->bgClipsPlayed();
  if (count > 0) seq.push_back(w.director->lastBgClipIndex());
  const int frames = static_cast<int>(seconds * 20);
  for (int i = 0; i < frames; ++i) {
    w.eng.RunFrames(1, 0.05);
    if (w.director->bgClipsPlayed() != count) {
      count = w.director->bgClipsPlayed();
      seq.push_back(w.director->lastBgClipIndex());
    }
  }
  return seq;
}

TEST(DirectorMusic, TwoClipsAlternateStartingWithTheSecondAndRepeatOneToThreeTimes) {
  World w(WithClips({Clip("A", 1), Clip("B", 1)}));
  w.Run(0.1);
  w.director->PlayBGEnvironmentLoops();
  w.director->PlayBGEnvironmentLoops();  // once per scene
  auto seq = Played(w, 40);
  ASSERT_GT(seq.size(), 10u);
  EXPECT_EQ(seq.front(), 1);
  // Runs of one clip, 1 to 3 long, alternating.
  int run = 1;
  for (std::size_t i = 1; i < seq.size(); ++i) {
    if (seq[i] == seq[i - 1]) {
      ++run;
    } else {
      EXPECT_LE(run, 3);
      run = 1;
    }
  }
  EXPECT_LE(run, 3);
  // 40 s of 1 s clips and 0.5 s gaps between choices: one loop, not two.
  EXPECT_LT(seq.size(), 41u);
}

TEST(DirectorMusic, OneClipReplaysAndNoClipsLeaveTheAmbienceSilent) {
  {
    World w(WithClips({Clip("Only", 1)}));
    w.Run(0.1);
    w.director->PlayBGEnvironmentLoops();
    auto seq = Played(w, 10);
    EXPECT_GE(seq.size(), 5u);
    for (int i : seq) EXPECT_EQ(i, 0);
  }
  World w(WithClips({}));
  w.Run(0.1);
  w.director->PlayBGEnvironmentLoops();
  w.Run(3);
  EXPECT_EQ(w.director->bgClipsPlayed(), 0);
  EXPECT_FALSE(w.sound.ambience->isPlaying());
}

TEST(DirectorMusic, VolumeRequestsFadeOverASecondAndOppositeRequestsInOneFrameBothCount) {
  World w(WithClips({Clip("A", 5), Clip("B", 5)}));
  w.Run(0.1);
  auto* amb = w.sound.ambience;
  ASSERT_FLOAT_EQ(amb->volume, 0.12f);
  w.director->ControlBGEnvironmentVolumeState(false);  // already there: nothing
  EXPECT_LT(w.director->bgVolumeTarget(), 0);
  w.director->ControlBGEnvironmentVolumeState(true);
  w.Run(0.5);
  EXPECT_NEAR(amb->volume, 0.06f, 0.01f);
  w.Run(0.6);
  EXPECT_FLOAT_EQ(amb->volume, 0.0f);
  // A mute and an unmute in one frame: the unmute wins.
  w.director->ControlBGEnvironmentVolumeState(false);
  w.director->ControlBGEnvironmentVolumeState(true);
  w.director->ControlBGEnvironmentVolumeState(false);
  w.Run(1.1);
  EXPECT_FLOAT_EQ(amb->volume, 0.12f);
}

TEST(DirectorMusic, TheChaseTrackFadesInPlaysAndFadesOutOnItsOwn) {
  World w(WithClips({Clip("A", 5), Clip("B", 5)}, 10));
  w.Run(0.1);
  auto* chase = w.sound.chase;
  w.director->ControlChasedByTrainMonsterSFXLoop(true);
  EXPECT_TRUE(chase->isPlaying());
  w.Run(0.4);
  EXPECT_FLOAT_EQ(chase->volume, 0.2f);
  // Switched on again: restarted from the beginning, the first run stopped.
  w.Run(5);
  w.director->ControlChasedByTrainMonsterSFXLoop(true);
  EXPECT_LT(chase->time(), 0.1);
  w.Run(6.5);  // the first run would have faded out by now
  EXPECT_FLOAT_EQ(chase->volume, 0.2f);
  w.Run(2);  // clip length - 3, then a 1 s fade
  EXPECT_FLOAT_EQ(chase->volume, 0.0f);
  w.Run(0.2);
  EXPECT_FALSE(chase->isPlaying());
}

TEST(DirectorMusic, SwitchingTheChaseOffFadesAndStopsAndOnAgainCancelsThat) {
  World w(WithClips({Clip("A", 5), Clip("B", 5)}, 30));
  w.Run(0.1);
  auto* chase = w.sound.chase;
  // Off while not playing still fades to 0 and stops.
  w.director->ControlChasedByTrainMonsterSFXLoop(false);
  w.Run(1.1);
  EXPECT_FALSE(chase->isPlaying());
  w.director->ControlChasedByTrainMonsterSFXLoop(true);
  w.Run(1);
  w.director->ControlChasedByTrainMonsterSFXLoop(false);
  w.Run(0.5);
  w.director->ControlChasedByTrainMonsterSFXLoop(true);
  w.Run(1.5);
  // The pending stop of the off-fade never came.
  EXPECT_TRUE(chase->isPlaying());
  EXPECT_FLOAT_EQ(chase->volume, 0.2f);
}

}  // namespace
