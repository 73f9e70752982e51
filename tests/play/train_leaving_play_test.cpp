// Getting off the train in the real "Snow_Scene": whichever way the player
// came aboard (jumped in at the get-in spot, or seated in the cab by the
// tutorial's second stop) and whichever way he leaves on foot (out of the
// cab's doorway after the gun platform, jumping off a rolling train), he is no
// longer aboard, no longer the train's child, and walks on normal ground.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/FootStepsPlayer.h"
#include "game/tutorial/ForcedTutorial.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class TrainLeavingPlay : public StoryWalk {
 protected:
  void SetUp() override {
    StoryWalk::SetUp();
    snow.trees = false;
  }
  float DistanceToTrain() const {
    Vec3 d = walker.Feet() - trainObj->transform().position();
    d.y = 0;
    return glm::length(d);
  }
  // Into the cab's doorway on the side away from `awayFrom`, then sideways
  // with the strafe axis until `metres` from the train.
  bool StrafeAway(const Vec3& awayFrom, float metres, double limit) {
    const float doorway = glm::dot(trainObj->transform().right(), trainObj->transform().position() - awayFrom);
    const std::string spot = doorway >= 0 ? "JumpTargetRightSide" : "JumpTargetLeftSide";
    if (!walker.WalkTo([&] { return Part(spot)->transform().position(); }, 0.3f, 10)) return false;
    const Vec3 right = player->transform().right();
    const float side = glm::dot(right, walker.Feet() - awayFrom) >= 0 ? 1.0f : -1.0f;
    walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, side);
    const bool far = walker.Until([&] { return DistanceToTrain() > metres; }, limit);
    walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, 0);
    walker.Wait(0.5);
    return far;
  }
  void ExpectOnFoot() {
    EXPECT_FALSE(train()->PlayerIsInsideTrain());
    EXPECT_EQ(player->transform().parent(), nullptr) << "still the train's child";
    auto* steps = frostrail::FootStepsPlayer::instance.get();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
  }
};

// Continued at checkpoint 2 with the tutorial never finished: driving on, the
// second stop seats the player in the cab (line 20) and sends him to the gun
// platform (line 21); he leaves the platform, walks out of the cab and away.
TEST_F(TrainLeavingPlay, SeatedByTheTutorialThenWalkingOutOfTheCab) {
  Saved(2, {.health = "100.00"}, false);
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  auto* tuto = tutorial();
  ASSERT_NE(tuto, nullptr);
  ASSERT_TRUE(tuto->WaitingStep(8));
  auto line = [&] { return tuto->_fakeVignetteUICanvas->activeInHierarchy() ? tuto->lastLineShown() : -1; };
  Board();
  Drive();
  ASSERT_TRUE(walker.Until([&] { return line() == 20; }, 120)) << "the second stop";
  ASSERT_TRUE(walker.Until([&] { return tuto->WaitingStep(9); }, 10));
  ASSERT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 40));
  ASSERT_TRUE(Aboard());
  WaitFree();
  ManTheGun();
  ASSERT_TRUE(walker.Until([&] { return line() == 21; }, 3));
  ASSERT_TRUE(walker.Until([&] { return line() == -1; }, 10));
  LeaveTheGun();
  ASSERT_TRUE(Aboard());

  GameObject* storage = Find("Buildings/StorageHouse/StorageHouseDoor");
  ASSERT_NE(storage, nullptr);
  ASSERT_TRUE(StrafeAway(storage->transform().position(), 45, 40)) << "at " << DistanceToTrain() << " m";
  ExpectOnFoot();
  // And he stays put while the train stands, 45 m off.
  walker.Wait(2);
  EXPECT_GT(DistanceToTrain(), 44);
  ExpectOnFoot();
}

// Jumped in at the get-in spot; with the train rolling, off the gun platform
// and a jump over the side.
TEST_F(TrainLeavingPlay, JumpingOffARollingTrain) {
  Saved(2, {.health = "100.00"});
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  Board();
  Drive();
  walker.Wait(2);
  ManTheGun();
  LeaveTheGun();
  ASSERT_TRUE(Aboard());
  ASSERT_GT(TrainSpeed(), 5);
  ASSERT_TRUE(walker.WalkTo([&] { return Part("JumpTargetRightSide")->transform().position(); }, 0.3f, 10)) << "to the cab's doorway";
  const Vec3 right = player->transform().right();
  walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, 1);
  walker.Wait(0.3);
  ASSERT_TRUE(walker.Tap(walker.Hud()->JumpButton()->name()));
  ASSERT_TRUE(walker.Until([&] { return DistanceToTrain() > 15; }, 20));
  walker.Keys().SetAxisOverride(routewalk::in::kHorizontal, 0);
  EXPECT_GT(glm::dot(walker.Feet() - trainObj->transform().position(), right), -5.0f);
  ExpectOnFoot();
}

}  // namespace
}  // namespace storywalk
