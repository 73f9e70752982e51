// The monster's states: entry actions, the chase reset, health and its
// regeneration, the model and colour choice, and the outside requests.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;
using frostrail::MonsterTrainAIController;
using frostrail::RemoteGameplayFlags;

// The player far from the monster's patrol, so nothing is detected.
WorldOptions FarPlayer() {
  WorldOptions o;
  // About 309 m from the monster's usual place at (-120, 0, 0), so a hunt started by hand in these
  // tests also begins well outside the music and horn distances.
  o.playerSpawn = {150, 0, -150};
  return o;
}

// True only when no renderer disagrees with the wanted value. Null entries are skipped, and an
// empty list gives false for either value, so a monster with no renderers cannot pass as hidden or
// as shown.
bool AllRenderers(frostrail::MonsterTrainAIController& ai, bool enabled) {
  for (auto& r : ai.monsterTrainRenderers()) {
    if (r && r->enabled() != enabled) return false;
  }
  return !ai.monsterTrainRenderers().empty();
}

// The state is still IDLE once the world is built; HIDDEN comes only with the first frames. That
// is why most tests here run 0.1 s before they ask for a state: an earlier request would be mixed
// up with the start-up choice.
TEST(MonsterStates, AFreshGameHidesTheMonsterOnTheFirstFrame) {
  World w(FarPlayer());
  ASSERT_TRUE(w.ready);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
  w.Run(0.1);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HIDDEN);
  EXPECT_FALSE(w.ai().visible());
  EXPECT_TRUE(AllRenderers(w.ai(), false));
}

// What must hold straight after a state is entered from HIDDEN.
struct EntryCase {
  State state;
  Anim anim;
  bool canMove;
  float maxSpeed;  // < 0: not checked
  bool visible;
  bool patrol, hide, hunt;
};

// No frame runs between the request and the checks, so the first step of each routine has to
// happen inside the request itself. A new world per case keeps one state's routines from leaking
// into the next.
TEST(MonsterStates, EachEntryRunsItsActions) {
  const EntryCase cases[] = {
      {State::IDLE, Anim::IDLE, false, -1, false, false, false, false},
      {State::PATROLING, Anim::RUN, true, 15, true, true, false, false},
      // The going-to-hide routine's first step stops the agent and idles it.
      {State::GOING_TO_HIDE, Anim::IDLE, false, 20, false, false, true, false},
      // On foot the hunt's first pass sets the on-foot speed.
      {State::HUNTING_PLAYER, Anim::RUN, true, 13, true, false, false, true},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    World w(FarPlayer());
    w.Run(0.1);  // HIDDEN from the fresh start
    w.ai().ControlMonsterTrainState(c.state, true);
    EXPECT_EQ(w.ai().GetMonsterTrainState(), c.state);
    EXPECT_EQ(w.ai().animState(), c.anim);
    EXPECT_EQ(w.agent().canMove(), c.canMove);
    if (c.maxSpeed >= 0) {
      EXPECT_FLOAT_EQ(w.agent().maxSpeed(), c.maxSpeed);
    }
    EXPECT_FLOAT_EQ(w.agent().rotationSpeed(), 270);
    EXPECT_EQ(w.ai().visible(), c.visible);
    EXPECT_EQ(w.ai().patrolRunning(), c.patrol);
    EXPECT_EQ(w.ai().goToHideRunning(), c.hide);
    EXPECT_EQ(w.ai().huntRunning(), c.hunt);
  }
}

TEST(MonsterStates, EnteringTheCurrentStateAgainIsIgnoredAndBadValuesAreOnlyRecorded) {
  World w(FarPlayer());
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  // The state's value cannot show whether its entry ran a second time, so the entry counter is
  // compared instead.
  const unsigned entries = w.ai().stateEntries();
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  EXPECT_EQ(w.ai().stateEntries(), entries);
  EXPECT_TRUE(w.ai().patrolRunning());

  w.ai().ControlMonsterTrainState(static_cast<State>(7), true);
  EXPECT_EQ(static_cast<int>(w.ai().GetMonsterTrainState()), 7);
  // No entry actions: the patrol was not stopped by a reset.
  EXPECT_TRUE(w.ai().patrolRunning());
}

TEST(MonsterStates, AnEntryWithoutTheAudioResetKeepsTheChaseButClearsTheHuntFlags) {
  WorldOptions o;
  o.playerSpawn = {-80, 0, 0};  // 40 m from the monster: music and horn at once
  World w(o);
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().hornPlayed(); }, 5));
  EXPECT_TRUE(w.ai().chaseAudioOn());
  EXPECT_TRUE(w.director->PlayerIsHuntedByMonsterTrain());
  EXPECT_FALSE(w.director->CurrentlyAdsAreAllowed());
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.2f);
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
  // Switched on by hand, because no weapon hit has shown it in this hunt. Without this the check
  // that IDLE hides the bar would prove nothing.
  w.rig.hud.refs->EnemyHealthBarObj()->SetActive(true);

  // With false the music, horn and volumes stay as the hunt left them, while the hunted flag, the
  // ads and the enemy bar are still reset.
  w.ai().ControlMonsterTrainState(State::IDLE, false);
  EXPECT_TRUE(w.ai().chaseAudioOn());
  EXPECT_TRUE(w.ai().hornPlayed());
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.2f);
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
  EXPECT_FALSE(w.director->PlayerIsHuntedByMonsterTrain());
  EXPECT_TRUE(w.director->CurrentlyAdsAreAllowed());
  EXPECT_FALSE(w.rig.hud.refs->EnemyHealthBarObj()->activeSelf());

  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  EXPECT_FALSE(w.ai().chaseAudioOn());
  EXPECT_FALSE(w.ai().hornPlayed());
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.0f);
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.12f);
}

TEST(MonsterStates, WeaponHitsNeverTakeHealthBelowTenNorAboveAHundred) {
  World w(FarPlayer());
  // The hits add up on one monster, so their order matters: 100 - 500 stops at 10, a negative hit
  // heals 10 to 40, 40 + 200 stops at 100, 100 - 35.5 is 64.5, and 64.5 - 60 would be 4.5 but
  // stops at 10.
  struct Hit {
    float damage, expected;
  } hits[] = {{0, 100}, {500, 10}, {-30, 40}, {-200, 100}, {35.5f, 64.5f}, {60, 10}};
  for (const Hit& h : hits) {
    w.ai().TakeDamageByPlayerWeapon(h.damage);
    EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), h.expected) << h.damage;
  }
}

TEST(MonsterStates, RegenerationAddsAtOnceThenEveryTwentySecondsUpToAHundred) {
  World w(FarPlayer());
  w.Run(0.1);
  w.ai().TakeDamageByPlayerWeapon(50);
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  // The first 1.75 arrives within the request, before any frame runs: 50 + 1.75.
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 51.75f);
  w.Run(19.5);
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 51.75f);
  // 20.5 s after the entry, just past the second step: 51.75 + 1.75 = 53.5.
  w.Run(1.0);
  EXPECT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), 53.5f);

  // From 99 it reaches 100 at once and ends.
  World v(FarPlayer());
  v.Run(0.1);
  v.ai().TakeDamageByPlayerWeapon(1);
  v.ai().ControlMonsterTrainState(State::PATROLING, true);
  // 99 + 1.75 would be 100.75; the cap holds it at exactly 100.
  EXPECT_FLOAT_EQ(v.ai().CurrentMonsterTrainHealth(), 100);
  v.Run(0.2);
  EXPECT_FALSE(v.ai().regenRunning());
}

TEST(MonsterStates, TheModelChoiceKeepsAHiddenOrAmbushingMonsterUnseen) {
  World w(FarPlayer());
  w.Run(0.1);
  w.ai().SetUpAIMonsterModel(false);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HIDDEN);
  EXPECT_TRUE(AllRenderers(w.ai(), false));
  EXPECT_TRUE(w.monster.standard->activeSelf());
  EXPECT_FALSE(w.monster.red->activeSelf());

  // The ambush: standing unseen in IDLE when the red model is chosen.
  w.ai().ControlMonsterTrainState(State::IDLE, true);
  w.ai().ControlMonsterTrainVisibility(false);
  const unsigned entries = w.ai().stateEntries();
  w.ai().SetUpAIMonsterModel(true);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
  // Asking for the current state is normally ignored, but the model choice runs its entry again,
  // exactly once, and must not bring the hidden renderers back.
  EXPECT_EQ(w.ai().stateEntries(), entries + 1);  // the IDLE entry ran again
  EXPECT_TRUE(w.monster.red->activeSelf());
  EXPECT_FALSE(w.monster.standard->activeSelf());
  EXPECT_TRUE(AllRenderers(w.ai(), false));
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  EXPECT_TRUE(AllRenderers(w.ai(), true));
}

// With randomize the first look is red whatever onlyRed says, and it changes to blue after a hide.
// Without it onlyRed alone picks the colour, and hiding does not change it.
TEST(MonsterStates, ColourOptionsPaintTheStandardBodyAndAlternateAfterEachHiding) {
  struct Case {
    bool randomize, onlyRed;
    const char* first;
    const char* afterHiding;
  } cases[] = {{false, true, "MonsterV4Red", "MonsterV4Red"},
               {false, false, "MonsterV4Blue", "MonsterV4Blue"},
               {true, true, "MonsterV4Red", "MonsterV4Blue"},
               {true, false, "MonsterV4Red", "MonsterV4Blue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + (c.randomize ? " randomized" : ""));
    WorldOptions o = FarPlayer();
    o.hiding = {{-150, 0, -150}};
    World w(o);
    // Set before the first frame, as the colour is already checked after it.
    RemoteGameplayFlags::ApplyRemoteFlags(false, c.randomize, c.onlyRed, true);
    w.Run(0.1);
    auto body = [&] { return w.ai()._mySpiderTrainData._modelRenderers[0]->material->name; };
    EXPECT_EQ(body(), c.first);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(w.ai()._mySpiderTrainData._modelRenderers[i]->material->name, c.first);
    w.ai().ControlMonsterTrainState(State::GOING_TO_HIDE, true);
    // A hide lasts about 93 s before the patrol returns, so a limit much under 100 s would fail
    // here.
    ASSERT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() == State::PATROLING; }, 100, 0.25));
    EXPECT_EQ(body(), c.afterHiding);
  }
  // The red model keeps its own look.
  World w(FarPlayer());
  RemoteGameplayFlags::ApplyRemoteFlags(true, true, false, true);
  w.Run(0.1);
  EXPECT_TRUE(w.ai().usesRedModel());
  EXPECT_EQ(w.ai()._redSpiderTrainData._modelRenderers[0]->material->name, "MonsterV4Red");
  // Randomize is on, yet the standard body stays blue: the colour options do not touch it while
  // the red model is in use.
  EXPECT_EQ(w.ai()._mySpiderTrainData._modelRenderers[0]->material->name, "MonsterV4Blue");
}

TEST(MonsterStates, AnOutsideRequestCancelsAPendingResumeButTheModelChoiceDoesNot) {
  WorldOptions o;
  o.playerSpawn = {-112, 0, 0};  // inside the contact volume
  World w(o);
  w.Run(0.1);
  // The contact counts from the moment the hunt has begun.
  w.PlacePlayer({-90, 0, 0});
  // Lets the player be seen outside the contact volume first, so that stepping back in after the
  // hunt starts makes a new contact.
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.PlacePlayer({-112, 0, 0});
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().resumeHuntingPending(); }, 3));
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
  EXPECT_EQ(w.director->PlayerHealth(), 77);
  w.ai().SetUpAIMonsterModel(false);
  EXPECT_TRUE(w.ai().resumeHuntingPending());
  // Out of reach, so that no further contact can interrupt before the pending resume brings the
  // hunt back.
  w.PlacePlayer({150, 0, -150});
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 3));

  // The next contact's resume is overridden by the story's IDLE.
  w.PlacePlayer(w.ai().transform().position() + Vec3(0, 0, 3));
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().resumeHuntingPending(); }, 5));
  // The contact has already put the monster in IDLE, so this asks for the state it is in. The
  // pending resume must be dropped even then.
  w.ai().ControlMonsterTrainState(State::IDLE, true);
  EXPECT_FALSE(w.ai().resumeHuntingPending());
  // Longer than the 3 s within which the earlier resume came, so one left running would show up as
  // a hunt.
  w.Run(4);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
}

TEST(MonsterStates, TheLegsStepOnlyWhileTheBodyWalks) {
  WorldOptions o = FarPlayer();
  // Patrol legs skip point zero, so the monster heads for the far point, 180 m away. At 15 m/s
  // that takes about 12 s, and it is still walking when the legs are measured.
  o.patrol = {{-120, 0, 0}, {60, 0, 0}};
  World w(o);
  w.Run(0.1);
  auto* legs = w.monster.standardAnimator;
  ASSERT_NE(legs, nullptr);
  EXPECT_FLOAT_EQ(legs->gait(), 0);
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.Run(3);
  EXPECT_TRUE(legs->GetBool("RUN"));
  EXPECT_GT(legs->gait(), 0.9f);
  const float phase = legs->phase();
  engine::Quat before = legs->_legs[0]->transform().localRotation();
  w.Run(0.3);
  EXPECT_NE(legs->phase(), phase);
  // The phase could advance without moving anything, so the leg's own rotation is compared with
  // the copy taken earlier.
  EXPECT_GT(engine::AngleBetween(before, legs->_legs[0]->transform().localRotation()), 0.5f);
  w.ai().ControlMonsterTrainState(State::IDLE, true);
  w.Run(1);
  EXPECT_FLOAT_EQ(legs->gait(), 0);
}

}  // namespace
