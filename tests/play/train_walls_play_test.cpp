// The train's walls in the real "Snow_Scene", walked into as a player walks:
// continued at checkpoint 2, the player jumps in at the get-in spot and walks
// at each wall of the cab and of the wagon; every one holds him aboard. The
// ways through stay open: from the cab through the wagon's gate to the gun,
// off by the wagon's side gate, and out of the cab's doorway.
#include <gtest/gtest.h>

#include <string>

#include "tests/play/AxisTrainPlay.h"

using namespace engine;

namespace {

class TrainWallsPlay : public playtest::AxisTrainPlay {
 protected:
  void SetUp() override {
    Load(2, 1, 1, 1);
    MakePlayer();
  }
  Vec3 Local() const { return trainObj->transform().InverseTransformPoint(player->transform().position()); }
  Vec3 World(const Vec3& local) const { return trainObj->transform().TransformPoint(local); }
  // Walks at a point of the train's (local) for `seconds`, whatever is in the
  // way, and says where the feet ended, local to the train.
  Vec3 WalkAt(const Vec3& local, double seconds) {
    for (double t = 0; t < seconds; t += playtest::kPlayFrame) {
      me->AimLook(World(local) + Vec3(0, 1.6f, 0), false);
      input->SetAxisOverride(frostrail::input_names::kVertical, 1);
      eng.RunFrames(1, playtest::kPlayFrame);
    }
    me->Stop();
    return Local();
  }
};

TEST_F(TrainWallsPlay, EveryWallHoldsThePlayerAndTheWaysThroughStayOpen) {
  ASSERT_EQ(loco->speed(), 0);
  Board();
  ASSERT_TRUE(train->PlayerIsInsideTrain());

  // At the cab's front beside the brakes, at its left side behind the way
  // in; through the gate onto the wagon, at its low walls, at its front
  // wall beside the gate and at its tank. Each from a spot of its own.
  struct Push {
    const char* wall;
    Vec3 from, toward;
    bool (*held)(const Vec3&);
  };
  const Push pushes[] = {
      {"the cab's front", {-1.0f, 3.0f, 0.0f}, {-1.0f, 3.0f, 5.0f}, [](const Vec3& p) { return p.z < 1.7f; }},
      {"the cab's left side", {-0.2f, 3.0f, -1.3f}, {-4.0f, 3.0f, -1.3f}, [](const Vec3& p) { return p.x > -1.2f; }},
      {"the wagon's right wall", {-0.8f, 3.0f, -6.5f}, {4.0f, 3.0f, -8.0f}, [](const Vec3& p) { return p.x < 1.1f; }},
      {"the wagon's left wall", {-0.8f, 3.0f, -6.5f}, {-4.0f, 3.0f, -8.0f}, [](const Vec3& p) { return p.x > -1.1f; }},
      {"the wagon's front wall", {1.0f, 3.0f, -3.5f}, {1.0f, 3.0f, 2.0f}, [](const Vec3& p) { return p.z < -2.6f; }},
      {"the wagon's tank", {-0.8f, 3.0f, -6.5f}, {-0.8f, 3.0f, -20.0f}, [](const Vec3& p) { return p.z > -10.4f; }},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.wall);
    // Along the middle of the train, through the gate where it leads.
    if ((push.from.z < -2.35f) != (Local().z < -2.35f)) {
      const float to = Local().z < -2.35f ? -1.6f : -3.2f;
      ASSERT_TRUE(me->WalkTo([&] { return World({0, 3.0f, to}); }, 0.3f, 10)) << "stuck at " << Local().x << " " << Local().y << " " << Local().z;
    }
    ASSERT_TRUE(me->WalkTo([&] { return World(push.from); }, 0.3f, 10));
    const Vec3 at = WalkAt(push.toward, 3.0);
    EXPECT_TRUE(push.held(at)) << "through it, at " << at.x << " " << at.y << " " << at.z;
    EXPECT_TRUE(train->PlayerIsInsideTrain());
    EXPECT_NEAR(at.y, 3.0f, 0.15f) << "on the floor";
  }

  // To the gun from the wagon's side of the gate, and off it.
  ASSERT_TRUE(me->WalkTo([&] { return World({0, 3.0f, -3.0f}); }, 0.3f, 10));
  ASSERT_TRUE(me->LookAndUse(PartAt("GunPlatformSpot"), "Get Into MachineGun Platform!"));
  eng.RunSeconds(0.7);
  ASSERT_TRUE(frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform());
  act->TapHud(Hud()->QuitPlatformButton());
  eng.RunSeconds(0.5);

  // Off by the wagon's side gate, down onto the ground beside it.
  ASSERT_TRUE(me->WalkTo([&] { return World({0, 3.0f, -4.5f}); }, 0.3f, 10));
  ASSERT_TRUE(me->WalkTo([&] { return World({4.5f, 0, -4.5f}); }, 0.5f, 15)) << "out of the side gate";
  ASSERT_TRUE(RunUntil([&] { return !train->PlayerIsInsideTrain(); }, 2));
  EXPECT_LT(Local().y, 1.0f) << "on the ground";

  // In again at the get-in spot, and out of the cab's doorway.
  Board();
  StepOff();
  EXPECT_FALSE(train->PlayerIsInsideTrain());
}

}  // namespace
