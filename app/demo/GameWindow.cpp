/*
 * Opens the window once per engine, wires the UI and input to its events and overlay, and runs a
 * scene in it, either until a quit or for a set number of frames ending in a picture. Both runners
 * open the window first, then load the scene, and return 1 if either fails. SDL events reach the
 * UI and input through listeners, which hold references, so those systems must live as long as the
 * window calls them. Drawing goes through two overlay drawers, the HUD and the screen fade above
 * it.
 */
#include "app/demo/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/ScreenFade.h"
#include "engine/ui/UISystem.h"

#include <imgui.h>
#ifdef FROSTRAIL_HAVE_SDL_INPUT
#include "engine/input/SdlInput.h"
#endif

namespace demo {

using namespace engine;

WindowSystem& OpenGameWindow(Engine& eng, const WindowOptions& options) {
  // The new options are ignored in this case; hooking up again would deliver each event twice.
  if (WindowSystem* open = eng.GetSystem<WindowSystem>()) return *open;  // already joined up
  WindowSystem& window = eng.AddSystem<WindowSystem>(options);
  if (!window.ok()) return window;
  UISystem& ui = eng.GetOrAddSystem<UISystem>();
  window.AddEventListener([&ui](const SDL_Event& e) { ui.HandleSdlEvent(e); });
#ifdef FROSTRAIL_HAVE_SDL_INPUT
  eng.GetOrAddSystem<InputState>();
  SdlInput& sdlInput = eng.GetOrAddSystem<SdlInput>();
  window.AddEventListener([&sdlInput](const SDL_Event& e) { sdlInput.HandleEvent(e); });
  // Desktop play: a click into the view (not on the HUD) takes the pointer for
  // mouse look; Esc gives it back to the HUD.
  window.AddEventListener([&ui, &sdlInput](const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && !sdlInput.captureWanted()) {
      const Vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (!ui.HitTest(at).target) sdlInput.SetPointerCapture(true);
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && sdlInput.captureWanted()) {
      sdlInput.SetPointerCapture(false);
    }
  });
#endif
  // World texts are placed by the main camera, in window pixels from the top left.
  WindowSystem* win = &window;
  ui.SetProjector([win](const Vec3& world) -> std::optional<ScreenPoint> {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vec3 vp = cam->WorldToViewportPoint(world);
    // Points nearer than the near plane, behind the camera or outside the view get no position.
    if (vp.z <= cam->nearClipPlane || vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return std::nullopt;
    glm::ivec2 size = win->windowSize();
    // Half the height the view covers at that depth. With a 60 degree view, 10 m away and 1080
    // pixels, it is 5.77 m, which gives about 94 pixels per metre.
    float halfHeight = vp.z * std::tan(cam->viewFieldOfView() * 0.5f * kDeg2Rad);
    ScreenPoint p;
    // Viewport y grows upwards and window y downwards: 0.25 of 1080 becomes 810.
    p.position = Vec2(vp.x * static_cast<float>(size.x), (1 - vp.y) * static_cast<float>(size.y));
    p.pixelsPerMetre = static_cast<float>(size.y) / std::max(2 * halfHeight, 1e-4f);
    p.distance = vp.z;
    return p;
  });
  window.AddOverlayDrawer([&ui] { ui.DrawImGui(); });
  // Screen fades cover everything, the HUD included.
  window.AddOverlayDrawer(
      [] {
        // The engine and the fade are looked up at each draw, so a missing fade, or one at alpha
        // 0, just draws nothing.
        Engine* e = Engine::Current();
        ScreenFade* fade = e ? e->GetSystem<ScreenFade>() : nullptr;
        if (!fade || fade->alpha <= 0.0f) return;
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        const Vec3 c = glm::clamp(fade->color, Vec3(0), Vec3(1));
        ImGui::GetForegroundDrawList()->AddRectFilled(
            ImVec2(0, 0), size, ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, std::min(fade->alpha, 1.0f))));
      },
      1000);
  return window;
}

namespace {
bool Load(Engine& eng, const std::string& scene) {
  if (!eng.scenes().Has(scene)) {
    Log::Error("no scene named '", scene, "'");
    return false;
  }
  return eng.scenes().LoadNow(scene);
}
}  // namespace

int RunWindowed(Engine& eng, const WindowOptions& options, const std::string& scene) {
  WindowSystem& window = OpenGameWindow(eng, options);
  if (!window.ok() || !Load(eng, scene)) return 1;
  // Quit is tested before the frame, so one requested during the load ends the run with no frame
  // drawn.
  while (!eng.quitRequested()) {
    // With vsync the swap paces the loop; a manual clock steps 60 fps frames.
    if (ManualClock* clock = eng.manualClock()) clock->Advance(1.0 / 60.0);
    eng.Frame();
  }
  return 0;
}

int RunScreenshot(Engine& eng, const WindowOptions& options, const std::string& scene, const std::string& file,
                  int frames) {
  WindowOptions o = options;
  o.vsync = false;
  WindowSystem& window = OpenGameWindow(eng, o);
  if (!window.ok() || !Load(eng, scene)) return 1;
  frames = std::max(frames, 1);
  for (int i = 0; i < frames && !eng.quitRequested(); ++i) {
    // Asked for before the last frame is run, so that this frame is the one written.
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

}  // namespace demo
