#include "engine/ui/WindowHookup.h"

#include <cmath>

#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/render/WindowSystem.h"

namespace engine {

WorldProjector MainCameraProjector() {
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
    p.pixelsPerMetre = screen.y / (2.0f * std::tan(halfFov) * v.z);
    p.distance = Distance(cam->viewPosition(), world);
    return p;
  };
}

bool AttachUIToWindow(Engine& engine) {
  WindowSystem* window = engine.GetSystem<WindowSystem>();
  if (!window || !window->ok()) return false;
  UISystem& ui = engine.GetOrAddSystem<UISystem>();
  SdlInput& sdl = engine.GetOrAddSystem<SdlInput>();
  const glm::ivec2 size = window->windowSize();
  ui.SetScreenSize({static_cast<float>(size.x), static_cast<float>(size.y)});
  ui.SetProjector(MainCameraProjector());
  sdl.OpenControllers();
  window->AddEventListener([&ui, &sdl](const SDL_Event& e) {
    sdl.HandleEvent(e);
    ui.HandleSdlEvent(e);
  });
  window->AddOverlayDrawer([&ui] { ui.DrawImGui(); });
  return true;
}

}  // namespace engine
