// Costs of the rail and tween packages per call and per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/tween/Tween.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

EngineOptions Options() {
  EngineOptions o;
  o.persistPrefs = false;
  o.dataDir = testsupport::KeptScratchDir("rail-bench");
  return o;
}

// A 4 km winding route of 200 points.
std::vector<Vec3> Winding() {
  std::vector<Vec3> pts;
  // x swings 40 m to either side, with a full bend about every 31 points (2π / 0.2), while z
  // climbs 20 m a point and ends at 3980.
  for (int i = 0; i < 200; ++i) pts.emplace_back(40.0f * std::sin(i * 0.2f), 0.0f, 20.0f * i);
  return pts;
}

void BM_RoutePointAt(benchmark::State& state) {
  Engine eng(Options());
  RouteSpline* r = nullptr;
  // The builder fills r while the scene loads, so r is null until LoadNow has run.
  eng.scenes().Register("B", [&](Scene& s) {
    r = s.CreateObject("R")->AddComponent<RouteSpline>();
    r->SetPoints(Winding(), RouteSpline::Space::World);
    return true;
  });
  eng.scenes().LoadNow("B");
  const float len = r->length();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r->PointAt(d));
    benchmark::DoNotOptimize(r->TangentAt(d));
    // Moves on each time so that the lookups cover the whole route. The step is far shorter than
    // the route, so one subtraction is enough to wrap.
    d += 7.3f;
    if (d > len) d -= len;
  }
}
BENCHMARK(BM_RoutePointAt);

// One second of play (60 frames, 50 fixed steps) of a train with 6 carriages.
void BM_TrainSecond(benchmark::State& state) {
  Engine eng(Options());
  eng.scenes().Register("B", [&](Scene& s) {
    auto* r = s.CreateObject("R")->AddComponent<RouteSpline>();
    r->SetPoints(Winding(), RouteSpline::Space::World);
    // Closed so that the train has route ahead of it however many iterations run.
    r->SetClosed(true);
    auto* loco = s.CreateObject("Train")->AddComponent<Locomotive>();
    loco->routes = {r};
    loco->enginesOn = true;
    loco->accelerationInput = 1;
    for (int i = 0; i < 6; ++i) {
      auto* c = s.CreateObject("Car")->AddComponent<Carriage>();
      c->locomotive = loco;
      // Each car gets its own distance, 12, 24 and so on up to 72, not the gap to the car before.
      c->spacing = 12.0f * (i + 1);
    }
    return true;
  });
  eng.scenes().LoadNow("B");
  // The world isn't rebuilt between iterations: each second carries on from where the last one
  // left the train.
  for (auto _ : state) eng.RunFrames(60);
}
BENCHMARK(BM_TrainSecond);

// One frame's tween pass with N transform tweens running.
void BM_TweenFrame(benchmark::State& state) {
  Engine eng(Options());
  std::vector<GameObject*> objs;
  eng.scenes().Register("B", [&](Scene& s) {
    for (int i = 0; i < state.range(0); ++i) objs.push_back(s.CreateObject("O"));
    return true;
  });
  eng.scenes().LoadNow("B");
  // Started after the load, which fills objs. Endless back-and-forth loops keep the number of
  // running tweens constant; a single pass would be over after 1 s.
  for (GameObject* o : objs) Tweens::Move(o->transform(), Vec3(10, 0, 0), 1.0).SetLoops(-1, LoopType::Yoyo);
  for (auto _ : state) eng.RunFrames(1);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
