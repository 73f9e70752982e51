// Render scale as the settings pop-up drives it: a resolution relative to the
// size recorded on the first run, never compounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderTest.h"
#include "engine/render/Screen.h"

using namespace engine;

TEST(Screen, ResolutionBecomesARenderScaleOfTheWindow) {
  struct Case {
    int nativeW, nativeH, askW, askH, wantW, wantH;
  };
  const Case cases[] = {
      {1920, 1080, 1152, 648, 1152, 648},   // 60 % of 1920x1080
      {1080, 2340, 356, 772, 356, 772},     // 33 % of a tall phone, truncated by the caller
      {1280, 720, 1280, 720, 1280, 720},    // 100 % restores the window size
      {1280, 720, 3840, 2160, 1280, 720},   // larger than the window: capped at the window
      {1000, 1000, 10, 10, 100, 100},       // tiny: held at the minimum scale
  };
  for (const Case& c : cases) {
    testsupport::TestEngine eng;
    Screen::state()->SetNativeSize(c.nativeW, c.nativeH);
    Screen::SetResolution(c.askW, c.askH, true);
    EXPECT_EQ(Screen::width(), c.wantW) << c.askW << "x" << c.askH;
    EXPECT_EQ(Screen::height(), c.wantH) << c.askW << "x" << c.askH;
    EXPECT_EQ(Screen::nativeWidth(), c.nativeW);
    // Asking again for the same size changes nothing (no compounding).
    Screen::SetResolution(c.askW, c.askH, true);
    EXPECT_EQ(Screen::width(), c.wantW);
  }
}

TEST(Screen, BadRequestsKeepTheCurrentScale) {
  testsupport::TestEngine eng;
  Screen::state()->SetNativeSize(1920, 1080);
  Screen::SetRenderScale(0.5f);
  Screen::SetResolution(0, 600, true);
  Screen::SetResolution(-5, -5, false);
  Screen::SetRenderScale(std::numeric_limits<float>::quiet_NaN());
  Screen::SetRenderScale(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(Screen::renderScale(), 0.5f);
  EXPECT_EQ(Screen::width(), 960);
  // A resize of the window keeps the scale and moves the sizes with it.
  Screen::state()->SetNativeSize(1000, 500);
  EXPECT_EQ(Screen::width(), 500);
  EXPECT_EQ(Screen::height(), 250);
}
