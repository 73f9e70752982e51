// On a desktop the touch HUD of "Snow_Scene" folds into compact key hints
// ("SPACE  JUMP"), with no stick and no look pad over the view; the first
// finger on a touch screen brings the full touch controls. In both looks the
// HUD's show/hide rules decide what is seen, and a click on a button (or a
// script's press by name) works. A test of the HUD's looks in isolation:
// its hiding is started and ended by calls.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class HudHints : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<testsupport::TestEngine>();
    ASSERT_TRUE(testsupport::LoadSnowScene(*eng));
    eng->RunFrames(1);
    // Wendel's first speech hides the HUD's buttons; shown again, as its end does.
    frostrail::MobileRigBtnsRefs::instance->ReactivateMobileRigUIImmediately();
    eng->RunSeconds(0.5);
    ui = eng->GetSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    input = eng->GetSystem<InputState>();
    ASSERT_NE(input, nullptr);
  }
  GameObject* Find(const char* path) {
    GameObject* go = eng->scenes().activeScene()->Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  float HeightOf(const char* path) {
    auto r = ui->ScreenRectOf(*Find(path));
    return r ? r->h : -1;
  }
  // Clicks the jump button where it is drawn now (the mouse on a desktop, a
  // finger on a touch screen), and says whether Jump went down.
  bool JumpFromTheHud(int pointer) {
    auto r = ui->ScreenRectOf(*Find("TouchControls/JumpButton"));
    if (!r) return false;
    ui->Tap(r->center(), pointer);
    eng->RunFrames(1);
    const bool down = input->GetButtonDown("Jump");
    eng->RunSeconds(1.0);
    return down;
  }
  void HideAndShowAgain() {
    auto* refs = frostrail::MobileRigBtnsRefs::instance.get();
    ASSERT_NE(refs, nullptr);
    refs->DeactivateMobileRigUIForAWhile(2.0f);
    eng->RunFrames(1);
    EXPECT_FALSE(ui->IsShown(*Find("TouchControls/JumpButton")));
    eng->RunSeconds(2.5);
    EXPECT_TRUE(ui->IsShown(*Find("TouchControls/JumpButton")));
  }
  std::unique_ptr<testsupport::TestEngine> eng;
  UISystem* ui = nullptr;
  InputState* input = nullptr;
};

TEST_F(HudHints, TheDesktopSeesKeyHintsUntilAFingerTouchesTheScreen) {
  EXPECT_FALSE(ui->touchInput());
  // Desktop: compact hints with their keys; nothing of the touch HUD over the view.
  EXPECT_TRUE(ui->IsTextShown("SPACE  JUMP"));
  EXPECT_TRUE(ui->IsTextShown("SHIFT  RUN"));
  // Nothing acts on crouch or the light yet: no hint promises them, and their
  // hidden buttons take no click.
  EXPECT_FALSE(ui->IsTextShown("F  LIGHT"));
  EXPECT_FALSE(ui->IsTextShown("C  CROUCH"));
  for (const char* hidden : {"TouchControls/FlashLightButton", "TouchControls/CrouchButton"}) {
    auto r = ui->ScreenRectOf(*Find(hidden));
    ASSERT_TRUE(r.has_value()) << hidden;
    EXPECT_EQ(ui->HitTest(r->center()).widget, nullptr) << hidden;
  }
  EXPECT_FALSE(ui->IsTextShown("E  USE"));  // nothing to use here: the rule still hides it
  EXPECT_FALSE(ui->IsTextShown("JUMP"));
  EXPECT_LT(HeightOf("TouchControls/JumpButton"), 60);
  EXPECT_FALSE(Find("TouchControls/Joystick")->GetComponent<UIJoystick>()->enabled());
  EXPECT_FALSE(Find("TouchControls/LookPad")->GetComponent<UITouchPad>()->enabled());
  EXPECT_TRUE(JumpFromTheHud(UISystem::kMousePointer));
  EXPECT_FALSE(ui->touchInput());  // a mouse is no touch screen
  // A script presses the same button by name.
  ASSERT_TRUE(ui->Press("JumpButton"));
  eng->RunFrames(1);
  EXPECT_TRUE(input->GetButtonDown("Jump"));
  eng->RunFrames(1);
  EXPECT_FALSE(input->GetButton("Jump"));
  HideAndShowAgain();
  EXPECT_TRUE(ui->IsTextShown("SPACE  JUMP"));
  // With a pad in hand the hints name its buttons.
  ui->SetPadHints(true);
  EXPECT_TRUE(ui->IsTextShown("A  JUMP"));
  EXPECT_TRUE(ui->IsTextShown("LS  RUN"));
  EXPECT_FALSE(ui->IsTextShown("SPACE  JUMP"));
  ui->SetPadHints(false);
  EXPECT_TRUE(ui->IsTextShown("SPACE  JUMP"));

  // A finger in the view: the touch controls, full size, stick and look pad on.
  ui->PointerDown(11, {700, 500});
  ui->PointerUp(11, {700, 500});
  eng->RunFrames(1);
  EXPECT_TRUE(ui->touchInput());
  EXPECT_TRUE(ui->IsTextShown("JUMP"));
  EXPECT_TRUE(ui->IsTextShown("LIGHT"));  // the touch HUD keeps its buttons
  EXPECT_FALSE(ui->IsTextShown("SPACE  JUMP"));
  EXPECT_GT(HeightOf("TouchControls/JumpButton"), 150);
  EXPECT_TRUE(Find("TouchControls/Joystick")->GetComponent<UIJoystick>()->enabled());
  EXPECT_TRUE(Find("TouchControls/LookPad")->GetComponent<UITouchPad>()->enabled());
  EXPECT_TRUE(JumpFromTheHud(12));
  HideAndShowAgain();
  EXPECT_TRUE(ui->IsTextShown("JUMP"));
}

}  // namespace
