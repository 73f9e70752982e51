/*
 * Checks that suspending the engine stops component updates, delayed calls and game time, while
 * engine systems and real time run on. The test records the values before suspending, runs two
 * seconds, compares, then resumes and looks again.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/core/TestScene.h"
#include "tests/support/TestEngine.h"

namespace {

struct Counter : engine::Component {
  int updates = 0;
  int calls = 0;
  void Update() override { ++updates; }
  // The delay is measured in game time, so suspending must hold it back.
  void Start() override { Invoke("tick", 0.5, [this] { ++calls; }); }
};

struct Probe : engine::EngineSystem {
  int frames = 0;
  void BeginFrame() override { ++frames; }
};

}  // namespace

TEST(Suspend, TheGameStandsStillWhileSystemsAndRealTimeGoOn) {
  testsupport::TestEngine eng;
  Counter* c = nullptr;
  coretest::LoadScene(eng, [&](engine::Scene& s) { c = s.CreateObject("C")->AddComponent<Counter>(); });
  auto& probe = eng.AddSystem<Probe>();
  eng.RunSeconds(0.2);
  const int updates = c->updates;
  const double gameTime = engine::Time::time();
  const double real = engine::Time::realtimeSinceStartup();
  eng.SetSuspended(true);
  const int frames = probe.frames;
  eng.RunSeconds(2);
  EXPECT_EQ(c->updates, updates);
  EXPECT_EQ(c->calls, 0);  // a delayed call waits too
  EXPECT_EQ(engine::Time::time(), gameTime);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_GT(engine::Time::realtimeSinceStartup(), real + 1.9);
  EXPECT_GT(probe.frames, frames + 100);
  eng.SetSuspended(false);
  eng.RunSeconds(0.5);
  EXPECT_GT(c->updates, updates);
  // Game time was 0.2 seconds before the suspension and gains 0.5 after it, which passes the 0.5
  // second delay once.
  EXPECT_EQ(c->calls, 1);
  // The first frame after does not catch up the suspended time.
  EXPECT_LT(engine::Time::time(), gameTime + 0.6);
}
