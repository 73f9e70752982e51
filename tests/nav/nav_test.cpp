// Navigation: the mesh built from terrain and marked obstacles, and agents
// that path round them, report their remaining distance, teleport, follow a
// marker and give up cleanly on targets they cannot reach.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;

GameObject* Wall(Scene& s, const std::string& name, Vec3 center, Vec3 size) {
  GameObject* w = s.CreateObject(name);
  w->transform().SetPosition(center);
  w->AddComponent<BoxCollider>(size);
  w->AddComponent<NavMeshObstacle>();
  return w;
}

// An 80 m x 80 m flat field centred on the origin with a 20 m wall across x = 0,
// and a walled pen round (25, 0, 25).
struct Field : ::testing::Test {
  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  GameObject* monster = nullptr;
  NavAgent* agent = nullptr;
  NavMeshSystem* nav = nullptr;

  void SetUp() override {
    eng.scenes().Register("T", [this](Scene& s) {
      const int n = 81;
      GameObject* terrain = s.CreateObject("Terrain");
      terrain->transform().SetPosition({-40, 0, -40});
      terrain->AddComponent<HeightfieldCollider>(n, n, 1.0f, std::vector<float>(n * n, 0.0f));
      Wall(s, "Wall", {0, 1.5f, 0}, {1, 3, 20});
      Wall(s, "PenN", {25, 1.5f, 29}, {10, 3, 1});
      Wall(s, "PenS", {25, 1.5f, 21}, {10, 3, 1});
      Wall(s, "PenE", {29, 1.5f, 25}, {1, 3, 10});
      Wall(s, "PenW", {21, 1.5f, 25}, {1, 3, 10});
      monster = s.CreateObject("Monster");
      monster->transform().SetPosition({-15, 0, 0});
      agent = monster->AddComponent<NavAgent>();
      agent->SetMaxSpeed(6);
      agent->SetRotationSpeed(270);
      agent->SetSlowdownTime(0.25f);
      return true;
    });
    ASSERT_TRUE(eng.scenes().LoadNow("T"));
    scene = eng.scenes().activeScene();
    nav = &eng.GetOrAddSystem<NavMeshSystem>();
    ASSERT_TRUE(nav->Build());
    eng.RunFrames(1, 0.02);
  }
  void Steps(int n) { eng.RunFrames(n, 0.02); }
  // Steps until `done` or the limit; returns the steps used.
  int StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Steps(1);
    }
    return limit;
  }
};

TEST_F(Field, MeshIsCarvedByObstacles) {
  EXPECT_GT(nav->polyCount(), 0);
  Vec3 p;
  EXPECT_TRUE(nav->SamplePosition({-10, 0, 0}, 1.0f, &p));
  EXPECT_NEAR(p.y, 0.0f, 0.3f);
  EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 0.5f, &p));  // inside the wall
  NavPath path;
  ASSERT_TRUE(nav->FindPath({-15, 0, 0}, {15, 0, 0}, &path));
  EXPECT_FALSE(path.partial);
  // Round the end of the wall, so longer than the straight 30 m.
  EXPECT_GT(path.length(), 35.0f);
  float maxAbsZ = 0;
  for (const Vec3& c : path.corners) maxAbsZ = std::max(maxAbsZ, std::fabs(c.z));
  EXPECT_GT(maxAbsZ, 10.0f);
}

TEST_F(Field, AgentPathsRoundTheWallAndArrives) {
  agent->SetDestination({15, 0, 0});
  float lastRemaining = agent->remainingDistance();
  EXPECT_TRUE(agent->pathPending());
  EXPECT_NEAR(lastRemaining, 30.0f, 1e-3f);  // straight line while pending
  int rises = 0;
  bool wasPending = true;
  const int used = StepUntil(
      [&] {
        const Vec3 p = monster->transform().position();
        // Never through the wall (half width 0.5 plus some of the agent radius).
        EXPECT_FALSE(std::fabs(p.x) < 0.8f && std::fabs(p.z) < 10.0f) << p.x << "," << p.z;
        const float r = agent->remainingDistance();
        EXPECT_TRUE(std::isfinite(r));
        // While pending the straight line is only a lower bound; after that it only falls.
        if (!agent->pathPending() && !wasPending && r > lastRemaining + 1e-3f) ++rises;
        wasPending = agent->pathPending();
        lastRemaining = r;
        return agent->reachedDestination();
      },
      1000);
  EXPECT_LT(used, 1000);
  EXPECT_EQ(rises, 0);  // remaining distance only falls
  EXPECT_TRUE(agent->reachedEndOfPath());
  EXPECT_FALSE(agent->pathPartial());
  EXPECT_LT(Distance(monster->transform().position(), {15, 0, 0}), 0.3f);
  // About 36 m at 6 m/s: 6 s, i.e. 300 steps, plus braking.
  EXPECT_GT(used, 250);
  EXPECT_LT(used, 400);
  Steps(10);
  EXPECT_NEAR(glm::length(agent->velocity()), 0.0f, 1e-3f);
}

TEST_F(Field, TeleportClearsThePath) {
  agent->SetDestination({15, 0, 0});
  Steps(20);
  ASSERT_TRUE(agent->hasPath());
  agent->Teleport({10, 0, -15});
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(agent->pathPending());
  EXPECT_EQ(monster->transform().position(), Vec3(10, 0, -15));
  EXPECT_NEAR(agent->remainingDistance(), Distance({10, 0, -15}, {15, 0, 0}), 1e-3f);
  Steps(1);
  ASSERT_TRUE(agent->hasPath());
  // The new path starts from the new spot: short and straight.
  EXPECT_LT(agent->remainingDistance(), Distance({10, 0, -15}, {15, 0, 0}) + 0.5f);
  EXPECT_GT(agent->remainingDistance(), 14.0f);
}

TEST_F(Field, UnreachableTargetEndsOnAPartialPath) {
  agent->SetDestination({25, 0, 25});  // inside the pen
  const int used = StepUntil([&] { return agent->reachedEndOfPath(); }, 1500);
  ASSERT_LT(used, 1500);
  EXPECT_TRUE(agent->pathPartial());
  EXPECT_FALSE(agent->reachedDestination());
  EXPECT_TRUE(std::isfinite(agent->remainingDistance()));
  // It waits by the pen's wall, as near as it can get.
  const Vec3 p = monster->transform().position();
  EXPECT_LT(Distance(p, {25, 0, 25}), 7.0f);
  Steps(50);
  EXPECT_TRUE(agent->reachedEndOfPath());
}

TEST_F(Field, DestinationOffTheMeshIsPartialToo) {
  agent->SetDestination({500, 0, 500});
  Steps(200);
  EXPECT_TRUE(agent->reachedEndOfPath());
  EXPECT_FALSE(agent->reachedDestination());
}

TEST_F(Field, FollowsAMovingMarkerAndHonoursMaySwitches) {
  GameObject* marker = scene->CreateObject("Marker");
  marker->transform().SetPosition({-15, 0, 10});
  agent->SetTarget(marker);
  Steps(150);
  EXPECT_TRUE(agent->reachedDestination());
  // The marker walks away; the agent keeps after it.
  for (int i = 0; i < 100; ++i) {
    marker->transform().SetPosition({-15 + 0.05f * i, 0, 10 - 0.1f * i});
    Steps(1);
  }
  Steps(100);
  EXPECT_LT(Distance(monster->transform().position(), marker->transform().position()), 0.3f);

  marker->transform().SetPosition({-30, 0, -20});
  agent->SetCanMove(false);
  const Vec3 before = monster->transform().position();
  Steps(50);
  EXPECT_EQ(monster->transform().position(), before);  // may not move
  EXPECT_TRUE(agent->hasPath());                       // but has planned
  agent->SetCanMove(true);
  agent->Stop();
  Steps(20);
  EXPECT_EQ(monster->transform().position(), before);
  agent->SetStopped(false);
  Steps(20);
  EXPECT_GT(Distance(monster->transform().position(), before), 1.0f);
}

TEST_F(Field, TurnsAtItsRotationSpeed) {
  monster->transform().SetRotation(kQuatIdentity);  // facing +Z
  agent->SetDestination({-15, 0, -35});             // behind it
  agent->SetRotationSpeed(90);
  Steps(11);  // planning step, then 10 steps of 0.02 s: 18 degrees
  const float turned = AngleBetween(kQuatIdentity, monster->transform().rotation());
  EXPECT_NEAR(turned, 18.0f, 2.0f);
  Steps(100);  // still on its way, fully turned
  EXPECT_FALSE(agent->reachedEndOfPath());
  EXPECT_NEAR(glm::dot(monster->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-3f);
}

TEST_F(Field, SlowdownTimeBrakesBeforeTheEnd) {
  auto stepsTo = [&](float slowdown) {
    agent->Teleport({-15, 0, -20});
    agent->SetSlowdownTime(slowdown);
    agent->SetDestination({-15, 0, -5});
    return StepUntil([&] { return agent->reachedDestination(); }, 1000);
  };
  const int quick = stepsTo(0.0f);
  const int braked = stepsTo(2.0f);
  // Braking evenly over 2 s from 6 m/s costs about 1 s more, less the crawl
  // over the last 0.2 m that counts as arrived.
  EXPECT_GT(braked - quick, 25);
  EXPECT_LT(braked - quick, 60);
}

TEST(NavMesh, NothingToBuildFromIsReported) {
  testsupport::TestEngine eng;
  eng.scenes().Register("Empty", [](Scene&) { return true; });
  ASSERT_TRUE(eng.scenes().LoadNow("Empty"));
  NavMeshSystem& nav = eng.GetOrAddSystem<NavMeshSystem>();
  EXPECT_FALSE(nav.Build());
  EXPECT_FALSE(nav.built());
  NavPath path;
  EXPECT_FALSE(nav.FindPath({0, 0, 0}, {1, 0, 1}, &path));
}

}  // namespace
