#pragma once
// Replays a plain-text input timeline. Times are seconds of play since start-up
// on the unscaled clock (the same as game time while the game is not paused),
// so a script goes on through pauses. One entry a line:
//   <seconds> axis <Name> <value>      hold an axis value until changed
//   <seconds> button <Name> down|up    hold or release a button
//   <seconds> tap <Name>               hold a button for one frame
//   <seconds> press <UI button name>   click a UI button by name
//   <seconds> slide <UI slider name> <value>   move a UI slider to a value
// Names may be quoted ("Mouse X"). '#' starts a comment; blank lines are skipped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct ScriptEntry {
  enum class Kind { Axis, Button, Tap, Press, Slide };
  double time = 0;
  Kind kind = Kind::Axis;
  std::string name;
  float value = 0;  // axis or slider value, or 1/0 for button down/up
  int line = 0;
};

struct ScriptParseError {
  int line = 0;
  std::string message;
};

// Parses a script; on error names the line.
std::optional<std::vector<ScriptEntry>> ParseInputScript(const std::string& text, ScriptParseError* error);

class ScriptedInput final : public InputSource {
 public:
  // Presses a UI button by name; returns false if no such button is shown.
  using PressHandler = std::function<bool(const std::string&)>;
  // Moves a UI slider by name; returns false if no such slider is shown and usable.
  using SlideHandler = std::function<bool(const std::string&, float)>;

  explicit ScriptedInput(std::vector<ScriptEntry> entries);
  void Poll(InputState& state) override;
  static void SetPressHandler(PressHandler handler);
  static void SetSlideHandler(SlideHandler handler);
  bool finished() const { return _next >= _entries.size() && _taps.empty(); }

 private:
  std::vector<ScriptEntry> _entries;
  std::size_t _next = 0;
  std::vector<std::string> _taps;
};

}  // namespace engine
