// The player in the real snow map: standing at the start, the safe zone and
// floor of the big train house once Wendel has opened it, riding the
// train's cab and sprinting.
#include <gtest/gtest.h>

#include "game/director/GameplayManager.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/PlayerStatsController.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

using frostrail::FirstStoryNPCController;

class SnowScenePlay : public StoryWalk {
 protected:
  void SetUp() override {
    StoryWalk::SetUp();
    snow.trees = false;
  }
  bool Safe() const { return gm()->PlayerIsInSafeUndetectableZone(); }
};

TEST_F(SnowScenePlay, ThePlayerStandsOnTheGroundAtTheStart) {
  snow.navMesh = false;
  EnterTheSnow(1.0);
  ASSERT_NE(walker.Body(), nullptr);
  EXPECT_TRUE(walker.Body()->IsGrounded());
  EXPECT_FALSE(Safe());
}

TEST_F(SnowScenePlay, TheBigTrainHouseIsASafeZoneWithAMetalFloor) {
  // A replay: Wendel's speeches heard before are skipped, the key fetched,
  // and he opens the train house.
  HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
               FirstStoryNPCController::PREF_SEEN_SPEECH_THREE});
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  SkipThroughTheOpeningToTheOpenTrainHouse();
  auto* steps = frostrail::FootStepsPlayer::instance.get();
  ASSERT_NE(steps, nullptr);
  const Vec3 house = Find("Buildings/BigTrainHouse")->transform().position();
  // In through its door, along its east side.
  ASSERT_TRUE(walker.WalkTo(Vec3(-515.0f, 0, 33.0f), 1.0f));
  ASSERT_TRUE(walker.WalkTo(house + Vec3(-4, 0, 10), 1.0f));
  walker.Wait(1.0);
  EXPECT_TRUE(Safe());
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->MarbleFootstepsSettings().normalFootSteps);
  // Back out at the start.
  ASSERT_TRUE(walker.WalkTo(Vec3(-515.0f, 0, 33.0f), 1.0f));
  ASSERT_TRUE(walker.WalkTo(Vec3(-533.0f, 0, 18.0f), 1.0f));
  walker.Wait(1.0);
  EXPECT_FALSE(Safe());
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
}

TEST_F(SnowScenePlay, TheCabDetectorReportsThePlayerAboard) {
  Saved(2, {.health = "100.00"});
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  Transform* cab = trainObj->transform().Find("CabDetector");
  ASSERT_NE(cab, nullptr);
  auto* detector = cab->gameObject().GetComponent<frostrail::IsInTriggerStayWithPlayer>();
  ASSERT_NE(detector, nullptr);
  EXPECT_FALSE(detector->IsPlayerInTriggerStay());
  Board();
  ASSERT_TRUE(walker.WalkTo([&] { return Part("CabSpot")->transform().position(); }, 0.3f, 10));
  walker.Wait(0.5);
  EXPECT_TRUE(detector->IsPlayerInTriggerStay());
}

TEST_F(SnowScenePlay, SprintingAcrossTheYardDrainsStaminaAndRestRefillsIt) {
  snow.navMesh = false;
  HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE});
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  Skip();
  ASSERT_TRUE(walker.Until([&] { return walker.Free() && !walker.Hud()->hidingActive(); }, 40));
  auto* stats = scene->FindObjectOfType<frostrail::PlayerStatsController>();
  ASSERT_NE(stats, nullptr);
  const Vec3 start = walker.Feet();
  walker.HoldKey(routewalk::in::kSprint, true);
  walker.Wait(4.0);
  walker.HoldKey(routewalk::in::kSprint, false);
  walker.Frame();
  const float drained = stats->RunPower();
  EXPECT_LT(drained, stats->MaxRunPower());
  EXPECT_GT(glm::length(walker.Feet() - start), 10.0f) << "sprinting moves the player on";
  walker.Wait(6.0);
  EXPECT_GT(stats->RunPower(), drained);
}

}  // namespace
}  // namespace storywalk
