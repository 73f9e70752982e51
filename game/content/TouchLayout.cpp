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
  img->color = {0.08f, 0.11f, 0.16f, 0.82f};  // dark glass: white words read over snow and sky alike
  auto* btn = go->AddComponent<UIButton>();
  GameObject* text = scene.CreateObject("Label", &go->transform());
  text->AddComponent<UIRect>()->Stretch();
  auto* t = text->AddComponent<UIText>(label, size * 0.2f);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {1, 1, 1, 0.9f};
  return btn;
}

constexpr Vec2 kHintSize{230, 50};
constexpr float kHintFontSize = 26;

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
  // Touch: big buttons around the right thumb, the light and the map below
  // the pause button's corner. Hints: a compact column in the bottom right,
  // the map in the top right; crouch and the light have no hint, as nothing
  // acts on their keys yet.
  struct Spec {
    const char* name;
    const char* label;
    const char* input;  // null: a plain button for the scene to wire
    Vec2 pos;
    float size;
    Vec2 hintAnchor;
    Vec2 hintPos;
    bool hinted = true;
  };
  const Spec specs[] = {
      {"FireButton", "FIRE", input_names::kFire1, {-230, -380}, 220, {1, 1}, {-40, -280}},
      {"JumpButton", "JUMP", input_names::kJump, {-200, -150}, 170, {1, 1}, {-40, -40}},
      {"SprintButton", "RUN", input_names::kSprint, {-400, -150}, 170, {1, 1}, {-40, -100}},
      {"CrouchButton", "CROUCH", input_names::kCrouch, {-600, -150}, 140, {1, 1}, {-40, -340}, false},
      {"InteractButton", "USE", input_names::kInteract, {-470, -380}, 170, {1, 1}, {-40, -160}},
      {"QuitPlatformButton", "LEAVE", input_names::kQuitPlatform, {-230, -600}, 150, {1, 1}, {-40, -220}},
      {"FlashLightButton", "LIGHT", input_names::kFlashLight, {-120, -760}, 120, {1, 0}, {-40, 100}, false},
      {"MapButton", "MAP", nullptr, {-270, -760}, 120, {1, 0}, {-40, 40}},
  };
  const InputBindings keys = KeyboardMouseBindings();
  const InputBindings padButtons = GamepadBindings();
  for (const Spec& s : specs) {
    UIButton* button = MakeButton(scene, rt, s.name, s.label, s.pos, s.size);
    if (s.input) tc->Bind(button, s.input);
    TouchControls::Look touch{{1, 1}, s.pos, {s.size, s.size}, {0.5f, 0.5f}, s.label, s.size * 0.2f};
    TouchControls::Look hint{s.hintAnchor, s.hintPos, kHintSize, s.hintAnchor, HintLabel(keys, s.input, s.label), kHintFontSize,
                             s.hinted};
    tc->AddLooks(&button->gameObject(), touch, hint, HintLabel(padButtons, s.input, s.label));
  }
  return tc;
}

}  // namespace frostrail
