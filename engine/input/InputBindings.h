#pragma once
// The table from device controls to facade names. Keys use the names SDL
// gives scancodes ("W", "Left Shift", "Space", "Escape"); mouse buttons are
// "Mouse Left", "Mouse Right", "Mouse Middle"; gamepad controls use SDL's
// game-controller names ("a", "start", "leftx", "righttrigger"). Plain text
// keeps the table testable without SDL and readable in a settings file.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace input_names {
// Extra facade buttons of the desktop devices.
inline constexpr const char* kMap = "Map";
inline constexpr const char* kPause = "Pause";
}  // namespace input_names

struct InputBinding {
  enum class Kind {
    Button,    // holds the facade button
    Axis,      // adds `scale` to the facade axis while held (keys) or scale x value (sticks)
    Trigger,   // analogue control past `scale` holds the facade button
  };
  std::string control;  // device control name
  std::string name;     // facade name
  Kind kind = Kind::Button;
  float scale = 1.0f;
};

class InputBindings {
 public:
  InputBindings() = default;
  explicit InputBindings(std::vector<InputBinding> table) : _table(std::move(table)) {}

  // WASD / arrows move, Shift sprints, Space jumps, E interacts, left mouse
  // fires, Q leaves the gun platform, C crouches, F toggles the flashlight,
  // M opens the map, Esc pauses.
  static InputBindings DefaultKeyboardMouse();
  // Left stick moves, right stick looks, A jumps, X interacts, right trigger
  // fires, B leaves the platform, left trigger or left stick click sprints,
  // right stick click crouches, Y toggles the flashlight, Start pauses, Back
  // opens the map.
  static InputBindings DefaultGamepad();

  // Every binding of a control (a key may feed more than one name).
  std::vector<const InputBinding*> Find(std::string_view control) const;
  // The controls bound to a facade name, in table order.
  std::vector<std::string> ControlsFor(std::string_view name) const;
  const std::vector<InputBinding>& table() const { return _table; }
  void Add(InputBinding b) { _table.push_back(std::move(b)); }
  void RemoveControl(std::string_view control);

  using ControlSet = std::set<std::string, std::less<>>;
  // Writes the bindings of the held controls, and of those tapped since the
  // last poll (which it then forgets), into the state.
  void ApplyHeld(const ControlSet& held, ControlSet& tapped, class InputState& state) const;

 private:
  std::vector<InputBinding> _table;
};

}  // namespace engine
