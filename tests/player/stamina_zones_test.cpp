// Run power, safe zones and the train-presence volumes.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UISlider.h"
#include "game/player/FoostepsChangerZone.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/PlayerSafeZoneDetector.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerStatsController.h"
#include "PlayerTestWorld.h"

namespace {

using engine::Vec3;
using playertest::PlayerWorld;

// The size is the full extent about the center: {4, 2, 4} around z 0 spans z -2 to 2. The object
// is returned so that the caller can add the detector that hears the trigger.
engine::GameObject* Volume(engine::Scene& s, const char* name, Vec3 center, Vec3 size) {
  auto* go = s.CreateObject(name);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>(size)->SetTrigger(true);
  return go;
}

TEST(Stamina, DrainsWhileSprintingAndRefillsAtHalfTheRate) {
  PlayerWorld w({.lever = false});
  auto* stats = w.rig.stats;
  w.Run(0.1);
  // 75 m of sprint at 4.5 m/s last 16.67 s, so a full gauge of 100 drains by 6 points a second.
  EXPECT_NEAR(stats->FullSprintDuration(), 75.0f / 4.5f, 1e-4f);
  w.Button("Sprint", true);
  w.Run(5.0);
  // Sprinting begins a frame after the press; allow that frame.
  EXPECT_NEAR(stats->RunPower(), 100.0f - 5.0f * 100.0f / (75.0f / 4.5f), 0.2f);
  // The slider runs from 0 to 1, the gauge from 0 to 100.
  EXPECT_NEAR(w.rig.hud.runPowerSlider->value(), stats->RunPower() / 100.0f, 1e-3f);
  const float afterSprint = stats->RunPower();
  w.Button("Sprint", false);
  w.Run(5.0);
  // Refilling takes twice as long, 3 points a second: 5 s give back 15, from about 70 to about 85.
  // One frame of sprinting costs 0.1 point, so the tolerance allows for two.
  EXPECT_NEAR(stats->RunPower(), afterSprint + 5.0f * 100.0f / (2 * 75.0f / 4.5f), 0.2f);
}

TEST(Stamina, ExhaustionRefillsEvenWithSprintHeldAndRecoversAtTen) {
  PlayerWorld w({.lever = false});
  auto* stats = w.rig.stats;
  auto* audio = engine::AudioSystem::Get();
  w.Button("Sprint", true);
  // The gauge is empty at about 16.7 s, so by 17 s the breath has played and refilling has begun.
  w.Run(17.0);
  EXPECT_FALSE(stats->CanPlayerSprint());
  EXPECT_FALSE(stats->BreathRecovered());
  EXPECT_EQ(audio->playCount("BreathExhausted"), 1);
  // Still holding Sprint: the player is not sprinting, so it refills.
  const float low = stats->RunPower();
  // About 2.3 s of refill at 3 points a second give 7 points: more than before, yet under the 10
  // that allow sprinting again.
  w.Run(2.0);
  EXPECT_GT(stats->RunPower(), low);
  EXPECT_FALSE(stats->CanPlayerSprint());
  w.Run(1.5);  // 10 points take 10 / 3 s
  EXPECT_TRUE(stats->CanPlayerSprint());
  // Sprinting again drains to zero once more: a second breath.
  w.Run(3.0);
  // Sprint resumed at about 20 s with 10 points, which last some 1.7 s. The window ends at 23.5 s,
  // before a further 10 points are back, so a third breath cannot fall inside it.
  EXPECT_EQ(audio->playCount("BreathExhausted"), 2);
}

TEST(Stamina, UnlimitedRunPowerNeverStopsSprintAndHidesTheGauge) {
  PlayerWorld w({.lever = false});
  w.rig.stats->_isRunPowerLimited = false;
  w.Run(0.1);
  EXPECT_FALSE(w.rig.hud.runPowerSlider->gameObject().activeSelf());
  w.Button("Sprint", true);
  // Nearly twice the 16.7 s that would empty a limited gauge.
  w.Run(30.0);
  EXPECT_TRUE(w.rig.stats->CanPlayerSprint());
  EXPECT_TRUE(w.rig.controller->IsPlayerSprinting());
}

TEST(SafeZones, LeavingOneVolumeClearsTheFlagEvenInsideAnother) {
  frostrail::PlayerSafeZoneDetector *a = nullptr, *b = nullptr;
  PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                   a = Volume(s, "SafeA", {0, 1, 0}, {4, 2, 4})->AddComponent<frostrail::PlayerSafeZoneDetector>();
                   b = Volume(s, "SafeB", {0, 1, 3.5f}, {4, 2, 5})->AddComponent<frostrail::PlayerSafeZoneDetector>();
                 }});
  w.Run(0.2);
  EXPECT_TRUE(a->IsPlayerInSafeZone());
  EXPECT_FALSE(b->IsPlayerInSafeZone());
  EXPECT_TRUE(w.director->PlayerIsInSafeUndetectableZone());
  w.Axis("Vertical", 1);
  // Into the overlap (z 0..2), then out of A (z > 2.3) while still in B.
  w.Run(0.5);
  // After 0.5 s at 2.75 m/s he is near z 1.4, inside both volumes.
  EXPECT_TRUE(b->IsPlayerInSafeZone());
  w.Run(1.0);
  w.Axis("Vertical", 0);
  w.Run(0.1);
  // Clear of A and still inside B, which spans z 1 to 6; the checks below depend on both.
  ASSERT_GT(w.rig.root->transform().position().z, 2.4f);
  ASSERT_LT(w.rig.root->transform().position().z, 5.5f);
  EXPECT_FALSE(a->IsPlayerInSafeZone());
  EXPECT_TRUE(b->IsPlayerInSafeZone());
  // The detectors keep a flag each, but the director has one for both zones and no count, so A's
  // exit clears it although B still holds the player.
  EXPECT_FALSE(w.director->PlayerIsInSafeUndetectableZone());
}

// Each player volume reacts to a body tagged "Player" only. The crate moves
// with a rigid body, as the player does: a volume never hears a fixed collider.
TEST(PlayerVolumes, OnlyThePlayerTagCounts) {
  enum class Kind { SafeZone, TrainPresence, FootstepZone };
  for (Kind kind : {Kind::SafeZone, Kind::TrainPresence, Kind::FootstepZone}) {
    for (const char* tag : {"Player", "Untagged"}) {
      engine::GameObject* volume = nullptr;
      // The player spawns at x 10, outside the volume's -2 to 2, so only the crate can set a flag.
      PlayerWorld w({.spawn = {10, 0, 0}, .lever = false, .extra = [&](engine::Scene& s) {
                       volume = Volume(s, "Volume", {0, 1, 0}, {4, 2, 4});
                       if (kind == Kind::SafeZone) volume->AddComponent<frostrail::PlayerSafeZoneDetector>();
                       if (kind == Kind::TrainPresence) volume->AddComponent<frostrail::IsInTriggerStayWithPlayer>();
                       if (kind == Kind::FootstepZone) volume->AddComponent<frostrail::FoostepsChangerZone>();
                       auto* crate = playertest::Box(s, "Crate", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
                       crate->SetTag(tag);
                       crate->AddComponent<engine::Rigidbody>();
                     }});
      // Long enough for the entry and for later stays; the train detector reacts to a stay, not to
      // the entry.
      w.Run(0.3);
      const bool expected = std::string(tag) == "Player";
      switch (kind) {
        case Kind::SafeZone:
          EXPECT_EQ(volume->GetComponent<frostrail::PlayerSafeZoneDetector>()->IsPlayerInSafeZone(), expected) << tag;
          EXPECT_EQ(w.director->PlayerIsInSafeUndetectableZone(), expected) << tag;
          break;
        case Kind::TrainPresence:
          EXPECT_EQ(volume->GetComponent<frostrail::IsInTriggerStayWithPlayer>()->IsPlayerInTriggerStay(), expected)
              << tag;
          break;
        case Kind::FootstepZone:
          EXPECT_EQ(volume->GetComponent<frostrail::FoostepsChangerZone>()->IsPlayerInsideChangeZone(), expected)
              << tag;
          break;
      }
    }
  }
}

TEST(TrainPresence, TrueFromTheFirstStayUntilThePlayerLeaves) {
  frostrail::IsInTriggerStayWithPlayer* detector = nullptr;
  PlayerWorld w({.spawn = {10, 0, 0}, .lever = false, .extra = [&](engine::Scene& s) {
                   detector =
                       Volume(s, "Cab", {0, 1, 0}, {4, 2, 4})->AddComponent<frostrail::IsInTriggerStayWithPlayer>();
                 }});
  w.Run(0.2);
  EXPECT_FALSE(detector->IsPlayerInTriggerStay());
  // Setting the position skips the walk, so the entry falls in the next physics step.
  w.rig.root->transform().SetPosition(Vec3(0, 0.01f, 0));
  // Frames of 0.02 s hold one physics step each: the first brings the entry only.
  w.eng.RunFrames(1, 0.02);
  EXPECT_FALSE(detector->IsPlayerInTriggerStay());
  w.eng.RunFrames(1, 0.02);
  EXPECT_TRUE(detector->IsPlayerInTriggerStay());
  w.Run(1.0);
  EXPECT_TRUE(detector->IsPlayerInTriggerStay());
  w.rig.root->transform().SetPosition(Vec3(10, 0.01f, 0));
  // The exit has to clear the flag within two physics steps.
  w.eng.RunFrames(2, 0.02);
  EXPECT_FALSE(detector->IsPlayerInTriggerStay());
}

}  // namespace
