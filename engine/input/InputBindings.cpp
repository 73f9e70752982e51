#include "engine/input/InputBindings.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

namespace {
using K = InputBinding::Kind;
}

InputBindings InputBindings::DefaultKeyboardMouse() {
  using namespace input_names;
  return InputBindings({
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
      {"Escape", kPause, K::Button, 1},
  });
}

InputBindings InputBindings::DefaultGamepad() {
  using namespace input_names;
  // SDL's stick y grows downwards; forward and looking up are positive here.
  return InputBindings({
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

std::vector<const InputBinding*> InputBindings::Find(std::string_view control) const {
  std::vector<const InputBinding*> out;
  for (const auto& b : _table) {
    if (b.control == control) out.push_back(&b);
  }
  return out;
}

std::vector<std::string> InputBindings::ControlsFor(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& b : _table) {
    if (b.name == name) out.push_back(b.control);
  }
  return out;
}

void InputBindings::RemoveControl(std::string_view control) {
  std::erase_if(_table, [&](const InputBinding& b) { return b.control == control; });
}

void InputBindings::ApplyHeld(const ControlSet& held, ControlSet& tapped, InputState& state) const {
  ControlSet active = held;
  active.insert(tapped.begin(), tapped.end());
  tapped.clear();
  for (const std::string& control : active) {
    for (const InputBinding* b : Find(control)) {
      if (b->kind == InputBinding::Kind::Axis) {
        state.AddAxis(b->name, b->scale);
      } else {
        state.HoldButton(b->name);
      }
    }
  }
}

}  // namespace engine
