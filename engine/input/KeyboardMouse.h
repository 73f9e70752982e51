#pragma once
// Keyboard and mouse as an input source. The window feeds it key and button
// names and mouse movement (SdlInput converts SDL events); each frame it
// writes the bound facade axes and buttons. A key pressed and released
// between two frames still counts as held for one frame.
#include <set>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"

namespace engine {

class KeyboardMouse final : public InputSource {
 public:
  // Starts with no table: the game gives its own.
  explicit KeyboardMouse(InputBindings bindings = {});

  // "Mouse X"/"Mouse Y" per pixel of movement.
  float mouseSensitivity = 0.1f;

  void KeyDown(std::string_view control);
  void KeyUp(std::string_view control);
  // Pixels, screen orientation (y down); moving the mouse up looks up.
  void MouseMotion(float dx, float dy);
  // Focus lost: nothing stays held.
  void ReleaseAll();
  bool IsHeld(std::string_view control) const { return _held.find(control) != _held.end(); }

  InputBindings& bindings() { return _bindings; }
  void Poll(InputState& state) override;

 private:
  InputBindings _bindings;
  std::set<std::string, std::less<>> _held, _tapped;
  float _dx = 0, _dy = 0;
};

}  // namespace engine
