/*
 * Turns script text into a list of timed entries and replays them as input. Each line is split
 * into words, checked and stored in time order; ScriptedInput::Poll then walks the list with _next
 * and runs whatever has come due. Axes, buttons and taps become overrides on the InputState, while
 * presses and slides go to two handlers shared by the whole process. Parsing stops at the first
 * bad line and returns no entries.
 */
#include "engine/input/ScriptedInput.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Format.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a handler can be set at any point of start-up.
// It is empty until SetPressHandler is called, which Poll checks for.
ScriptedInput::PressHandler& Handler() {
  static ScriptedInput::PressHandler h;
  return h;
}
ScriptedInput::SlideHandler& Slider() {
  static ScriptedInput::SlideHandler h;
  return h;
}

// Splits a line into words; "quoted words" stay together.
bool SplitWords(const std::string& line, std::vector<std::string>& out, std::string& err) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // A comment starts only where a word would start, so `Fire#2` is one word while `Fire #2` ends
    // after `Fire`.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      auto end = line.find('"', i + 1);
      if (end == std::string::npos) {
        err = "unclosed quote";
        return false;
      }
      // Quotes are recognised only at the start of a word and are dropped from it. The closing
      // quote ends the word even with no space after it, and `""` gives an empty word.
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    auto end = line.find_first_of(" \t\r", i);
    if (end == std::string::npos) end = line.size();
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// `names` null: any name, and every axis bounded like a look axis.
std::optional<std::vector<ScriptEntry>> Parse(const std::string& text, const ScriptInputNames* names,
                                              ScriptParseError* error) {
  std::vector<ScriptEntry> entries;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Captures lineNo by reference, so the error carries the number of the line being read when it
  // is called.
  auto fail = [&](std::string msg) -> std::optional<std::vector<ScriptEntry>> {
    if (error) *error = {lineNo, std::move(msg)};
    return std::nullopt;
  };
  double lastTime = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> w;
    std::string err;
    if (!SplitWords(line, w, err)) return fail(err);
    if (w.empty()) continue;
    if (w.size() < 3) return fail("expected '<seconds> <axis|button|tap|press|slide> <name> ...'");
    auto t = ParseNumber(w[0]);
    if (!t || *t < 0) return fail("'" + w[0] + "' is not a time in seconds");
    // Poll stops at the first entry that is not yet due, so an earlier time placed after a later
    // one would run late. Equal times are allowed and run in the order written.
    if (*t < lastTime) return fail("times must not go backwards");
    lastTime = *t;
    ScriptEntry e;
    e.time = *t;
    e.name = w[2];
    // Kept so that Poll can name the script line when a press or slide fails.
    e.line = lineNo;
    const std::string& verb = w[1];
    // Names for press and slide are UI widgets, not inputs, so they are not checked here; a wrong
    // one shows up as a logged error during replay.
    const bool namesInput = verb == "axis" || verb == "button" || verb == "tap";
    if (namesInput && names && !Contains(names->inputs, e.name)) {
      return fail("unknown input '" + e.name + "' (the game reads no such axis or button)");
    }
    if (verb == "axis") {
      if (w.size() != 4) return fail("axis needs a name and a value");
      auto v = ParseNumber(w[3]);
      if (!v) return fail("'" + w[3] + "' is not a number");
      // With names given, `1.5 axis "Mouse X" 40` passes only if that name is also in lookAxes;
      // otherwise the limit is 1 and 40 is refused. Without names the wide limit applies to every
      // axis.
      const bool look = !names || Contains(names->lookAxes, e.name);
      const double limit = look ? kMaxScriptLookValue : 1.0;
      if (std::abs(*v) > limit) {
        return fail("axis value " + w[3] + " of '" + e.name + "' is outside " + 
                    (look ? "-" + std::to_string(int(kMaxScriptLookValue)) + ".." + std::to_string(int(kMaxScriptLookValue))
                          : std::string("-1..1")));
      }
      e.kind = ScriptEntry::Kind::Axis;
      e.value = static_cast<float>(*v);
    } else if (verb == "button") {
      if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return fail("button needs a name and down or up");
      e.kind = ScriptEntry::Kind::Button;
      e.value = w[3] == "down" ? 1.0f : 0.0f;
    } else if (verb == "slide") {
      if (w.size() != 4) return fail("slide needs a name and a value");
      auto v = ParseNumber(w[3]);
      if (!v) return fail("'" + w[3] + "' is not a number");
      if (std::abs(*v) > kMaxScriptSlideValue) {
        return fail("slider value " + w[3] + " of '" + e.name + "' is outside -" +
                    std::to_string(long(kMaxScriptSlideValue)) + ".." + std::to_string(long(kMaxScriptSlideValue)));
      }
      e.kind = ScriptEntry::Kind::Slide;
      e.value = static_cast<float>(*v);
    } else if (verb == "tap" || verb == "press") {
      if (w.size() != 3) return fail(verb + " takes just a name");
      e.kind = verb == "tap" ? ScriptEntry::Kind::Tap : ScriptEntry::Kind::Press;
    } else {
      return fail("unknown action '" + verb + "' (axis, button, tap, press or slide)");
    }
    entries.push_back(std::move(e));
  }
  return entries;
}
}  // namespace

std::optional<std::vector<ScriptEntry>> ParseInputScript(const std::string& text, const ScriptInputNames& names,
                                                         ScriptParseError* error) {
  return Parse(text, &names, error);
}

std::optional<std::vector<ScriptEntry>> ParseInputScript(const std::string& text, ScriptParseError* error) {
  return Parse(text, nullptr, error);
}

// A read failure gives no line number, while a parse failure puts the line after the file name.
// `error` may be null in both cases.
std::optional<std::vector<ScriptEntry>> LoadInputScript(const std::filesystem::path& file,
                                                        const ScriptInputNames& names, std::string* error) {
  std::string why;
  auto text = ReadWholeFile(file, kMaxScriptBytes, &why);
  if (!text) {
    if (error) *error = file.string() + ": cannot read the script (" + why + ")";
    return std::nullopt;
  }
  ScriptParseError err;
  auto entries = ParseInputScript(*text, names, &err);
  if (!entries && error) *error = file.string() + ":" + std::to_string(err.line) + ": " + err.message;
  return entries;
}

// Entries must be in ascending time order, as the parser leaves them.
ScriptedInput::ScriptedInput(std::vector<ScriptEntry> entries) : _entries(std::move(entries)) {}

void ScriptedInput::SetPressHandler(PressHandler h) { Handler() = std::move(h); }
void ScriptedInput::SetSlideHandler(SlideHandler h) { Slider() = std::move(h); }

void ScriptedInput::Poll(InputState& state) {
  // Ends the taps of the previous poll. InputState applies overrides after polling its sources, so
  // a tap set in one poll shows in that frame and is gone in the next, unless a new entry holds it
  // again.
  for (auto& name : _taps) state.SetButtonOverride(name, false);
  _taps.clear();
  // The run's own clock, which goes on under pauses and under an ad that
  // suspends the game: a script must be able to close either.
  const double now = Time::realtimeSinceStartup();
  // Runs every entry that is due, so a long frame catches up in one poll; if a button goes down
  // and up within it, the later value wins and no press is seen. The small tolerance covers clocks
  // built from summed steps: ten steps of 0.1 add up to slightly less than 1.0.
  while (_next < _entries.size() && _entries[_next].time <= now + 1e-9) {
    const ScriptEntry& e = _entries[_next++];
    switch (e.kind) {
      case ScriptEntry::Kind::Axis: state.SetAxisOverride(e.name, e.value); break;
      case ScriptEntry::Kind::Button: state.SetButtonOverride(e.name, e.value != 0); break;
      case ScriptEntry::Kind::Tap:
        state.SetButtonOverride(e.name, true);
        // Remembered for release at the next poll; finished() stays false until then, so the last
        // tap is not left held.
        _taps.push_back(e.name);
        break;
      case ScriptEntry::Kind::Press:
        // An unset handler and one that returns false are treated alike: the error is logged, the
        // entry is not retried and the script goes on.
        if (!Handler() || !Handler()(e.name)) {
          Log::Error("script line ", e.line, ": no button '", e.name, "' to press");
        }
        break;
      case ScriptEntry::Kind::Slide:
        if (!Slider() || !Slider()(e.name, e.value)) {
          Log::Error("script line ", e.line, ": no slider '", e.name, "' to move");
        }
        break;
    }
  }
}

}  // namespace engine
