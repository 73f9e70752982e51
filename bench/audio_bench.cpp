// Cost of the synthesized bank (start-up) and of the per-frame audio work.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/content/SoundBank.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/Synth.h"
#include "tests/support/ScratchDir.h"

using namespace engine;
using frostrail::SoundBank;

namespace {

// The bank caches for the process, so one iteration measures a cold start-up.
void BM_SynthesizeWholeBank(benchmark::State& state) {
  for (auto _ : state) SoundBank::SynthesizeAll(/*withLongClips=*/true);
  state.counters["clips"] = static_cast<double>(SoundBank::cachedCount());
}

// The long clips are made when first played or read, in the frame that
// asks: one iteration each, as the bank keeps what it made.
void BM_FirstPlayOfLongClip(benchmark::State& state) {
  static const char* const kNames[] = {"WindLoop", "MenuMusic", "ChaseMusic", "AmbienceMusic", "Ambience2"};
  const char* name = kNames[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(SoundBank::Get(name)->ToInt16().data());
}

void BM_SpeechStandIn(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SoundBank::Speech(std::string("bench_speech_") += std::to_string(i++), 5.0));
  }
}

void BM_FrameWithSources(benchmark::State& state) {
  EngineOptions o;
  o.persistPrefs = false;
  o.dataDir = testsupport::KeptScratchDir("audio-bench");
  Engine eng(o);
  eng.AddSystem<AudioSystem>(AudioOptions{AudioOutput::None, "", 44100});
  const int n = static_cast<int>(state.range(0));
  eng.scenes().Register("B", [n](Scene& s) {
    s.CreateObject("Cam")->AddComponent<AudioListener>();
    auto clip = SoundBank::Get("TrainChuffLoop");
    for (int i = 0; i < n; ++i) {
      auto* a = s.CreateObject(std::string("S") += std::to_string(i))->AddComponent<AudioSource>();
      a->clip = clip;
      a->loop = true;
      a->spatialBlend = 1;
      a->playOnAwake = true;
    }
    return true;
  });
  eng.scenes().LoadNow("B");
  for (auto _ : state) {
    eng.RunFrames(1);
    SoundManager::Play("ClickBip2D");
  }
}

}  // namespace

BENCHMARK(BM_SynthesizeWholeBank)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPlayOfLongClip)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeechStandIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithSources)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
