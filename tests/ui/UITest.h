#pragma once
// Fixture for UI tests: an engine with in-memory preferences, a scene built
// from a lambda, and helpers to make canvases and widgets in a few lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestEngine.h"

namespace uitest {

using namespace engine;

class UITest : public ::testing::Test {
 protected:
  UITest() = default;

  Scene& Load(std::function<void(Scene&)> build) {
    eng.scenes().Register("UI", [build](Scene& s) {
      build(s);
      return true;
    });
    EXPECT_TRUE(eng.scenes().LoadNow("UI"));
    ui = &eng.GetOrAddSystem<UISystem>();
    eng.GetOrAddSystem<InputState>();
    eng.RunFrames(1);
    return *eng.scenes().activeScene();
  }

  static GameObject* MakeCanvas(Scene& s, const std::string& name, int sortOrder = 0) {
    GameObject* go = s.CreateObject(name);
    go->AddComponent<Canvas>()->sortOrder = sortOrder;
    return go;
  }
  // A fixed box placed from the top-left corner of its parent.
  static GameObject* MakeBox(Scene& s, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* go = s.CreateObject(name, &parent->transform());
    go->AddComponent<UIRect>()->Place({0, 0}, pos, size, {0, 0});
    return go;
  }
  static UIButton* MakeButton(Scene& s, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                              int* clicks) {
    GameObject* go = MakeBox(s, parent, name, pos, size);
    go->AddComponent<UIImage>();
    auto* b = go->AddComponent<UIButton>();
    if (clicks) b->onClick.AddPersistentListener([clicks] { ++*clicks; });
    return b;
  }

  testsupport::TestEngine eng;
  UISystem* ui = nullptr;
};

}  // namespace uitest
