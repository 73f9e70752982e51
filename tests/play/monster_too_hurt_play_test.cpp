// The first hunt played by input alone, continued at checkpoint 2 by a
// player who heard Orrin's first speech in an earlier game and skips it:
// then the hunt holds the monster to the chase for 50 s whatever its wounds.
// From the gun platform he shoots it to well under its run-away health, then
// jumps off the rolling train and stays on foot. Once the 50 s are over the
// next bite ends in a hunt that starts with the monster too hurt to chase:
// it runs off to hide at once, and until it patrols again nothing hunts the
// player, no chase music plays, it bites no more.
#include <gtest/gtest.h>

#include "engine/nav/Nav.h"
#include "game/director/GameplayManager.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class MonsterTooHurtPlay : public StoryWalk {
 protected:
  float MonsterToPlayer() {
    Vec3 d = monster()->transform().position() - walker.Feet();
    d.y = 0;
    return glm::length(d);
  }
};

TEST_F(MonsterTooHurtPlay, AHuntStartedTooHurtRunsOffAndLeavesThePlayerAlone) {
  HeardBefore({GameplayManager::PREF_LISTENED_ORRIN_ONE});
  snow.trees = false;
  Saved(2, {.speed = 1, .damage = 10, .armor = 10, .health = "100.00"});
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  auto* hud = walker.Hud();

  // At Orrin's: Wendel's introduction offers the skip; the player takes it.
  WalkUpToWendel();
  Skip(10);
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 8; }, 20)) << "the skip, past its ad";

  // The hunt begins once he is aboard; he mans the gun.
  WaitFree();
  Board();
  ManTheGun();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 10));
  const double huntFrom = Time::time();
  // Once its path is under 35 m (looked at from 3.5 s into the hunt, as the
  // story does) the story holds the monster to the chase for 50 s; the player
  // keeps shooting for most of them.
  ASSERT_TRUE(walker.Until([&] {
    AimAtTheMonster();
    auto* agent = monster()->RicheAIController();
    return Time::time() >= huntFrom + 3.5 && !agent->pathPending() && agent->remainingDistance() < 35.0f;
  }, 120));
  const double close = Time::time();
  HoldFire(true);
  ASSERT_TRUE(walker.Until([&] {
    AimAtTheMonster();
    return monster()->CurrentMonsterTrainHealth() < 60;
  }, 30));
  walker.Until([&] {
    AimAtTheMonster();
    return Time::time() >= close + 45;
  }, 50);
  HoldFire(false);
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::HUNTING_PLAYER) << "held to the chase";
  EXPECT_TRUE(hud->EnemyHealthBarObj()->activeInHierarchy());
  LeaveTheGun();
  JumpOff();
  ASSERT_LT(Time::time(), close + 49.5) << "off the train before the 50 s are over";

  // Past the 50 s the monster hunts the player on foot and bites; the hunt
  // that resumes after a bite starts with it too hurt to chase.
  ASSERT_TRUE(walker.Until([&] { return Time::time() > close + 50.2; }, 5));
  MonsterState before = monster()->GetMonsterTrainState();
  ASSERT_TRUE(walker.Until([&] {
    const MonsterState now = monster()->GetMonsterTrainState();
    if (now == MonsterState::GOING_TO_HIDE) return true;
    before = now;
    return false;
  }, 30));
  EXPECT_EQ(before, MonsterState::IDLE) << "it hid from a hunt resumed after a bite";
  ASSERT_GT(gm()->PlayerHealth(), 0);

  // Through the whole hide: nothing hunts him, no chase music, no bite, and
  // the monster keeps away; then it patrols again.
  const int health = gm()->PlayerHealth();
  const double hideFrom = Time::time();
  int frames = 0;
  ASSERT_TRUE(walker.Until([&] {
    if (monster()->GetMonsterTrainState() != MonsterState::GOING_TO_HIDE) return true;
    ++frames;
    EXPECT_FALSE(monster()->huntRunning()) << frames;
    EXPECT_FALSE(monster()->targetSwitchRunning()) << frames;
    EXPECT_FALSE(gm()->PlayerIsHuntedByMonsterTrain()) << frames;
    EXPECT_FALSE(monster()->chaseAudioOn()) << frames;
    EXPECT_TRUE(gm()->CurrentlyAdsAreAllowed()) << frames;
    EXPECT_FALSE(hud->EnemyHealthBarObj()->activeInHierarchy()) << frames;
    EXPECT_EQ(gm()->PlayerHealth(), health) << frames;
    return ::testing::Test::HasFailure();
  }, 100));
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(Time::time() - hideFrom, 85) << "the whole hide";
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::PATROLING);
  EXPECT_GT(MonsterToPlayer(), 150) << "it went off to hide";
}

}  // namespace
}  // namespace storywalk
