#pragma once
// Command-line options of the frostrail executable.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool fast = false;
  bool demo = false;
  std::string dataDir;
  std::string scene;
  std::optional<double> seconds;
  std::string scriptFile;
  std::string dumpFile;
  // Snapshots taken while the game runs: seconds of unscaled play (the script's clock) and the file.
  struct TimedDump {
    double seconds = 0;
    std::string file;
  };
  std::vector<TimedDump> dumpsAt;  // in time order
  std::string screenshotFile;
  int frames = 0;
  std::string mapFile;
  std::optional<unsigned long long> seed;
  std::vector<std::string> settings;  // --set key=value, in order
  std::optional<std::string> encipher;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* UsageText();
// The input names a --script may hold or tap: those the game reads.
engine::ScriptInputNames ScriptNames();

}  // namespace app
