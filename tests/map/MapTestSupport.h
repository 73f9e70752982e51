#pragma once
// Shared by the map tests: an engine with a throwaway data folder, the map
// data loaded once, and a copy of the map files that a test may damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "scenes/map/MapData.h"

namespace maptest {

inline std::filesystem::path TempDir(const std::string& tag) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("frostrail-map-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = TempDir("data");
  o.persistPrefs = false;
  return o;
}

inline std::shared_ptr<const scenes::MapData> Map() {
  std::vector<std::string> errors;
  auto m = scenes::CachedMapData(scenes::DefaultMapDir(), &errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return m;
}

// A copy of assets/map to edit.
struct MapCopy {
  std::filesystem::path dir = TempDir("copy");
  MapCopy() {
    for (const auto& f : std::filesystem::directory_iterator(scenes::DefaultMapDir())) {
      std::filesystem::copy_file(f.path(), dir / f.path().filename());
    }
  }
  nlohmann::json Read(const std::string& file) const {
    return nlohmann::json::parse(*engine::ReadWholeFile(dir / file));
  }
  void Write(const std::string& file, const nlohmann::json& j) const { std::ofstream(dir / file) << j.dump(2); }
  void WriteText(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

}  // namespace maptest
