// Frame time of a full scene: 1 km of terrain in 16 tiles, 300 props, snow,
// steam and fire, the demo HUD plus the touch controls, at 1280x720, drawn
// offscreen by Mesa llvmpipe. Each iteration is one whole engine frame
// (simulation, UI, 3D, HUD) and waits for the GPU to finish it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include "app/demo/DemoScene.h"
#include "engine/ui/WindowHookup.h"
#include "engine/render/WindowSystem.h"
#include "game/content/TouchLayout.h"
#include "tests/support/ScratchDir.h"

namespace {

void RunScene(benchmark::State& state, float renderScale) {
  engine::EngineOptions eo;
  eo.persistPrefs = false;
  eo.dataDir = testsupport::KeptScratchDir("render-bench");
  engine::Engine eng(eo);
  demo::DemoOptions opts;
  opts.props = 300;
  opts.terrainTiles = 4;
  opts.cellsPerTile = 64;
  demo::RegisterDemoScene(eng.scenes(), opts);
  engine::WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  wo.renderScale = renderScale;
  engine::WindowSystem& window = engine::OpenGameWindow(eng, wo);
  if (!window.ok() || !eng.scenes().LoadNow(demo::kDemoSceneName)) {
    state.SkipWithError("no window or scene");
    return;
  }
  frostrail::CreateTouchControls(*eng.scenes().activeScene());
  for (int i = 0; i < 30; ++i) {  // warm up: uploads, glyphs, particles in the air
    eng.RunFrames(1);
    glFinish();
  }
  for (auto _ : state) {
    eng.RunFrames(1);
    glFinish();
  }
  const engine::RenderStats& s = window.stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["tris"] = static_cast<double>(s.triangles);
  state.counters["particles"] = s.particles;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullSceneFrame(benchmark::State& state) { RunScene(state, 1.0f); }
void BM_FullSceneFrameHalfScale(benchmark::State& state) { RunScene(state, 0.5f); }

BENCHMARK(BM_FullSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FullSceneFrameHalfScale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before Mesa starts; an explicit setting wins.
  setenv("LP_NUM_THREADS", "8", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
