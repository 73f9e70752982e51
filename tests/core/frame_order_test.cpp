// The frame's phase order is the engine contract the whole game leans on: it
// is pinned here once, phase by phase, as one frame runs it.
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;
void Mark(const char* phase) {
  if (g_trace) g_trace->push_back(phase);
}

struct TraceSystem : EngineSystem {
  void BeginFrame() override { Mark("BeginFrame"); }
  void PhysicsStep(double) override { Mark("PhysicsStep"); }
  void TweenStep() override { Mark("TweenStep"); }
  void Render() override { Mark("Render"); }
  void EndFrame() override { Mark("EndFrame"); }
};

struct Doomed : Component {
  void OnDestroy() override { Mark("OnDestroy"); }
};

struct Tracer : Component {
  GameObject* doomed = nullptr;
  void Start() override {
    Mark("Start");
    StartRoutine(EveryFrame());
  }
  void FixedUpdate() override { Mark("FixedUpdate"); }
  void Update() override {
    Mark("Update");
    Invoke("call", 0, [] { Mark("DelayedCall"); });
    if (doomed && Time::frameCount() == 2) Destroy(doomed);
  }
  void LateUpdate() override { Mark("LateUpdate"); }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame();
      Mark("Routine");
    }
  }
};

}  // namespace

TEST(FrameOrder, EveryPhaseRunsInTheContractOrder) {
  std::vector<std::string> trace;
  g_trace = &trace;
  {
    testsupport::TestEngine eng;
    eng.AddSystem<TraceSystem>();
    coretest::LoadScene(eng, [](Scene& s) {
      auto* t = s.CreateObject("Tracer")->AddComponent<Tracer>();
      t->doomed = s.CreateObject("Doomed");
      t->doomed->AddComponent<Doomed>();
    });
    // The first frame has no elapsed time, so no fixed step; then one fixed
    // step per 0.02 s frame.
    eng.RunFrames(1, 0.02);
    EXPECT_EQ(trace, (std::vector<std::string>{"BeginFrame", "Start", "Update", "DelayedCall", "TweenStep",
                                               "LateUpdate", "Render", "EndFrame"}));
    trace.clear();
    eng.RunFrames(1, 0.02);
    EXPECT_EQ(trace, (std::vector<std::string>{"BeginFrame", "FixedUpdate", "PhysicsStep", "Update", "Routine",
                                               "DelayedCall", "TweenStep", "LateUpdate", "OnDestroy", "Render",
                                               "EndFrame"}));
  }
  g_trace = nullptr;
}
