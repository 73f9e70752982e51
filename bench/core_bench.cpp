// Frame cost of the engine core: 10,000 objects with frame handlers, 2,000
// running routines and 1,000 pending delayed calls.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Clock.h"
#include "tests/support/ScratchDir.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;
  void Update() override { angle += static_cast<float>(engine::Time::deltaTime()) * 30.0f; }
};

class Walker : public engine::Component {
 public:
  int steps = 0;
  // Never returns, so each Walker keeps one routine alive for the whole run. The wait depends on
  // the id's remainder by 7, from 0.1 s up to 0.4 s (remainder 2 gives 0.2 s), so the routines
  // don't all wake in the same frame.
  engine::Routine Walk() {
    for (;;) {
      ++steps;
      co_await engine::WaitForSeconds(0.1 + (instanceId() % 7) * 0.05);
    }
  }
  void Start() override {
    StartRoutine(Walk());
    // Far in the future: these stay pending for the whole run.
    if (instanceId() % 2 == 0) Invoke("Later", 1e6, [] {});
  }
};

void BM_CoreFrame(benchmark::State& state) {
  engine::EngineOptions o;
  o.persistPrefs = false;
  o.dataDir = testsupport::KeptScratchDir("core-bench");
  engine::Engine eng(o);
  eng.scenes().Register("Bench", [](engine::Scene& s) {
    for (int i = 0; i < 10000; ++i) {
      auto* go = s.CreateObject("Obj" + std::to_string(i));
      go->AddComponent<Spinner>();
      if (i < 2000) go->AddComponent<Walker>();
    }
    return true;
  });
  eng.scenes().LoadNow("Bench");
  // Untimed, to keep the first frames' start-up work out of the figures.
  eng.RunFrames(2);
  for (auto _ : state) {
    // Game time moves by a fixed step however long the iteration takes, so a 0.1 s wait spans
    // about six frames on any machine.
    eng.manualClock()->Advance(1.0 / 60.0);
    eng.Frame();
  }
  // Read after the loop, to show that the load lasted through the measured frames.
  state.counters["routines"] = static_cast<double>(eng.scheduler().routineCount());
  state.counters["pendingCalls"] = static_cast<double>(eng.scheduler().pendingCallCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
