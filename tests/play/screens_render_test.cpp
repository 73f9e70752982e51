// The game's own screens as a player sees them in a 1280 x 720 window: the
// main menu past its launch screen, whose title and buttons read and stand
// apart; the game-over screen, its words above its three choices; and the
// victory, its words above the play-again button; the pop-ups over the view
// are opaque. With
// FROSTRAIL_KEEP_SHOTS=dir the menu and the game over are kept there (the
// docs' screenshots; the victory's is the one the story reaches, in
// moments_render_test.cpp). The game over and the victory are called on the director
// directly, and the gift panel shown directly: the hunts, the final chase and
// the gift's button are played in their own scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/WindowSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "engine/ui/WindowHookup.h"
#include "game/director/GameplayManager.h"
#include "game/menus/MainMenuUIManager.h"
#include "scenes/MenuScene.h"
#include "tests/play/ShownButtons.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TextOnScreen.h"

using namespace engine;

namespace {

// Every text shown under `root` reads on the frame.
void ExpectAllWordsRead(const PixelImage& shot, const UISystem& ui, GameObject* root) {
  int seen = 0;
  for (const ShownText& t : ui.VisibleTexts()) {
    if (t.world || !t.object->transform().IsChildOf(root->transform())) continue;
    EXPECT_TRUE(testsupport::TextReadable(shot, ui, *t.object->GetComponent<UIText>())) << t.object->path();
    ++seen;
  }
  EXPECT_GT(seen, 0) << root->path();
}

// The words' rectangle lies wholly above every button's.
void ExpectWordsAboveButtons(const UISystem& ui, GameObject* words, const std::vector<GameObject*>& buttons) {
  const auto w = ui.ScreenRectOf(*words);
  ASSERT_TRUE(w.has_value()) << words->path();
  for (GameObject* b : buttons) {
    if (!ui.IsShown(*b)) continue;
    const auto r = ui.ScreenRectOf(*b);
    ASSERT_TRUE(r.has_value());
    EXPECT_LE(w->yMax(), r->y) << words->path() << " is not above " << b->path();
  }
}

TEST(ScreensRender, TheMainMenuReadsWithItsButtonsApart) {
  testsupport::TestEngine eng;
  WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  WindowSystem& window = OpenGameWindow(eng, wo);
  ASSERT_TRUE(window.ok());
  scenes::RegisterMainMenuScene(eng.scenes());
  ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
  auto& ui = eng.GetOrAddSystem<UISystem>();
  // The launch screen with its start-up ad, then the first run's language panel.
  for (int i = 0; i < 20 * 30 && !ui.Press("AppOpenTestAdContinue"); ++i) eng.RunFrames(1, 1.0 / 30);
  auto* menu = frostrail::MainMenuUIManager::instance.get();
  for (int i = 0; i < 3 * 30 && menu->loadingScreenShown(); ++i) eng.RunFrames(1, 1.0 / 30);
  ASSERT_TRUE(ui.Press("CloseLanguageButton"));
  const PixelImage shot = playtest::CaptureFrame(eng, window, 2);
  playtest::KeepShot("01-menu", shot);
  GameObject* canvas = eng.scenes().activeScene()->Find("MainMenuCanvas");
  ASSERT_NE(canvas, nullptr);
  ExpectAllWordsRead(shot, ui, canvas);
  EXPECT_TRUE(ui.IsTextShown("NEW GAME"));
  playtest::ExpectApartAndInside(ui, playtest::ControlsUnder(canvas), {0, 0, 1280, 720});
}

// The mean colour of a block of the frame, 0..255 a channel.
std::array<float, 3> Mean(const PixelImage& img, const ScreenRect& r) {
  std::array<float, 3> sum{0, 0, 0};
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      for (int c = 0; c < 3; ++c) sum[c] += img.at(x, y)[c];
      ++n;
    }
  }
  for (float& v : sum) v /= std::max(1, n);
  return sum;
}

// The settings (opened by the HUD's pause button) and the gift panel show
// nothing of the bright view behind them: an empty stretch of each is its
// own dark colour.
TEST(ScreensRender, ThePopUpsOverTheViewAreOpaque) {
  testsupport::TestEngine eng;
  WindowSystem* window = playtest::OpenQuietSnowScene(eng, 1280, 720);
  ASSERT_NE(window, nullptr);
  UISystem& ui = *eng.GetSystem<UISystem>();
  Scene& scene = *eng.scenes().activeScene();
  auto emptyStretch = [&](const char* panelPath) {
    const auto r = ui.ScreenRectOf(*scene.Find(panelPath));
    EXPECT_TRUE(r.has_value()) << panelPath;
    return r ? ScreenRect{r->x + r->w * 0.3f, r->yMax() - r->h * 0.08f, r->w * 0.4f, r->h * 0.05f} : ScreenRect{};
  };
  ASSERT_TRUE(ui.Press("SettingsButton"));
  const PixelImage settings = playtest::CaptureFrame(eng, *window, 2);
  const auto inSettings = Mean(settings, emptyStretch("SettingsCanvas/SettingsPanel"));
  ASSERT_TRUE(ui.Press("CloseSettingsButton"));
  GameObject* gift = scene.Find("MobileRigHUD/FreeMpGiftPanel");
  ASSERT_NE(gift, nullptr);
  gift->SetActive(true);  // as its HUD button opens it
  const PixelImage giftShot = playtest::CaptureFrame(eng, *window, 2);
  const auto inGift = Mean(giftShot, emptyStretch("MobileRigHUD/FreeMpGiftPanel"));
  for (int c = 0; c < 3; ++c) {
    EXPECT_LT(inSettings[c], 40) << "the view shows through the settings";
    EXPECT_LT(inGift[c], 40) << "the view shows through the gift panel";
  }
}

TEST(ScreensRender, TheEndScreensPutTheirWordsAboveTheirButtons) {
  testsupport::TestEngine eng;
  WindowSystem* window = playtest::OpenQuietSnowScene(eng, 1280, 720);
  ASSERT_NE(window, nullptr);
  auto* gm = frostrail::GameplayManager::instance.get();
  UISystem& ui = *eng.GetSystem<UISystem>();

  gm->OnPlayerGameOverOnFeets();
  const PixelImage over = playtest::CaptureFrame(eng, *window, 2);
  playtest::KeepShot("10-game-over", over);
  GameObject* overCanvas = gm->_gameIsOverUICanvasObj.get();
  ExpectAllWordsRead(over, ui, overCanvas);
  ExpectWordsAboveButtons(ui, gm->_gameOverTxtObj.get(), playtest::ControlsUnder(overCanvas));
  playtest::ExpectApartAndInside(ui, playtest::ControlsUnder(overCanvas), {0, 0, 1280, 720});
  overCanvas->SetActive(false);

  gm->OnPlayerHasWonTheGame();
  const PixelImage won = playtest::CaptureFrame(eng, *window, 2);
  GameObject* winCanvas = gm->_gameWinUICanvasObj.get();
  ExpectAllWordsRead(won, ui, winCanvas);
  GameObject* title = winCanvas->transform().Find("TextData/WinTitle") ? &winCanvas->transform().Find("TextData/WinTitle")->gameObject() : nullptr;
  ASSERT_NE(title, nullptr);
  ExpectWordsAboveButtons(ui, title, playtest::ControlsUnder(winCanvas));
}

}  // namespace
