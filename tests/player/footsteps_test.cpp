// Footstep timing, lists and the zones that swap the sound set.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioSystem.h"
#include "game/content/SoundBank.h"
#include "game/player/FoostepsChangerZone.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/PlayerMoveController.h"
#include "PlayerTestWorld.h"

namespace {

using engine::Vec3;
using playertest::PlayerWorld;

// Drives a simulated player and judges its footsteps by what the audio system recorded and by the
// settings the footstep player reports as active. StartWalking brings the player up to walking
// state and empties the record, so StepsPlayed then counts just the steps that a test's own run
// produces. The zone tests move the player in and out of a trigger box and tell the sound sets
// apart by their normalFootstepsFactor. Because the step timer is already running when the record
// is cleared, timing tests read it first and allow for it.
int StepsPlayed() {
  int n = 0;
  for (auto& r : engine::AudioSystem::Get()->history()) {
    if (r.by.find("FootstepsSFX") != std::string::npos) ++n;
  }
  return n;
}

engine::AudioClipPtr Clip(const std::string& name) { return engine::AudioClip::Create(name, {0.0f, 0.1f, 0.0f}, 1000); }

// Walks until the player counts as walking, then clears the record.
void StartWalking(PlayerWorld& w, bool sprint) {
  // Sprint is held without any forward axis: the button alone has to bring the player to the
  // walking state.
  if (sprint) {
    w.Button("Sprint", true);
  } else {
    w.Axis("Vertical", 1);
  }
  while (!w.rig.controller->IsPlayerWalking()) w.eng.RunFrames(1);
  // Steps played while getting up to speed would otherwise add to the counts.
  engine::AudioSystem::Get()->ClearHistory();
}

TEST(Footsteps, WalkingAndSprintingIntervals) {
  struct Case {
    bool sprint;
    double seconds;
    int steps;
  };
  // Walking steps come every 0.75 s and sprinting steps every 0.25 s, so 3 s hold 3 / 0.75 = 4 or
  // 3 / 0.25 = 12 of them.
  for (const Case& c : {Case{false, 3.0, 4}, Case{true, 3.0, 12}}) {
    PlayerWorld w({.lever = false});
    StartWalking(w, c.sprint);
    const float timer = w.rig.footsteps->StepTimer();
    // Time already on the step timer is taken off the run, and the extra millisecond carries it
    // just past the last step. With 0.1 s on the timer, a walk runs 2.901 s and reaches 3.001 s,
    // crossing 0.75, 1.5, 2.25 and 3.0.
    w.Run(c.seconds - timer + 1e-3);
    EXPECT_EQ(StepsPlayed(), c.steps) << "sprint " << c.sprint;
  }
}

TEST(Footsteps, LongFramePlaysOneStepAndKeepsTheRemainder) {
  PlayerWorld w({.lever = false});
  StartWalking(w, true);
  const float before = w.rig.footsteps->StepTimer();
  w.eng.RunFrames(1, 0.3);  // longer than the 0.25 s sprint interval
  EXPECT_EQ(StepsPlayed(), 1);
  // The time left over is kept, not reset to zero: from 0.02 s the frame reaches 0.32 s, plays one
  // step and leaves 0.07 s.
  EXPECT_NEAR(w.rig.footsteps->StepTimer(), std::fmod(before + 0.3f, 0.25f), 1e-4f);
}

TEST(Footsteps, SilentWhileJumpingAndTheTimerWaits) {
  PlayerWorld w({.lever = false});
  StartWalking(w, false);
  w.Button("Jump", true);
  while (!w.rig.controller->IsPlayerJumping()) w.eng.RunFrames(1);
  w.Button("Jump", false);
  // Steps taken before the player left the ground must not count as steps in the air.
  engine::AudioSystem::Get()->ClearHistory();
  const float timer = w.rig.footsteps->StepTimer();
  for (int i = 0; i < 200 && w.rig.controller->IsPlayerJumping(); ++i) {
    w.eng.RunFrames(1);
    // Asked again after the frame, because the player may have landed in it and the timer may then
    // move on.
    if (w.rig.controller->IsPlayerJumping()) {
      ASSERT_EQ(StepsPlayed(), 0);
      ASSERT_FLOAT_EQ(w.rig.footsteps->StepTimer(), timer);
    }
  }
  // Shows that the loop ended with a landing and not by running out of its 200 frames.
  EXPECT_FALSE(w.rig.controller->IsPlayerJumping());
}

TEST(Footsteps, ListsNeverPlayTheFirstClipButAListOfOneStillWorks) {
  PlayerWorld w({.lever = false});
  auto& normal = w.rig.footsteps->_normalFoostepsSettings;
  normal.normalFootSteps = {Clip("skipped"), Clip("a"), Clip("b")};
  normal.runningFootSteps = {Clip("run0"), Clip("run1")};
  w.rig.footsteps->UpdateFootStepsPlayerSettings(normal);
  StartWalking(w, true);  // sprint with useSeparateSFXOnRunning false: walking clips
  // At 0.25 s a step this gives about 20 steps, enough for both "a" and "b" to turn up.
  w.Run(5.0);
  auto* audio = engine::AudioSystem::Get();
  EXPECT_EQ(audio->playCount("skipped"), 0);
  EXPECT_GT(audio->playCount("a"), 0);
  EXPECT_GT(audio->playCount("b"), 0);
  EXPECT_EQ(audio->playCount("run1"), 0);

  normal.useSeparateSFXOnRunning = true;
  normal.runningFootSteps = {Clip("only")};
  w.rig.footsteps->UpdateFootStepsPlayerSettings(normal);
  w.Run(1.0);
  EXPECT_GT(audio->playCount("only"), 0);
}

TEST(Footsteps, ActiveSetTakesTheVolume) {
  PlayerWorld w({.lever = false});
  w.Run(0.1);
  EXPECT_FLOAT_EQ(w.rig.footstepSource->volume, 0.175f);
  // A local copy, so the new volume reaches the player only through the update call below.
  auto marble = w.rig.footsteps->MarbleFootstepsSettings();
  marble.footStepsAudioVolume = 0.5f;
  w.rig.footsteps->UpdateFootStepsPlayerSettings(marble);
  EXPECT_FLOAT_EQ(w.rig.footstepSource->volume, 0.5f);
}

class ZoneTest : public ::testing::Test {
 protected:
  ZoneTest()
      : w({.spawn = {10, 0, 0}, .lever = false, .extra = [this](engine::Scene& s) {
             // The trigger spans -2 to 2 in x and z, so the spawn point at x = 10 lies well
             // outside it.
             auto* go = s.CreateObject("WoodFloorZone");
             go->transform().SetPosition(Vec3(0, 1, 0));
             go->AddComponent<engine::BoxCollider>(Vec3(4, 2, 4))->SetTrigger(true);
             zone = go->AddComponent<frostrail::FoostepsChangerZone>();
             zone->_insideZoneFootstepsSettings.normalFootSteps = {Clip("w0"), Clip("wood1"), Clip("wood2")};
             zone->_insideZoneFootstepsSettings.normalFootstepsFactor = 0.5f;
           }}) {
    w.Run(0.1);
    steps = w.rig.footsteps;
  }
  float ActiveFactor() const { return steps->ActiveSettings().normalFootstepsFactor; }
  void Enter() {
    w.rig.root->transform().SetPosition(Vec3(0, 0.01f, 0));
    w.eng.RunFrames(2);
  }
  void Leave() {
    w.rig.root->transform().SetPosition(Vec3(10, 0.01f, 0));
    w.eng.RunFrames(2);
  }
  // Before the world: the map builder sets it while the world is made.
  frostrail::FoostepsChangerZone* zone = nullptr;
  // Members are initialised in the order they are declared. Were zone declared after the world,
  // its nullptr initialiser would run last and wipe the pointer the map builder had stored.
  PlayerWorld w;
  frostrail::FootStepsPlayer* steps = nullptr;
};

TEST_F(ZoneTest, InsideTheZoneItsSetPlays) {
  zone->_insideZoneFootstepsSettings.SFXPlayer = w.rig.footstepSource;
  Enter();
  EXPECT_TRUE(zone->IsPlayerInsideChangeZone());
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.5f);
  Leave();
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.75f);
}

TEST_F(ZoneTest, LeavingBeforeTheDelayRestoresNormalThenTheZoneSetLands) {
  zone->_delayToUpdate = 1.0f;
  Enter();
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.75f);
  // Leaving puts the normal set back at once but does not cancel the change still waiting, which
  // lands a second after entry with the player already outside.
  Leave();
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.75f);
  w.Run(1.0);
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.5f);
  w.Run(2.0);
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.5f);  // stays until the next change
}

TEST_F(ZoneTest, LeavingAZoneAboardPutsTheNormalSetBack) {
  auto marble = steps->MarbleFootstepsSettings();
  // 0.6 differs from the normal 0.75 and the zone's own 0.5, so the factor alone tells which set
  // is active.
  marble.normalFootstepsFactor = 0.6f;
  steps->_marbeFoostepsSettings = marble;
  zone->_changeToTheMarbeFootstepsSettings = true;
  Enter();
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.6f);
  // The active set is replaced from elsewhere while the player is inside; leaving still restores
  // the normal set and not this one.
  steps->UpdateFootStepsPlayerSettings(steps->MarbleFootstepsSettings());  // the train at boarding
  Leave();
  EXPECT_FLOAT_EQ(ActiveFactor(), 0.75f);
}

}  // namespace
