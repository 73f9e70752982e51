// The game's own screens as a player sees them in a 1280 x 720 window: the
// main menu past its launch screen, whose title and buttons read and stand
// apart; the game-over screen, its words above its three choices; and the
// victory, its words above the play-again button. With
// FROSTRAIL_KEEP_SHOTS=dir the pictures are kept there (the docs'
// screenshots). The game over and the victory are called on the director
// directly: the hunts and the final chase that lead there are played in their
// own scenarios.
#include <gtest/gtest.h>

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
  playtest::KeepShot("menu", shot);
  GameObject* canvas = eng.scenes().activeScene()->Find("MainMenuCanvas");
  ASSERT_NE(canvas, nullptr);
  ExpectAllWordsRead(shot, ui, canvas);
  EXPECT_TRUE(ui.IsTextShown("NEW GAME"));
  playtest::ExpectApartAndInside(ui, playtest::ControlsUnder(canvas), {0, 0, 1280, 720});
}

TEST(ScreensRender, TheEndScreensPutTheirWordsAboveTheirButtons) {
  testsupport::TestEngine eng;
  WindowSystem* window = playtest::OpenQuietSnowScene(eng, 1280, 720);
  ASSERT_NE(window, nullptr);
  auto* gm = frostrail::GameplayManager::instance.get();
  UISystem& ui = *eng.GetSystem<UISystem>();

  gm->OnPlayerGameOverOnFeets();
  const PixelImage over = playtest::CaptureFrame(eng, *window, 2);
  playtest::KeepShot("game_over", over);
  GameObject* overCanvas = gm->_gameIsOverUICanvasObj.get();
  ExpectAllWordsRead(over, ui, overCanvas);
  ExpectWordsAboveButtons(ui, gm->_gameOverTxtObj.get(), playtest::ControlsUnder(overCanvas));
  playtest::ExpectApartAndInside(ui, playtest::ControlsUnder(overCanvas), {0, 0, 1280, 720});
  overCanvas->SetActive(false);

  gm->OnPlayerHasWonTheGame();
  const PixelImage won = playtest::CaptureFrame(eng, *window, 2);
  playtest::KeepShot("victory", won);
  GameObject* winCanvas = gm->_gameWinUICanvasObj.get();
  ExpectAllWordsRead(won, ui, winCanvas);
  GameObject* title = winCanvas->transform().Find("TextData/WinTitle") ? &winCanvas->transform().Find("TextData/WinTitle")->gameObject() : nullptr;
  ASSERT_NE(title, nullptr);
  ExpectWordsAboveButtons(ui, title, playtest::ControlsUnder(winCanvas));
}

}  // namespace
