#include "game/content/TouchLayout.h"

#include <cctype>
#include <string>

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

constexpr Vec2 kHintSize{210, 46};

// "E  USE" or "X  USE": the first control bound to the input, then the button's word.
std::string HintLabel(const InputBindings& table, const char* input, const char* label) {
  if (!input) return label;
  const auto controls = table.ControlsFor(input);
  if (controls.empty()) return label;
  static const std::pair<const char*, const char*> kShort[] = {
      {"Left Shift", "Shift"},  {"Right Shift", "Shift"}, {"Mouse Left", "Click"}, {"leftstick", "LS"},
      {"rightstick", "RS"},     {"lefttrigger", "LT"},    {"righttrigger", "RT"},
  };
  std::string key = controls.front();
  for (auto [name, shorter] : kShort) {
    if (key == name) key = shorter;
  }
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key + "  " + label;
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
  // Touch: big buttons around the right thumb. Hints: a compact column in
  // the bottom right, the light and the map in the top right.
  struct Spec {
    const char* name;
    const char* label;
    const char* input;  // null: a plain button for the scene to wire
    Vec2 pos;
    float size;
    Vec2 hintAnchor;
    Vec2 hintPos;
  };
  const Spec specs[] = {
      {"FireButton", "FIRE", input_names::kFire1, {-230, -380}, 220, {1, 1}, {-40, -320}},
      {"JumpButton", "JUMP", input_names::kJump, {-200, -150}, 170, {1, 1}, {-40, -40}},
      {"SprintButton", "RUN", input_names::kSprint, {-400, -150}, 170, {1, 1}, {-40, -96}},
      {"CrouchButton", "CROUCH", input_names::kCrouch, {-600, -150}, 140, {1, 1}, {-40, -152}},
      {"InteractButton", "USE", input_names::kInteract, {-470, -380}, 170, {1, 1}, {-40, -208}},
      {"QuitPlatformButton", "LEAVE", input_names::kQuitPlatform, {-230, -600}, 150, {1, 1}, {-40, -264}},
      {"FlashLightButton", "LIGHT", input_names::kFlashLight, {-120, -960}, 120, {1, 0}, {-40, 40}},
      {"MapButton", "MAP", nullptr, {-270, -960}, 120, {1, 0}, {-40, 96}},
  };
  const InputBindings keys = KeyboardMouseBindings();
  const InputBindings padButtons = GamepadBindings();
  for (const Spec& s : specs) {
    UIButton* button = MakeButton(scene, rt, s.name, s.label, s.pos, s.size);
    if (s.input) tc->Bind(button, s.input);
    TouchControls::Look touch{{1, 1}, s.pos, {s.size, s.size}, {0.5f, 0.5f}, s.label, s.size * 0.2f};
    TouchControls::Look hint{s.hintAnchor, s.hintPos, kHintSize, s.hintAnchor, HintLabel(keys, s.input, s.label), 22};
    tc->AddLooks(&button->gameObject(), touch, hint, HintLabel(padButtons, s.input, s.label));
  }
  return tc;
}

}  // namespace frostrail
