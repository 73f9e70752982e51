// The whole story of "Snow_Scene" played as a new player plays it, by input
// only: from the menu's NEW GAME to the victory screen, and from each stored
// checkpoint to the next. The chapters (tests/play/Walkthrough.h) read as a
// walkthrough.
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

TEST_F(WholeStory, ANewGameIsPlayedToTheVictory) { PlayANewGameToTheVictory(); }

// The same player continues each stored checkpoint from the menu, with the
// train he would have there (a checkpoint holds what the speech that stored
// it left), and plays on to the milestone of the next one.

// Checkpoint 2, stored as Orrin's first speech begins: a first play's train
// (health 10, no plates), the tutorial not yet finished: its second stop, the
// storage door shot down from the gun platform and the box inside end it.
TEST_F(WholeStory, FromCheckpointTwoTheFirstBoxIsFound) {
  ContinueAt(2, {}, false);
  ASSERT_EQ(Milestone(), 7);
  EXPECT_TRUE(tutorial()->WaitingStep(8)) << "the restore arms the second stop again";
  MeetOrrin();
  RepairTheTrainAndRideOn();
  FightOffTheHunt();
  BreakTheStorageDoor();
  TakeTheFirstBox();
  EXPECT_EQ(Milestone(), 9);
  ExpectTheTutorialFinishedTenSecondsAfterLineTwentyFour();
}

// The second stop comes after the first hunt, whatever the train's speed
// level: a player who stays in the cab through the hunt (the train repaired
// with the free plates) is seated for the gun lesson only once the monster has
// gone, and from the gun platform the storage door is within reach and falls.
class SecondStopAtEverySpeed : public WholeStory, public ::testing::WithParamInterface<int> {};

TEST_P(SecondStopAtEverySpeed, TheLessonComesAfterTheFirstHuntAndTheDoorFalls) {
  ContinueAt(2, {.speed = GetParam()}, false);
  MeetOrrin();
  RepairTheTrainAndRideOn();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20));
  const double hunted = Time::time();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() != MonsterState::HUNTING_PLAYER; }, 150))
      << "the first hunt never ends";
  std::printf("level %d: the hunt lasted %.1f s; the train on %s at %.0f, health %.0f\n", GetParam(), Time::time() - hunted,
              loco->currentRoute()->name().c_str(), loco->distance(), train()->TrainHealth());
  EXPECT_TRUE(Panel().empty()) << "the lesson came inside the first hunt";
  BreakTheStorageDoor();
}

INSTANTIATE_TEST_SUITE_P(SpeedLevels, SecondStopAtEverySpeed, ::testing::Range(1, 11));

// Checkpoint 3, stored after Orrin's second speech: fifteen plates, the box given back.
TEST_F(WholeStory, FromCheckpointThreeTheRocketsBoxIsFound) {
  ContinueAt(3, {.plates = 15, .health = "75.00"});
  ASSERT_EQ(Milestone(), 9);
  EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("MetalBoxPlates1"));
  BringTheFirstBoxToOrrin();
  FetchTheRocketsBox();
  EXPECT_EQ(Milestone(), 11);
}

// Checkpoint 4, stored after Orrin's third speech: the rockets box given back.
TEST_F(WholeStory, FromCheckpointFourOrrinMountsTheLauncher) {
  ContinueAt(4, {.plates = 30, .health = "75.00"});
  ASSERT_EQ(Milestone(), 11);
  HearOrrinsThirdSpeech();
  EXPECT_EQ(Milestone(), 12);
}

// Checkpoint 5, stored after Tobiah's first speech: by his house, the train below it.
TEST_F(WholeStory, FromCheckpointFiveTobiahArmsTheTrain) {
  ContinueAt(5, {.plates = 30, .health = "75.00"});
  ASSERT_EQ(Milestone(), 12);
  MeetTobiah();
  FetchTobiahsBox();
  EXPECT_EQ(Milestone(), 15);
}

// Checkpoint 6, stored after Orrin's last speech: damage and armor at five.
TEST_F(WholeStory, FromCheckpointSixTheBridgeFallsAndTheGameIsWon) {
  ContinueAt(6, {.damage = 5, .armor = 5, .plates = 4, .health = "90.00"});
  ASSERT_EQ(Milestone(), 15);
  HearOrrinsLastSpeech();
  MineTheBridge();
  LureTheMonsterOntoTheBridge();
  HearWendelsLastLine();
}

// The train waits short of the bridge for the monster, which comes right up
// beside it (on the deck there is no room beside the train: it stays behind):
// from the gun platform the shots at its body hit it close by as well.
TEST_F(WholeStory, TheGunHitsTheMonsterRightBesideTheTrain) {
  ContinueAt(6, {.damage = 5, .armor = 5, .plates = 4, .health = "90.00"});
  HearOrrinsLastSpeech();
  MineTheBridge();
  Board();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20));
  ManTheGun();
  // Fire held only while the nearest of its body is within 6 m.
  float closeDamage = 0;
  int closeFrames = 0;
  ASSERT_TRUE(walker.Until([&] {
    const float before = monster()->CurrentMonsterTrainHealth(), d = MonsterBodyDistance();
    walker.HoldKey(routewalk::in::kFire1, d < 6);
    const bool on = walker.AimGunAt(Pivot(), MonsterBody());
    if (on && d < 6) {
      ++closeFrames;
      closeDamage += before - monster()->CurrentMonsterTrainHealth();
    }
    return closeFrames >= 60;
  }, 120)) << "the monster never came within 6 m of the gun";
  walker.HoldKey(routewalk::in::kFire1, false);
  std::printf("close: %d frames %.1f damage, health %.1f\n", closeFrames, closeDamage, monster()->CurrentMonsterTrainHealth());
  EXPECT_GT(closeDamage, 0.0f) << "shots within 6 m did nothing";
}

}  // namespace
}  // namespace storywalk
