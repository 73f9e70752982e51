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
#include "game/player/PlayerSimpleInventory.h"
#include "tests/play/AxisTrainPlay.h"

using namespace engine;

namespace {

using frostrail::FirstStoryNPCController;

class StoryEarlyTrainPlay : public playtest::AxisTrainPlay {
 protected:
  void NewGame() {
    Load(1, 0, 0, 0, 0.1);
    // The configuration came, with the tutorials off.
    frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, false, false);
    wendel = director()._firstStoryNPCController.get();
    ASSERT_NE(wendel, nullptr);
    MakePlayer();
  }
  int Milestone() { return director().CurrentGameplayMilestone(); }
  Vec3 Wendel() const { return wendel->transform().position(); }
  bool WalkToWendel(float within = 3.0f) { return me->WalkTo([this] { return Wendel(); }, within, 240, true); }
  // Before the train house's door, the middle of its south end (64 m long).
  bool WalkToTheTrainHouseDoor() {
    const Vec3 house = scene->Find("Buildings/BigTrainHouse")->transform().position();
    return me->WalkToPoint(house - Vec3(0, 0, 40), 1.5f, 240, true);
  }

  // The shed's door by the interact key, then the key from its floor.
  void FetchTheKey() {
    GameObject* door = scene->Find("Buildings/KeyShed/KeyShedDoor");
    ASSERT_NE(door, nullptr);
    const Vec3 doorAt = door->transform().position() + Vec3(0.8f, 1.2f, 0);
    ASSERT_TRUE(me->WalkToPoint(doorAt + Vec3(0, 0, -1.0f), 0.3f));
    me->LookAndPressInteract(doorAt);
    eng.RunSeconds(2.0);
    const Vec3 keyAt = wendel->_houseKeyObj->transform().position();
    ASSERT_TRUE(me->WalkToPoint(keyAt + Vec3(0, 0, -0.9f), 0.25f, 30));
    ASSERT_TRUE(me->LookAndUse(keyAt, "Pick House Key"));
    ASSERT_TRUE(RunUntil([] { return frostrail::PlayerSimpleInventory::instance->IsItemInInventory("houseKey1"); }, 1));
    // Out through the door again.
    ASSERT_TRUE(me->WalkToPoint(doorAt + Vec3(0, 0, -2.5f), 0.4f, 30));
  }

  FirstStoryNPCController* wendel = nullptr;
};

TEST_F(StoryEarlyTrainPlay, DrivenPastTheSendOffBeforeWendelSpokeTheStoryStillGoesOn) {
  NewGame();
  // Wendel's first speech, then his run to the first spot.
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 2; }, 75));
  ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30));
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 3; }, 80));
  FetchTheKey();
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 5; }, 60));

  // Into the train house past Wendel, aboard, and away along A1.
  GameObject* walls = scene->Find("Volumes/FirstTutorialBoundaries");
  ASSERT_NE(walls, nullptr);
  ASSERT_TRUE(walls->activeSelf()) << "the first area's walls stand until Wendel is done";
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  Board();
  EXPECT_EQ(Milestone(), 5);
  DriveOff();
  GameObject* volumeObj = scene->Find("Volumes/Milestone6Trigger");
  ASSERT_NE(volumeObj, nullptr);
  auto* volume = volumeObj->GetComponent<frostrail::ProgressMilestoneTrigger>();
  ASSERT_TRUE(RideUntil([&] { return OnRoute("A1") && loco->distance() > 440; }, 120));
  EXPECT_GT(volume->firings(), 0) << "the train passed the volume";
  BrakeToAStop();
  EXPECT_EQ(Milestone(), 5) << "too early for the send-off";
  const Vec3 stoppedAt = trainObj->transform().position();
  StepOff();
  // The walls kept him in on foot only: carried out, he finds them open.
  EXPECT_FALSE(walls->activeSelf());

  // Back on foot to Wendel in the train house; his speech by the train.
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 6; }, 90));
  // The train stood where it stopped; Wendel goes to Orrin's all the same.
  EXPECT_LT(glm::distance(trainObj->transform().position(), stoppedAt), 0.5f);
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 7; }, 3));
  EXPECT_LT(glm::distance(Wendel(), Vec3(326.91f, 16.064f, -276.921f)), 0.1f);
  EXPECT_TRUE(wendel->waitRunning());
  EXPECT_FALSE(wendel->isInsideTrain());
  EXPECT_EQ(wendel->boardingJumps(), 0) << "he never reached the train";

  // The player walks back to the train and drives on along A1 onto A2, to
  // Orrin's house, where Wendel waits: the introduction and Orrin's first speech.
  ASSERT_TRUE(WalkToTheTrainHouseDoor());
  Board();
  DriveOff();
  ASSERT_TRUE(RideUntil([&] { return OnRoute("A2") && loco->distance() > 60; }, 300));
  BrakeToAStop();
  StepOff();
  ASSERT_TRUE(WalkToWendel());
  ASSERT_TRUE(RunUntil([&] { return Milestone() == 8; }, 30));
  EXPECT_EQ(Prefs::GetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING), 2);
}

}  // namespace
