// Desktop play in a real window on "Snow_Scene": a click anywhere into the 3D
// view outside a HUD button takes the pointer for mouse look, Esc with no key
// table (nothing in the game answers it) gives it back, and a click on a HUD
// button stays the HUD's. Esc as the game binds it: pointer_popups_render_test.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "scenes/SnowScene.h"
#include "tests/play/SdlPointer.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class HudPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<testsupport::TestEngine>();
    window = playtest::OpenSnowSceneWindow(*eng, 960, 540);
    ASSERT_NE(window, nullptr);
    eng->RunFrames(1);
    // Wendel's first speech hides the HUD's buttons; shown again, as its end does.
    frostrail::MobileRigBtnsRefs::instance->ReactivateMobileRigUIImmediately();
    eng->RunFrames(1);
    sdl = eng->GetSystem<SdlInput>();
    ASSERT_NE(sdl, nullptr);
    pointer = std::make_unique<playtest::SdlPointer>(*eng);
    pointer->Attach(false, false);
  }
  void Click(Vec2 at) { pointer->ClickAt(at); }
  void Escape() { pointer->Escape(); }
  std::unique_ptr<testsupport::TestEngine> eng;
  WindowSystem* window = nullptr;
  SdlInput* sdl = nullptr;
  std::unique_ptr<playtest::SdlPointer> pointer;
};

TEST_F(HudPointer, AClickAnywhereIntoTheViewTakesThePointerAndAButtonKeepsItsClick) {
  // Left and right half, high and low: all view, no button.
  for (Vec2 at : {Vec2(200, 150), Vec2(720, 200), Vec2(880, 150), Vec2(480, 400)}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    ASSERT_FALSE(sdl->captureWanted());
    Click(at);
    EXPECT_TRUE(sdl->captureWanted());
    Escape();
    EXPECT_FALSE(sdl->captureWanted());
  }
  UISystem* ui = eng->GetSystem<UISystem>();
  GameObject* jump = eng->scenes().activeScene()->Find("TouchControls/JumpButton");
  ASSERT_NE(jump, nullptr);
  auto rect = ui->ScreenRectOf(*jump);
  ASSERT_TRUE(rect);
  unsigned before = jump->GetComponent<UIButton>()->pressCount();
  Click(rect->center());
  EXPECT_FALSE(sdl->captureWanted());
  EXPECT_EQ(jump->GetComponent<UIButton>()->pressCount(), before + 1);
}

}  // namespace
