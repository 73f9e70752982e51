// The monster's routines on a small field: patrol legs and detection, the
// choice of a hiding point and the way back to patrol, breaking a hunt off,
// the on-foot hunt's music and horn distances, the contacts, eating the
// player, the stuck recovery, the target switcher and the braking.
#include <gtest/gtest.h>

#include <set>

#include "tests/director/DirectorTestWorld.h"
#include "game/content/InputNames.h"

namespace {

using namespace directortest;

WorldOptions Far() {
  WorldOptions o;
  o.playerSpawn = {150, 0, -150};
  return o;
}

Vec3 Marker(World& w) { return w.monster.destination->transform().position(); }

TEST(MonsterPatrol, LegsNeverGoToPointZero) {
  struct Case {
    std::vector<Vec3> points;
    std::set<int> allowed;
  } cases[] = {{{{-120, 0, 0}, {-120, 0, 40}}, {1}}, {{{-120, 0, 0}, {-120, 0, 30}, {-90, 0, 0}}, {1, 2}}};
  for (const Case& c : cases) {
    WorldOptions o = Far();
    o.patrol = c.points;
    World w(o);
    w.Run(0.1);
    w.ai().ControlMonsterTrainState(State::PATROLING, true);
    std::set<int> seen;
    for (int leg = 0; leg < 30; ++leg) {
      for (int i = 0; i < static_cast<int>(c.points.size()); ++i) {
        if (engine::Distance(Marker(w), c.points[i]) < 0.01f) seen.insert(i);
      }
      w.Run(2.0, 0.1);
    }
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST(MonsterPatrol, APlayerWithinRangeIsHuntedUnlessInASafeZone) {
  WorldOptions o;
  o.playerSpawn = {-60, 0, 0};  // 60 m from the patrol
  o.patrol = {{-120, 0, 0}, {-125, 0, 0}};
  {
    World w(o);
    w.Run(0.1);
    w.director->SetPlayerIsInSafeUndetectableZone(true);
    w.ai().ControlMonsterTrainState(State::PATROLING, true);
    w.Run(12);
    EXPECT_EQ(w.ai().GetMonsterTrainState(), State::PATROLING);
    w.director->SetPlayerIsInSafeUndetectableZone(false);
    // The next watch: at most 2.5 s, or the next leg's 1.5 s plus a rest.
    EXPECT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 6));
  }
  o.playerSpawn = {0, 0, 0};  // 120 m: out of range
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.Run(12);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::PATROLING);
}

TEST(MonsterHiding, TheFirstPointFartherThanPointZeroIsChosen) {
  // The player at the origin; points on the x axis at these distances.
  struct Case {
    std::vector<float> distances;
    int chosen;
  } cases[] = {{{30, 20, 40, 50}, 2}, {{30, 20, 10}, 0}, {{30}, 0}};
  for (const Case& c : cases) {
    WorldOptions o;
    o.playerSpawn = {0, 0, 0};
    o.monsterAt = {-100, 0, 40};
    o.hiding.clear();
    for (float d : c.distances) o.hiding.push_back({0, 0, -d});
    World w(o);
    w.Run(0.1);
    w.ai().ControlMonsterTrainState(State::GOING_TO_HIDE, true);
    EXPECT_FALSE(w.agent().canMove());
    w.Run(1.6);
    EXPECT_TRUE(w.agent().canMove());
    EXPECT_LT(engine::Distance(Marker(w), o.hiding[c.chosen]), 0.01f) << c.chosen;
  }
}

TEST(MonsterHiding, TheMonsterPatrolsAgainAboutNinetySecondsLater) {
  World w(Far());
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::GOING_TO_HIDE, true);
  EXPECT_FLOAT_EQ(w.agent().maxSpeed(), 20);
  w.Run(92, 0.25);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::GOING_TO_HIDE);
  w.Run(2, 0.25);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::PATROLING);
}

TEST(MonsterHunt, HeavyDamageBreaksTheHuntOffByMilestone) {
  struct Case {
    int milestone;
    float health;
    bool runAway;
    bool breaksOff;
  } cases[] = {{11, 79.9f, true, true},  {12, 75, true, false},  {14, 74.9f, true, true},
               {15, 60, true, false},    {15, 59.9f, true, true}, {3, 10, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.milestone) + " at " + std::to_string(c.health));
    World w(Far());
    w.Run(0.1);
    w.director->SetCurrentGameplayMilestone(c.milestone);
    w.ai().TakeDamageByPlayerWeapon(100 - c.health);
    w.ai().SetRunAwayIfHeaveDamageTakenOnChase(c.runAway);
    w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
    EXPECT_EQ(w.ai().GetMonsterTrainState(), c.breaksOff ? State::GOING_TO_HIDE : State::HUNTING_PLAYER);
    if (c.breaksOff) {
      // The break-off follows the hunt's entry: the hide run keeps its own speed.
      EXPECT_FLOAT_EQ(w.agent().maxSpeed(), 20);
      EXPECT_FALSE(w.ai().huntRunning());
      EXPECT_FALSE(w.ai().targetSwitchRunning());
      EXPECT_TRUE(w.ai().goToHideRunning());
    }
  }
}

// A hunt that starts with the monster already under its run-away health (the
// story's, or one the patrol starts on finding the player) turns into a hide
// at once, and from then until it patrols again the state, the routines and
// the director's flags all say the same: no hunt runs beside the hide, nobody
// is hunted, no chase music, the player's weapons do nothing, ads are allowed.
TEST(MonsterHunt, AHuntStartedTooHurtHidesWithEveryFlagAgreeingUntilItPatrols) {
  struct Case {
    const char* name;
    bool aboard;
    bool foundByPatrol;
  } cases[] = {{"on foot, the story's hunt", false, false},
               {"aboard, the story's hunt", true, false},
               {"on foot, found by the patrol", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    if (c.aboard) {
      o.train = true;
      o.playerSpawn = {46, 0, -160};
      o.monsterAt = {-60, 0, -120};
    } else {
      o.playerSpawn = {-60, 0, 0};  // 60 m: within the patrol's sight
      o.patrol = {{-120, 0, 0}, {-125, 0, 0}};
    }
    World w(o);
    w.Run(0.1);
    if (c.aboard) w.PutPlayerAboard();
    w.director->SetCurrentGameplayMilestone(8);
    w.ai().TakeDamageByPlayerWeapon(50);  // 50 < 80
    if (c.foundByPatrol) {
      w.ai().ControlMonsterTrainState(State::PATROLING, true);
      ASSERT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() != State::PATROLING; }, 6));
    } else {
      w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
    }
    int frames = 0;
    auto agree = [&] {
      if (w.ai().GetMonsterTrainState() != State::GOING_TO_HIDE) return;
      ++frames;
      const float health = w.ai().CurrentMonsterTrainHealth();
      w.director->OnPlayerHitBigMonsterAIByTrainWeapon(30);
      ASSERT_TRUE(w.ai().goToHideRunning()) << frames;
      ASSERT_FALSE(w.ai().huntRunning()) << frames;
      ASSERT_FALSE(w.ai().targetSwitchRunning()) << frames;
      ASSERT_FALSE(w.ai().patrolRunning()) << frames;
      ASSERT_FALSE(w.director->PlayerIsHuntedByMonsterTrain()) << frames;
      ASSERT_TRUE(w.director->CurrentlyAdsAreAllowed()) << frames;
      ASSERT_FALSE(w.ai().chaseAudioOn()) << frames;
      ASSERT_FALSE(w.ai().hornPlayed()) << frames;
      ASSERT_FALSE(w.Shown(w.rig.hud.refs->EnemyHealthBarObj())) << frames;
      ASSERT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), health) << "a hit counted at frame " << frames;
      if (c.aboard) {
        ASSERT_FALSE(w.engines->EnginesAreOn()) << "the hide started the train at frame " << frames;
      }
    };
    agree();
    ASSERT_EQ(w.ai().GetMonsterTrainState(), State::GOING_TO_HIDE) << "the hunt's first pass broke it off";
    ASSERT_TRUE(w.RunUntil(
        [&] {
          agree();
          return HasFatalFailure() || w.ai().GetMonsterTrainState() != State::GOING_TO_HIDE;
        },
        100));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(frames, 90 * 30) << "the whole hide, about 93 s";
    EXPECT_EQ(w.ai().GetMonsterTrainState(), State::PATROLING);
    EXPECT_TRUE(w.ai().patrolRunning());
    EXPECT_FALSE(w.ai().huntRunning());
  }
}

TEST(MonsterHunt, OnFootTheMusicStartsInsideEightyFiveMetresAndTheHornInsideFortySeven) {
  WorldOptions o;
  o.playerSpawn = {60, 0, 0};  // 180 m away
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  EXPECT_FALSE(w.director->CurrentlyAdsAreAllowed());
  EXPECT_TRUE(w.director->PlayerIsHuntedByMonsterTrain());
  float musicAt = -1, hornAt = -1;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        const float r = engine::Distance(w.ai().transform().position(), w.PlayerPos());
        if (musicAt < 0 && w.ai().chaseAudioOn()) musicAt = r;
        if (hornAt < 0 && w.ai().hornPlayed()) hornAt = r;
        return hornAt >= 0;
      },
      20));
  EXPECT_LT(musicAt, 85.5f);
  EXPECT_GT(musicAt, 80.0f);
  EXPECT_LT(hornAt, 47.5f);
  EXPECT_GT(hornAt, 42.0f);
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.2f);
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
}

TEST(MonsterHunt, OnFootNearTheMonsterFollowsAMovingPlayer) {
  // The hunt started and the player moved directly: the hunt routine alone.
  WorldOptions o;
  o.playerSpawn = {-60, 0, 0};
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().hornPlayed(); }, 20)) << "never came near";
  // The player runs off to the side: the destination keeps up within 0.15 s.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    w.PlacePlayer({-60, 0, 10.0f * i});
    w.Run(0.2);
    const Vec3 d = Marker(w) - w.PlayerPos();
    EXPECT_LT(glm::length(Vec3(d.x, 0, d.z)), 0.1f);
  }
}

// The player stands in the open; after each hit it finds its feet and steps
// back out of the monster's reach, so the next touch is a new contact.
TEST(MonsterHunt, FiveBitesOnFootAndThePlayerIsEatenAndTheGameIsOver) {
  WorldOptions o;
  o.playerSpawn = {-60, 0, 0};
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  int lastHealth = 100;
  for (int bite = 1; bite <= 5; ++bite) {
    ASSERT_TRUE(w.RunUntil([&] { return w.director->PlayerHealth() < lastHealth; }, 20)) << bite;
    lastHealth = w.director->PlayerHealth();
    EXPECT_EQ(lastHealth, std::max(0, 100 - 23 * bite));
    EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
    if (bite < 5) {
      EXPECT_TRUE(w.ai().resumeHuntingPending());
      w.Run(0.1);
      w.PlacePlayer(w.ai().transform().position() + Vec3(0, 0, bite % 2 ? 40.0f : -40.0f));
    }
  }
  EXPECT_FALSE(w.ai().resumeHuntingPending());
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
  EXPECT_TRUE(w.rig.hud.refs->hidingActive());
  EXPECT_FALSE(w.director->GameIsOver());
  ASSERT_TRUE(w.RunUntil([&] { return w.director->GameIsOver(); }, 20));
  EXPECT_TRUE(w.Shown(w.canvases.gameOverCanvas));
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.0f);
}

// Arriving where the player stood is not the end of the hunt: the next pass
// aims at where the player walked to.
TEST(MonsterHunt, AMonsterThatReachesThePlayersOldSpotFollowsItOn) {
  WorldOptions o;
  o.playerSpawn = {-60, 0, 0};
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  // Bitten, the player walks off from where it stands, still inside the
  // monster's reach, so no new contact comes until the monster closes in again.
  w.rig.root->transform().SetEulerAngles({0, 90, 0});
  w.eng.GetOrAddSystem<engine::InputState>().SetAxisOverride(frostrail::input_names::kVertical, 1);
  ASSERT_TRUE(w.RunUntil([&] { return w.director->PlayerHealth() == 77; }, 20));
  EXPECT_TRUE(w.RunUntil([&] { return w.director->PlayerHealth() < 77; }, 25));
}

TEST(MonsterHunt, EatingGivesUpOnASpotItCannotReach) {
  WorldOptions o;
  o.playerSpawn = {-60, 0, 0};
  World w(o);
  w.Run(0.1);
  for (int i = 0; i < 4; ++i) {
    w.director->OnPlayerGotDamageTakenOnFeets();
    w.Run(1.1);
    w.PlacePlayer({-60, 0, 0});
  }
  ASSERT_EQ(w.director->PlayerHealth(), 8);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  ASSERT_TRUE(w.RunUntil([&] { return w.director->PlayerHealth() == 0; }, 20));
  // Far enough that the monster must close in, and it cannot move.
  w.Run(0.1);
  w.PlacePlayer(w.ai().transform().position() + Vec3(0, 0, 30));
  w.Run(0.5);
  w.agent().SetEnabled(false);
  EXPECT_FALSE(w.RunUntil([&] { return w.director->GameIsOver(); }, 12));
  EXPECT_TRUE(w.RunUntil([&] { return w.director->GameIsOver(); }, 6));
  EXPECT_TRUE(w.Logged("could not reach the player"));
}

TEST(MonsterHunt, AStuckMonsterBacksOffAndHuntsAgainOnlyWhileThePlayerLives) {
  for (bool alive : {true, false}) {
    SCOPED_TRACE(alive ? "alive" : "dead");
    WorldOptions o;
    o.pen = true;
    o.penCenter = {0, 0, 0};
    o.playerSpawn = {0, 0, 0};
    o.monsterAt = {-60, 0, 0};
    World w(o);
    w.Run(0.1);
    if (!alive) {
      for (int i = 0; i < 5; ++i) {
        w.director->OnPlayerGotDamageTakenOnFeets();
        w.Run(1.1);
        w.PlacePlayer({0, 0, 0});
      }
      ASSERT_EQ(w.director->PlayerHealth(), 0);
    }
    w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
    ASSERT_TRUE(w.RunUntil([&] { return w.ai().recoveringFromStuck(); }, 20));
    EXPECT_TRUE(w.Logged("DETECTED AI STUCK"));
    const int health = w.director->PlayerHealth();
    ASSERT_TRUE(w.RunUntil([&] { return !w.ai().recoveringFromStuck(); }, 10));
    EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
    EXPECT_EQ(w.director->PlayerHealth(), health);
    EXPECT_EQ(w.ai().resumeHuntingPending(), alive);
    w.Run(1.0);
    EXPECT_EQ(w.ai().GetMonsterTrainState(), alive ? State::HUNTING_PLAYER : State::IDLE);
  }
}

TEST(MonsterHunt, ATargetSwitcherWithOnePointKeepsItAndNeverSpins) {
  WorldOptions o = Far();
  o.following = {{30, 0, 30}};
  o.attacking = {{10, 0, 5}};
  World w(o);
  w.Run(0.1);
  EXPECT_TRUE(w.Logged("fewer than two following points"));
  EXPECT_TRUE(w.Logged("fewer than two attacking points"));
  w.ai().SetOnFollowingTrainAttackChance(0.5f);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  EXPECT_TRUE(w.ai().targetSwitchRunning());
  w.Run(1.0);
  ASSERT_NE(w.ai().currentChaseTarget(), nullptr);
}

TEST(MonsterHunt, WhileAttackingItBrakesForAPointBehindAndRunsAtOneAhead) {
  WorldOptions o = Far();
  World w(o);
  w.Run(0.1);
  w.ai().SetOnFollowingTrainAttackChance(1.0f);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  ASSERT_TRUE(w.ai().isAttackingTarget());
  EXPECT_FLOAT_EQ(w.agent().slowdownTime(), 0);
  GameObject* target = w.ai().currentChaseTarget();
  ASSERT_NE(target, nullptr);
  auto& t = w.ai().transform();
  target->transform().SetPosition(t.position() - t.forward() * 20.0f);
  w.Run(0.05);
  EXPECT_FLOAT_EQ(w.agent().slowdownTime(), 0.25f);
  target->transform().SetPosition(t.position() + t.forward() * 20.0f);
  w.Run(0.05);
  EXPECT_FLOAT_EQ(w.agent().slowdownTime(), 0);
}

}  // namespace
