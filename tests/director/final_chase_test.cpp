// The story's boxes, the final chase, the bridge trap and the storage door,
// in the director's small world with a train on a straight route and a
// bridge zone across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/destruction/Destructible.h"
#include "game/world/DoorDestroyingByMG.h"
#include "game/world/FinalBridgeDestructionSystem.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/PlayerSimpleInventory.h"
#include "scenes/snow/WorldWiring.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using directortest::State;
using directortest::World;
using directortest::WorldOptions;
using engine::GameObject;
using engine::Vec3;
using frostrail::DestructiblePillar;
using frostrail::FinalBridgeDestructionSystem;
using frostrail::GameplayManager;

// The zone spans z 20..60 of the train's route at x = 40.
constexpr float kZoneStart = 20, kZoneEnd = 60;

// Handles to the props StoryOptions builds, plus a record of the events they raise. The listeners
// write into it by reference, so a Story must be declared before its World and outlive it.
struct Story {
  FinalBridgeDestructionSystem* bridge = nullptr;
  std::vector<DestructiblePillar*> pillars;
  // Holds five bodies against four pillars: the last one is the bridge deck, which takes no bomb
  // but must fall with the rest.
  std::vector<engine::Destructible*> bodies;
  frostrail::PlayerSimpleInventory* inventory = nullptr;
  frostrail::RailShifterController* a4 = nullptr;
  frostrail::RailShifterController* b5 = nullptr;
  frostrail::NextTargetPosUpdater* orrinMarker = nullptr;
  frostrail::NextTargetPosUpdater* tobiahMarker = nullptr;
  frostrail::DoorDestroyingByMG* door = nullptr;
  engine::Destructible* doorBody = nullptr;
  std::vector<int> events;
  int ratings = 0, tobiahWaits = 0;
  // One entry per promotion request, holding its `force` argument, so both the number of requests
  // and their kind can be checked.
  std::vector<bool> promos;
};

// Adds the story's props to the world; `a4Right`/`b5Right` start the levers.
WorldOptions StoryOptions(Story& st, bool a4Right = true, bool b5Right = true) {
  WorldOptions o;
  o.train = true;
  // The Story is captured by reference so the test sees the results, but the two flags are copied:
  // this lambda runs after StoryOptions has returned, when references to its parameters would
  // dangle.
  o.extra = [&st, a4Right, b5Right](engine::Scene& s, World& w) {
    GameplayManager* gm = w.director;
    st.inventory = w.rig.root->AddComponent<frostrail::PlayerSimpleInventory>();
    GameObject* zone = s.CreateObject("BridgeZone");
    zone->SetLayer(2);
    // The box is centred on the zone, so a centre at z 40 and a length of 40 give the span from 20
    // to 60. The pass tests depend on these edges to the metre.
    zone->transform().SetPosition({40, 2, (kZoneStart + kZoneEnd) * 0.5f});
    zone->AddComponent<engine::BoxCollider>(Vec3(10, 8, kZoneEnd - kZoneStart))->SetTrigger(true);
    st.bridge = zone->AddComponent<FinalBridgeDestructionSystem>();
    scenes::BridgeWorld bridge{.director = gm, .monster = w.monster.controller};
    for (int i = 0; i < 5; ++i) {
      GameObject* p = s.CreateObject("Pillar_" + std::to_string(i + 1));
      // Places the bodies at x 60, 66, 72, 78 and 84, clear of the 10 m wide trigger around the
      // route at x 40.
      p->transform().SetPosition({60.0f + 6 * i, 1, 40});
      auto* body = p->AddComponent<engine::Destructible>();
      body->fragmentCount = 2;
      st.bodies.push_back(body);
      // The fifth body becomes the deck. Leaving the loop here keeps it from getting a pillar
      // component, which would make the bridge wait for a fifth bomb.
      if (i == 4) {
        bridge.deck = body;
        break;
      }
      auto* pillar = p->AddComponent<DestructiblePillar>();
      bridge.pillars.push_back({.pillar = pillar, .body = body, .bomb = s.CreateObject("BombModel", &p->transform())});
      st.pillars.push_back(pillar);
    }
    // The two points lie 80 m apart, so the monster normally gets a path well over a metre long
    // and the cut scene need not run into its path timeout.
    bridge.monsterFrom = s.CreateObject("BridgeTeleportPoint");
    bridge.monsterFrom->transform().SetPosition({-60, 0, 40});
    bridge.monsterTo = s.CreateObject("BridgeTargetPoint");
    bridge.monsterTo->transform().SetPosition({-60, 0, 120});
    bridge.brakes =
        w.trainObj->transform().Find("EmergencyBrakesLever")->gameObject().GetComponent<frostrail::TrainEmergencyBrakesLever>();
    // Called once every pillar, both points and the brake lever are filled in, using the same
    // wiring function as the snow scene.
    scenes::WireBridge(*st.bridge, bridge);
    auto lever = [&](const char* name, bool right) {
      auto* l = s.CreateObject(name)->AddComponent<frostrail::RailShifterController>();
      // Set while the scene is being built, before any frame has run, so the lever starts out in
      // this direction instead of having to turn to it.
      l->_startWithRightDirection = right;
      return l;
    };
    gm->_a4EndZoneShifter = st.a4 = lever("Lever_A4", a4Right);
    gm->_b5EndZoneShifter = st.b5 = lever("Lever_B5", b5Right);
    auto marker = [&](const char* name) {
      GameObject* m = s.CreateObject(name);
      auto* u = m->AddComponent<frostrail::NextTargetPosUpdater>();
      u->_remainingDistanceCanvasObj = s.CreateObject("DistanceCanvas", &m->transform());
      return u;
    };
    gm->_orrinHouseTargetUpdater = st.orrinMarker = marker("OrrinHouseMarker");
    gm->_crazyManHousePosUpdater = st.tobiahMarker = marker("TobiahHouseMarker");
    GameObject* door = s.CreateObject("StorageHouseDoor");
    door->transform().SetPosition({100, 1, 100});
    door->AddComponent<engine::BoxCollider>(Vec3(2, 2, 0.2f));
    st.doorBody = door->AddComponent<engine::Destructible>();
    st.doorBody->fragmentCount = 2;
    st.door = door->AddComponent<frostrail::DoorDestroyingByMG>();
    st.door->_gameplayerManager = gm;
    st.door->_storageHouseDoorRayFireRigid = st.doorBody;
    // Collects the door's colliders so that the door can switch them off when it collapses; the
    // storage door test looks at the first of them.
    for (engine::Collider* c : door->GetComponents<engine::Collider>()) st.door->_bigDoorColliders.emplace_back(c);
    gm->_targetDoorToDestroy = door;
    gm->_oneTimeProgressionEvent.AddPersistentListener([&st](int i) { st.events.push_back(i); });
    gm->_requestGameRating.AddPersistentListener([&st] { ++st.ratings; });
    gm->_showCrossPromoPopUp.AddPersistentListener([&st](bool force) { st.promos.push_back(force); });
    gm->_crazyManWaitForNextMilestone.AddPersistentListener([&st] { ++st.tobiahWaits; });
  };
  return o;
}

// The bombs share one display name but need distinct ids, so number 2 becomes "K23Bomb2". The
// pillar tests use the ids to see which bomb was used up.
void Carry(Story& st, std::initializer_list<int> bombs) {
  for (int b : bombs) st.inventory->AddItemToInventory(frostrail::MakeItem("K23 Bomb", "K23Bomb" + std::to_string(b)));
}

// Copies the entries added after the first `from`; `from` must not exceed the list's size.
std::vector<int> Since(const std::vector<int>& all, std::size_t from) { return {all.begin() + from, all.end()}; }

// ---- the boxes ------------------------------------------------------------------

TEST(MissionEvents, EachBoxMovesTheStoryOnRepeatsItsHandOverAndNeverTakesItBack) {
  struct Case {
    const char* name;
    // A pointer to the director's handler, so that all three boxes go through the same steps.
    void (GameplayManager::*handler)();
    int milestone;  // the box's own
    int event;
    int ratings;        // per call
    bool promo;         // asks for the promotion, not forced
    bool orrinMarker, tobiahMarker;
  } cases[] = {
      {"first box", &GameplayManager::OnPlayerFoundMetalPlatesBox, 9, 16, 0, false, true, false},
      {"rockets box", &GameplayManager::OnPlayerPickedUpRocketsLaunchersBox, 11, 18, 1, false, true, false},
      {"second box", &GameplayManager::OnPlayerPickedUpMetalPlatesBoxTwo, 14, 21, 1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Story st;
    World w(StoryOptions(st));
    ASSERT_TRUE(w.ready);
    w.Run(0.1);
    // The start-up may already have raised steps of its own, so the checks look at what is added
    // after this point.
    const std::size_t before = st.events.size();
    // Puts the story one step before the box, for example at 8 for the first box, so that reaching
    // 9 is the handler's doing.
    w.director->SetCurrentGameplayMilestone(c.milestone - 1);
    (w.director->*c.handler)();
    EXPECT_EQ(w.director->CurrentGameplayMilestone(), c.milestone);
    EXPECT_EQ(Since(st.events, before), std::vector<int>{c.event});
    EXPECT_EQ(w.Shown(st.orrinMarker->_remainingDistanceCanvasObj.get()), c.orrinMarker);
    EXPECT_EQ(w.Shown(st.tobiahMarker->_remainingDistanceCanvasObj.get()), c.tobiahMarker);
    EXPECT_EQ(st.ratings, c.ratings);
    // The list must hold one unforced request or be empty. An entry of true would mean the
    // promotion was pushed past its usual limits.
    EXPECT_EQ(st.promos, c.promo ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(st.tobiahWaits, c.tobiahMarker ? 1 : 0);

    // A second call at its milestone hands over again (the event's own key keeps it one-time).
    (w.director->*c.handler)();
    EXPECT_EQ(w.director->CurrentGameplayMilestone(), c.milestone);
    EXPECT_EQ(Since(st.events, before), (std::vector<int>{c.event, c.event}));
    EXPECT_EQ(st.ratings, 2 * c.ratings);
    EXPECT_EQ(st.tobiahWaits, c.tobiahMarker ? 2 : 0);

    // Once the story has moved past it, the call is logged and changes nothing.
    w.director->SetCurrentGameplayMilestone(c.milestone + 2);
    // Both markers are hidden by hand first, otherwise the one left showing by the earlier calls
    // would mask whether this call shows it again.
    st.orrinMarker->ControlCrossPosCanvasUI(false);
    st.tobiahMarker->ControlCrossPosCanvasUI(false);
    (w.director->*c.handler)();
    EXPECT_EQ(w.director->CurrentGameplayMilestone(), c.milestone + 2);
    EXPECT_EQ(Since(st.events, before).size(), 2u);
    EXPECT_EQ(st.ratings, 2 * c.ratings);
    EXPECT_FALSE(w.Shown(st.orrinMarker->_remainingDistanceCanvasObj.get()));
    EXPECT_FALSE(w.Shown(st.tobiahMarker->_remainingDistanceCanvasObj.get()));
    EXPECT_TRUE(w.Logged("past " + std::to_string(c.milestone) + "; nothing changes"));
  }
}

TEST(MissionEvents, TheFirstKeyOnlyMarksItsStep) {
  Story st;
  World w(StoryOptions(st));
  w.Run(0.1);
  const int milestone = w.director->CurrentGameplayMilestone();
  const std::size_t before = st.events.size();
  // Called twice to show that the director does not filter repeats: step 2 is raised both times
  // and the milestone stays put.
  w.director->OnPlayerFoundFirstKey();
  w.director->OnPlayerFoundFirstKey();
  EXPECT_EQ(Since(st.events, before), (std::vector<int>{2, 2}));
  EXPECT_EQ(w.director->CurrentGameplayMilestone(), milestone);
}

// ---- the final chase ------------------------------------------------------------

TEST(FinalChase, TurnsTheEndZoneLeversLeftOnceTheyRest) {
  // Both levers must end up left whatever their start, and a lever already turning must be allowed
  // to finish first.
  struct Case {
    const char* name;
    bool a4Right, b5Right;
    bool a4TurningByHand;  // the player is turning A4 when the chase starts
  } cases[] = {
      {"right and right", true, true, false},
      {"left and left", false, false, false},
      {"A4 still turning left", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Story st;
    World w(StoryOptions(st, c.a4Right, c.b5Right));
    w.Run(0.1);
    if (c.a4TurningByHand) {
      // Starts the player's own turn from right to left; half a second later it is still under
      // way, which the ASSERT confirms before the chase begins.
      st.a4->InteractWithObject();
      w.Run(0.5);
      ASSERT_TRUE(st.a4->LeverIsMoving());
    }
    w.director->OnPlayerMountedExplosOnBridge();
    // B5 moves at once when it starts right and A4 is at rest. It stays still when it is already
    // left, or while the player's turn of A4 is unfinished.
    EXPECT_EQ(st.b5->LeverIsMoving(), c.b5Right && !c.a4TurningByHand) << "B5 waits for A4 to rest";
    bool turnedAgain = false;
    // The condition returns false on purpose, so this runs the full 4 seconds and samples A4 along
    // the way. A4 reads as right until the hand turn is done, so movement while it reads left
    // would be a second turn.
    w.RunUntil(
        [&] {
          turnedAgain = turnedAgain || (c.a4TurningByHand && !st.a4->CurrentlyInRightDirection() && st.a4->LeverIsMoving());
          return false;
        },
        4);
    EXPECT_FALSE(st.a4->CurrentlyInRightDirection());
    EXPECT_FALSE(st.b5->CurrentlyInRightDirection());
    EXPECT_FALSE(st.a4->LeverIsMoving());
    EXPECT_FALSE(turnedAgain) << "a lever turned left by hand is not turned back";
  }
  // Levers already left are not touched at all.
  Story st;
  World w(StoryOptions(st, false, false));
  w.Run(0.1);
  w.director->OnPlayerMountedExplosOnBridge();
  // A short run suffices, because a wrongly started turn would still be in progress after 0.05
  // seconds.
  w.Run(0.05);
  EXPECT_FALSE(st.a4->LeverIsMoving());
  EXPECT_FALSE(st.b5->LeverIsMoving());
}

TEST(FinalChase, TheMonsterHuntsTenToElevenSecondsAfterBoarding) {
  Story st;
  World w(StoryOptions(st));
  w.Run(0.1);
  w.ai().ControlMonsterTrainState(State::PATROLING, true);
  w.director->OnPlayerMountedExplosOnBridge();
  // Starting the chase changes the monster at once, long before the hunt: heavy damage no longer
  // drives it off, and its attack chance becomes 0.55.
  EXPECT_FALSE(w.ai()._runAwayIfHeavyDamageTakenOnChase);
  EXPECT_FLOAT_EQ(w.ai()._onFollowingTrainAttackChance, 0.55f);
  // Time on foot must not count. If the delay ran from the last mount, the hunt would come about 3
  // seconds after boarding and fail the lower bound.
  w.Run(7.3);  // the player walks about first
  w.PutPlayerAboard();
  const double boarded = engine::Time::time();
  w.Run(1.0);
  w.PlacePlayer({0, 0, 0});  // and leaves again: the hunt comes all the same
  // Allows 13 seconds on top of the 1 already spent aboard, so a late hunt shows up as a failed
  // upper bound and not just as a timeout.
  ASSERT_TRUE(w.RunUntil([&] { return w.ai().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 13));
  const double after = engine::Time::time() - boarded;
  EXPECT_GE(after, 10.0);
  EXPECT_LE(after, 11.1);
  // The step belongs to the start of the hunt and must be raised a single time.
  EXPECT_EQ(std::count(st.events.begin(), st.events.end(), 24), 1);
}

TEST(FinalChase, AMonsterAlreadyHuntingIsLeftAloneButTheStepIsMarked) {
  Story st;
  World w(StoryOptions(st));
  w.Run(0.1);
  w.PutPlayerAboard();
  w.director->OnPlayerMountedExplosOnBridge();
  w.Run(3);
  // Forced 3 seconds after the chase starts, well inside the ten second delay, so the monster is
  // already hunting when the director's own start comes due.
  w.ai().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  w.director->SetCurrentlyAdsAreAllowed(true);  // a fresh hunt would clear it
  // Takes the total to 12 seconds, past the latest moment the delayed hunt can begin.
  w.Run(9);
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HUNTING_PLAYER);
  // The flag is still set, which shows that the director skipped the hunt, while step 24 was
  // marked all the same.
  EXPECT_TRUE(w.director->CurrentlyAdsAreAllowed());
  EXPECT_EQ(std::count(st.events.begin(), st.events.end(), 24), 1);
}

// ---- the pillars ----------------------------------------------------------------

TEST(BridgePillars, PromptsFollowTheStoryAndTheCarriedBombs) {
  Story st;
  World w(StoryOptions(st));
  w.Run(0.1);
  DestructiblePillar& p = *st.pillars[0];
  // Carrying a bomb from the outset shows that the pillar's silence comes from the story and not
  // from an empty inventory.
  Carry(st, {1});
  // Before Orrin's last speech a pillar says nothing.
  EXPECT_FALSE(p.CanBeInteractedWith());
  EXPECT_FALSE(p.HasSpecialMsgWhenCannotInteract());
  EXPECT_EQ(p.GetSpecialMsgWhenNotInteractable(), "");
  st.bridge->SetBridgeCanBeDestroyed(true);
  EXPECT_TRUE(p.CanBeInteractedWith());
  EXPECT_EQ(p.GetHelpingDescription(), "Mount K23 Bomb In This Pillar");
  EXPECT_EQ(p.GetSpecialMsgWhenNotInteractable(), "");
  p.InteractWithObject();
  EXPECT_TRUE(p.BombInstalledAndReady());
  EXPECT_TRUE(p._explosModelObj->activeSelf());
  // Mounted: nothing more to say there; elsewhere the missing bombs are told.
  EXPECT_FALSE(p.CanBeInteractedWith());
  EXPECT_FALSE(p.HasSpecialMsgWhenCannotInteract());
  // The single bomb was used up by the first mount, so this empty pillar now has a reason to
  // refuse and says so.
  DestructiblePillar& q = *st.pillars[1];
  EXPECT_FALSE(q.CanBeInteractedWith());
  EXPECT_TRUE(q.HasSpecialMsgWhenCannotInteract());
  EXPECT_EQ(q.GetSpecialMsgWhenNotInteractable(), "You don't have K23 Bombs In Inventory!");
  // Interacting without a bomb must do nothing, even though the caller did not ask
  // CanBeInteractedWith first.
  q.InteractWithObject();
  EXPECT_FALSE(q.BombInstalledAndReady());
  // A bomb found later never goes onto the mounted pillar, only onto an empty one.
  Carry(st, {2});
  // The mounted pillar must check its own state before it looks in the inventory, or a repeated
  // interaction would swallow the second bomb.
  p.InteractWithObject();
  EXPECT_TRUE(st.inventory->IsItemInInventory("K23Bomb2"));
  q.InteractWithObject();
  EXPECT_TRUE(q.BombInstalledAndReady());
  EXPECT_FALSE(st.inventory->IsItemInInventory("K23Bomb2"));
}

TEST(BridgePillars, AMountTakesTheFirstCarriedBombInListOrder) {
  // The order is that of the bomb numbers, not of pickup: with {4, 2} carried, 1 is missing, so 2
  // is taken although 4 was picked up first.
  struct Case {
    std::vector<int> carried;
    int taken;
  } cases[] = {{{1, 2, 3, 4}, 1}, {{4, 2}, 2}, {{3, 1}, 1}, {{4}, 4}, {{3, 4}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.carried));
    Story st;
    World w(StoryOptions(st));
    w.Run(0.1);
    st.bridge->SetBridgeCanBeDestroyed(true);
    for (int b : c.carried) Carry(st, {b});
    // Uses the third pillar in every case, which shows that a bomb's number is not tied to a
    // pillar.
    st.pillars[2]->InteractWithObject();
    for (int b : c.carried) {
      // Every carried bomb is looked up, so taking the wrong one or more than one fails here.
      EXPECT_EQ(st.inventory->IsItemInInventory("K23Bomb" + std::to_string(b)), b != c.taken) << b;
    }
  }
}

TEST(BridgePillars, OnlyTheFourthMountInAnyOrderStartsTheChaseAndTheWatch) {
  // Must start sorted: next_permutation goes up from the current order and stops after the last,
  // so a sorted start reaches all 4! = 24 orders.
  std::array<int, 4> order{0, 1, 2, 3};
  int orders = 0;
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    Story st;
    World w(StoryOptions(st));
    w.Run(0.05);
    st.bridge->SetBridgeCanBeDestroyed(true);
    Carry(st, {1, 2, 3, 4});
    for (int k = 0; k < 4; ++k) {
      // Checked before each mount, so the last round also proves that three mounted pillars are
      // not enough.
      EXPECT_FALSE(w.director->finalChaseStarted());
      EXPECT_FALSE(st.bridge->waitingForTrain());
      st.pillars[order[k]]->InteractWithObject();
    }
    EXPECT_TRUE(st.bridge->allPillarsReadyForDestruction());
    EXPECT_TRUE(w.director->finalChaseStarted());
    // The fourth mount starts the watch for the train but arms nothing yet; that takes a pass over
    // the bridge.
    EXPECT_TRUE(st.bridge->waitingForTrain());
    EXPECT_FALSE(st.bridge->explosionArmed());
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 24);
}

// ---- the bridge passes ----------------------------------------------------------

class BridgePass : public ::testing::Test {
 protected:
  BridgePass() : w(StoryOptions(st)) {}

  // Brings the bridge to the point where it watches for the train. A failed ASSERT here ends this
  // helper, not the test that called it.
  void Arm() {
    w.Run(0.1);
    st.bridge->SetBridgeCanBeDestroyed(true);
    Carry(st, {1, 2, 3, 4});
    for (auto* p : st.pillars) p->InteractWithObject();
    ASSERT_TRUE(st.bridge->waitingForTrain());
  }
  // The route runs along z from -180: the pivot at `z`.
  void TrainAt(float z) {
    // Converts a z position to a distance along the route: z 40 is 40 + 180 = 220 from its start.
    // The short run afterwards lets the trigger notice the move.
    w.loco->PlaceAt(0, z + 180);
    w.Run(0.1);
  }
  void Weaken(float health) {
    // Health is lowered through the weapon path by the difference from the current value, so this
    // can weaken the monster but not heal it.
    w.ai().TakeDamageByPlayerWeapon(w.ai().CurrentMonsterTrainHealth() - health);
    ASSERT_FLOAT_EQ(w.ai().CurrentMonsterTrainHealth(), health);
  }
  // Meets the conditions for a blast: the player aboard, the hunt on, and the monster at the given
  // health.
  void Ready(float health) {
    w.PutPlayerAboard();
    w.director->SetPlayerIsHuntedByMonsterTrain(true);
    Weaken(health);
  }
  // A pass at rest: in, then far beyond the end.
  void Pass() {
    // Goes to the middle of the zone at z 40 and then to z 100, far enough for the whole train to
    // be out. The extra 0.2 seconds leaves time for the pass to be judged.
    TrainAt((kZoneStart + kZoneEnd) * 0.5f);
    TrainAt(kZoneEnd + 40);
    w.Run(0.2);
  }

  // The order of these two members matters: `w` is built from `st`, and being destroyed first it
  // never outlives the record its listeners write to.
  Story st;
  World w;
};

TEST_F(BridgePass, AStopInsideTheZoneTriggersNothingUntilTheTrainLeaves) {
  Arm();
  Ready(20);
  TrainAt(40);
  EXPECT_TRUE(st.bridge->steamTrainEnteredBridgeZone());
  // All the conditions hold during this stop, so the train still being in the zone is what holds
  // the blast back.
  w.Run(5);
  EXPECT_FALSE(st.bridge->explosionStarted());
  TrainAt(kZoneEnd + 40);
  w.Run(0.2);
  EXPECT_TRUE(st.bridge->explosionStarted());
}

TEST_F(BridgePass, TheZoneCountsEveryTaggedBodyOfTheTrain) {
  Arm();
  // The cab floor is out, the chassis reaching 13.5 m back is not.
  TrainAt(kZoneEnd + 2);
  EXPECT_EQ(st.bridge->trainCollidersInZone(), 1);
  EXPECT_TRUE(st.bridge->steamTrainEnteredBridgeZone());
  EXPECT_FALSE(st.bridge->steamTrainExitedBridgeZone());
  TrainAt(kZoneEnd + 15);
  EXPECT_EQ(st.bridge->trainCollidersInZone(), 0);
  EXPECT_EQ(st.bridge->passesRejected(), 1) << "nobody aboard: the pass is judged and forgotten";
  // The exit flag is cleared again with the rejected pass, so the train can come back for another
  // try.
  EXPECT_FALSE(st.bridge->steamTrainExitedBridgeZone());
}

TEST_F(BridgePass, TheMonsterMustBeAt25OrLessHuntingAndThePlayerAboard) {
  Arm();
  // Just over the limit, with the other conditions met, so health alone rejects this pass. A later
  // pass at exactly 25 succeeds, which makes the limit inclusive.
  Ready(25.01f);
  Pass();
  EXPECT_FALSE(st.bridge->explosionStarted());
  EXPECT_EQ(st.bridge->passesRejected(), 1);
  EXPECT_TRUE(w.Logged("DETECTED TRAIN ENTERED BRIDGE AND EXITED, But Conditions Not Met!"));
  // From here one condition fails at a time: the health is now low enough, but the hunt is off,
  // and after that the hunt is on with the player on the ground.
  w.director->SetPlayerIsHuntedByMonsterTrain(false);
  Weaken(25);
  Pass();
  EXPECT_EQ(st.bridge->passesRejected(), 2) << "not hunted";
  w.director->SetPlayerIsHuntedByMonsterTrain(true);
  w.PlacePlayer({0, 0, 0});
  w.Run(0.3);
  Pass();
  EXPECT_EQ(st.bridge->passesRejected(), 3) << "not aboard";
  // Each failed pass was forgotten: the next one is judged afresh.
  w.PutPlayerAboard();
  Pass();
  EXPECT_TRUE(st.bridge->explosionStarted());
  // The count stays at 3, so the successful pass was not also booked as a rejection.
  EXPECT_EQ(st.bridge->passesRejected(), 3);
}

TEST_F(BridgePass, AtFullSpeedTheBlastBringsTheBridgeDownAndTheTrainToRest) {
  Arm();
  // The level is set and the upgrade announced before the engine starts, so the train can reach
  // the speed checked at the crossing.
  w.train->SetTrainSpeedLevel(10);
  w.train->OnTrainSpeedLevelUpgraded();
  Ready(18);
  // This train is driven over the bridge, not placed there, so the trigger has to catch it while
  // it moves.
  w.engines->InteractWithObject();
  w.accel->InteractWithObject();
  ASSERT_TRUE(w.RunUntil([&] { return st.bridge->explosionStarted(); }, 40));
  EXPECT_GT(w.loco->speed(), 45) << "the train crossed at speed";
  const double start = engine::Time::time();
  // Steps 1 to 13, up to the last milestone.
  ASSERT_TRUE(w.RunUntil([&] { return w.director->CurrentGameplayMilestone() == 17; }, 25));
  // A lower bound on the cut scene's length: a step that skipped its wait would reach milestone 17
  // too early.
  EXPECT_GT(engine::Time::time() - start, 14.0);
  EXPECT_EQ(w.loco->speed(), 0) << "at rest for Wendel's last line";
  for (auto* body : st.bodies) EXPECT_TRUE(body->demolished());
  EXPECT_FALSE(w.ai().visible());
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::IDLE);
  EXPECT_FALSE(w.director->PlayerIsHuntedByMonsterTrain());
  EXPECT_FALSE(st.bridge->pathWaitTimedOut());
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
}

TEST_F(BridgePass, TheCutSceneGoesOnAfterFiveSecondsWithoutAPath) {
  // The monster is sent where it already stands: its path never grows past 1 m.
  st.bridge->_lastTargetForMonster = st.bridge->_lastPtToTeleportMonster;
  Arm();
  Ready(10);
  Pass();
  ASSERT_TRUE(st.bridge->explosionStarted());
  // The first body being prepared shows that the scene got beyond its wait for a path; the limit
  // of 12 seconds leaves room for the 5 second timeout.
  ASSERT_TRUE(w.RunUntil([&] { return st.bodies[0]->prepared(); }, 12));
  EXPECT_TRUE(st.bridge->pathWaitTimedOut());
  EXPECT_TRUE(w.Logged("Waiting for MonsterTrainAI Path Calculations"));
  EXPECT_TRUE(w.RunUntil([&] { return w.director->CurrentGameplayMilestone() == 17; }, 20));
}

// ---- the storage door -------------------------------------------------------------

TEST(StorageDoor, BreaksOnTheFiftyFirstHitAtMilestoneEightOnly) {
  Story st;
  World w(StoryOptions(st));
  w.Run(0.1);
  // Tries the milestones on both sides of 8. Hits there are not even counted, so they cannot
  // shorten the work once 8 is reached.
  for (int m : {7, 9}) {
    w.director->SetCurrentGameplayMilestone(m);
    for (int i = 0; i < 40; ++i) st.door->OnBulletDamageTaken();
  }
  EXPECT_EQ(st.door->bulletTakenCounter(), 0);
  w.director->SetCurrentGameplayMilestone(8);
  for (int i = 0; i < 50; ++i) st.door->OnBulletDamageTaken();
  // Gives a delayed collapse time to appear before the door is declared whole after 50 hits.
  w.Run(2);
  EXPECT_FALSE(st.door->IsDoorDestroyed());
  EXPECT_FALSE(st.doorBody->prepared());
  st.door->OnBulletDamageTaken();
  EXPECT_TRUE(st.door->IsDoorDestroyed());
  EXPECT_TRUE(st.doorBody->prepared());
  // Until the collapse the door still blocks the way: at 0.9 seconds its collider is on, and by
  // 1.1 the body is demolished and the collider off.
  w.Run(0.9);
  EXPECT_FALSE(st.doorBody->demolished()) << "the collapse follows a second later";
  EXPECT_TRUE(st.door->_bigDoorColliders[0]->enabled());
  w.Run(0.2);
  EXPECT_TRUE(st.doorBody->demolished());
  EXPECT_FALSE(st.door->_bigDoorColliders[0]->enabled());
  // Hits on the broken door still count, giving 50 + 1 + 100 = 151, but they must not start a
  // second demolition or raise step 15 again.
  for (int i = 0; i < 100; ++i) st.door->OnBulletDamageTaken();
  w.Run(2);
  EXPECT_EQ(std::count(st.events.begin(), st.events.end(), 15), 1) << "one demolition, one step";
  EXPECT_EQ(st.door->bulletTakenCounter(), 151);
}

}  // namespace
