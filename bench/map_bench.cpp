// How long the snow map takes to load (the ground grid bake dominates), to
// assemble into a scene (with the navigation mesh from the cache, or baked),
// and to draw as a picture.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/nav/Nav.h"
#include "scenes/map/MapPicture.h"
#include "scenes/map/PlayerMap.h"
#include "scenes/SnowScene.h"
#include "tests/support/ScratchDir.h"

static void BM_LoadMapData(benchmark::State& state) {
  for (auto _ : state) {
    auto m = scenes::LoadMapData(scenes::DefaultMapDir(), nullptr);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_LoadMapData)->Unit(benchmark::kMillisecond);

static void BM_BuildSnowScene(benchmark::State& state) {
  engine::EngineOptions o;
  o.dataDir = testsupport::KeptScratchDir("map-bench");
  o.persistPrefs = false;
  engine::Engine eng(o);
  scenes::SnowSceneOptions so;
  so.buildNavMesh = state.range(0) != 0;
  scenes::RegisterSnowScene(eng.scenes(), so);
  scenes::SnowMapData();  // loaded once, as in a run
  for (auto _ : state) benchmark::DoNotOptimize(eng.scenes().LoadNow(scenes::kSnowSceneName));
}
BENCHMARK(BM_BuildSnowScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A first start on this map version: the navigation mesh is baked, not loaded.
static void BM_BuildSnowSceneBakingNavMesh(benchmark::State& state) {
  engine::EngineOptions o;
  o.dataDir = testsupport::KeptScratchDir("map-bench");
  o.persistPrefs = false;
  engine::Engine eng(o);
  scenes::RegisterSnowScene(eng.scenes(), {});
  scenes::SnowMapData();
  const std::string cache = engine::NavMeshSystem::CacheNameFor(scenes::kSnowSceneName);
  for (auto _ : state) {
    state.PauseTiming();
    eng.files().Delete(cache);
    state.ResumeTiming();
    benchmark::DoNotOptimize(eng.scenes().LoadNow(scenes::kSnowSceneName));
  }
}
BENCHMARK(BM_BuildSnowSceneBakingNavMesh)->Unit(benchmark::kMillisecond);

static void BM_RenderMapPicture(benchmark::State& state) {
  auto m = scenes::SnowMapData();
  for (auto _ : state) benchmark::DoNotOptimize(scenes::RenderMapPicture(*m, 1.0f));
}
BENCHMARK(BM_RenderMapPicture)->Unit(benchmark::kMillisecond);

// The player's map: the whole map at 1 pixel a metre (the map view) and a
// 160 m slide of the map lesson at 600 pixels.
static void BM_RenderPlayerMap(benchmark::State& state) {
  auto m = scenes::SnowMapData();
  const scenes::MapArea area = state.range(0) ? scenes::WholeMap(*m) : scenes::AreaAround(0, 0, 160);
  const int pixels = state.range(0) ? static_cast<int>(area.width) : 600;
  for (auto _ : state) benchmark::DoNotOptimize(scenes::RenderPlayerMap(*m, area, pixels));
}
BENCHMARK(BM_RenderPlayerMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The ground bake asks for the nearest rail bed at every grid sample.
static void BM_NearestBedOverTheGrid(benchmark::State& state) {
  auto m = scenes::SnowMapData();
  const scenes::Terrain& t = m->terrain;
  const float reach = t.railBed.halfWidth + t.railBed.blend;
  for (auto _ : state) {
    int near = 0;
    for (float z = t.minZ; z <= t.maxZ; z += t.cellSize) {
      for (float x = t.minX; x <= t.maxX; x += t.cellSize) {
        float d, y;
        near += m->rails.NearestBed(x, z, reach, &d, &y);
      }
    }
    benchmark::DoNotOptimize(near);
  }
}
BENCHMARK(BM_NearestBedOverTheGrid)->Unit(benchmark::kMillisecond);
