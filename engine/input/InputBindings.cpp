/*
 * Looks up and edits the binding table by linear search, and writes pressed controls into an
 * InputState.
 */
#include "engine/input/InputBindings.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

// The pointers refer into _table, so adding or removing bindings invalidates them.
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
  // The union is a set, so a control both held and tapped is applied once; otherwise its Axis
  // scale would be added twice.
  ControlSet active = held;
  active.insert(tapped.begin(), tapped.end());
  // Cleared here so that a tap lasts for one poll only.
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
