// frostrail: the game window, or --headless for tests and benchmarks.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/SceneRegistry.h"
#include "app/WindowRunner.h"
#include "app/demo/DemoScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "scenes/map/MapPicture.h"
#include "scenes/SnowScene.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Fail(const std::string& message) {
  std::cerr << "frostrail: " << message << "\nTry 'frostrail --help'.\n";
  return 2;
}

// Atomic, so a full disk or a kill leaves the previous dump whole, never a torn one.
bool WriteDump(const engine::Engine& eng, const std::string& path) {
  std::string error;
  if (!engine::AtomicWriteFile(path, eng.Dump().dump(1) + "\n", &error)) {
    std::cerr << "frostrail: cannot write the dump to " << path << " (" << error << ")\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A fixed threshold: large blocks get their own mapping and go back to the
  // system when freed. Left to adjust itself, malloc raises it after the first
  // large free, and the load's worker threads (sound synthesis, terrain tiles)
  // keep about a megabyte each of freed memory for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) return Fail(parsed.error);
  const app::Options& opt = parsed.options;
  if (opt.help) {
    std::cout << app::UsageText();
    return 0;
  }

  // The publishing services' settings: the file, then --set.
  {
    std::string error;
    frostrail::ServicesSettings::Current() =
        frostrail::LoadServicesSettings(frostrail::DefaultServicesSettingsFile(), opt.settings, &error);
    if (!error.empty()) return Fail(error);
  }
  if (opt.encipher) {
    auto text = frostrail::StringDecryptor::EncryptString(*opt.encipher);
    if (!text) return Fail("the cipher key or vector of the settings is not usable");
    std::cout << *text << "\n";
    return 0;
  }

  if (!opt.mapFile.empty()) {
    auto map = scenes::SnowMapData();
    if (!map) {
      std::cerr << "frostrail: the map data is bad (see the log above)\n";
      return 1;
    }
    if (!scenes::WriteMapPicture(*map, opt.mapFile)) return 1;
    std::cout << "map written to " << opt.mapFile << "\n";
    return 0;
  }

  std::unique_ptr<engine::ScriptedInput> script;
  if (!opt.scriptFile.empty()) {
    std::string err;
    auto entries = engine::LoadInputScript(opt.scriptFile, app::ScriptNames(), &err);
    if (!entries) return Fail(err);
    script = std::make_unique<engine::ScriptedInput>(std::move(*entries));
  }

  // Headless runs on the same code with no window, no audio device and no GPU.
  if (opt.headless) {
    engine::AudioOptions silent;
    silent.output = engine::AudioOutput::None;
    engine::AudioSystem::SetDefaultOptions(silent);
  }

  engine::EngineOptions eo;
  eo.dataDir = opt.dataDir;
  eo.realClock = !opt.fast;
  if (opt.seed) eo.seed = *opt.seed;
  eo.lockDataFolder = true;
  eo.logFileName = "frostrail.log";
  engine::Engine eng(eo);
  if (!eng.dataFolderHolder().empty()) {
    std::cerr << "frostrail: the data folder is in use by " << eng.dataFolderHolder() << "; one game at a time\n";
    return 2;
  }
  auto& input = eng.AddSystem<engine::InputState>();
  if (script) input.AddSource(script.get());

  app::RegisterScenes(eng.scenes());
  std::string sceneName = opt.scene;
  if (sceneName.empty()) sceneName = opt.demo ? demo::kDemoSceneName : app::DefaultSceneName(eng.scenes());
  if (!eng.scenes().Has(sceneName)) return Fail("no scene named '" + sceneName + "'");

  engine::WindowOptions wo;
  wo.title = "Frostrail";
  if (!opt.screenshotFile.empty()) {
    return app::RunScreenshot(eng, wo, sceneName, opt.screenshotFile, opt.frames > 0 ? opt.frames : 3);
  }
  if (!opt.headless) {
    engine::WindowSystem& window = app::OpenWindow(eng, wo);
    if (!window.ok()) {
      std::cerr << "frostrail: cannot open a window (is there a display?); --headless runs without one\n";
      return 1;
    }
    // A game nobody can see would run for ever: only the offscreen driver asked for by name plays on.
    if (window.displayMissing()) {
      std::cerr << "frostrail: there is no display to show the game on; run it in a desktop session, use --headless,"
                   " or set SDL_VIDEODRIVER=offscreen to render without one\n";
      return 1;
    }
  }
  if (!eng.scenes().LoadNow(sceneName)) {
    std::cerr << "frostrail: the scene '" << sceneName << "' could not be built (see the log above)\n";
    return 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  constexpr double kFrame = 1.0 / 60.0;
  double nextFrame = eng.clock().Now();
  std::size_t nextDump = 0;
  while (!eng.quitRequested() && !g_stop) {
    // Game time, but a run held by an ad or a pause (game time standing still)
    // ends on the run's own clock, which is a frame ahead: the first frame has
    // no game time.
    if (opt.seconds &&
        std::max(engine::Time::time(), engine::Time::realtimeSinceStartup() - kFrame) >= *opt.seconds - 1e-9) {
      break;
    }
    if (eng.manualClock()) {
      eng.manualClock()->Advance(kFrame);
    } else if (opt.headless) {
      // Headless on the real clock: keep to 60 frames a second (a window keeps to its display).
      nextFrame += kFrame;
      double wait = nextFrame - eng.clock().Now();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      else if (wait < -0.25) nextFrame = eng.clock().Now();
    }
    eng.Frame();
    // On the script's clock, so a snapshot can be taken under an ad too.
    while (nextDump < opt.dumpsAt.size() &&
           engine::Time::realtimeSinceStartup() >= opt.dumpsAt[nextDump].seconds - 1e-9) {
      if (!WriteDump(eng, opt.dumpsAt[nextDump++].file)) return 1;
    }
  }
  if (script) input.RemoveSource(script.get());
  eng.prefs().Save();
  if (!opt.dumpFile.empty() && !WriteDump(eng, opt.dumpFile)) return 1;
  return 0;
}
