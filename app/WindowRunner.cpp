/*
 * Opens the engine's window with this game's device bindings and, for a screenshot, draws a set
 * number of frames and returns whether the last one was written. The window has to be usable
 * before the scene is loaded, and the picture is asked for just before the frame it shows.
 */
#include "app/WindowRunner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/WindowHookup.h"
#include "game/content/InputNames.h"

namespace app {

using namespace engine;

WindowSystem& OpenWindow(Engine& eng, const WindowOptions& options) {
  WindowSystem& window = OpenGameWindow(eng, options);
  // Without an SdlInput system there are no device tables to fill.
  if (SdlInput* sdl = eng.GetSystem<SdlInput>()) {
    sdl->keyboardMouse().bindings() = frostrail::KeyboardMouseBindings();
    sdl->gamepad().bindings() = frostrail::GamepadBindings();
  }
  return window;
}

int RunScreenshot(Engine& eng, const WindowOptions& options, const std::string& scene, const std::string& file,
                  int frames) {
  WindowOptions o = options;
  // Without vsync the frames are not held to the display's pace.
  o.vsync = false;
  WindowSystem& window = OpenWindow(eng, o);
  if (!window.ok()) return 1;
  if (!eng.scenes().Has(scene)) {
    Log::Error("no scene named '", scene, "'");
    return 1;
  }
  if (!eng.scenes().LoadNow(scene)) return 1;
  frames = std::max(frames, 1);
  for (int i = 0; i < frames && !eng.quitRequested(); ++i) {
    if (i == frames - 1) window.RequestScreenshot(file);
    if (ManualClock* clock = eng.manualClock()) clock->Advance(1.0 / 60.0);
    eng.Frame();
  }
  if (window.screenshotPending()) {
    Log::Error("screenshot: the run ended before frame ", frames);
    return 1;
  }
  return window.lastScreenshotOk() ? 0 : 1;
}

}  // namespace app
