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
#include "tests/support/TestEngine.h"

namespace maptest {

inline std::shared_ptr<const scenes::MapData> Map() {
  std::vector<std::string> errors;
  auto m = scenes::CachedMapData(scenes::DefaultMapDir(), &errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return m;
}

// A copy of assets/map to edit.
struct MapCopy {
  testsupport::ScratchDir scratch{"copy"};
  std::filesystem::path dir = scratch.path();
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
