#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "tests/support/TestEngine.h"

namespace inputtest {

// An engine with an empty scene and the input state, driven frame by frame.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    eng.scenes().Register("Empty", [](engine::Scene&) { return true; });
    eng.scenes().LoadNow("Empty");
    state = &eng.GetOrAddSystem<engine::InputState>();
  }
  testsupport::TestEngine eng;
  engine::InputState* state = nullptr;
};

}  // namespace inputtest
