// The hunt with the player aboard the train: the chase points around the
// train, the music and the train started inside 91 m, the horn inside 47 m,
// hits on the train throttled on real time, breaking off on the story's
// word, a wrecked train ending the chase, and the weapons' hits.
#include <gtest/gtest.h>

#include "engine/ui/UIImage.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;

WorldOptions Aboard() {
  WorldOptions o;
  o.train = true;
  o.playerSpawn = {46, 0, -160};
  o.monsterAt = {-60, 0, -120};
  return o;
}

TEST(MonsterAboard, TheChaseStartsTheTrainAndSoundsTheHornOnce) {
  // Every chase point at one spot behind the train: no switch of target makes
  // the distance jump.
  WorldOptions o = Aboard();
  o.trainFollowing = {{0, 0, -30}, {0, 0, -30}};
  o.trainAttacking = {{0, 0, -30}, {0, 0, -30}};
  World w(o);
  w.Run(0.1);
  w.PutPlayerAboard();
  ASSERT_TRUE(w.train->PlayerIsInsideTrain());
  ASSERT_FALSE(w.engines->EnginesAreOn());
  // A slow train makes a slow chaser: each 0.1 s pass then closes in by
  // under 0.3 m, so the distances below are pinned to a few tenths.
  w.loco->maxSpeed = 4;
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.Run(1.3);
  // 0.65 x the train's maximum, taken as metres per second.
  EXPECT_FLOAT_EQ(w.agent().maxSpeed(), 2.6f);
  // The first pass's switcher was replaced by the entry's own: one runs.
  EXPECT_TRUE(w.ai().targetSwitchRunning());
  EXPECT_EQ(w.ai().targetSwitchesStarted(), 2);
  float musicAt = -1, enginesAt = -1, hornAt = -1;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        const float r = w.agent().remainingDistance();
        if (musicAt < 0 && w.ai().chaseAudioOn()) musicAt = r;
        if (enginesAt < 0 && w.engines->EnginesAreOn()) enginesAt = r;
        if (hornAt < 0 && w.ai().hornPlayed()) hornAt = r;
        return hornAt >= 0;
      },
      120));
  EXPECT_LE(musicAt, 91.0f);
  EXPECT_GE(musicAt, 90.6f);
  EXPECT_FLOAT_EQ(enginesAt, musicAt) << "the train starts with the music";
  EXPECT_LE(hornAt, 47.0f);
  EXPECT_GE(hornAt, 46.6f);
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.2f);
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
  // The lever is on its way to one; the player is made to look once.
  w.Run(3);
  EXPECT_TRUE(w.accel->AccelerationLeverIsOnOne());
  EXPECT_GT(w.loco->speed(), 0.0f);
  EXPECT_FALSE(w.rig.controller->PlayerMovesBlocked());
}

TEST(MonsterAboard, HitsOnTheTrainCountAtMostOncePerSecondOfRealTime) {
  World w(Aboard());
  w.Run(0.1);
  w.PutPlayerAboard();
  w.train->SetTrainHealth(100);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  // Direct contacts, as the trigger reports them.
  auto* trainCollider = w.trainObj->GetComponent<engine::Collider>();
  w.ai().OnTriggerEnter(*trainCollider);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 90);
  w.Run(0.5);
  w.ai().OnTriggerEnter(*trainCollider);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 90);
  // Real time goes on while the game is paused.
  engine::Time::SetTimeScale(0);
  w.Run(0.7);
  w.ai().OnTriggerEnter(*trainCollider);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 80);
  engine::Time::SetTimeScale(1);
  // Not hunting, or the player on foot: nothing.
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.Run(1.5);
  w.ai().OnTriggerEnter(*trainCollider);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 80);
}

TEST(MonsterAboard, TheMonsterRamsTheTrainUntilItIsWreckedThenStandsStill) {
  WorldOptions o = Aboard();
  // Attacks from just behind the train, followed by runs well clear of it.
  o.trainAttacking = {{0, 0, -18}, {0, 0, -20}};
  o.trainFollowing = {{-40, 0, -40}, {40, 0, -40}};
  World w(o);
  w.Run(0.1);
  w.PutPlayerAboard();
  w.train->SetTrainHealth(20);
  w.ai().SetOnFollowingTrainAttackChance(0.5f);
  w.ai().SetRunAwayIfHeaveDamageTakenOnChase(false);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  ASSERT_TRUE(w.RunUntil([&] { return w.train->TrainHealth() < 20; }, 60));
  ASSERT_TRUE(w.RunUntil([&] { return w.train->TrainHealth() <= 0; }, 120));
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
  EXPECT_FALSE(w.agent().canMove());
  EXPECT_FALSE(w.ai().huntRunning());
  EXPECT_FALSE(w.ai().targetSwitchRunning());
  // The train's own sequence ends the game.
  EXPECT_TRUE(w.RunUntil([&] { return w.director->GameIsOver(); }, 8));
  EXPECT_TRUE(w.Shown(w.canvases.gameOverCanvas));
}

TEST(MonsterAboard, TheStoryCanSendTheMonsterToHideOnlyFromAHuntAboard) {
  World w(Aboard());
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.ai().StopChasingPlayerInTrain();  // on foot: nothing
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HUNTING_PLAYER);
  w.PutPlayerAboard();
  w.ai().StopChasingPlayerInTrain();
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::GOING_TO_HIDE);
  EXPECT_FALSE(w.ai().huntRunning());
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.ai().StopChasingPlayerInTrain();  // patrolling: nothing
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::PATROLING);
}

TEST(MonsterAboard, WeaponHitsCountOnlyDuringAHuntAboardAndShowTheEnemyBar) {
  World w(Aboard());
  w.Run(0.1);
  auto* bar = w.rig.hud.refs->EnemyHealthBarObj();
  w.PutPlayerAboard();
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.director->OnPlayerHitBigMonsterAIByTrainWeapon(30);
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 100);
  EXPECT_FALSE(bar->activeSelf());
  w.ai().SetRunAwayIfHeaveDamageTakenOnChase(false);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.director->OnPlayerHitBigMonsterAIByTrainWeapon(30);
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 70);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_FLOAT_EQ(w.rig.hud.refs->EnemyHealthBarImg()->fillAmount(), 0.7f);
  w.PlacePlayer({46, 0, -100});
  w.Run(0.3);
  w.director->OnPlayerHitBigMonsterAIByTrainWeapon(30);
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 70);
}

TEST(MonsterAboard, HeavyDamageAboardBreaksTheHuntOffAtTheNextPass) {
  World w(Aboard());
  w.Run(0.1);
  w.PutPlayerAboard();
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.Run(2);
  w.director->OnPlayerHitBigMonsterAIByTrainWeapon(25);  // 75 < 80 below milestone 12
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HUNTING_PLAYER);
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 1));
  // Kept as written: the breaking pass leaves the aboard speed on the hide run.
  EXPECT_FLOAT_EQ(w.agent().maxSpeed(), 22.75f);
  EXPECT_FALSE(w.ai().targetSwitchRunning());
  EXPECT_FALSE(w.rig.hud.refs->EnemyHealthBarObj()->activeSelf());
}

}  // namespace
