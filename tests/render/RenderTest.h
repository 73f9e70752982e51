#pragma once
// An engine with a throwaway data folder, and a scene built from a lambda.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace rendertest {

inline std::filesystem::path TempDir(const std::string& tag) {
  auto base = std::filesystem::temp_directory_path() /
              ("frostrail-render-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}

inline engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = TempDir("data");
  o.persistPrefs = false;
  return o;
}

inline void Load(engine::Engine& eng, std::function<void(engine::Scene&)> build, const std::string& name = "T") {
  eng.scenes().Register(name, [build](engine::Scene& s) {
    build(s);
    return true;
  });
  ASSERT_TRUE(eng.scenes().LoadNow(name));
}

}  // namespace rendertest
