/*
 * Joins the UI to a real window: AttachUIToWindow() gives the UI system the window's size and a
 * projector for world positions, passes SDL events to the input and registers the drawing.
 * OpenGameWindow() creates the window and then attaches to it.
 */
#include "engine/ui/WindowHookup.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/tween/ScreenFade.h"
#include "engine/ui/UIGpu.h"

namespace engine {

WorldProjector MainCameraProjector() {
  // Camera and UI system are looked up on each call, so the projector follows a change of main
  // camera or screen size.
  return [](const Vec3& world) -> std::optional<ScreenPoint> {
    Camera* cam = Camera::main();
    Engine* e = Engine::Current();
    UISystem* ui = e ? e->GetSystem<UISystem>() : nullptr;
    if (!cam || !ui) return std::nullopt;
    const Vec3 v = cam->WorldToViewportPoint(world);
    if (v.z <= cam->nearClipPlane || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return std::nullopt;
    const Vec2 screen = ui->screenSize();
    const float halfFov = 0.5f * cam->viewFieldOfView() * kDeg2Rad;
    ScreenPoint p;
    p.position = {v.x * screen.x, (1.0f - v.y) * screen.y};  // the camera counts from the bottom
    // At depth v.z the view is 2 * tan(halfFov) * v.z metres high: 90 degrees at depth 5 gives 10
    // metres, so 1080 pixels make 108 per metre.
    p.pixelsPerMetre = screen.y / (2.0f * std::tan(halfFov) * v.z);
    p.distance = Distance(cam->viewPosition(), world);
    return p;
  };
}

namespace {

// Screen fades cover everything, the HUD included.
void DrawScreenFade() {
  Engine* e = Engine::Current();
  ScreenFade* fade = e ? e->GetSystem<ScreenFade>() : nullptr;
  if (!fade || fade->alpha <= 0.0f) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const Vec3 c = glm::clamp(fade->color, Vec3(0), Vec3(1));
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), size,
                                                ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, std::min(fade->alpha, 1.0f))));
}

}  // namespace

bool AttachUIToWindow(Engine& engine) {
  WindowSystem* window = engine.GetSystem<WindowSystem>();
  if (!window || !window->ok()) return false;
  // The window's context is new: textures the UI made for an earlier window are gone.
  ui_gpu::NewContext();
  UISystem& ui = engine.GetOrAddSystem<UISystem>();
  engine.GetOrAddSystem<InputState>();
  SdlInput& sdl = engine.GetOrAddSystem<SdlInput>();
  const glm::ivec2 size = window->windowSize();
  ui.SetScreenSize({static_cast<float>(size.x), static_cast<float>(size.y)});
  ui.SetProjector(MainCameraProjector());
  sdl.OpenControllers();
  // This listener and the drawer below keep references to engine systems, which must live as long
  // as the window may call them.
  window->AddEventListener([&sdl](const SDL_Event& e) { sdl.HandleEvent(e); });
  window->AddOverlayDrawer([&ui] { ui.DrawImGui(); });
  window->AddOverlayDrawer(DrawScreenFade, 1000);
  return true;
}

WindowSystem& OpenGameWindow(Engine& engine, const WindowOptions& options) {
  // `options` are ignored in this case. Attaching a second time would add the listener and drawers
  // again, handling each event twice.
  if (WindowSystem* open = engine.GetSystem<WindowSystem>()) return *open;  // already joined up
  WindowSystem& window = engine.AddSystem<WindowSystem>(options);
  AttachUIToWindow(engine);
  return window;
}

}  // namespace engine
