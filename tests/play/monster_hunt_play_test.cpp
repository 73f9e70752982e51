// The monster in the real "Snow_Scene": a game restored at checkpoint 3 has
// it patrolling; a player who walks out toward it is seen, hunted and, after
// five bites, eaten; the game-over screen shows, and revive brings the game
// back at the checkpoint, "no thanks" a fresh game with the monster hidden.
#include <gtest/gtest.h>

#include "engine/ui/UISystem.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class MonsterHuntPlay : public StoryWalk {
 protected:
  void SetUp() override {
    StoryWalk::SetUp();
    snow.trees = false;
    // A game saved before Orrin's second speech, revived into.
    snow.checkpoint = 3;
    snow.revive = true;
    EnterTheSnow(0.5);
  }
};

TEST_F(MonsterHuntPlay, APlayerInTheOpenIsFoundHuntedAndEatenThenRevivedAtTheCheckpoint) {
  ASSERT_EQ(gm()->startedFromCheckpoint(), 3);
  ASSERT_EQ(Milestone(), 9);
  ASSERT_EQ(monster()->GetMonsterTrainState(), MonsterState::PATROLING);
  auto* legs = monster()->gameObject().GetComponentInChildren<frostrail::SpiderLegsAnimator>();
  ASSERT_NE(legs, nullptr);
  walker.Wait(3);
  EXPECT_GT(legs->gait(), 0.5f) << "the patrolling monster walks on its legs";

  // The player walks out toward the monster until it sees him, then runs
  // away from it; the monster is faster.
  BeEatenByTheMonster(true, [&] {
    ASSERT_TRUE(walker.Until([&] { return gm()->PlayerHealth() < 100; }, 30));
    EXPECT_TRUE(monster()->chaseAudioOn());
    EXPECT_TRUE(monster()->hornPlayed());
  });
  EXPECT_TRUE(walker.Body()->PlayerMovesBlocked()) << "caught in the jaws";
  EXPECT_TRUE(Ui().IsShown(*Find("GameOverCanvas")));
  EXPECT_TRUE(Ui().IsTextShown("THE MONSTER GOT YOU"));

  // Revive: ten seconds of loading, then the checkpoint again.
  ASSERT_TRUE(walker.Tap("ReviveButton"));
  EXPECT_TRUE(Ui().IsTextShown("Back to your last checkpoint..."));
  WaitForTheNextLoad(12);
  walker.Wait(0.5);
  EXPECT_EQ(gm()->startedFromCheckpoint(), 3);
  EXPECT_EQ(Milestone(), 9);
  EXPECT_EQ(gm()->PlayerHealth(), 100);
  EXPECT_FALSE(gm()->GameIsOver());
  EXPECT_LT(Distance(walker.Feet(), {332.351f, 16.96f, -280.737f}), 1.0f);
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::PATROLING);
  ASSERT_NE(walker.Body(), nullptr);
  EXPECT_EQ(&walker.Body()->gameObject(), Find(scenes::names::kPlayer));
}

TEST_F(MonsterHuntPlay, NoThanksStartsAFreshGameWithTheMonsterHidden) {
  BeEatenByTheMonster(false);
  EXPECT_FALSE(Ui().Press("NoThanksButton")) << "offered only after five seconds";
  walker.Wait(5.2);
  ASSERT_TRUE(walker.Tap("NoThanksButton"));
  WaitForTheNextLoad(2);
  walker.Wait(0.5);
  EXPECT_EQ(gm()->startedFromCheckpoint(), 1);
  EXPECT_EQ(Milestone(), 1);
  EXPECT_FALSE(Prefs::HasKey(GameplayManager::PREF_PROGRESS_SAVING));
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::HIDDEN);
}

}  // namespace
}  // namespace storywalk
