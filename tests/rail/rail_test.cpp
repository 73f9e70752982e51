// Route splines, the locomotive, switches and sensors on the manual clock
// (fixed step 0.02 s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#include "tests/core/TestScene.h"

using namespace engine;

namespace {

// Straight route along +Z from `start`, one point every 50 m.
std::vector<Vec3> Straight(const Vec3& start, const Vec3& dir, float length) {
  // The 1e-3 slack on `length` is there so rounding cannot drop the end point: a length of 100
  // gives points at 0, 50 and 100.
  std::vector<Vec3> pts;
  for (float d = 0; d <= length + 1e-3f; d += 50.0f) pts.push_back(start + dir * d);
  return pts;
}

// The points start at (0, 0, radius) and turn towards +X. The first one is not repeated at the
// end, so the caller has to close the route with SetClosed.
std::vector<Vec3> Circle(float radius, int n) {
  std::vector<Vec3> pts;
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * i / n;
    pts.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
  }
  return pts;
}

class RailTest : public ::testing::Test {
 protected:
  RailTest() = default;

  RouteSpline* AddRoute(Scene& s, const std::string& name, std::vector<Vec3> pts) {
    // The points are passed as world coordinates, unlike LocalPointsFollowTheirObject, which
    // leaves the space argument at its default.
    auto* r = s.CreateObject(name)->AddComponent<RouteSpline>();
    r->SetPoints(std::move(pts), RouteSpline::Space::World);
    return r;
  }
  // A train on `routes`, engines on and the lever at full.
  void Build(std::function<void(Scene&)> more = {}) {
    // `more` runs last, so a test can replace `main`, the train's routes or its rates before the
    // first step is simulated.
    coretest::LoadScene(eng, [this, more](Scene& s) {
      main = AddRoute(s, "A1", Straight(Vec3(0), kVecForward, 1000));
      train = s.CreateObject("Train")->AddComponent<Locomotive>();
      train->routes = {main};
      train->enginesOn = true;
      train->accelerationInput = 1;
      if (more) more(s);
    });
  }

  testsupport::TestEngine eng;
  // Both pointers are null until Build has run its scene callback.
  RouteSpline* main = nullptr;
  Locomotive* train = nullptr;
};

TEST_F(RailTest, StraightAndClosedRoutesMeasureTrue) {
  Build([this](Scene& s) {
    auto* loop = AddRoute(s, "Loop", Circle(100, 16));
    loop->SetClosed(true);
    // The tolerance is 0.5 %, about 3.1 m of 628.3 m. Straight chords between the 16 points would
    // add up to only 624.3 m and fail, so the route has to curve between its points.
    EXPECT_NEAR(loop->length(), 2 * kPi * 100, 2 * kPi * 100 * 0.005f);
    EXPECT_NEAR(glm::length(loop->PointAt(123.0f)), 100.0f, 0.5f);
    EXPECT_NEAR(glm::length(loop->PointAt(loop->length() + 10) - loop->PointAt(10)), 0.0f, 1e-2f);  // wraps
  });
  EXPECT_NEAR(main->length(), 1000.0f, 1e-2f);
  for (float d : {0.0f, 1.0f, 77.7f, 500.0f, 999.0f}) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(main->PointAt(d).z, d, 1e-2f);
    EXPECT_NEAR(glm::dot(main->TangentAt(d), kVecForward), 1.0f, 1e-4f);
    // The 3 m offset is square to the route, so the nearest distance must still be `d`.
    EXPECT_NEAR(main->NearestDistance(main->PointAt(d) + Vec3(3, 0, 0)), d, 1e-2f);
  }
  EXPECT_EQ(main->PointAt(-5), main->PointAt(0));  // clamped
  EXPECT_EQ(main->PointAt(5000), main->PointAt(1000));
}

TEST_F(RailTest, LocalPointsFollowTheirObject) {
  RouteSpline* local = nullptr;
  Build([&](Scene& s) {
    GameObject* go = s.CreateObject("Local");
    go->transform().SetPosition(Vec3(10, 0, 0));
    go->transform().SetEulerAngles(Vec3(0, 90, 0));
    local = go->AddComponent<RouteSpline>();
    local->SetPoints({Vec3(0, 0, 0), Vec3(0, 0, 100)});
  });
  // The object stands at x = 10 and the point lies 50 m along, hence 60.
  EXPECT_NEAR(local->PointAt(50).x, 60.0f, 1e-3f);  // local +Z is world +X after a 90° yaw
  // The object moves after its points were set, so a world position cached by SetPoints would fail
  // here.
  local->transform().SetPosition(Vec3(0, 5, 0));
  EXPECT_NEAR(local->PointAt(0).y, 5.0f, 1e-4f);
}

TEST_F(RailTest, ReachesAndHoldsItsMaximumSpeed) {
  Build();
  // Build leaves maxSpeed and accelerationRate at their defaults, so the figures here pin those:
  // 3.5 s at 5 km/h per second is 17.5 km/h, and the cap of 35 is reached after 7 s.
  eng.RunSeconds(3.5);
  EXPECT_NEAR(train->speed(), 17.5f, 0.2f);  // 5 km/h per second
  eng.RunSeconds(3.5);
  EXPECT_NEAR(train->speed(), 35.0f, 0.2f);
  eng.RunSeconds(10.0);
  EXPECT_FLOAT_EQ(train->speed(), 35.0f);
  // 7 s of acceleration then 10 s at 35 km/h.
  const float expected = (0.5f * 7 * 35 + 10 * 35) / 3.6f;
  // This comes to (122.5 + 350) / 3.6 = 131.25 m, well short of the 1000 m route, so its end plays
  // no part.
  EXPECT_NEAR(train->distance(), expected, 1.0f);
  EXPECT_NEAR(train->transform().position().z, train->distance(), 1e-2f);
  EXPECT_NEAR(glm::dot(train->transform().forward(), kVecForward), 1.0f, 1e-4f);

  // A lower limit (the shop's speed table, or a downgrade): coasts down to it.
  train->maxSpeed = 30;
  // The lever is still at full, so the train must settle on the new limit exactly and neither drop
  // below it nor keep its old speed.
  eng.RunSeconds(10.0);
  EXPECT_FLOAT_EQ(train->speed(), 30.0f);
}

TEST_F(RailTest, BrakesAndEnginesOffSlowTheTrain) {
  Build();
  eng.RunSeconds(8.0);
  // An ASSERT, because the braking figures below all count down from 35.
  ASSERT_FLOAT_EQ(train->speed(), 35.0f);
  train->emergencyBrakes = true;
  eng.RunSeconds(1.0);
  EXPECT_NEAR(train->speed(), 20.0f, 0.2f);  // 15 km/h per second
  // The remaining 20 km/h are gone after about 1.3 s. The rest of the time checks that the speed
  // stays at exactly zero and does not turn negative.
  eng.RunSeconds(2.0);
  EXPECT_EQ(train->speed(), 0.0f);
  const float stoppedAt = train->distance();
  eng.RunSeconds(2.0);  // the lever still at full: brakes win
  EXPECT_EQ(train->distance(), stoppedAt);

  train->emergencyBrakes = false;
  // Eight seconds from standstill bring the train back to 35 km/h, which takes seven.
  eng.RunSeconds(8.0);
  train->enginesOn = false;
  eng.RunSeconds(2.0);
  // Losing 3 km/h in 2 s means coasting costs 1.5 km/h per second.
  EXPECT_NEAR(train->speed(), 32.0f, 0.2f);  // coasting
  train->enginesOn = true;
  train->accelerationInput = 0;
  // At that same rate 32 km/h would last about 21 s, so 30 s leaves a margin.
  eng.RunSeconds(30.0);
  EXPECT_EQ(train->speed(), 0.0f);
}

TEST_F(RailTest, StopsAtTheEndOfItsRoute) {
  Build([this](Scene& s) {
    // This takes the place of the 1000 m route that Build has just made.
    main = AddRoute(s, "Short", Straight(Vec3(0), kVecForward, 50));
    train->routes = {main};
  });
  int ends = 0;
  train->onReachedRouteEnd.AddListener([&] { ++ends; });
  // The train needs about 8.6 s for the 50 m, so it stands at the end for the rest of the run.
  eng.RunSeconds(20.0);
  EXPECT_TRUE(train->atRouteEnd());
  EXPECT_EQ(train->speed(), 0.0f);
  EXPECT_FLOAT_EQ(train->distance(), main->length());
  EXPECT_NEAR(train->transform().position().z, 50.0f, 1e-3f);
  EXPECT_EQ(ends, 1);
  eng.RunSeconds(5.0);
  // The lever still pushes against the end, yet the event must not be raised again.
  EXPECT_EQ(ends, 1);
}

TEST_F(RailTest, GoesOnAlongItsListAndTheRoutesNext) {
  RouteSpline *b = nullptr, *c = nullptr;
  Build([&](Scene& s) {
    main = AddRoute(s, "A", Straight(Vec3(0), kVecForward, 50));
    b = AddRoute(s, "B", Straight(Vec3(0, 0, 50), kVecForward, 50));
    c = AddRoute(s, "C", Straight(Vec3(0, 0, 100), kVecRight, 50));
    // The third route is not in the train's list. It can only be reached through `next`, and the
    // train appends it on the way, which is why the list holds three routes at the end.
    b->next = c;
    train->routes = {main, b};
    train->maxSpeed = 50;
    train->accelerationRate = 50;
  });
  float lastZ = 0;
  bool smooth = true;
  for (int i = 0; i < 60 * 14; ++i) {
    eng.RunFrames(1);
    const Vec3 p = train->transform().position();
    if (train->currentRoute() != c) {
      // At 50 km/h a 0.02 s step covers about 0.28 m, so a 0.5 m limit catches a jump where two
      // routes meet. The last route runs along +X, where z says nothing about progress, so it is
      // left out.
      smooth = smooth && p.z >= lastZ - 1e-3f && p.z - lastZ < 0.5f;
      lastZ = p.z;
    }
  }
  EXPECT_TRUE(smooth);
  EXPECT_EQ(train->currentRoute(), c);
  ASSERT_EQ(train->routes.size(), 3u);
  EXPECT_TRUE(train->atRouteEnd());
  EXPECT_NEAR(train->transform().position().x, 50.0f, 1e-2f);
}

TEST_F(RailTest, CustomStartAndMoveToStart) {
  RouteSpline* a2 = nullptr;
  Build([&](Scene& s) { a2 = AddRoute(s, "A2", Straight(Vec3(500, 0, 0), kVecRight, 300)); });
  eng.RunSeconds(5.0);
  ASSERT_GT(train->speed(), 0.0f);
  // The checkpoint restore: one route, a start distance, move there.
  train->routes.clear();
  train->routes.emplace_back(a2);
  // The arguments are an index into `routes` and a distance along that route. The route begins at
  // x = 500, which puts the train at 589.5.
  train->SetCustomStart(0, 89.5f);
  train->MoveToStart();
  EXPECT_EQ(train->currentRoute(), a2);
  EXPECT_FLOAT_EQ(train->distance(), 89.5f);
  EXPECT_EQ(train->speed(), 0.0f);
  EXPECT_NEAR(glm::length(train->transform().position() - Vec3(589.5f, 0, 0)), 0.0f, 1e-2f);
  eng.RunSeconds(2.0);
  EXPECT_GT(train->distance(), 89.5f);  // drives on from there

  // A start beyond the route is clamped, with a warning.
  train->SetCustomStart(3, 1e6f);
  train->MoveToStart();
  EXPECT_FLOAT_EQ(train->distance(), a2->length());
}

TEST_F(RailTest, CarriagesFollowAtTheirSpacing) {
  Carriage *first = nullptr, *second = nullptr;
  RouteSpline* curve = nullptr;
  Build([&](Scene& s) {
    std::vector<Vec3> pts = Straight(Vec3(0), kVecForward, 100);
    // A quarter circle of radius 100 around (100, 0, 100) in steps of 11.25°. It starts at i = 1
    // because i = 0 would repeat the straight's last point.
    for (int i = 1; i <= 8; ++i) {
      const float a = kPi / 2 * i / 8;
      pts.emplace_back(100 - 100 * std::cos(a), 0, 100 + 100 * std::sin(a));
    }
    curve = AddRoute(s, "Curve", pts);
    train->routes = {curve};
    first = s.CreateObject("Car1")->AddComponent<Carriage>();
    first->locomotive = train;
    first->spacing = 12;
    second = s.CreateObject("Car2")->AddComponent<Carriage>();
    second->locomotive = train;
    second->spacing = 24;
  });
  eng.RunFrames(1);
  // At the start the cars stand on the straight behind the first point.
  EXPECT_NEAR(first->transform().position().z, -12.0f, 1e-2f);
  eng.RunSeconds(20.0);
  // The bend begins at 100 m, so beyond 130 m even the second car, 24 m behind, is on it.
  ASSERT_GT(train->distance(), 130.0f);  // on the bend
  for (Carriage* c : {first, second}) {
    SCOPED_TRACE(c->name());
    const float d = curve->NearestDistance(c->transform().position());
    // Spacing is measured along the route, not as a straight line between the vehicles.
    EXPECT_NEAR(train->distance() - d, c->spacing, 0.05f);
    EXPECT_NEAR(glm::length(c->transform().position() - curve->PointAt(d)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::dot(c->transform().forward(), curve->TangentAt(d)), 1.0f, 1e-3f);
  }
}

// A junction at the end of A: a sensor on A applies a switch to B or to C.
class JunctionTest : public RailTest {
 protected:
  void BuildJunction() {
    Build([this](Scene& s) {
      main = AddRoute(s, "A", Straight(Vec3(0), kVecForward, 200));
      // The two branches mirror each other, so the sign of the final x tells which one was taken.
      left = AddRoute(s, "B", {Vec3(0, 0, 200), Vec3(-20, 0, 260), Vec3(-60, 0, 300)});
      right = AddRoute(s, "C", {Vec3(0, 0, 200), Vec3(20, 0, 260), Vec3(60, 0, 300)});
      train->routes = {main};
      train->maxSpeed = 50;
      train->accelerationRate = 25;
      toLeft = s.CreateObject("SwitchB")->AddComponent<RailSwitch>();
      // `from` stays unset on this switch, while the other one names the route it leaves from.
      toLeft->to = left;
      toRight = s.CreateObject("SwitchC")->AddComponent<RailSwitch>();
      toRight->from = main;
      toRight->to = right;
      sensor = s.CreateObject("Sensor")->AddComponent<SwitchSensor>();
      sensor->route = main;
      // This leaves 50 m between the sensor and the junction, so the switch has been applied
      // before the train runs out of route.
      sensor->distance = 150;
      sensor->eventName = "A to B";
      sensor->onTrainPassed.AddListener([this](const std::string& n) { events.push_back(n); });
    });
  }
  RouteSpline *left = nullptr, *right = nullptr;
  RailSwitch *toLeft = nullptr, *toRight = nullptr;
  SwitchSensor* sensor = nullptr;
  std::vector<std::string> events;
};

TEST_F(JunctionTest, TrainTakesTheBranchTheSwitchSets) {
  BuildJunction();
  struct Case {
    RailSwitch* sw;
    RouteSpline* expected;
    float endX;
  };
  const Case cases[] = {{toRight, right, 60.0f}, {toLeft, left, -60.0f}, {nullptr, main, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected->name());
    // What a lever does on completing its turn.
    sensor->ClearSwitches();
    if (c.sw) sensor->AddSwitch(c.sw);
    // An applied switch extends the train's list, so each case has to start from the single route
    // again.
    train->routes = {main};
    train->MoveToStart();
    eng.RunSeconds(40.0);
    EXPECT_EQ(train->currentRoute(), c.expected);
    EXPECT_TRUE(train->atRouteEnd());
    EXPECT_NEAR(train->transform().position().x, c.endX, 0.05f);
  }
  // One event per run, including the run with no switch attached.
  EXPECT_EQ(events, (std::vector<std::string>{"A to B", "A to B", "A to B"}));
}

TEST_F(JunctionTest, SensorFiresOncePerPass) {
  BuildJunction();
  train->routes = {main};
  eng.RunSeconds(40.0);
  EXPECT_EQ(sensor->passCount(), 1);
  EXPECT_EQ(events.size(), 1u);

  // Back up over it: another pass. Standing on it: none.
  train->routes = {main};
  // The sensor is 10 m behind this spot, so the train has to back up further than that within the
  // 2 s.
  train->PlaceAt(0, 160);
  train->accelerationInput = -1;
  eng.RunSeconds(2.0);
  EXPECT_EQ(sensor->passCount(), 2);
  train->PlaceAt(0, 150);
  train->accelerationInput = 0;
  eng.RunSeconds(2.0);
  EXPECT_EQ(sensor->passCount(), 2);
  // Leaving from right on top of it does not count either (it was passed coming in).
  train->accelerationInput = 1;
  eng.RunSeconds(2.0);
  EXPECT_EQ(sensor->passCount(), 2);

  // A teleport over it triggers nothing; a disabled sensor sees nothing.
  train->PlaceAt(0, 10);
  train->PlaceAt(0, 190);
  EXPECT_EQ(sensor->passCount(), 2);
  sensor->SetEnabled(false);
  train->PlaceAt(0, 100);
  // At full lever the train covers the 50 m to the sensor in under 5 s, so it does run over it.
  eng.RunSeconds(10.0);
  EXPECT_EQ(sensor->passCount(), 2);
}

TEST_F(JunctionTest, SensorAtTheStartOfARouteCountsWhenTheTrainComesOntoIt) {
  SwitchSensor* atStart = nullptr;
  BuildJunction();
  atStart = eng.scenes().activeScene()->CreateObject("StartSensor")->AddComponent<SwitchSensor>();
  atStart->route = right;
  // Distance 0 is the edge case: the train enters the route exactly at the sensor instead of
  // crossing it from one side to the other.
  atStart->distance = 0;
  sensor->AddSwitch(toRight);
  eng.RunSeconds(40.0);
  EXPECT_EQ(train->currentRoute(), right);
  EXPECT_EQ(atStart->passCount(), 1);
}

TEST_F(JunctionTest, SwitchWhoseRouteIsNotAheadIsRefused) {
  BuildJunction();
  train->routes = {left};
  train->MoveToStart();
  EXPECT_FALSE(toRight->Apply(*train));  // `from` is A, the train is on B
  // A refused switch must leave the train's list as it was.
  EXPECT_EQ(train->routes.size(), 1u);
  toRight->SetEnabled(false);
  // The train is now on the route `from` names, so only the disabled state can make Apply refuse.
  train->routes = {main};
  EXPECT_FALSE(toRight->Apply(*train));
}

TEST_F(JunctionTest, SensorPlacedByItsObjectsPosition) {
  SwitchSensor* placed = nullptr;
  Build([&](Scene& s) {
    GameObject* go = s.CreateObject("Placed");
    go->transform().SetPosition(Vec3(2, 0, 333));
    placed = go->AddComponent<SwitchSensor>();
    // `distance` is deliberately not set. The sensor takes it from the point of the route nearest
    // its object, so the 2 m sideways offset does not count.
    placed->route = main;
  });
  eng.RunFrames(1);
  EXPECT_NEAR(placed->distance, 333.0f, 0.05f);
}

TEST_F(RailTest, TrainWithoutRoutesStandsStill) {
  // The list is emptied before the first step, with the engines on and the lever at full, so only
  // the lack of a route holds the train.
  Build([this](Scene&) { train->routes.clear(); });
  eng.RunSeconds(1.0);
  EXPECT_EQ(train->speed(), 0.0f);
  EXPECT_EQ(train->currentRoute(), nullptr);
}

}  // namespace
