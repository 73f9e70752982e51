// Input scripts: any text parses or is refused by line, and what parses
// holds only names the game reads and values it can add up.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::ScriptInputNames names = app::ScriptNames();
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::ScriptParseError error;
  auto entries = engine::ParseInputScript(text, names, &error);
  if (!entries) {
    if (error.line < 1 || error.message.empty()) std::abort();
    return 0;
  }
  double last = 0;
  for (const auto& e : *entries) {
    if (!std::isfinite(e.time) || e.time < last || !std::isfinite(e.value)) std::abort();
    // Each kind within its own bound: a slider takes more than an axis.
    const float bound =
        e.kind == engine::ScriptEntry::Kind::Slide ? engine::kMaxScriptSlideValue : engine::kMaxScriptLookValue;
    if (std::abs(e.value) > bound) std::abort();
    if (e.kind == engine::ScriptEntry::Kind::Button && e.value != 0 && e.value != 1) std::abort();
    last = e.time;
  }
  return 0;
}
