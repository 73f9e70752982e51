#include "game/content/TouchLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"

namespace frostrail {

using namespace engine;

namespace {

UIButton* MakeButton(Scene& scene, Transform* parent, const std::string& name, const std::string& label, Vec2 pos,
                     float size) {
  GameObject* go = scene.CreateObject(name, parent);
  auto* r = go->AddComponent<UIRect>();
  r->Place({1, 1}, pos, {size, size}, {0.5f, 0.5f});
  auto* img = go->AddComponent<UIImage>();
  img->color = {0.12f, 0.16f, 0.22f, 0.35f};  // dark glass: reads over snow and sky alike
  auto* btn = go->AddComponent<UIButton>();
  GameObject* text = scene.CreateObject("Label", &go->transform());
  text->AddComponent<UIRect>()->Stretch();
  auto* t = text->AddComponent<UIText>(label, size * 0.2f);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {1, 1, 1, 0.9f};
  return btn;
}

}  // namespace

TouchControls* CreateTouchControls(Scene& scene, int sortOrder) {
  GameObject* root = scene.CreateObject("TouchControls");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortOrder = sortOrder;
  // Sized by the window's height: a wider window only spreads the corners
  // apart, so nothing leaves the top from 4:3 to 21:9.
  canvas->matchWidthOrHeight = 1;
  Transform* rt = &root->transform();

  // The look pad lies under everything else on this canvas.
  GameObject* pad = scene.CreateObject("LookPad", rt);
  auto* pr = pad->AddComponent<UIRect>();
  pr->anchorMin = {0.5f, 0};
  pr->anchorMax = {1, 1};
  pr->sizeDelta = {0, 0};
  auto* lookPad = pad->AddComponent<UITouchPad>();

  GameObject* stick = scene.CreateObject("Joystick", rt);
  stick->AddComponent<UIRect>()->Place({0, 1}, {140, -140}, {340, 340}, {0, 1});
  auto* joy = stick->AddComponent<UIJoystick>();

  auto* tc = root->AddComponent<TouchControls>();
  tc->joystick = joy;
  tc->horizontalAxis = input_names::kHorizontal;
  tc->verticalAxis = input_names::kVertical;
  tc->lookPad = lookPad;
  struct Spec {
    const char* name;
    const char* label;
    const char* input;
    Vec2 pos;
    float size;
  };
  const Spec specs[] = {
      {"FireButton", "FIRE", input_names::kFire1, {-230, -380}, 220},
      {"JumpButton", "JUMP", input_names::kJump, {-200, -150}, 170},
      {"SprintButton", "RUN", input_names::kSprint, {-400, -150}, 170},
      {"CrouchButton", "CROUCH", input_names::kCrouch, {-600, -150}, 140},
      {"InteractButton", "USE", input_names::kInteract, {-470, -380}, 170},
      {"QuitPlatformButton", "LEAVE", input_names::kQuitPlatform, {-230, -600}, 150},
      {"FlashLightButton", "LIGHT", input_names::kFlashLight, {-120, -960}, 120},
  };
  for (const Spec& s : specs) tc->Bind(MakeButton(scene, rt, s.name, s.label, s.pos, s.size), s.input);
  MakeButton(scene, rt, "MapButton", "MAP", {-270, -960}, 120);
  return tc;
}

}  // namespace frostrail
