// One headless frame of the real "Snow_Scene" on the manual clock, as the
// --headless --fast runner and the whole-game scenarios play it; the
// real-time factor is 1/60 s over the frame's time. bench/headless_speed.sh
// times the whole process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "scenes/SnowScene.h"
#include "tests/support/ScratchDir.h"

static void BM_HeadlessSnowSceneFrame(benchmark::State& state) {
  engine::AudioOptions silent;
  silent.output = engine::AudioOutput::None;
  engine::AudioSystem::SetDefaultOptions(silent);
  engine::EngineOptions o;
  o.dataDir = testsupport::KeptScratchDir("headless-bench");
  o.persistPrefs = false;
  engine::Engine eng(o);
  eng.AddSystem<engine::InputState>();
  scenes::RegisterSnowScene(eng.scenes());
  if (!eng.scenes().LoadNow(scenes::kSnowSceneName)) {
    state.SkipWithError("Snow_Scene did not build");
    return;
  }
  eng.RunFrames(static_cast<int>(state.range(0)));  // into the game: the player has landed, routines run
  for (auto _ : state) eng.RunFrames(1);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessSnowSceneFrame)->Arg(60)->Arg(3600)->Unit(benchmark::kMicrosecond)->UseRealTime();
