#pragma once
// The real "Snow_Scene" in a window (the offscreen driver in tests), as the
// render tests see it: without the navigation mesh, trees only when asked.
#include "engine/core/SceneManager.h"
#include "engine/ui/WindowHookup.h"
#include "scenes/SnowScene.h"
#include "tests/support/SnowScene.h"

namespace playtest {

// The window, or null when it did not open or the scene was not built.
inline engine::WindowSystem* OpenSnowSceneWindow(engine::Engine& eng, int width, int height, bool trees = false) {
  engine::WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.vsync = false;
  engine::WindowSystem& window = engine::OpenGameWindow(eng, wo);
  if (!window.ok()) return nullptr;
  testsupport::RegisterSnowScene(eng, {.trees = trees});
  return eng.scenes().LoadNow(scenes::kSnowSceneName) ? &window : nullptr;
}

}  // namespace playtest
