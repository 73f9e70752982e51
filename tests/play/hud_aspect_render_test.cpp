// The HUD of "Snow_Scene" keeps to the window's edges at every shape a
// desktop window takes, from 4:3 to 21:9: each button (shown or waiting for
// its moment) lies inside the window, and the frame is drawn at that size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/WindowSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "scenes/SnowScene.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

struct Shape {
  int width, height;
};

// Every button of the HUD canvases, and the stick.
std::vector<GameObject*> HudControls(Scene& scene) {
  std::vector<GameObject*> out;
  for (const char* canvas : {"TouchControls", "MobileRigHUD"}) {
    GameObject* root = scene.Find(canvas);
    EXPECT_NE(root, nullptr) << canvas;
    if (!root) continue;
    std::vector<Transform*> stack{&root->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (Transform* c : t->children()) stack.push_back(c);
      GameObject& go = t->gameObject();
      if (go.GetComponent<UIButton>() || go.GetComponent<UIJoystick>()) out.push_back(&go);
    }
  }
  return out;
}

TEST(HudAspectRender, EveryHudButtonStaysInsideTheWindowFrom4To3To21To9) {
  const Shape shapes[] = {{960, 720}, {1280, 720}, {1260, 540}, {1440, 1080}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    testsupport::TestEngine eng;
    WindowSystem* shown = playtest::OpenSnowSceneWindow(eng, shape.width, shape.height);
    ASSERT_NE(shown, nullptr);
    WindowSystem& window = *shown;
    eng.RunFrames(2);
    window.RequestCapture();
    eng.RunFrames(1);
    ASSERT_TRUE(window.capturedFrame().has_value());
    ASSERT_EQ(window.capturedFrame()->width, shape.width);
    ASSERT_EQ(window.capturedFrame()->height, shape.height);

    UISystem* ui = eng.GetSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->screenSize(), Vec2(shape.width, shape.height));
    auto controls = HudControls(*eng.scenes().activeScene());
    EXPECT_GE(controls.size(), 10u);
    // The desktop's key hints, then the touch look.
    for (bool touch : {false, true}) {
      ui->SetTouchInput(touch);
      for (GameObject* go : controls) {
        // The ones waiting for their moment too, and the closed panels they sit on.
        for (Transform* t = &go->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
        auto r = ui->ScreenRectOf(*go);
        ASSERT_TRUE(r.has_value()) << go->path();
        EXPECT_GE(r->x, 0) << go->path() << (touch ? " (touch)" : " (hint)");
        EXPECT_GE(r->y, 0) << go->path() << (touch ? " (touch)" : " (hint)");
        EXPECT_LE(r->xMax(), shape.width) << go->path() << (touch ? " (touch)" : " (hint)");
        EXPECT_LE(r->yMax(), shape.height) << go->path() << (touch ? " (touch)" : " (hint)");
      }
    }
  }
}

}  // namespace
