// The upgrade shop as a player sees it at desktop window sizes: every row
// names its stat and level, every button its price and level (or that the
// level is full) in words that read on the button, no button covers another
// or leaves the panel, and a bought level shows at once. The panel is shown
// directly, as the upgrade case shows it (the case's use is played in the
// tutorial's and the shop's scenarios); the levels and plates are set on the
// train for the same reason. With FROSTRAIL_KEEP_SHOTS=dir the 1280 x 720
// picture is kept there (the docs' screenshots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/director/GameplayManager.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/train/SteamTrainController.h"
#include "tests/play/ShownButtons.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TextOnScreen.h"

using namespace engine;

namespace {

constexpr const char* kPanel = "TrainUpgradesUICanvas/TrainUpgradeUIPanel";

const UIText& TextAt(Scene& scene, const std::string& path) {
  GameObject* go = scene.Find(std::string(kPanel) + "/" + path);
  EXPECT_NE(go, nullptr) << path;
  static const UIText none;
  auto* t = go ? go->GetComponent<UIText>() : nullptr;
  return t ? *t : none;
}

TEST(ShopRender, EveryRowAndButtonReadsWithItsLevelAndPriceAtEveryDesktopSize) {
  const playtest::WindowSize sizes[] = {{800, 600}, {1280, 720}, {1260, 540}, {2560, 1440}};
  for (const playtest::WindowSize& size : sizes) {
    SCOPED_TRACE(size.name());
    testsupport::TestEngine eng;
    WindowSystem* shown = playtest::OpenQuietSnowScene(eng, size.w, size.h);
    ASSERT_NE(shown, nullptr);
    WindowSystem& window = *shown;
    auto* train = frostrail::SteamTrainController::instance.get();
    ASSERT_NE(train, nullptr);
    train->SetTrainSpeedLevel(10);
    train->SetTrainDamageLevel(3);
    train->SetPlayerMetalPlatesCount(12);
    Scene& scene = *eng.scenes().activeScene();
    GameObject* panel = scene.Find(kPanel);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    const PixelImage shot = playtest::CaptureFrame(eng, window, 2);
    if (size.w == 1280 && size.h == 720) playtest::KeepShot("07-shop", shot);
    UISystem& ui = *eng.GetSystem<UISystem>();

    EXPECT_EQ(TextAt(scene, "MetalPlatesCounter").text, "12 METAL PLATES");
    EXPECT_EQ(TextAt(scene, "UpgradeDamageText").text, "DAMAGE LEVEL:  3");
    EXPECT_EQ(TextAt(scene, "UpgradeDamageButton/Label").text, "Level 4 - 7 Plates");
    EXPECT_EQ(TextAt(scene, "UpgradeArmorButton/Label").text, "Level 2 - 3 Plates");
    // Speed is full: its price is gone and the button says so.
    EXPECT_FALSE(ui.IsShown(TextAt(scene, "UpgradeSpeedButton/Label").gameObject()));
    for (const char* label : {"Title", "MetalPlatesCounter", "RepairText", "UpgradeSpeedText", "UpgradeDamageText",
                              "UpgradeArmorText", "RepairButton/Label", "UpgradeSpeedButton/MaxedLabel",
                              "UpgradeDamageButton/Label", "UpgradeArmorButton/Label"}) {
      EXPECT_TRUE(testsupport::TextReadable(shot, ui, TextAt(scene, label))) << label;
    }
    auto panelRect = ui.ScreenRectOf(*panel);
    ASSERT_TRUE(panelRect.has_value());
    EXPECT_GE(panelRect->x, 0);
    EXPECT_GE(panelRect->y, 0);
    EXPECT_LE(panelRect->xMax(), size.w);
    EXPECT_LE(panelRect->yMax(), size.h);
    const auto buttons = playtest::ControlsUnder(panel);
    EXPECT_GE(buttons.size(), 5u);
    playtest::ExpectApartAndInside(ui, buttons, *panelRect);

    // A level bought: the row says the new level and the next price, readably, once the flash is over.
    ASSERT_TRUE(ui.Press("UpgradeDamageButton"));
    eng.RunSeconds(0.5);
    const PixelImage after = playtest::CaptureFrame(eng, window);
    EXPECT_EQ(train->PlayerMetalPlatesCount(), 5);
    EXPECT_EQ(TextAt(scene, "UpgradeDamageText").text, "DAMAGE LEVEL:  4");
    EXPECT_EQ(TextAt(scene, "UpgradeDamageButton/Label").text, "Level 5 - 9 Plates");
    for (const char* label : {"MetalPlatesCounter", "UpgradeDamageText", "UpgradeDamageButton/Label"}) {
      EXPECT_TRUE(testsupport::TextReadable(after, ui, TextAt(scene, label))) << label;
    }
  }
}

}  // namespace
