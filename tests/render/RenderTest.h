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
#include "tests/support/TestEngine.h"

namespace rendertest {

inline void Load(engine::Engine& eng, std::function<void(engine::Scene&)> build, const std::string& name = "T") {
  eng.scenes().Register(name, [build](engine::Scene& s) {
    build(s);
    return true;
  });
  ASSERT_TRUE(eng.scenes().LoadNow(name));
}

}  // namespace rendertest
