// A new game played by input alone, in an order the story does not expect:
// once the train house is open (milestone 5) the player boards before Wendel
// has spoken by the train and drives off along A1, past the volume that
// sends Wendel to Orrin's house, and stops beyond it. No track leads back.
// He walks back to Wendel, hears him (milestone 6), and the story goes on:
// Wendel waits at Orrin's house (milestone 7); the player walks back to the
// train, drives to Orrin's and meets him there (milestone 8).
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/story/ProgressMilestoneTrigger.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class StoryEarlyTrainPlay : public StoryWalk {
 protected:
  void NewGame() {
    snow.trees = false;
    TutorialsOffByTheConfiguration();
    EnterTheSnow(0.1);
  }
  Vec3 Wendel() const { return wendel->transform().position(); }
  bool WalkToWendel(float within = 3.0f) { return walker.WalkTo([this] { return Wendel(); }, within, 240); }
  // Before the train house's door, the middle of its south end (64 m long).
  bool WalkToTheTrainHouseDoor() {
    const Vec3 house = Find("Buildings/BigTrainHouse")->transform().position();
    return walker.WalkTo(house - Vec3(0, 0, 40), 1.5f, 240);
  }
};

TEST_F(StoryEarlyTrainPlay, DrivenPastTheSendOffBeforeWendelSpokeTheStoryStillGoesOn) {
  NewGame();
  // Wendel's first speech, then his run to the first spot.
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 75));
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30));
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 3; }, 80));
  FetchTheKey();
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 5; }, 60));

  // Into the train house past Wendel, aboard, and away along A1.
  GameObject* walls = Find("Volumes/FirstTutorialBoundaries");
  ASSERT_NE(walls, nullptr);
  ASSERT_TRUE(walls->activeSelf()) << "the first area's walls stand until Wendel is done";
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  Board();
  EXPECT_EQ(Milestone(), 5);
  Drive();
  GameObject* volumeObj = Find("Volumes/Milestone6Trigger");
  ASSERT_NE(volumeObj, nullptr);
  auto* volume = volumeObj->GetComponent<frostrail::ProgressMilestoneTrigger>();
  RideUntil([&] { return OnRoute("A1") && loco->distance() > 440; }, 120);
  EXPECT_GT(volume->firings(), 0) << "the train passed the volume";
  Brake();
  EXPECT_EQ(Milestone(), 5) << "too early for the send-off";
  const Vec3 stoppedAt = trainObj->transform().position();
  GetOff();
  // The walls kept him in on foot only: carried out, he finds them open.
  EXPECT_FALSE(walls->activeSelf());

  // Back on foot to Wendel in the train house; his speech by the train.
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 6; }, 90));
  // The train stood where it stopped; Wendel goes to Orrin's all the same.
  EXPECT_LT(glm::distance(trainObj->transform().position(), stoppedAt), 0.5f);
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 7; }, 3));
  EXPECT_LT(glm::distance(Wendel(), Vec3(326.91f, 16.064f, -276.921f)), 0.1f);
  EXPECT_TRUE(wendel->waitRunning());
  EXPECT_FALSE(wendel->isInsideTrain());
  EXPECT_EQ(wendel->boardingJumps(), 0) << "he never reached the train";

  // The player walks back to the train and drives on along A1 onto A2, to
  // Orrin's house, where Wendel waits: the introduction and Orrin's first speech.
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  Board();
  Drive();
  RideUntil([&] { return OnRoute("A2") && loco->distance() > 60; }, 300);
  Brake();
  GetOff();
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 8; }, 30));
  EXPECT_EQ(Prefs::GetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING), 2);
}

}  // namespace
}  // namespace storywalk
