/*
 * Runs the game window from SDL start-up to buffer swap. The constructor brings up SDL, the
 * window, the GL context, the renderer and ImGui in that order, and an early failure leaves ok()
 * false, which turns BeginFrame and Render into no-ops. Size, render scale and the wanted
 * fullscreen mode are shared with the game through ScreenState: events and Render write the real
 * size into it, and Render reads the rest back. Screenshots and captures are requests that wait
 * for the next Render.
 */
#include "engine/render/WindowSystem.h"

#include <cstdlib>
#include <string_view>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <exception>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePacer.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlImGui.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

// All window state, including GL names. The started and owned flags record which start-up steps
// succeeded, so the destructor undoes just those.
struct WindowSystem::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  bool imguiOwned = false;
  bool imguiPlatform = false, imguiRenderer = false;
  GlRenderer renderer;
  GlImGui hud;  // ImGui's lists, drawn with a cached program
  // Render-scaled 3D target, stretched to the window.
  GLuint fbo = 0, colorTex = 0, depthRb = 0;
  int fboW = 0, fboH = 0;
  // One counter serves listeners and overlays, so an id from one is not found in the other.
  int nextId = 1;
  std::map<int, EventListener> listeners;
  // Keyed by order first and id second, so drawers of equal order run in the order they were
  // added.
  std::multimap<std::pair<int, int>, OverlayDrawer> overlays;  // (order, id)
  // An empty path means no screenshot is waiting.
  std::string screenshotPath;
  bool screenshotOk = false;
  bool captureRequested = false;
  std::optional<PixelImage> captured;
  // The mode last applied to the window. ScreenState holds the wanted mode, and the two can differ
  // until Render brings them together.
  bool fullscreen = false;
  bool minimized = false;
  bool displayMissing = false;
  long long hudFrames = 0;
  std::optional<FramePacer> pacer;

  // Null without a current engine, so callers check the result.
  ScreenState* screen() const {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<ScreenState>() : nullptr;
  }
  glm::ivec2 Drawable() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    // Never below 1x1, even with no window, so texture and read-back sizes stay valid.
    return {std::max(w, 1), std::max(h, 1)};
  }
  void EnsureTarget(int w, int h) {
    // Storage is reallocated only when the size changes; the GL names are kept across resizes.
    if (fbo && fboW == w && fboH == h) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenTextures(1, &colorTex);
      glGenRenderbuffers(1, &depthRb);
    }
    glBindTexture(GL_TEXTURE_2D, colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Window: render-scale target ", w, "x", h, " is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The size is recorded even if the target is incomplete, so the error is logged once per size
    // change and not on every frame.
    fboW = w;
    fboH = h;
  }
  void ReleaseTarget() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &colorTex);
    glDeleteRenderbuffers(1, &depthRb);
    // Zeroed names make the next EnsureTarget generate new ones.
    fbo = colorTex = depthRb = 0;
    fboW = fboH = 0;
  }
  void ApplyFullscreen(bool on) {
    if (!window || on == fullscreen) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warning("Window: fullscreen switch failed: ", SDL_GetError());
      // Puts the request back to the real mode. Otherwise Render would see a mismatch, retry the
      // switch and log the warning on every frame.
      if (ScreenState* s = screen()) s->SetFullScreen(fullscreen);
      return;
    }
    fullscreen = on;
  }
  PixelImage ReadBack(int w, int h) const {
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Framebuffer 0 is the window itself, so the picture holds the stretched 3D view and the HUD
    // on top.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows run bottom-up; pictures run top-down. Alpha is meaningless here.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With h = 5, rows 0 and 4 then 1 and 3 trade
    // places, and row 2 stays where it is.
    for (int y = 0; y < h / 2; ++y) {
      std::uint8_t* a = img.rgba.data() + y * row;
      std::uint8_t* b = img.rgba.data() + (h - 1 - y) * row;
      std::copy(a, a + row, tmp.data());
      std::copy(b, b + row, a);
      std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
  }
};

// Each early return leaves window and context both null, which is what ok() tests. sdlStarted
// stays set once SDL is up, so the destructor still shuts the subsystem down.
WindowSystem::WindowSystem(WindowOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& m = *_impl;
  m.options = std::move(options);
  Engine* eng = Engine::Current();
  // Added now, never in the middle of a frame's system phases.
  if (eng) {
    eng->GetOrAddSystem<ScreenState>();
    eng->GetOrAddSystem<CameraSystem>();
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("Window: SDL video could not start: ", SDL_GetError());
    return;
  }
  m.sdlStarted = true;
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (m.options.hidden) flags |= SDL_WINDOW_HIDDEN;
  int w = std::max(m.options.width, 64), h = std::max(m.options.height, 64);
  m.window = SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!m.window) {
    Log::Error("Window: could not open a ", w, "x", h, " window: ", SDL_GetError());
    return;
  }
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) {
    Log::Error("Window: no OpenGL 3.3 core context: ", SDL_GetError());
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    return;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(m.options.vsync ? 1 : 0);
  std::string error;
  if (!m.renderer.Init(&error)) {
    Log::Error("Window: renderer could not start: ", error);
    // The context goes before the window it was made for, and both are nulled so the destructor
    // does not free them again.
    SDL_GL_DeleteContext(m.context);
    SDL_DestroyWindow(m.window);
    m.context = nullptr;
    m.window = nullptr;
    return;
  }
  // The UI package may already have a context (headless text measuring).
  if (!ImGui::GetCurrentContext()) {
    ImGui::CreateContext();
    m.imguiOwned = true;
  }
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
  m.imguiPlatform = ImGui_ImplSDL2_InitForOpenGL(m.window, m.context);
  m.imguiRenderer = m.hud.Init();
  if (!m.imguiPlatform || !m.imguiRenderer) Log::Error("Window: ImGui backends did not start; no HUD will be drawn");
  Log::Info("Window: ", w, "x", h, " on ", SDL_GetCurrentVideoDriver(), ", ",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // SDL falls back to the offscreen driver when there is no display: say so, or
  // a player would wait for a window that never shows.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // asked is tested before use because a string_view must not be built from a null pointer.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen" && !(asked && std::string_view(asked) == "offscreen")) {
    m.displayMissing = true;
    Log::Warning("Window: no display found, so nothing is shown; run under a desktop session, or use --headless");
  }
  // A game played in real time keeps to the display; tests and --fast step their own clock.
  if (m.options.vsync && eng && !eng->manualClock()) {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m.window));
    // Falls back to 60 when the mode query fails or SDL reports a refresh rate of 0, meaning
    // unspecified.
    const int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    m.pacer.emplace(hz);
  }
  if (ScreenState* s = m.screen()) {
    glm::ivec2 d = m.Drawable();
    s->SetNativeSize(d.x, d.y);
    s->SetRenderScale(m.options.renderScale);
    // The request is recorded as well as applied below; with only the window switched, the first
    // Render would read false from ScreenState and switch back.
    if (m.options.fullscreen) s->SetFullScreen(true);
  }
  if (m.options.fullscreen) m.ApplyFullscreen(true);
}

// Tears down in reverse: the ImGui backends before the ImGui context, everything holding GL
// objects while the GL context is still current, then the context, the window and SDL.
WindowSystem::~WindowSystem() {
  Impl& m = *_impl;
  if (m.context) {
    SDL_GL_MakeCurrent(m.window, m.context);
    if (m.imguiRenderer) m.hud.Shutdown();
    if (m.imguiPlatform) ImGui_ImplSDL2_Shutdown();
    // A context that existed before this window belongs to someone else and is left alone.
    if (m.imguiOwned) ImGui::DestroyContext();
    m.ReleaseTarget();
    m.renderer.Shutdown();
    SDL_GL_DeleteContext(m.context);
  }
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowSystem::ok() const { return _impl->window && _impl->context; }
bool WindowSystem::displayMissing() const { return _impl->displayMissing; }

int WindowSystem::AddEventListener(EventListener listener) {
  int id = _impl->nextId++;
  _impl->listeners.emplace(id, std::move(listener));
  return id;
}
void WindowSystem::RemoveEventListener(int id) { _impl->listeners.erase(id); }

int WindowSystem::AddOverlayDrawer(OverlayDrawer drawer, int order) {
  int id = _impl->nextId++;
  _impl->overlays.emplace(std::make_pair(order, id), std::move(drawer));
  return id;
}
// The map is sorted by order, not id, so the entry is found by a linear search. An unknown id
// changes nothing.
void WindowSystem::RemoveOverlayDrawer(int id) {
  for (auto it = _impl->overlays.begin(); it != _impl->overlays.end(); ++it) {
    if (it->first.second == id) {
      _impl->overlays.erase(it);
      return;
    }
  }
}

// A second request before the next Render replaces the first path.
void WindowSystem::RequestScreenshot(std::string path) { _impl->screenshotPath = std::move(path); }
bool WindowSystem::screenshotPending() const { return !_impl->screenshotPath.empty(); }
bool WindowSystem::lastScreenshotOk() const { return _impl->screenshotOk; }
void WindowSystem::RequestCapture() { _impl->captureRequested = true; }
const std::optional<PixelImage>& WindowSystem::capturedFrame() const { return _impl->captured; }

void WindowSystem::SetRenderScale(float scale) {
  if (ScreenState* s = _impl->screen()) s->SetRenderScale(scale);
}
float WindowSystem::renderScale() const {
  ScreenState* s = _impl->screen();
  return s ? s->renderScale() : 1.0f;
}
void WindowSystem::SetFullscreen(bool on) {
  // Recorded before it is applied, so that a failed switch can put the request back in
  // ApplyFullscreen.
  if (ScreenState* s = _impl->screen()) s->SetFullScreen(on);
  _impl->ApplyFullscreen(on);
}
bool WindowSystem::fullscreen() const { return _impl->fullscreen; }
// Flips the mode the window is really in, not the one last requested.
void WindowSystem::ToggleFullscreen() { SetFullscreen(!_impl->fullscreen); }
glm::ivec2 WindowSystem::windowSize() const { return _impl->Drawable(); }
glm::ivec2 WindowSystem::renderSize() const {
  ScreenState* s = _impl->screen();
  return s ? glm::ivec2(s->width(), s->height()) : windowSize();
}
const RenderStats& WindowSystem::stats() const { return _impl->renderer.stats(); }
SDL_Window* WindowSystem::sdlWindow() const { return _impl->window; }
double WindowSystem::frameCapHz() const { return _impl->pacer ? _impl->pacer->hz() : 0.0; }

// Drains the whole SDL queue. Each event goes to ImGui first, then to the window's own handling,
// then to the listeners, including events already handled here.
void WindowSystem::BeginFrame() {
  Impl& m = *_impl;
  if (!ok()) return;
  Engine* eng = Engine::Current();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (m.imguiPlatform) ImGui_ImplSDL2_ProcessEvent(&ev);
    switch (ev.type) {
      case SDL_QUIT:
        if (eng) eng->Quit();
        break;
      case SDL_KEYDOWN:
        // Key repeats are ignored, or holding F11 would keep flipping the mode.
        if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat) ToggleFullscreen();
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (eng) eng->SetApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (eng) eng->SetApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            m.minimized = true;
            if (eng) eng->SetApplicationPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            // SDL also sends RESTORED when a maximised window returns to normal size, so the pause
            // is lifted only after a minimise.
            if (m.minimized && eng) eng->SetApplicationPaused(false);
            m.minimized = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (ScreenState* s = m.screen()) {
              glm::ivec2 d = m.Drawable();
              s->SetNativeSize(d.x, d.y);
            }
            break;
          default: break;
        }
        break;
      default: break;
    }
    for (auto& [id, fn] : m.listeners) {
      // Caught per listener, so one that throws does not keep the event from the others.
      try {
        fn(ev);
      } catch (const std::exception& e) {
        Log::Error("Window: event listener failed: ", e.what());
      }
    }
  }
}

// Order matters throughout: settle the mode and size, draw the 3D view, stretch it, draw the HUD
// over it, read back, swap.
void WindowSystem::Render() {
  Impl& m = *_impl;
  if (!ok()) return;
  Engine* eng = Engine::Current();
  if (!eng) return;
  SDL_GL_MakeCurrent(m.window, m.context);
  ScreenState* screen = m.screen();
  // Screen::SetFullScreen only records a wish; this is where it reaches the window. The drawable
  // size is read afterwards, since the switch can change it.
  if (screen && screen->fullScreen() != m.fullscreen) m.ApplyFullscreen(screen->fullScreen());
  glm::ivec2 win = m.Drawable();
  if (screen) screen->SetNativeSize(win.x, win.y);
  glm::ivec2 rs = screen ? glm::ivec2(screen->width(), screen->height()) : win;
  // Keeps the 3D size within the window: 1920x1080 at scale 0.5 gives 960x540, and without a
  // ScreenState it is the window size.
  rs = glm::clamp(rs, glm::ivec2(1), win);

  // 3D view, at the render scale.
  bool scaled = rs != win;
  if (scaled) {
    m.EnsureTarget(rs.x, rs.y);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  } else {
    // At full size the 3D view goes straight to the window, so the intermediate target is freed.
    m.ReleaseTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  m.renderer.RenderScene(*eng, rs.x, rs.y);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied: the HUD needs no depth, and GL allows linear filtering in a blit for
    // colour alone.
    glBlitFramebuffer(0, 0, rs.x, rs.y, 0, 0, win.x, win.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The 3D pass may have left a smaller viewport, and the HUD covers the whole window.
  glViewport(0, 0, win.x, win.y);

  // HUD, at the window size.
  if (m.imguiPlatform && m.imguiRenderer) {
    ImGuiIO& io = ImGui::GetIO();
    // Fonts added since the last frame (the UI loads its own) need a new texture.
    if (m.hudFrames++ > 0 && !io.Fonts->IsBuilt()) {
      m.hud.RebuildFonts();
    }
    m.hud.NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Frame time from the engine's clock, so a manual clock gives stable UI animation.
    io.DeltaTime = static_cast<float>(std::max(eng->time().unscaledDeltaTime, 1e-4));
    ImGui::NewFrame();
    for (auto& [key, fn] : m.overlays) {
      // A drawer that throws is logged and skipped, so the ImGui frame is still closed by
      // ImGui::Render.
      try {
        fn();
      } catch (const std::exception& e) {
        Log::Error("Window: overlay drawer failed: ", e.what());
      }
    }
    ImGui::Render();
    m.hud.Render(ImGui::GetDrawData());
  }

  if (!m.screenshotPath.empty() || m.captureRequested) {
    // Read before the swap, after which the back buffer's contents are undefined. One read serves
    // both a screenshot and a capture.
    PixelImage img = m.ReadBack(win.x, win.y);
    if (!m.screenshotPath.empty()) {
      m.screenshotOk = WritePng(m.screenshotPath, img);
      if (m.screenshotOk) Log::Info("Window: screenshot written to ", m.screenshotPath);
      // Cleared on failure too, so a bad path is tried once; lastScreenshotOk then tells the
      // outcome.
      m.screenshotPath.clear();
    }
    if (m.captureRequested) {
      // Moved only here, after the screenshot has used the pixels.
      m.captured = std::move(img);
      m.captureRequested = false;
    }
  }
  SDL_GL_SwapWindow(m.window);
  if (m.pacer) m.pacer->FrameDone();
}

// Works without a window as well: ok is then false and the size reads 1x1.
void WindowSystem::DumpState(nlohmann::json& out) const {
  const RenderStats& s = stats();
  glm::ivec2 w = windowSize();
  out["window"] = {{"ok", ok()},
                   {"size", {w.x, w.y}},
                   {"fullscreen", _impl->fullscreen},
                   {"frameCapHz", frameCapHz()},
                   {"drawCalls", s.drawCalls},
                   {"triangles", s.triangles}};
}

}  // namespace engine
