#pragma once
// The real "Snow_Scene" in a window (the offscreen driver in tests), as the
// render tests see it: without the navigation mesh, trees only when asked.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/director/GameplayManager.h"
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

// The scene's first frames run, Wendel's opening line taken off the screen:
// what a render test of a screen over the view starts from.
inline engine::WindowSystem* OpenQuietSnowScene(engine::Engine& eng, int width, int height) {
  engine::WindowSystem* window = OpenSnowSceneWindow(eng, width, height);
  if (!window) return nullptr;
  eng.RunFrames(2);
  if (auto* gm = frostrail::GameplayManager::instance.get()) gm->HideCinematicsAndTalksCanvas();
  return window;
}

// A desktop window's size, and its name ("1280x720").
struct WindowSize {
  int w, h;
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

// Kept as `name`.png in $FROSTRAIL_KEEP_SHOTS when it is set: scripts/screenshots
// takes the docs' pictures (the numbered ones) from there.
inline void KeepShot(const std::string& name, const engine::PixelImage& shot) {
  if (const char* dir = std::getenv("FROSTRAIL_KEEP_SHOTS")) engine::WritePng(std::filesystem::path(dir) / (name + ".png"), shot);
}

// The next frame as the window draws it (after `frames` more to settle); empty when none was kept.
inline engine::PixelImage CaptureFrame(engine::Engine& eng, engine::WindowSystem& window, int frames = 1) {
  eng.RunFrames(frames);
  window.RequestCapture();
  eng.RunFrames(1);
  return window.capturedFrame() ? *window.capturedFrame() : engine::PixelImage{};
}

}  // namespace playtest
