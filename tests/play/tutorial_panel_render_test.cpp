// The tutorial's panel as a 1280 x 720 window draws it: the darkened screen,
// the line on its background at the top, inside the window, upper-cased and
// readable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/director/GameplayManager.h"
#include "game/tutorial/ForcedTutorial.h"
#include "scenes/SnowScene.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TextOnScreen.h"

using namespace engine;

namespace {

// Mean brightness of a block of the frame (rows from the top).
float Brightness(const PixelImage& img, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = img.at(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  }
  return n ? static_cast<float>(sum / n / 255.0) : 0.0f;
}

// Twice, each time in a new window, as a process that opens one after another
// does: the second must not draw with what the first one's context held.
TEST(TutorialPanelRender, TheLineReadsOnItsBackgroundOverTheDarkenedViewInEachNewWindow) {
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    testsupport::TestEngine eng;
    WindowSystem* shown = playtest::OpenSnowSceneWindow(eng, 1280, 720);
    ASSERT_NE(shown, nullptr);
    WindowSystem& window = *shown;
    eng.RunFrames(2);
    auto* gm = frostrail::GameplayManager::instance.get();
    auto* tuto = gm->_forcedTutorial.get();
    ASSERT_NE(tuto, nullptr);
    gm->HideCinematicsAndTalksCanvas();
    window.RequestCapture();
    eng.RunFrames(1);
    ASSERT_TRUE(window.capturedFrame().has_value());
    const PixelImage before = *window.capturedFrame();

    // The longest line, on the normal background.
    tuto->ShowTutorialMessage(16, 30.0f);
    eng.RunFrames(2);
    window.RequestCapture();
    eng.RunFrames(1);
    ASSERT_TRUE(window.capturedFrame().has_value());
    const PixelImage& shot = *window.capturedFrame();
    playtest::KeepShot("tutorial_panel_" + std::to_string(opening), shot);

    UISystem* ui = eng.GetSystem<UISystem>();
    const UIText& line = *tuto->_stepDataTextSpot;
    auto text = ui->ScreenRectOf(line.gameObject());
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->x, 0);
    EXPECT_LE(text->xMax(), 1280.0f);
    EXPECT_GE(text->y, 0);
    EXPECT_LE(text->yMax(), 720.0f);
    EXPECT_EQ(line.text, tuto->TutorialLineText(16));
    EXPECT_TRUE(testsupport::TextReadable(shot, *ui, line));
    // Below the panel the view is darkened.
    EXPECT_LT(Brightness(shot, 0, 500, 1280, 700), Brightness(before, 0, 500, 1280, 700) * 0.8f);
  }
}

}  // namespace
