// What a player sees at the start of "Snow_Scene": sky above, snow below, the
// train house ahead, and the HUD where it is laid out, its texts readable.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/ui/WindowHookup.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIImage.h"
#include "game/content/HudMarks.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "scenes/SnowScene.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TextOnScreen.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
  int brightness() const { return (r + g + b) / 3; }
};

Rgb At(const PixelImage& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

TEST(SnowSceneRender, TheStartShowsSkySnowTheTrainHouseAndTheHud) {
  testsupport::TestEngine eng;
  WindowSystem* shown = playtest::OpenSnowSceneWindow(eng, 960, 540, true);
  ASSERT_NE(shown, nullptr);
  WindowSystem& window = *shown;
  eng.RunFrames(1);
  // Wendel's first speech hides the HUD's buttons; shown again, as its end does.
  frostrail::MobileRigBtnsRefs::instance->ReactivateMobileRigUIImmediately();
  eng.RunFrames(4);
  window.RequestCapture();
  eng.RunFrames(1);
  ASSERT_TRUE(window.capturedFrame().has_value());
  const PixelImage& img = *window.capturedFrame();
  ASSERT_EQ(img.width, 960);
  ASSERT_EQ(img.height, 540);

  std::set<int> colours;
  for (int y = 0; y < img.height; y += 6) {
    for (int x = 0; x < img.width; x += 6) {
      Rgb c = At(img, x, y);
      colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
    }
  }
  EXPECT_GT(colours.size(), 40u) << "a blank or flat frame";

  Rgb sky = At(img, img.width / 2, 8);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 140);
  Rgb snow = At(img, img.width / 2, img.height - 4);
  EXPECT_GT(snow.brightness(), 170);

  // The train house stands ahead of the start: dark wooden walls mid-screen.
  int dark = 0;
  for (int x = img.width * 2 / 5; x < img.width * 3 / 5; x += 4) dark += At(img, x, img.height / 2 - 20).brightness() < 110;
  EXPECT_GT(dark, 10);

  // The jump button is drawn inside the rectangle the UI laid out for it.
  UISystem* ui = eng.GetSystem<UISystem>();
  ASSERT_NE(ui, nullptr);
  GameObject* jump = eng.scenes().activeScene()->Find("TouchControls/JumpButton");
  ASSERT_NE(jump, nullptr);
  auto rect = ui->ScreenRectOf(*jump);
  ASSERT_TRUE(rect);
  int glass = 0, total = 0;
  for (int y = static_cast<int>(rect->y) + 2; y < static_cast<int>(rect->yMax()) - 2; y += 2) {
    for (int x = static_cast<int>(rect->x) + 2; x < static_cast<int>(rect->xMax()) - 2; x += 2) {
      ++total;
      glass += At(img, x, y).brightness() < snow.brightness() - 25;
    }
  }
  ASSERT_GT(total, 0);
  EXPECT_GT(glass * 2, total) << "the button's dark glass is missing";

  // The stamina gauge says what it is; the centre mark is the HUD's rimmed dot.
  EXPECT_TRUE(ui->IsTextShown("STAMINA"));
  GameObject* dot = eng.scenes().activeScene()->Find("MobileRigHUD/CenterCircleSprite");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->GetComponent<UIImage>()->sprite, frostrail::CenterDotSprite());

  // Every label on screen reads as its text: the hints and Wendel's first line.
  int labels = 0;
  for (const ShownText& t : ui->VisibleTexts()) {
    const UIText* label = t.world || !t.object ? nullptr : t.object->GetComponent<UIText>();
    if (!label) continue;
    ++labels;
    EXPECT_TRUE(testsupport::TextReadable(img, *ui, *label));
  }
  EXPECT_GE(labels, 3);
}

}  // namespace
