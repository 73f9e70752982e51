// The monster against the train in the real "Snow_Scene": a player who has
// heard Orrin's first speech boards at his house and is hunted; the monster
// starts the train for the chase, sounds its horn and rams it, and the train
// loses health; broken off (by the story after the first hunt's fifty
// seconds, or by heavy damage from the train's gun) the monster runs off to
// hide and later patrols again.
#include <gtest/gtest.h>

#include "engine/rail/Locomotive.h"
#include "game/train/SteamTrainController.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class MonsterAboardPlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
    // Continued before Orrin's first mission, with a repaired train.
    Saved(2, {.health = "100.00"});
    ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  }

  // Orrin heard, the player climbs into the cab and stays there: the monster
  // comes for the train, starts it, sounds its horn, rams it.
  void HuntUntilTheTrainIsHit() {
    MeetOrrin();
    Board();
    ASSERT_FALSE(train()->TrainEnginesAreON());
    ASSERT_TRUE(walker.Until([&] { return monster()->chaseAudioOn(); }, 90)) << "the monster never closed in";
    EXPECT_TRUE(train()->TrainEnginesAreON()) << "the monster starts the train for the chase";
    ASSERT_TRUE(walker.Until([&] { return TrainSpeed() > 10; }, 10)) << "the lever was pushed";
    ASSERT_TRUE(walker.Until([&] { return monster()->hornPlayed(); }, 60));
    ASSERT_TRUE(walker.Until([&] { return train()->TrainHealth() < 100; }, 120)) << "never rammed";
    EXPECT_TRUE(Aboard());
    EXPECT_TRUE(gm()->PlayerIsHuntedByMonsterTrain());
  }
};

TEST_F(MonsterAboardPlay, TheStoryCallsTheHuntOffAndTheMonsterHidesThenPatrols) {
  HuntUntilTheTrainIsHit();
  // The first hunt's fifty seconds over, the story sends it to hide.
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() != MonsterState::HUNTING_PLAYER; }, 120));
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::GOING_TO_HIDE);
  EXPECT_FALSE(gm()->firstHuntRunning()) << "called off by the story";
  EXPECT_FLOAT_EQ(monster()->CurrentMonsterTrainHealth(), 100) << "not for damage";
  EXPECT_FALSE(gm()->PlayerIsHuntedByMonsterTrain());
  EXPECT_FALSE(monster()->chaseAudioOn());
  const float health = train()->TrainHealth();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::PATROLING; }, 100));
  EXPECT_GE(train()->TrainHealth(), health - 1e-3f) << "no ramming while it hides";
}

TEST_F(MonsterAboardPlay, HeavyGunDamageBreaksTheHuntOff) {
  HuntUntilTheTrainIsHit();
  // From the gun: under the 80 of this part of the story it breaks off.
  ManTheGun();
  ASSERT_TRUE(ShootTheMonsterUntil([&] { return monster()->GetMonsterTrainState() == MonsterState::GOING_TO_HIDE; }, 60));
  const float hurt = monster()->CurrentMonsterTrainHealth();
  EXPECT_LT(hurt, 80);
  EXPECT_GT(hurt, 75) << "it breaks off as soon as it is under 80";
  EXPECT_TRUE(gm()->firstHuntRunning()) << "before the story would have called it off";
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::PATROLING; }, 100));
  EXPECT_GT(monster()->CurrentMonsterTrainHealth(), hurt) << "it heals while away";
}

}  // namespace
}  // namespace storywalk
