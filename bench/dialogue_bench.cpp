// "Snow_Scene" in Chinese with a new subtitle every 0.5 s (every line of the
// shipped dialogue in turn), as the talk canvas shows them. Each iteration is
// one engine frame; the frames' own durations give the 99th percentile and
// the longest one, so a frame that rebuilds the glyph atlas for a new line
// shows up in them.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "game/story/SpeechBlock.h"
#include "scenes/SnowScene.h"
#include "tests/support/ScratchDir.h"

namespace {

void Subtitles(benchmark::State& state, bool drawn, bool changing = true) {
  engine::EngineOptions eo;
  eo.persistPrefs = false;
  eo.dataDir = testsupport::KeptScratchDir("dialogue-bench");
  engine::Engine eng(eo);
  engine::WindowSystem* window = nullptr;
  if (drawn) {
    engine::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    window = &engine::OpenGameWindow(eng, wo);
    if (!window->ok()) {
      state.SkipWithError("no window");
      return;
    }
  }
  engine::Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, 1);
  scenes::SnowSceneOptions so;
  so.buildNavMesh = false;
  so.trees = false;
  scenes::RegisterSnowScene(eng.scenes(), so);
  frostrail::DialogueLibrary lib;
  std::string error;
  if (!eng.scenes().LoadNow(scenes::kSnowSceneName) ||
      !lib.LoadFolder(scenes::DefaultAssetsDir() / "dialogue", &error)) {
    state.SkipWithError("no scene or dialogue");
    return;
  }
  std::vector<std::string> lines;
  for (const auto& [name, block] : lib.blocks()) {
    for (int i = 0; i < block->lineCount(); ++i) lines.push_back(block->GetSpeakerLine(i, "Wendel"));
  }
  for (int i = 0; i < 30; ++i) {  // warm up: uploads, the glyph atlas, the first lines
    eng.RunFrames(1);
    if (drawn) glFinish();
  }
  auto* gm = frostrail::GameplayManager::instance.get();
  std::vector<double> ms;
  std::size_t frame = 0, next = 0;
  for (auto _ : state) {
    if (changing && frame++ % 30 == 0) gm->ShowAndUpdateTalkingUICanvas(lines[next++ % lines.size()], "");
    const auto t0 = std::chrono::steady_clock::now();
    eng.RunFrames(1);
    if (drawn) glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
  }
  state.counters["lines"] = static_cast<double>(std::min(next, lines.size()));
}

void BM_ChineseSubtitlesHeadless(benchmark::State& state) { Subtitles(state, false); }
void BM_ChineseSubtitlesDrawn(benchmark::State& state) { Subtitles(state, true); }
// The same frames with no subtitle changing: what the scene itself costs.
void BM_SceneWithoutSubtitleChangesDrawn(benchmark::State& state) { Subtitles(state, true, false); }

BENCHMARK(BM_ChineseSubtitlesHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);
BENCHMARK(BM_ChineseSubtitlesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);
BENCHMARK(BM_SceneWithoutSubtitleChangesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);

}  // namespace
