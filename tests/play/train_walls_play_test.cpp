// The train's walls in the real "Snow_Scene", walked into as a player walks:
// continued at checkpoint 2, the player jumps in at the get-in spot and walks
// at each wall of the cab and of the wagon; every one holds him aboard. The
// ways through stay open: from the cab through the wagon's gate to the gun,
// off by the wagon's side gate, and out of the cab's doorway.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/train/SteamTrainController.h"
#include "tests/play/RouteWalker.h"
#include "tests/support/SnowScene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class TrainWallsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.prefs().SetString(frostrail::SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "100.00");
    eng.prefs().SetInt(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished, 1);
    ASSERT_NE(testsupport::LoadSnowScene(eng, {.checkpoint = 2}), nullptr);
    train = frostrail::SteamTrainController::instance.get();
    ASSERT_NE(train, nullptr);
    trainObj = &train->gameObject();
    walker.Wait(2.5);  // past the restore's black canvas
  }
  Vec3 Local() const { return trainObj->transform().InverseTransformPoint(walker.Feet()); }
  Vec3 World(const Vec3& local) const { return trainObj->transform().TransformPoint(local); }
  GameObject* Part(const char* name) const { return &trainObj->transform().Find(name)->gameObject(); }
  bool Aboard() const { return train->PlayerIsInsideTrain(); }
  // Walks to a point of the train's (local), round what is in the way.
  bool WalkTo(const Vec3& local, float within = 0.3f) {
    return walker.WalkTo([this, local] { return World(local); }, within, 15);
  }
  // Walks straight at a point of the train's for `seconds`, whatever is in
  // the way, and says where the feet ended, local to the train.
  Vec3 WalkAt(const Vec3& local, double seconds) {
    EXPECT_TRUE(walker.LookAt(World(local) + Vec3(0, 1.6f, 0)));
    for (double t = 0; t < seconds; t += routewalk::RouteWalker::kFrame) {
      walker.TurnToward(World(local) + Vec3(0, 1.6f, 0), 5.0f);
      walker.Keys().SetAxisOverride(routewalk::in::kVertical, 1);
    }
    walker.Release();
    walker.Wait(0.3);
    return Local();
  }
  void Board() {
    ASSERT_TRUE(walker.WalkTo([&] { return Part("BeforeJumpRightSide")->transform().position(); }, 0.3f, 60));
    ASSERT_TRUE(walker.Use(Part("GetInSpotRight"), "Get Inside The Train"));
    ASSERT_TRUE(walker.Until([&] { return Aboard() && walker.Free(); }, 5));
  }

  testsupport::TestEngine eng;
  routewalk::RouteWalker walker{eng};
  frostrail::SteamTrainController* train = nullptr;
  GameObject* trainObj = nullptr;
};

TEST_F(TrainWallsPlay, EveryWallHoldsThePlayerAndTheWaysThroughStayOpen) {
  Board();

  // At the cab's front beside the brakes, at its left side behind the way
  // in; through the gate onto the wagon, at its low walls, at its front
  // wall beside the gate and at its tank. Each from a spot of its own.
  struct Push {
    const char* wall;
    Vec3 from, toward;
    std::function<bool(const Vec3&)> held;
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
      ASSERT_TRUE(WalkTo({0, 3.0f, Local().z < -2.35f ? -1.6f : -3.2f})) << "through the gate";
    }
    ASSERT_TRUE(WalkTo(push.from));
    const Vec3 at = WalkAt(push.toward, 3.0);
    EXPECT_TRUE(push.held(at)) << "through it, at " << routewalk::Where(at);
    EXPECT_TRUE(Aboard());
    EXPECT_NEAR(at.y, 3.0f, 0.15f) << "on the floor";
  }

  // To the gun from the wagon's side of the gate, and off it.
  ASSERT_TRUE(WalkTo({0, 3.0f, -3.0f}));
  ASSERT_TRUE(walker.Use(Part("GunPlatformSpot"), "Get Into MachineGun Platform!"));
  ASSERT_TRUE(walker.Until([] { return frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform(); }, 2));
  ASSERT_TRUE(walker.Tap(walker.Hud()->QuitPlatformButton()->name()));
  ASSERT_TRUE(walker.Until([&] { return walker.Free(); }, 2));

  // Off by the wagon's side gate, down onto the ground beside it.
  ASSERT_TRUE(WalkTo({0, 3.0f, -4.5f}));
  ASSERT_TRUE(WalkTo({4.5f, 0, -4.5f}, 0.6f)) << "out of the side gate";
  ASSERT_TRUE(walker.Until([&] { return !Aboard(); }, 2));
  EXPECT_LT(Local().y, 1.0f) << "on the ground";

  // In again at the get-in spot, and out of the cab's doorway.
  Board();
  ASSERT_TRUE(WalkTo({0.9f, 3.0f, 0.2f}));
  ASSERT_TRUE(WalkTo({4.5f, 0, 0.2f}, 0.6f)) << "out of the cab's doorway";
  ASSERT_TRUE(walker.Until([&] { return !Aboard(); }, 2));
  EXPECT_LT(Local().y, 1.0f) << "on the ground";
}

}  // namespace
