#pragma once
// Replays a plain-text input timeline. Times are seconds since start-up on the
// run's own clock (real time, or the manual clock of a --fast run), so a script
// goes on through pauses and under an ad that suspends the game. One entry a line:
//   <seconds> axis <Name> <value>      hold an axis value until changed
//   <seconds> button <Name> down|up    hold or release a button
//   <seconds> tap <Name>               hold a button for one frame
//   <seconds> press <UI button name>   click a UI button by name
//   <seconds> slide <UI slider name> <value>   move a UI slider to a value
// Names may be quoted ("Mouse X"). '#' starts a comment; blank lines are skipped.
#include <cstddef>
#include <filesystem>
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

// The input names a script may use. The engine knows no game's names, so the
// caller hands them in.
struct ScriptInputNames {
  std::vector<std::string> inputs;    // every axis and button the game reads
  std::vector<std::string> lookAxes;  // the axes read as look deltas rather than -1..1
};

// Largest look-axis value a script may hold: far past any real mouse flick,
// small enough that no sum or product of it overflows.
inline constexpr float kMaxScriptLookValue = 1000.0f;
// Largest slider value a script may set: far past any slider's range, and
// still a finite float that every slider clamps into its own.
inline constexpr float kMaxScriptSlideValue = 1000000.0f;
// Scripts are hand-written timelines; anything larger is not one.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Parses a script; on error names the line. Axis and button names must be
// among `names.inputs` (a typo would otherwise replay as no input at all);
// move-axis values lie in -1..1, look-axis values within kMaxScriptLookValue,
// slider values within kMaxScriptSlideValue.
std::optional<std::vector<ScriptEntry>> ParseInputScript(const std::string& text, const ScriptInputNames& names,
                                                         ScriptParseError* error);
// Same for tests that script names of their own: any name, every axis value
// within kMaxScriptLookValue.
std::optional<std::vector<ScriptEntry>> ParseInputScript(const std::string& text, ScriptParseError* error);
// Reads (a regular file of at most kMaxScriptBytes) and parses a script file.
// On failure *error says "<file>: <why>" or "<file>:<line>: <why>".
std::optional<std::vector<ScriptEntry>> LoadInputScript(const std::filesystem::path& file,
                                                        const ScriptInputNames& names, std::string* error);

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
