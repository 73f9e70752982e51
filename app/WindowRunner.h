#pragma once
// The game window as the executable opens it, and the windowed run that ends
// by itself: render a scene for some frames and write the last one as a picture.
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/WindowSystem.h"

namespace app {

// The game window joined up (engine::OpenGameWindow) with this game's device
// tables on the keyboard, mouse and pads.
engine::WindowSystem& OpenWindow(engine::Engine& eng, const engine::WindowOptions& options);

// Opens the game window, renders `frames` frames of `scene` (at least 1) and
// writes the last one to `file` as PNG. 0 on success, 1 on failure (logged).
int RunScreenshot(engine::Engine& eng, const engine::WindowOptions& options, const std::string& scene,
                  const std::string& file, int frames);

}  // namespace app
