// UI costs per frame: laying out a full HUD, hit-testing a press on it, and
// breaking a subtitle into lines.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/content/TouchLayout.h"
#include "engine/ui/UISystem.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace engine;

// Each benchmark builds its own Hud before its timing loop, so opening the engine and loading the
// scene stay out of the measured time.
struct Hud {
  Hud() : eng(Options()) {
    eng.scenes().Register("Hud", [](Scene& s) {
      frostrail::CreateTouchControls(s);
      // A shop-like panel: 150 rows of image, text and button.
      GameObject* c = s.CreateObject("Shop");
      c->AddComponent<Canvas>()->sortOrder = 20;
      for (int i = 0; i < 150; ++i) {
        GameObject* row = s.CreateObject("Row" + std::to_string(i), &c->transform());
        row->AddComponent<UIRect>()->Place({0, 0}, {100.0f + (i % 10) * 170, 100.0f + (i / 10) * 60}, {160, 50}, {0, 0});
        row->AddComponent<UIImage>();
        row->AddComponent<UIButton>();
        GameObject* t = s.CreateObject("Label", &row->transform());
        t->AddComponent<UIRect>()->Stretch();
        t->AddComponent<UIText>("Level " + std::to_string(i), 24);
      }
      return true;
    });
    eng.scenes().LoadNow("Hud");
    ui = &eng.GetOrAddSystem<UISystem>();
  }
  // Static because the constructor calls it to initialise `eng`, before the members exist.
  static EngineOptions Options() {
    EngineOptions o;
    o.dataDir = testsupport::KeptScratchDir("ui-bench");
    o.persistPrefs = false;
    return o;
  }
  Engine eng;
  UISystem* ui = nullptr;
};

void BM_UILayout(benchmark::State& st) {
  Hud hud;
  for (auto _ : st) benchmark::DoNotOptimize(hud.ui->Layout());
}
BENCHMARK(BM_UILayout);

void BM_UIHitTest(benchmark::State& st) {
  Hud hud;
  for (auto _ : st) benchmark::DoNotOptimize(hud.ui->HitTest({1700, 900}));
}
BENCHMARK(BM_UIHitTest);

void BM_UITextWrap(benchmark::State& st) {
  // The English half has spaces to break at and the Chinese half has none, so one string takes
  // both kinds of text through the wrapping.
  const std::string line =
      "Orrin: the bridge is the only way across. Bring the bombs to the pillars before the monster finds us, "
      "and do not stop the train whatever you hear. 这座桥是唯一的通路，在怪物找到我们之前把炸弹带到桥墩。";
  // Called once ahead of the loop, so whatever the first Get sets up is not timed.
  UIFonts::Get();
  for (auto _ : st) benchmark::DoNotOptimize(UIFonts::Get().Layout(line, 40, 1400));
}
BENCHMARK(BM_UITextWrap);

}  // namespace
