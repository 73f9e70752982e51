#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace inputtest {

inline engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.dataDir = std::filesystem::temp_directory_path() / "frostrail-input-test";
  o.persistPrefs = false;
  return o;
}

// An engine with an empty scene and the input state, driven frame by frame.
class InputTest : public ::testing::Test {
 protected:
  InputTest() : eng(Options()) {
    eng.scenes().Register("Empty", [](engine::Scene&) { return true; });
    eng.scenes().LoadNow("Empty");
    state = &eng.GetOrAddSystem<engine::InputState>();
  }
  engine::Engine eng;
  engine::InputState* state = nullptr;
};

}  // namespace inputtest
