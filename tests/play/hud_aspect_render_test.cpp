// The HUD of "Snow_Scene" at every window a desktop gives it, from 800 x 600
// to 2560 x 1440 and from 4:3 to 21:9: each button (shown or waiting for its
// moment) lies inside the window, the frame is drawn at that size, and no two
// buttons a player sees cover each other, in the key hints' look and the
// touch look, with a subtitle and its skip button up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/WindowSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/director/GameplayManager.h"
#include "scenes/SnowScene.h"
#include "tests/play/ShownButtons.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

struct Shape {
  int width, height;
};

TEST(HudAspectRender, EveryHudButtonStaysInsideTheWindowAndClearOfTheOthersAtEveryDesktopSize) {
  const Shape shapes[] = {{800, 600}, {960, 720}, {1280, 720}, {1260, 540}, {1440, 1080}, {2560, 1440}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    testsupport::TestEngine eng;
    WindowSystem* shown = playtest::OpenSnowSceneWindow(eng, shape.width, shape.height);
    ASSERT_NE(shown, nullptr);
    const PixelImage frame = playtest::CaptureFrame(eng, *shown, 2);
    ASSERT_EQ(frame.width, shape.width);
    ASSERT_EQ(frame.height, shape.height);

    UISystem* ui = eng.GetSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->screenSize(), Vec2(shape.width, shape.height));
    Scene& scene = *eng.scenes().activeScene();
    auto controls = playtest::ControlsUnder(scene.Find("TouchControls"));
    auto hud = playtest::ControlsUnder(scene.Find("MobileRigHUD"));
    controls.insert(controls.end(), hud.begin(), hud.end());
    EXPECT_GE(controls.size(), 10u);
    // Every HUD button at once, the ones waiting for their moment too, and
    // the closed panels they sit on.
    for (GameObject* go : controls) {
      for (Transform* t = &go->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    }
    // The gift panel is a pop-up over the HUD: it may cover the buttons.
    auto apart = playtest::ControlsUnder(scene.Find("TouchControls"));
    auto hudButtons = playtest::ControlsUnder(scene.Find("MobileRigHUD"), {"FreeMpGiftPanel"});
    apart.insert(apart.end(), hudButtons.begin(), hudButtons.end());
    // A subtitle with its skip button, as a heard speech shows them.
    frostrail::GameplayManager::instance->ShowAndUpdateTalkingUICanvas("Wendel: the skip shows beside me", "");
    GameObject* skip = scene.Find(std::string(scenes::names::kTalkCanvas) + "/" + scenes::names::kSkipButton);
    ASSERT_NE(skip, nullptr);
    skip->SetActive(true);
    apart.push_back(skip);
    const ScreenRect windowRect{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    // The desktop's key hints, then the touch look.
    for (bool touch : {false, true}) {
      SCOPED_TRACE(touch ? "touch" : "hints");
      ui->SetTouchInput(touch);
      for (GameObject* go : controls) {
        auto r = ui->ScreenRectOf(*go);
        ASSERT_TRUE(r.has_value()) << go->path();
        EXPECT_GE(r->x, 0) << go->path();
        EXPECT_GE(r->y, 0) << go->path();
        EXPECT_LE(r->xMax(), shape.width) << go->path();
        EXPECT_LE(r->yMax(), shape.height) << go->path();
      }
      playtest::ExpectApartAndInside(*ui, apart, windowRect);
    }
  }
}

}  // namespace
