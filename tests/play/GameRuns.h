#pragma once
// Runs the real executable headless on a fast clock, with a script and
// snapshots taken along the way, and reads the snapshots back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/ScratchDir.h"

#include "tests/support/RunCommand.h"

namespace gameruns {

namespace fs = std::filesystem;

struct GameRun {
  int exitCode = -1;
  std::string output;
  std::map<double, nlohmann::json> dumps;  // by the second it was taken
  nlohmann::json last;                     // at exit
  bool Said(const std::string& text) const { return output.find(text) != std::string::npos; }
  const nlohmann::json& At(double seconds) const { return dumps.at(seconds); }
};

inline fs::path Scratch(const std::string& name) { return testsupport::KeptScratchDir(name); }

// `script` is the input timeline; `at` the seconds of play to snapshot.
inline GameRun Play(const fs::path& dir, const std::string& tag, const fs::path& data, double seconds,
                const std::string& script, const std::vector<double>& at, const std::string& extra = "") {
  GameRun r;
  std::string cmd = std::string(FROSTRAIL_EXE) + " --headless --fast --seconds " + std::to_string(seconds) +
                    " --data-dir " + data.string() + " --dump " + (dir / (tag + "-exit.json")).string();
  if (!script.empty()) {
    std::ofstream(dir / (tag + ".txt")) << script;
    cmd += " --script " + (dir / (tag + ".txt")).string();
  }
  for (double t : at) cmd += " --dump-at " + std::to_string(t) + "=" + (dir / (tag + "-" + std::to_string(t) + ".json")).string();
  cmd += " " + extra + " 2>&1";
  const testsupport::CommandResult ran = testsupport::RunCommand(cmd);
  r.exitCode = ran.exitCode;
  r.output = ran.output;
  auto read = [](const fs::path& f) {
    std::ifstream in(f);
    return nlohmann::json::parse(in, nullptr, false);
  };
  for (double t : at) r.dumps[t] = read(dir / (tag + "-" + std::to_string(t) + ".json"));
  r.last = read(dir / (tag + "-exit.json"));
  return r;
}

inline const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
  if (!dump.contains("objects")) return nullptr;
  for (const auto& o : dump["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

inline bool Active(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = Object(dump, path);
  return o && (*o)["active"].get<bool>();
}

// The state of the object's first component that has `key`.
inline nlohmann::json State(const nlohmann::json& dump, const std::string& path, const std::string& key) {
  const nlohmann::json* o = Object(dump, path);
  if (!o) return nullptr;
  for (const auto& c : (*o)["components"]) {
    if (c.contains("state") && c["state"].contains(key)) return c["state"][key];
  }
  return nullptr;
}

inline nlohmann::json Pref(const nlohmann::json& dump, const std::string& key) {
  return dump.contains("prefs") && dump["prefs"].contains(key) ? dump["prefs"][key] : nlohmann::json();
}

}  // namespace gameruns
