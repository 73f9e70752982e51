#pragma once
// The windowed runners: open the window, join the UI and the input devices
// to it, and run a scene until the window closes (or for N frames and write
// a screenshot of the last one).
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/WindowSystem.h"

namespace demo {

// Adds the window (and the UI and SDL input systems, hooked to its events and
// overlay). Check ok() on the result: without a display the game cannot draw.
engine::WindowSystem& OpenGameWindow(engine::Engine& eng, const engine::WindowOptions& options);

// Loads `scene` and runs frames until the window is closed or Quit. 0 on a
// clean exit, 1 when the window or scene could not be made.
int RunWindowed(engine::Engine& eng, const engine::WindowOptions& options, const std::string& scene);

// Renders `frames` frames of `scene` (at least 1) and writes the last one to
// `file` as PNG. 0 on success, 1 on failure (logged).
int RunScreenshot(engine::Engine& eng, const engine::WindowOptions& options, const std::string& scene,
                  const std::string& file, int frames);

}  // namespace demo
