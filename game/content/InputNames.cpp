/*
 * Builds the tables that tie keys, mouse buttons and gamepad controls to the game's input names,
 * and tells whether a string is one of those names. Several controls may share a name, so game
 * code can ask for the action without knowing the device.
 */
#include "game/content/InputNames.h"

#include <algorithm>

namespace frostrail {

namespace {
using K = engine::InputBinding::Kind;
}

// The match is exact, so a different case or a stray space gives false.
bool IsGameInputName(std::string_view name) {
  return std::find(kGameInputNames.begin(), kGameInputNames.end(), name) != kGameInputNames.end();
}

engine::InputBindings KeyboardMouseBindings() {
  using namespace input_names;
  // Opposite keys share one axis with opposite signs: W gives kVertical +1 and S gives -1. Mouse
  // movement has no entry here.
  return engine::InputBindings({
      {"W", kVertical, K::Axis, 1},
      {"S", kVertical, K::Axis, -1},
      {"D", kHorizontal, K::Axis, 1},
      {"A", kHorizontal, K::Axis, -1},
      {"Up", kVertical, K::Axis, 1},
      {"Down", kVertical, K::Axis, -1},
      {"Right", kHorizontal, K::Axis, 1},
      {"Left", kHorizontal, K::Axis, -1},
      {"Left Shift", kSprint, K::Button, 1},
      {"Right Shift", kSprint, K::Button, 1},
      {"Space", kJump, K::Button, 1},
      {"C", kCrouch, K::Button, 1},
      {"F", kFlashLight, K::Button, 1},
      {"E", kInteract, K::Button, 1},
      {"Mouse Left", kFire1, K::Button, 1},
      {"Q", kQuitPlatform, K::Button, 1},
      {"M", kMap, K::Button, 1},
      {"Return", kSkipCutscene, K::Button, 1},
      {"Escape", kPause, K::Button, 1},
  });
}

// With the -1 scale, a left stick pushed fully forward, which SDL reports as negative, becomes
// positive kVertical, the same sign as W.
engine::InputBindings GamepadBindings() {
  using namespace input_names;
  // SDL's stick y grows downwards; forward and looking up are positive here.
  return engine::InputBindings({
      {"leftx", kHorizontal, K::Axis, 1},
      {"lefty", kVertical, K::Axis, -1},
      {"rightx", kMouseX, K::Axis, 1},
      {"righty", kMouseY, K::Axis, -1},
      {"a", kJump, K::Button, 1},
      {"x", kInteract, K::Button, 1},
      {"b", kQuitPlatform, K::Button, 1},
      {"y", kFlashLight, K::Button, 1},
      {"leftstick", kSprint, K::Button, 1},
      {"rightstick", kCrouch, K::Button, 1},
      {"righttrigger", kFire1, K::Trigger, 0.5f},
      {"lefttrigger", kSprint, K::Trigger, 0.5f},
      {"start", kPause, K::Button, 1},
      {"back", kMap, K::Button, 1},
  });
}

}  // namespace frostrail
