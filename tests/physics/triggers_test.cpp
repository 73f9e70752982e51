// Trigger volumes: enter on the first step of an overlap, stay on every later
// step (also for kinematic, sleeping and riding bodies), exit however the
// overlap ends.
#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace phystest {
namespace {

// One way for an overlap to end, run once between two fixed steps. The flag splits the cases in
// two: those that must report the exit by the time the callback returns, and those where it is
// only required after further steps.
struct Ending {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters,
  // digits or underscores, as GoogleTest demands.
  const char* name;
  std::function<void(World&, GameObject* ball, GameObject* zone)> end;
  bool exitBeforeStep;  // heard at once, not at the next step
};

// Holds no state of its own; each case builds a fresh World in the test body, so no overlap
// carries over from one ending to the next.
class TriggerEnding : public ::testing::TestWithParam<Ending> {};

// Ten steps with the ball at the zone's centre give one enter on the first and a stay on each of
// the other nine. After the ending those counts must freeze, with a single exit added.
TEST_P(TriggerEnding, ExitComesOnceAndStaysStop) {
  World w;
  std::vector<std::string> zoneLog, ballLog;
  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  w.Load([&](Scene& s) {
    zone = Box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->AddComponent<EventLog>(&zoneLog);
    ball = Ball(s, "Ball", {0, 0, 0}, 0.5f, /*kinematic=*/true);
    ball->AddComponent<EventLog>(&ballLog);
  });
  w.Steps(10);
  // Both sides hear it; a kinematic body keeps the stay going every step.
  EXPECT_EQ(Count(zoneLog, "Ball enter"), 1);
  EXPECT_EQ(Count(zoneLog, "Ball stay"), 9);
  EXPECT_EQ(Count(ballLog, "Zone enter"), 1);
  EXPECT_EQ(Count(ballLog, "Zone stay"), 9);
  EXPECT_EQ(zoneLog.front(), "Ball enter");

  GetParam().end(w, ball, zone);
  if (GetParam().exitBeforeStep) {
    EXPECT_EQ(Count(zoneLog, "Ball exit"), 1);
  }
  // Five more steps would expose a pair that was kept by mistake: it would add stays past 9, a
  // second enter or a second exit.
  w.Steps(5);
  EXPECT_EQ(Count(zoneLog, "Ball exit"), 1);
  EXPECT_EQ(Count(zoneLog, "Ball stay"), 9);
  EXPECT_EQ(Count(zoneLog, "Ball enter"), 1);
}

// The two endings that move a transform leave the collider itself untouched, so their exit may
// wait for a step. The others take the collider out, or turn it into a second trigger, and their
// exit must come first.
INSTANTIATE_TEST_SUITE_P(
    Endings, TriggerEnding,
    ::testing::Values(
        Ending{"Teleport", [](World&, GameObject* b, GameObject*) { b->transform().SetPosition({50, 0, 0}); }, false},
        Ending{"MoveByParent",
               [](World& w, GameObject* b, GameObject*) {
                 // The ball itself is never repositioned: lifting its new parent by 30 carries it
                 // out of a zone that reaches only 2 up from the origin.
                 GameObject* carrier = w.scene->CreateObject("Carrier");
                 b->transform().SetParent(&carrier->transform());
                 carrier->transform().SetPosition({0, 30, 0});
               },
               false},
        Ending{"DisableCollider", [](World&, GameObject* b, GameObject*) { b->GetComponent<Collider>()->SetEnabled(false); },
               true},
        Ending{"Deactivate", [](World&, GameObject* b, GameObject*) { b->SetActive(false); }, true},
        Ending{"Destroy",
               [](World& w, GameObject* b, GameObject*) {
                 Destroy(b);
                 w.eng.RunFrames(1, 0.001);  // the end of the frame, before any step
               },
               true},
        Ending{"BecomesTrigger", [](World&, GameObject* b, GameObject*) { b->GetComponent<Collider>()->SetTrigger(true); },
               true}),
    [](const testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

TEST(Triggers, StayKeepsFiringForASleepingBody) {
  World w;
  std::vector<std::string> log;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    // The zone spans y 0.1 to 2.1, so it clears the ground's top at 0 yet still overlaps the
    // resting ball, which spans 0 to 1.
    Box(s, "Zone", {0, 1.1f, 0}, {4, 2, 4}, true)->AddComponent<EventLog>(&log);
    Ball(s, "Ball", {0, 0.5f, 0}, 0.5f);
  });
  w.Steps(250);  // well past the time a resting body falls asleep
  EXPECT_TRUE(w.scene->Find("Ball")->GetComponent<Rigidbody>()->IsSleeping());
  // Drops the enter and the stays gathered while the ball settled, so the ten steps that follow
  // must give exactly ten stays.
  log.clear();
  w.Steps(10);
  EXPECT_EQ(Count(log, "Ball stay"), 10);
  EXPECT_EQ(Count(log, "Ground stay"), 0);  // the trigger floats above the ground
}

TEST(Triggers, AVolumeArrivingOverASleepingBodyIsEntered) {
  // Resting volumes sleep too: one moved or made over a sleeping body must
  // still find it, keep its stay going, and hear it leave.
  World w;
  std::vector<std::string> log;
  GameObject* moving = nullptr;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    moving = Box(s, "Moving", {10, 1.1f, 0}, {2, 2, 2}, true);
    moving->AddComponent<EventLog>(&log);
    Ball(s, "Ball", {0, 0.5f, 0}, 0.5f);
  });
  w.Steps(250);
  Rigidbody* ball = w.scene->Find("Ball")->GetComponent<Rigidbody>();
  ASSERT_TRUE(ball->IsSleeping());
  log.clear();
  moving->transform().SetPosition({0, 1.1f, 0});
  // Both volumes write to the same log, so the counts below are sums: over five steps each gives
  // one enter and four stays, making 2 and 8.
  Box(*w.scene, "Made", {0, 1.1f, 0}, {2, 2, 2}, true)->AddComponent<EventLog>(&log);
  w.Steps(5);
  EXPECT_EQ(Count(log, "Ball enter"), 2);
  EXPECT_EQ(Count(log, "Ball stay"), 8);
  EXPECT_TRUE(ball->IsSleeping());
  moving->transform().SetPosition({10, 1.1f, 0});
  // Only the volume left in place keeps counting: its two stays raise 8 to 10, while the one moved
  // away adds the single exit.
  w.Steps(2);
  EXPECT_EQ(Count(log, "Ball exit"), 1);
  EXPECT_EQ(Count(log, "Ball stay"), 10);
}

// The detector reaches 6 m ahead of the wagon's centre. At 0.4 m a step, a player left behind
// would be out of it after about 16 steps, so 100 stays without an exit show that the player is
// carried along.
TEST(Triggers, RiderStaysInsideAMovingDetector) {
  // The wagon's inside detector and the player both move with the wagon.
  World w;
  std::vector<std::string> log;
  GameObject* wagon = nullptr;
  GameObject* player = nullptr;
  w.Load([&](Scene& s) {
    wagon = s.CreateObject("Wagon");
    wagon->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* floor = s.CreateObject("Floor", &wagon->transform());
    floor->transform().SetLocalPosition({0, -0.25f, 0});
    floor->AddComponent<BoxCollider>(Vec3(3, 0.5f, 12));
    GameObject* inside = s.CreateObject("Inside", &wagon->transform());
    inside->transform().SetLocalPosition({0, 1, 0});
    inside->AddComponent<BoxCollider>(Vec3(3, 2, 12))->SetTrigger(true);
    inside->AddComponent<EventLog>(&log);
    player = s.CreateObject("Player");
    player->transform().SetPosition({0, 0.05f, 0});
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    player->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  });
  // Lets the player enter the detector before the ride, so the log cleared below starts in the
  // middle of an overlap and every later step owes a stay.
  w.Steps(10);
  player->transform().SetParent(&wagon->transform());
  log.clear();
  for (int i = 0; i < 100; ++i) {
    wagon->transform().SetPosition({0, 0, 0.4f * static_cast<float>(i)});  // 20 m/s
    w.Steps(1);
  }
  EXPECT_EQ(Count(log, "Player stay"), 100);
  EXPECT_EQ(Count(log, "Player exit"), 0);
  // Jumping off: the overlap ends with an exit.
  player->transform().SetParent(nullptr);
  player->transform().SetPosition({20, 0, 0});
  w.Steps(1);
  EXPECT_EQ(Count(log, "Player exit"), 1);
}

// The log sits on the ball, the side that stays active. Its exit must arrive inside the SetActive
// call, with no step between, and switching the zone back on counts as a new overlap with its own
// enter.
TEST(Triggers, TriggerDisabledTellsTheOtherSide) {
  World w;
  std::vector<std::string> ballLog;
  GameObject* zone = nullptr;
  w.Load([&](Scene& s) {
    zone = Box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    Ball(s, "Ball", {0, 0, 0}, 0.5f, true)->AddComponent<EventLog>(&ballLog);
  });
  w.Steps(3);
  zone->SetActive(false);
  EXPECT_EQ(Count(ballLog, "Zone exit"), 1);
  zone->SetActive(true);
  w.Steps(2);
  EXPECT_EQ(Count(ballLog, "Zone enter"), 2);
}

TEST(Triggers, IgnoredLayersNeverTrigger) {
  World w;
  std::vector<std::string> log;
  w.Load([&](Scene& s) {
    Box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true, 12)->AddComponent<EventLog>(&log);
    Ball(s, "Ball", {0, 0, 0}, 0.5f, true)->SetLayer(13);
  });
  // Set before the first Steps call, because the log must stay wholly empty: even one enter ahead
  // of the rule would fail the test.
  Physics::IgnoreLayerCollision(12, 13);
  w.Steps(5);
  EXPECT_TRUE(log.empty());
}

TEST(Triggers, HandlerThatDestroysTheOtherIsSafe) {
  // A rocket that blows up on entry: its handler destroys itself and the target.
  struct Boom : Component {
    void OnTriggerEnter(Collider& other) override {
      Destroy(&other.gameObject());
      Destroy(&gameObject());
    }
  };
  World w;
  std::vector<std::string> log;
  w.Load([&](Scene& s) {
    GameObject* rocket = Ball(s, "Rocket", {0, 0, 0}, 0.5f, true);
    rocket->GetComponent<Collider>()->SetTrigger(true);
    rocket->AddComponent<Boom>();
    Box(s, "Target", {0, 0, 0}, {1, 1, 1})->AddComponent<EventLog>(&log);
  });
  w.Steps(5);
  EXPECT_EQ(w.scene->Find("Rocket"), nullptr);
  EXPECT_EQ(w.scene->Find("Target"), nullptr);
  // The target must still hear its one enter, although the rocket's handler destroys it in the
  // same event. The log lives outside the scene and can be read after both objects are gone.
  EXPECT_EQ(Count(log, "Rocket enter"), 1);
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

// A pair whose two sides rest is not tested again; whichever side then moves,
// however it moves, the overlap's end and its new start are heard.
struct Move {
  const char* name;
  std::function<void(GameObject* ball, GameObject* zone)> away;
};

class MoveAfterRest : public ::testing::TestWithParam<Move> {};

// The ball sits off centre at x = 3 in a zone 8 long and 1 wide, so a quarter turn is enough to
// part them: the zone then reaches only 0.5 along x.
TEST_P(MoveAfterRest, EndsAndStartsAgain) {
  World w;
  std::vector<std::string> log;
  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  w.Load([&](Scene& s) {
    GameObject* holder = s.CreateObject("Holder");
    zone = Box(s, "Zone", {0, 0, 0}, {8, 1, 1}, true);
    zone->transform().SetParent(&holder->transform());
    zone->AddComponent<EventLog>(&log);
    ball = Ball(s, "Ball", {3, 0, 0}, 0.2f, /*kinematic=*/true);
  });
  w.Steps(20);
  EXPECT_EQ(Count(log, "Ball enter"), 1);
  EXPECT_EQ(Count(log, "Ball stay"), 19) << "a resting pair keeps its stay";
  GetParam().away(ball, zone);
  w.Steps(3);
  EXPECT_EQ(Count(log, "Ball exit"), 1);
  EXPECT_EQ(Count(log, "Ball stay"), 19);
  // Aims at the zone's present world position, so the same line restores the overlap whichever
  // side was moved. Three steps then give a second enter and two stays, 19 + 2 = 21.
  ball->transform().SetPosition(zone->transform().position());
  w.Steps(3);
  EXPECT_EQ(Count(log, "Ball enter"), 2);
  EXPECT_EQ(Count(log, "Ball stay"), 21);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveAfterRest,
    ::testing::Values(
        Move{"BodyMovePosition", [](GameObject* b, GameObject*) { b->GetComponent<Rigidbody>()->MovePosition({3, 5, 0}); }},
        Move{"ZoneMoved", [](GameObject*, GameObject* z) { z->transform().SetPosition({0, 0, 6}); }},
        Move{"ZoneParentMoved", [](GameObject*, GameObject* z) { z->transform().parent()->SetPosition({0, -6, 0}); }},
        Move{"ZoneTurned", [](GameObject*, GameObject* z) { z->transform().SetRotation(QuatFromEuler({0, 90, 0})); }}),
    [](const testing::TestParamInfo<Move>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace phystest
