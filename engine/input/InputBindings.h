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
