/*
 * Collects key and mouse events between frames, then Poll writes them out as bound names and look
 * axes.
 */
#include "engine/input/KeyboardMouse.h"

namespace engine {

KeyboardMouse::KeyboardMouse(InputBindings bindings) : _bindings(std::move(bindings)) {}

void KeyboardMouse::KeyDown(std::string_view control) {
  if (control.empty()) return;
  _held.emplace(control);
  _tapped.emplace(control);
}

void KeyboardMouse::KeyUp(std::string_view control) {
  auto it = _held.find(control);
  if (it != _held.end()) _held.erase(it);
}

void KeyboardMouse::MouseMotion(float dx, float dy) {
  _dx += dx;
  _dy += dy;
}

void KeyboardMouse::ReleaseAll() {
  _held.clear();
  _tapped.clear();
  _dx = _dy = 0;
}

void KeyboardMouse::Poll(InputState& state) {
  _bindings.ApplyHeld(_held, _tapped, state);
  if (_dx != 0) state.AddAxis(input_names::kMouseX, _dx * mouseSensitivity);
  // Negated because screen y grows downwards: a motion of -20 at sensitivity 0.1 gives +2.
  if (_dy != 0) state.AddAxis(input_names::kMouseY, -_dy * mouseSensitivity);
  // Motion is a per-frame delta, so it must not carry over.
  _dx = _dy = 0;
}

}  // namespace engine
