/*
 * Keeps the latest stick, trigger and button values between events and turns them into named axes
 * and buttons at each Poll. Buttons go through the same ApplyHeld path as keys.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>
#include <cmath>

namespace engine {

Gamepad::Gamepad(InputBindings bindings) : _bindings(std::move(bindings)) {}

void Gamepad::SetAxis(std::string_view control, float value) {
  // std::clamp would let a NaN through, and it would then spread into the axis sums.
  if (!std::isfinite(value)) value = 0;
  _axes[std::string(control)] = std::clamp(value, -1.0f, 1.0f);
}

void Gamepad::SetButton(std::string_view control, bool down) {
  if (down) {
    _held.emplace(control);
    // Survives a release before the next Poll, so a quick press still counts.
    _tapped.emplace(control);
  } else if (auto it = _held.find(control); it != _held.end()) {
    _held.erase(it);
  }
}

void Gamepad::ReleaseAll() {
  _axes.clear();
  _held.clear();
  _tapped.clear();
}

// Rescaled past the dead zone so small tilts start from zero, not a jump.
float Gamepad::Shaped(float v) const {
  // With a dead zone of 0.15, a tilt of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and full tilt
  // still gives 1.
  const float a = std::abs(v);
  if (a <= deadZone || deadZone >= 1.0f) return 0.0f;
  return std::copysign((a - deadZone) / (1.0f - deadZone), v);
}

void Gamepad::Poll(InputState& state) {
  const float dt = static_cast<float>(Time::unscaledDeltaTime());
  for (const auto& [control, raw] : _axes) {
    for (const InputBinding* b : _bindings.Find(control)) {
      if (b->kind == InputBinding::Kind::Trigger) {
        if (raw >= b->scale) state.HoldButton(b->name);
        continue;
      }
      const float v = Shaped(raw) * b->scale;
      if (v == 0) continue;
      const bool look = b->name == input_names::kMouseX || b->name == input_names::kMouseY;
      state.AddAxis(b->name, look ? v * lookSpeed * dt : v);
    }
  }
  _bindings.ApplyHeld(_held, _tapped, state);
}

}  // namespace engine
