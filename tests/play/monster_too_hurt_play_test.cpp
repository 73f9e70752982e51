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
#include "engine/ui/UISystem.h"
#include "game/director/GameplayManager.h"
#include "game/story/FirstStoryNPCController.h"
#include "tests/play/AxisTrainPlay.h"

using namespace engine;

namespace {

using State = frostrail::MonsterTrainAIController::MonsterTrainState;

class MonsterTooHurtPlay : public playtest::AxisTrainPlay {
 protected:
  bool SkipShown() {
    GameObject* b = director()._skipCutsceneBtn.get();
    return b && b->activeInHierarchy();
  }
  float MonsterToPlayer() {
    Vec3 d = monster().transform().position() - player->transform().position();
    d.y = 0;
    return glm::length(d);
  }
};

TEST_F(MonsterTooHurtPlay, AHuntStartedTooHurtRunsOffAndLeavesThePlayerAlone) {
  eng.prefs().SetInt(frostrail::GameplayManager::PREF_LISTENED_ORRIN_ONE, 1);
  Load(2, 10, 10, 1);
  MakePlayer();
  auto* hud = Hud();

  // At Orrin's: Wendel's introduction offers the skip; the player takes it.
  ASSERT_TRUE(me->WalkTo([&] { return director()._firstStoryNPCController->transform().position(); }, 3.0f, 30));
  ASSERT_TRUE(RunUntil([&] { return SkipShown(); }, 10));
  ASSERT_TRUE(eng.GetOrAddSystem<UISystem>().Press(scenes::names::kSkipButton));
  for (int i = 0; i < 2; ++i) {
    eng.RunSeconds(0.5);
    me->CloseAdIfShown();
  }
  ASSERT_TRUE(RunUntil([&] { return director().CurrentGameplayMilestone() == 8; }, 5));

  // The hunt begins once he is aboard; he mans the gun.
  Board();
  ManTheGun();
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 10));
  const double huntFrom = eng.time().time;
  // Once its path is under 35 m (looked at from 3.5 s into the hunt, as the
  // story does) the story holds the monster to the chase for 50 s; the player
  // keeps shooting for most of them.
  ASSERT_TRUE(RunUntil(
      [&] {
        auto* agent = monster().RicheAIController();
        return eng.time().time >= huntFrom + 3.5 && !agent->pathPending() && agent->remainingDistance() < 35.0f;
      },
      120, [&] { AimAtMonster(); }));
  const double close = eng.time().time;
  HoldHudButton(FireButtonName(), true);
  ASSERT_TRUE(RunUntil([&] { return monster().CurrentMonsterTrainHealth() < 60; }, 30, [&] { AimAtMonster(); }));
  RunUntil([] { return false; }, close + 45 - eng.time().time, [&] { AimAtMonster(); });
  HoldHudButton(FireButtonName(), false);
  EXPECT_EQ(monster().GetMonsterTrainState(), State::HUNTING_PLAYER) << "held to the chase";
  EXPECT_TRUE(hud->EnemyHealthBarObj()->activeInHierarchy());
  LeaveTheGun();
  StepOff();
  ASSERT_LT(eng.time().time, close + 49.5) << "off the train before the 50 s are over";

  // Past the 50 s the monster hunts the player on foot and bites; the hunt
  // that resumes after a bite starts with it too hurt to chase.
  ASSERT_TRUE(RunUntil([&] { return eng.time().time > close + 50.2; }, 5));
  State before = monster().GetMonsterTrainState();
  ASSERT_TRUE(RunUntil(
      [&] {
        const State now = monster().GetMonsterTrainState();
        if (now == State::GOING_TO_HIDE) return true;
        before = now;
        return false;
      },
      30));
  EXPECT_EQ(before, State::IDLE) << "it hid from a hunt resumed after a bite";
  ASSERT_GT(director().PlayerHealth(), 0);

  // Through the whole hide: nothing hunts him, no chase music, no bite, and
  // the monster keeps away; then it patrols again.
  const int health = director().PlayerHealth();
  int frames = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (monster().GetMonsterTrainState() != State::GOING_TO_HIDE) return true;
        ++frames;
        EXPECT_FALSE(monster().huntRunning()) << frames;
        EXPECT_FALSE(monster().targetSwitchRunning()) << frames;
        EXPECT_FALSE(director().PlayerIsHuntedByMonsterTrain()) << frames;
        EXPECT_FALSE(monster().chaseAudioOn()) << frames;
        EXPECT_TRUE(director().CurrentlyAdsAreAllowed()) << frames;
        EXPECT_FALSE(hud->EnemyHealthBarObj()->activeInHierarchy()) << frames;
        EXPECT_EQ(director().PlayerHealth(), health) << frames;
        return ::testing::Test::HasFailure();
      },
      100));
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(frames * playtest::kPlayFrame, 85) << "the whole hide";
  EXPECT_EQ(monster().GetMonsterTrainState(), State::PATROLING);
  EXPECT_GT(MonsterToPlayer(), 150) << "it went off to hide";
}

}  // namespace
