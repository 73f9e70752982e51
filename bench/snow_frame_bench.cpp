// Frame time of the real "Snow_Scene" in the game window: 1280x720, offscreen
// on Mesa llvmpipe with 8 threads (unless set), whole engine frames
// (simulation, UI, 3D, HUD), each waited on until the GPU is done. Prints the
// median and p99 over the measured frames, the processor time a frame takes
// (all threads), and the draw counts of the last.
//   snow_frame_bench [frames=600] [warm-up=60]
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/render/WindowSystem.h"
#include "scenes/SnowScene.h"
#include "tests/support/ScratchDir.h"

int main(int argc, char** argv) {
  // Must be set before Mesa starts; an explicit setting wins.
  setenv("LP_NUM_THREADS", "8", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const int warmUp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;

  engine::EngineOptions eo;
  eo.persistPrefs = false;
  eo.dataDir = testsupport::KeptScratchDir("snow-frame-bench");
  engine::Engine eng(eo);
  scenes::RegisterSnowScene(eng.scenes());
  engine::WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  engine::WindowSystem& window = app::OpenWindow(eng, wo);
  if (!window.ok() || !eng.scenes().LoadNow(scenes::kSnowSceneName)) {
    std::fprintf(stderr, "snow_frame_bench: no window or no scene\n");
    return 1;
  }
  auto frame = [&] {
    eng.manualClock()->Advance(1.0 / 60.0);
    eng.Frame();
    glFinish();
  };
  for (int i = 0; i < warmUp; ++i) frame();
  std::vector<double> ms;
  ms.reserve(frames);
  // Processor time of all threads (ours and the rasteriser's): steadier than
  // wall time when other work shares the machine.
  auto cpuSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  const double cpu0 = cpuSeconds();
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double cpuPerFrame = (cpuSeconds() - cpu0) * 1000.0 / frames;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  const engine::RenderStats& s = window.stats();
  std::printf("Snow_Scene frame 1280x720: median %.2f ms, p99 %.2f ms, min %.2f ms over %d frames\n", at(0.5),
              at(0.99), ms.front(), frames);
  std::printf("processor time: %.2f ms a frame, all threads\n", cpuPerFrame);
  std::printf("last frame: %d draw calls (%d into the shadow map), %lld triangles, %d culled, %d particles\n",
              s.drawCalls, s.shadowDraws, s.triangles, s.culled, s.particles);
  return 0;
}
