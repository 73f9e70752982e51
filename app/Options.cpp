/*
 * Turns the argument list into an Options struct in one pass from left to right, stopping at the
 * first error. Flags that take a value, --encipher apart, share a helper that moves the loop's
 * index onto it. Rules between two flags are checked after the loop, so their order on the command
 * line does not matter. An error comes back as text beside the options filled so far, so a caller
 * must find it empty before using them.
 */
#include "app/Options.h"

#include "engine/core/Format.h"
#include "game/content/InputNames.h"

namespace app {

const char* UsageText() {
  return "Usage: frostrail [options]\n"
         "  --headless          run without a window, audio or GPU\n"
         "  --fast              step a manual clock as fast as the CPU allows\n"
         "  --scene NAME        start in this scene\n"
         "  --seconds N         run N seconds (ads and pauses included), then exit\n"
         "  --script FILE       replay scripted input (lines: <seconds> axis|button|tap|press|slide <name> [value])\n"
         "  --dump FILE         at exit, write a JSON snapshot of every object and the preferences\n"
         "  --dump-at S=FILE    the same snapshot after S seconds of play (the script's clock); repeatable\n"
         "  --data-dir DIR      keep saved data in DIR instead of $XDG_DATA_HOME/frostrail\n"
         "  --seed N            seed of the random source\n"
         "  --demo              open the test scene\n"
         "  --screenshot FILE   render --frames N frames (default 3), write the last one as PNG, exit\n"
         "  --frames N          frames to render before the screenshot\n"
         "  --map FILE.png      write a top-down picture of the map, exit\n"
         "  --set KEY=VALUE     override one setting of $XDG_CONFIG_HOME/frostrail/settings.json\n"
         "  --encipher TEXT     print TEXT enciphered as the settings store it, exit\n"
         "  --help              this text\n";
}

engine::ScriptInputNames ScriptNames() {
  namespace in = frostrail::input_names;
  engine::ScriptInputNames names;
  // Copies the game's own name table, so a name added there can be used in scripts with no change
  // here.
  names.inputs.assign(frostrail::kGameInputNames.begin(), frostrail::kGameInputNames.end());
  // Bound on the devices though nothing reads them yet: a script may press what a player can.
  names.inputs.insert(names.inputs.end(), {in::kMap, in::kPause});
  names.lookAxes = {in::kMouseX, in::kMouseY};
  return names;
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Hands back the argument after the flag and moves i onto it, so the loop's own step then passes
  // the value: with "--scene", "Demo" and i at 0 it returns args[1] and leaves i at 1. On failure
  // it sets the error, returns null and leaves i alone.
  auto need = [&](std::size_t& i, const std::string& flag) -> const std::string* {
    // An empty value (an unset shell variable) would quietly mean "none".
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
      // Two leading dashes count as the next flag, so --dump --fast ends here, while --seconds -5
      // goes on to the number check.
      r.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--fast") o.fast = true;
    else if (a == "--demo") o.demo = true;
    else if (a == "--scene") { if ((v = need(i, a))) o.scene = *v; }
    else if (a == "--data-dir") { if ((v = need(i, a))) o.dataDir = *v; }
    else if (a == "--script") { if ((v = need(i, a))) o.scriptFile = *v; }
    else if (a == "--dump") { if ((v = need(i, a))) o.dumpFile = *v; }
    else if (a == "--dump-at") {
      if ((v = need(i, a))) {
        const auto eq = v->find('=');
        // The first = splits, so 2.5=a=b.json means 2.5 seconds and the file a=b.json. Without one
        // n stays empty, and the next test stops at !n before eq + 1 can wrap round to 0.
        auto n = eq == std::string::npos ? std::nullopt : engine::ParseNumber(v->substr(0, eq));
        if (!n || *n < 0 || eq + 1 >= v->size()) r.error = "--dump-at takes SECONDS=FILE, not '" + *v + "'";
        else if (!o.dumpsAt.empty() && *n < o.dumpsAt.back().seconds) r.error = "--dump-at times must not go backwards";
        else o.dumpsAt.push_back({*n, v->substr(eq + 1)});
      }
    }
    else if (a == "--screenshot") { if ((v = need(i, a))) o.screenshotFile = *v; }
    else if (a == "--map") { if ((v = need(i, a))) o.mapFile = *v; }
    else if (a == "--set") {
      if ((v = need(i, a))) {
        if (v->find('=') == std::string::npos || v->front() == '=') r.error = "--set takes key=value, not '" + *v + "'";
        else o.settings.push_back(*v);
      }
    } else if (a == "--encipher") {
      // The text may start with dashes: it is taken as it stands.
      if (i + 1 >= args.size()) r.error = "--encipher needs a text";
      else o.encipher = args[++i];
    }
    else if (a == "--seconds") {
      if ((v = need(i, a))) {
        auto n = engine::ParseNumber(*v);
        if (!n || *n < 0) r.error = "--seconds takes a number of seconds, not '" + *v + "'";
        else o.seconds = *n;
      }
    } else if (a == "--frames") {
      if ((v = need(i, a))) {
        auto n = engine::ParseInteger(*v);
        if (!n || *n < 1 || *n > 1000000) r.error = "--frames takes a whole number from 1, not '" + *v + "'";
        else o.frames = static_cast<int>(*n);
      }
    } else if (a == "--seed") {
      if ((v = need(i, a))) {
        auto n = engine::ParseInteger(*v);
        // A negative number would wrap to a huge one in the unsigned cast.
        if (!n || *n < 0) r.error = "--seed takes a whole number, not '" + *v + "'";
        else o.seed = static_cast<unsigned long long>(*n);
      }
    } else {
      r.error = "unknown option '" + a + "'";
    }
  }
  // Zero means --frames was not given, as the parser takes only 1 and up. Each check waits for an
  // empty error, so the first message stands.
  if (r.error.empty() && o.frames > 0 && o.screenshotFile.empty()) r.error = "--frames goes with --screenshot";
  if (r.error.empty() && o.headless && !o.screenshotFile.empty()) r.error = "--screenshot needs a window; drop --headless";
  if (r.error.empty() && o.headless && o.demo) r.error = "--demo needs a window; drop --headless";
  return r;
}

}  // namespace app
