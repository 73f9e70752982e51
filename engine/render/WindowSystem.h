#pragma once
// The game window: an SDL2 window with a GL 3.3 core context (libepoxy), the
// 3D renderer and the Dear ImGui frame the UI draws into. Headless runs never
// add it; every render component works without it.
//
// Each frame: BeginFrame pumps SDL events (quit, focus, minimise, resize, F11
// fullscreen) and hands every event to the listeners; Render draws the
// cameras into a render-scaled target, stretches it to the window, runs the
// overlay drawers inside one ImGui frame, serves screenshot requests, swaps.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Png.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Frostrail";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Draws at the display's refresh: vsync, and on the real clock a frame cap
  // at the refresh too, for drivers whose swap does not wait.
  bool vsync = true;
  bool hidden = false;     // no window on screen (benchmarks); the offscreen driver needs none anyway
  float renderScale = 1.0f;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  long long triangles = 0;
  int particles = 0;
  int culled = 0;  // renderers skipped by the frustum test
  int shadowDraws = 0;  // draws into the sun's shadow map
};

class WindowSystem final : public EngineSystem {
 public:
  explicit WindowSystem(WindowOptions options = {});
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;

  // Events are pumped before input reads its devices.
  int order() const override { return Engine::SystemOrder::Window; }
  void BeginFrame() override;
  void Render() override;
  void DumpState(nlohmann::json& out) const override;

  // False when the window or GL context could not be made (logged once); the
  // game then runs on without drawing.
  bool ok() const;
  // SDL found no display and fell back to the offscreen driver nobody asked
  // for (SDL_VIDEODRIVER=offscreen): the window works but nobody can see it.
  bool displayMissing() const;

  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);
  // Called inside the ImGui frame, after the 3D view; lower order draws first.
  using OverlayDrawer = std::function<void()>;
  int AddOverlayDrawer(OverlayDrawer drawer, int order = 0);
  void RemoveOverlayDrawer(int id);

  // The next rendered frame (3D and HUD) goes to a PNG file.
  void RequestScreenshot(std::string path);
  bool screenshotPending() const;
  // Whether the last requested screenshot was written.
  bool lastScreenshotOk() const;
  // The next rendered frame is kept in memory: capturedFrame() afterwards.
  void RequestCapture();
  const std::optional<PixelImage>& capturedFrame() const;

  void SetRenderScale(float scale);  // same as Screen::SetRenderScale
  float renderScale() const;
  void SetFullscreen(bool on);
  bool fullscreen() const;
  void ToggleFullscreen();
  // Drawable size in pixels.
  glm::ivec2 windowSize() const;
  // The size the 3D view is drawn at (window size times render scale).
  glm::ivec2 renderSize() const;
  const RenderStats& stats() const;
  SDL_Window* sdlWindow() const;
  // The cap's rate, 0 when off (no vsync asked, or a manual clock).
  double frameCapHz() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
