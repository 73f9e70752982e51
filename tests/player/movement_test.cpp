// The player controller on the test map: walking, the once-only stop, air
// control, sprint without stamina, jumps, steps, look limits and the
// scripted moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerStatsController.h"
#include "PlayerTestWorld.h"

namespace {

using engine::Vec3;
using playertest::MapOptions;
using playertest::PlayerWorld;

float Horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

TEST(PlayerMovement, WalksAtMoveSpeedAndStopsOnRelease) {
  PlayerWorld w({.lever = false});
  w.Run(0.5);
  ASSERT_TRUE(w.rig.controller->IsGrounded());
  w.Axis("Vertical", 1);
  w.Run(2.0);
  EXPECT_NEAR(w.rig.body->velocity().z, 2.75f, 0.05f);
  EXPECT_GT(w.rig.root->transform().position().z, 4.5f);
  EXPECT_TRUE(w.rig.controller->IsPlayerWalking());
  EXPECT_FALSE(w.rig.controller->IsPlayerSprinting());
  w.Axis("Vertical", 0);
  w.Run(0.1);
  EXPECT_LT(glm::length(w.rig.body->velocity()), 0.05f);
  EXPECT_FALSE(w.rig.controller->IsPlayerWalking());
}

TEST(PlayerMovement, VelocityIsZeroedOnceSoLaterPushesAreNotCancelled) {
  PlayerWorld w({.lever = false});
  w.Axis("Vertical", 1);
  w.Run(1.0);
  w.Axis("Vertical", 0);
  w.Run(0.2);
  // A knock-back with no input is left alone until input resumes and stops.
  w.rig.controller->PlayerHitByMonsterTrainEffect(Vec3(1, 0, 0));
  w.Run(0.1);
  const float pushed = w.rig.body->velocity().x;
  EXPECT_GE(pushed, 7.0f);
  EXPECT_LE(pushed, 10.0f);
}

TEST(PlayerMovement, NoSteeringInTheAir) {
  PlayerWorld w({.spawn = {0, 20, 0}, .lever = false});
  w.Axis("Vertical", 1);
  w.Run(0.5);
  EXPECT_FALSE(w.rig.controller->IsGrounded());
  EXPECT_LT(Horizontal(w.rig.body->velocity()), 0.01f);
  EXPECT_LT(w.rig.body->velocity().y, -1.0f);
}

TEST(PlayerMovement, SprintRunsForwardAndExhaustedSprintWalks) {
  PlayerWorld w({.lever = false});
  w.Run(0.2);
  w.Button("Sprint", true);
  w.Run(2.0);
  EXPECT_TRUE(w.rig.controller->IsPlayerSprinting());
  EXPECT_NEAR(w.rig.body->velocity().z, 4.5f, 0.05f);
  // 75 m at 4.5 m/s empties the gauge after about 16.7 s.
  w.Run(15.0);
  EXPECT_FALSE(w.rig.stats->CanPlayerSprint());
  w.Run(0.2);
  EXPECT_FALSE(w.rig.controller->IsPlayerSprinting());
  EXPECT_NEAR(w.rig.body->velocity().z, 2.75f, 0.05f);
  EXPECT_FLOAT_EQ(w.rig.controller->PlayerMoveInputs().y, 1.0f);
}

TEST(PlayerMovement, JumpRisesLikeAPersonAndRespectsCooldownAndLanding) {
  PlayerWorld w({.lever = false});
  w.Run(0.5);
  const float ground = w.rig.root->transform().position().y;
  w.Button("Jump", true);
  float top = ground;
  int jumpsStarted = 0;
  bool wasAirborne = false;
  for (int i = 0; i < 120; ++i) {  // 2 s, jump held all along
    w.eng.RunFrames(1);
    top = std::max(top, w.rig.root->transform().position().y);
    // Held through a landing the next jump starts at once, so the flag stays
    // set: count take-offs instead.
    const bool airborne = !w.rig.controller->IsGrounded();
    if (airborne && !wasAirborne) ++jumpsStarted;
    wasAirborne = airborne;
  }
  const float rise = top - ground;
  EXPECT_GE(rise, 0.5f);
  EXPECT_LE(rise, 1.0f);
  // Held for 2 s: a jump of about 0.78 s, a landing, then the next one.
  EXPECT_GE(jumpsStarted, 2);
  EXPECT_LE(jumpsStarted, 3);
  w.Button("Jump", false);
  w.Run(1.5);
  EXPECT_FALSE(w.rig.controller->IsPlayerJumping());
  EXPECT_TRUE(w.rig.controller->IsGrounded());
}

TEST(PlayerMovement, AJumpThatCannotLeaveTheGroundEndsAfterTheCooldown) {
  PlayerWorld w({.lever = false});
  // No strength at all: the body is never airborne, so no landing clears the flag.
  w.rig.controller->_jumpHeight = 0;
  w.Run(0.5);
  w.Tap("Jump");
  w.Run(0.1);
  ASSERT_TRUE(w.rig.controller->IsPlayerJumping());
  ASSERT_TRUE(w.rig.controller->IsGrounded());
  w.Run(0.3);
  EXPECT_TRUE(w.rig.controller->IsPlayerJumping()) << "not before the cooldown";
  w.Run(0.3);
  EXPECT_FALSE(w.rig.controller->IsPlayerJumping()) << "the jump flag stuck";
}

TEST(PlayerMovement, JumpStillWorksWhileMovesAreBlocked) {
  PlayerWorld w({.lever = false});
  w.Run(0.5);
  w.rig.controller->SetPlayerMovesBlocked(true);
  w.Button("Jump", true);
  w.Run(0.2);
  EXPECT_TRUE(w.rig.controller->IsPlayerJumping());
  EXPECT_GT(w.rig.root->transform().position().y, 0.2f);
}

TEST(PlayerMovement, JumpSurvivesFramesHoldingTwoPhysicsSteps) {
  PlayerWorld w({.lever = false});
  w.Run(0.5);
  const float ground = w.rig.root->transform().position().y;
  // Running forward: a stale ground test would let the move impulse cancel the rise.
  w.Axis("Vertical", 1);
  w.Button("Jump", true);
  // 25 fps: every frame holds two fixed steps.
  while (!w.rig.controller->IsPlayerJumping()) w.eng.RunFrames(1, 0.04);
  w.Button("Jump", false);
  float top = ground;
  for (int i = 0; i < 25; ++i) {
    w.eng.RunFrames(1, 0.04);
    top = std::max(top, w.rig.root->transform().position().y);
  }
  EXPECT_GT(top - ground, 0.5f);
  w.eng.RunFrames(50, 0.04);
  EXPECT_FALSE(w.rig.controller->IsPlayerJumping());
}

TEST(PlayerMovement, ClimbsAStepWalkingForwardButNotStrafingNorAWall) {
  {
    PlayerWorld w({.lever = false, .step = true});
    w.Axis("Vertical", 1);
    bool climbed = false;
    for (int i = 0; i < 180 && !climbed; ++i) {
      w.eng.RunFrames(1);
      climbed = w.rig.controller->IsPlayerClimbingStep();
    }
    EXPECT_TRUE(climbed);
    w.Run(2.0);
    EXPECT_GT(w.rig.root->transform().position().z, 4.0f);
    EXPECT_NEAR(w.rig.root->transform().position().y, 0.2f, 0.08f);
  }
  {
    // Strafing toward the step: the test needs forward or backward input.
    PlayerWorld w({.lever = false, .step = true});
    w.rig.root->transform().SetEulerAngles(Vec3(0, -90, 0));  // right side faces +z
    w.Axis("Horizontal", 1);
    for (int i = 0; i < 120; ++i) {
      w.eng.RunFrames(1);
      ASSERT_FALSE(w.rig.controller->IsPlayerClimbingStep());
    }
  }
  {
    PlayerWorld w({.lever = false, .wall = true});
    w.Axis("Vertical", 1);
    for (int i = 0; i < 120; ++i) {
      w.eng.RunFrames(1);
      ASSERT_FALSE(w.rig.controller->IsPlayerClimbingStep());
    }
    EXPECT_LT(w.rig.root->transform().position().y, 0.05f);
  }
}

TEST(PlayerMovement, JumpWithForwardInputLeansFifteenDegreesForward) {
  PlayerWorld w({.lever = false});
  w.Run(0.5);
  w.Axis("Vertical", 1);
  w.Run(1.0);
  w.Button("Jump", true);
  while (!w.rig.controller->IsPlayerJumping()) w.eng.RunFrames(1);
  w.Button("Jump", false);
  w.eng.RunFrames(3);
  ASSERT_FALSE(w.rig.controller->IsGrounded());
  // No steering in the air: the forward speed is the walk plus the jump's lean.
  const float takeOff = std::sqrt(0.65f * 75.0f * 9.81f / frostrail::kPlayerMass);
  EXPECT_NEAR(w.rig.body->velocity().z, 2.75f + takeOff * std::sin(glm::radians(15.0f)), 0.05f);
  EXPECT_NEAR(w.rig.body->velocity().x, 0.0f, 0.01f);
}

TEST(PlayerMovement, StepOffToOneSideIsFoundByTheAngledRays) {
  // A block that the straight-ahead ray never meets, only the one turned 45 degrees to its side.
  for (float side : {1.0f, -1.0f}) {
    PlayerWorld w({.lever = false, .extra = [side](engine::Scene& s) {
                     playertest::Box(s, "SideStep", {0.14f * side, 0.1f, 1.0f}, {0.12f, 0.2f, 0.2f});
                   }});
    w.Run(0.3);
    w.Axis("Vertical", 1);
    bool climbed = false;
    for (int i = 0; i < 120 && !climbed; ++i) {
      w.eng.RunFrames(1);
      climbed = w.rig.controller->IsPlayerClimbingStep();
    }
    EXPECT_TRUE(climbed) << "side " << side;
  }
}

TEST(PlayerMovement, AWallAheadEndsTheStepTestBeforeTheAngledRays) {
  // A post straight ahead, and beside it a low block that only the ray turned
  // 45 degrees meets: the post decides, so the block is never climbed.
  PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                   playertest::Box(s, "Post", {0, 1.5f, 1.0f}, {0.08f, 3.0f, 0.2f});
                   playertest::Box(s, "SideStep", {0.14f, 0.1f, 1.0f}, {0.12f, 0.2f, 0.2f});
                 }});
  w.Run(0.3);
  w.Axis("Vertical", 1);
  for (int i = 0; i < 60; ++i) {
    w.eng.RunFrames(1);
    ASSERT_FALSE(w.rig.controller->IsPlayerClimbingStep()) << "frame " << i;
  }
  EXPECT_GT(w.rig.root->transform().position().z, 0.5f) << "walked up to the post";
}

struct PitchCase {
  float mouseY;
  int frames;
  float expectedSigned;  // degrees, positive looks down
  float lowerLimit = 60, upperLimit = 60;
};

TEST(PlayerLook, PitchStopsAtTheLimitsEvenForOneHugeStep) {
  const PitchCase cases[] = {
      {-1.0f, 200, 60.0f},    // mouse down: looks down to 60
      {1.0f, 200, -60.0f},    // mouse up: looks up to 300 (= -60)
      {-500.0f, 1, 60.0f},    // one step of 550 degrees down
      {500.0f, 1, -60.0f},    // one step of 550 degrees up
      {-0.5f, 1, 0.55f},      // 55 * 0.5 * 0.02
      {-1.0f, 200, 30.0f, 30, 70},  // the lower limit bounds looking down
      {1.0f, 200, -70.0f, 30, 70},  // the upper one looking up
  };
  for (const auto& c : cases) {
    PlayerWorld w({.lever = false});
    w.rig.controller->_lowerCameraVerticalLimit = c.lowerLimit;
    w.rig.controller->_upperCameraVerticalLimit = c.upperLimit;
    w.Run(0.1);
    w.Axis("Mouse Y", c.mouseY);
    w.eng.RunFrames(c.frames);
    const float x = w.rig.cameraObject->transform().localEulerAngles().x;
    EXPECT_NEAR(engine::WrapAngle180(x), c.expectedSigned, 1e-3f) << "mouseY " << c.mouseY;
  }
}

TEST(PlayerLook, YawPerFrameIsSensitivityTimesAxisTimesFixedStep) {
  for (double dt : {1.0 / 60.0, 1.0 / 20.0}) {
    PlayerWorld w({.lever = false});
    w.Run(0.1);
    const float before = w.rig.root->transform().eulerAngles().y;
    w.Axis("Mouse X", 1);
    w.eng.RunFrames(10, dt);
    const float turned = engine::DeltaAngle(before, w.rig.root->transform().eulerAngles().y);
    EXPECT_NEAR(turned, 85.0f * 0.02f * 10, 1e-2f) << "dt " << dt;
  }
}

TEST(PlayerLook, RotationBlockIgnoresLookInput) {
  PlayerWorld w({.lever = false});
  w.Run(0.1);
  w.rig.controller->SetPlayerRotationBlocked(true);
  w.Axis("Mouse X", 1);
  w.Axis("Mouse Y", 1);
  w.Run(0.5);
  EXPECT_NEAR(w.rig.root->transform().eulerAngles().y, 0.0f, 1e-4f);
  EXPECT_NEAR(w.rig.cameraObject->transform().localEulerAngles().x, 0.0f, 1e-4f);
}

TEST(PlayerLook, SensitivitiesComeFromSettingsAndReachTheGun) {
  struct Case {
    const char* x;  // stored text, or null for absent
    const char* y;
    float vertical, horizontal;
  };
  const Case cases[] = {
      {nullptr, nullptr, 55, 85},
      {"40", "120", 40, 120},
      {"not a number", "90", 55, 90},
  };
  for (const auto& c : cases) {
    PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                     s.CreateObject("Gun")->AddComponent<frostrail::PlayerInMachineGunController>();
                   }});
    if (c.x) engine::Prefs::SetString("last_Saved_X_Rot", c.x);
    if (c.y) engine::Prefs::SetString("last_Saved_Y_Rot", c.y);
    w.rig.controller->UpdateInputSensitivityData();
    EXPECT_FLOAT_EQ(w.rig.controller->VerticalRotationSensitivity(), c.vertical);
    EXPECT_FLOAT_EQ(w.rig.controller->HorizontalRotationSensitivity(), c.horizontal);
    auto* gun = frostrail::PlayerInMachineGunController::instance.get();
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->VerticalSensitivity(), c.vertical);
    EXPECT_FLOAT_EQ(gun->HorizontalSensitivity(), c.horizontal);
  }
}

TEST(PlayerLook, HeadBobOffsetStaysWhenMovementStopsAndResetsWhenSwitchedOff) {
  PlayerWorld w({.lever = false});
  w.Button("Sprint", true);
  w.Run(0.9);
  const float bobbed = w.rig.cameraObject->transform().localPosition().y;
  EXPECT_GT(std::abs(bobbed - engine::Vec3(0, frostrail::kPlayerEyeHeight, 0).y), 1e-3f);
  w.Button("Sprint", false);
  w.Run(0.5);
  EXPECT_FLOAT_EQ(w.rig.cameraObject->transform().localPosition().y, bobbed);
  w.rig.controller->SetIsHeadBobingEnabled(false);
  EXPECT_FLOAT_EQ(w.rig.cameraObject->transform().localPosition().y, frostrail::kPlayerEyeHeight);
}

TEST(PlayerMovement, EmptyGroundOriginsKeepTheLastGroundedValue) {
  PlayerWorld w({.lever = false});
  w.Run(0.3);
  ASSERT_TRUE(w.rig.controller->IsGrounded());
  w.rig.controller->_groundRaysOrigins.clear();
  w.rig.root->transform().SetPosition(Vec3(0, 30, 0));
  w.Run(0.3);
  EXPECT_TRUE(w.rig.controller->IsGrounded());
}

TEST(PlayerMovement, WalkingOffTheMapPutsHimBackWhereHeLastStood) {
  PlayerWorld w({.spawn = {18, 0, 0}, .lever = false});
  w.rig.root->transform().SetEulerAngles(Vec3(0, 90, 0));
  w.Run(0.3);
  w.Axis("Vertical", 1);
  while (w.rig.controller->IsGrounded()) w.eng.RunFrames(1);  // over the edge at x = 20
  w.Run(1.0);
  EXPECT_LT(w.rig.root->transform().position().y, -2.0f) << "falling past the edge";
  w.Axis("Vertical", 0);  // or he would walk off again once back
  w.Run(4.0);  // 50 m below the ground the fall ends
  const Vec3 p = w.rig.root->transform().position();
  EXPECT_TRUE(w.Logged("fell below the world"));
  EXPECT_TRUE(w.rig.controller->IsGrounded());
  EXPECT_NEAR(p.y, 0.0f, 0.1f);
  EXPECT_GT(p.x, 19.0f);
  EXPECT_LT(p.x, 20.0f);
  w.Run(3.0);
  EXPECT_NEAR(w.rig.root->transform().position().x, p.x, 0.05f) << "stays on the ground";
}

TEST(PlayerScripted, TurnTowardATargetBlocksThenReleasesOnlyWhenAsked) {
  for (bool release : {true, false}) {
    PlayerWorld w({.lever = false});
    w.Run(0.1);
    w.rig.controller->ForcePlayerOrientationTowardsATarget(Vec3(10, frostrail::kPlayerEyeHeight, 0), release, 1.0f);
    EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
    EXPECT_TRUE(w.rig.controller->PlayerRotationBlocked());
    w.Run(0.9);  // 0.25 s body turn, then 0.5 s camera turn
    EXPECT_NEAR(w.rig.root->transform().eulerAngles().y, 90.0f, 0.5f);
    EXPECT_NEAR(w.rig.cameraObject->transform().forward().x, 1.0f, 0.01f);
    EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
    w.Run(1.0);
    EXPECT_EQ(w.rig.controller->PlayerMovesBlocked(), !release);
    EXPECT_EQ(w.rig.controller->PlayerRotationBlocked(), !release);
  }
}

TEST(PlayerScripted, TheBodyTurnsAboutTheVerticalAxisOnly) {
  // A target high above and to the right: the body only yaws, the camera looks up.
  PlayerWorld w({.lever = false});
  w.Run(0.1);
  w.rig.controller->ForcePlayerOrientationTowardsATarget(Vec3(10, 12, 0), true, 0.1f);
  w.Run(1.0);
  const auto& body = w.rig.root->transform();
  EXPECT_NEAR(body.up().y, 1.0f, 1e-4f);
  EXPECT_NEAR(body.forward().x, 1.0f, 1e-3f);
  EXPECT_GT(w.rig.cameraObject->transform().forward().y, 0.6f);
}

TEST(PlayerScripted, JumpToDestinationReleasesTheBlocksAfterTheReleaseTime) {
  PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                   s.CreateObject("CabSpot")->transform().SetPosition(Vec3(0, 1.0f, 4));
                 }});
  w.Run(0.2);
  auto* spot = w.eng.scenes().activeScene()->Find("CabSpot");
  w.rig.controller->JumpToTargetDestination(spot, 1.0f, true, 0.5f);
  w.Run(1.2);
  EXPECT_FALSE(w.rig.body->isKinematic());
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked()) << "released only after the release time";
  EXPECT_TRUE(w.rig.controller->PlayerRotationBlocked());
  w.Run(0.4);
  EXPECT_FALSE(w.rig.controller->PlayerMovesBlocked());
  EXPECT_FALSE(w.rig.controller->PlayerRotationBlocked());
}

TEST(PlayerScripted, JumpToDestinationIsKinematicUntilItLands) {
  PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                   s.CreateObject("CabSpot")->transform().SetPosition(Vec3(0, 1.0f, 4));
                 }});
  w.Run(0.2);
  auto* spot = w.eng.scenes().activeScene()->Find("CabSpot");
  w.rig.controller->JumpToTargetDestination(spot, 1.0f, false, 0);
  w.Run(0.5);
  EXPECT_TRUE(w.rig.body->isKinematic());
  EXPECT_GT(w.rig.root->transform().position().y, 1.0f);  // mid-hop, above both ends
  w.Run(0.6);
  EXPECT_FALSE(w.rig.body->isKinematic());
  EXPECT_NEAR(w.rig.root->transform().position().z, 4.0f, 0.05f);
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
}

// The scripted moves' tweens call back into the controller: one removed in the
// middle of a turn or a jump takes its tweens with it.
TEST(PlayerScripted, AControllerRemovedMidMoveEndsItsTweens) {
  for (bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "jump" : "turn");
    PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                     s.CreateObject("CabSpot")->transform().SetPosition(Vec3(0, 1.0f, 4));
                   }});
    w.Run(0.2);
    if (jump) {
      w.rig.controller->JumpToTargetDestination(w.eng.scenes().activeScene()->Find("CabSpot"), 1.0f, true, 0.5f);
    } else {
      w.rig.controller->ForcePlayerOrientationTowardsATarget(Vec3(10, frostrail::kPlayerEyeHeight, 0), true, 1.0f);
    }
    w.Run(0.1);
    ASSERT_TRUE(engine::Tweens::IsTweening(w.rig.root));
    engine::Destroy(w.rig.controller);
    w.Run(0.1);
    EXPECT_FALSE(engine::Tweens::IsTweening(w.rig.root));
    w.Run(2.0);
    EXPECT_FALSE(engine::Tweens::IsTweening(w.rig.cameraObject)) << "the camera's turn never starts";
  }
}

}  // namespace
