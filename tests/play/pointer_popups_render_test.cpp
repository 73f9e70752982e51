// The pointer under pop-ups, in real windows with the mouse as SDL reports it
// (the offscreen driver has no relative mode, so a stand-in records what the
// driver is asked): a full-window pop-up or test ad frees the pointer so its
// buttons take clicks, and mouse look comes back when the last one goes; Esc
// closes the pop-up on top, or presses the HUD's pause button (an Esc that
// nothing answers frees the pointer: tests/render/window_test.cpp). The main menu
// never takes the pointer, so its continue panel and its X always answer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/SdlInput.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"
#include "game/menus/MainMenuUIManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "scenes/MenuScene.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "game/train/SteamTrainController.h"
#include "tests/play/RouteWalker.h"
#include "tests/play/SdlPointer.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class SnowPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Continued from checkpoint 2, past its black screen: the map's button is there.
    frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, false);
    Prefs::SetInt(frostrail::MainMenuUIManager::PREF_PROGRESS_SAVING, 2);
    window = playtest::OpenSnowSceneWindow(eng, 960, 540);
    ASSERT_NE(window, nullptr);
    eng.RunFrames(3, 1.0);
    w.Attach();
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }
  void LookWithTheMouse() {
    w.ClickAt({480, 200});
    ASSERT_TRUE(w.Looking());
  }
  testsupport::TestEngine eng;
  WindowSystem* window = nullptr;
  playtest::SdlPointer w{eng};
};

TEST_F(SnowPointer, EscPausesOverAnAdWhosePointerIsFreeAndLookComesBackWhenTheLastPopUpCloses) {
  // Past the interstitials' cool-down, so the pause button shows one first.
  auto& sdk = *sdk::ads::LevelPlay::Get();
  sdk.script.adSeconds = 2;
  eng.RunFrames(10, 10.0);
  ASSERT_TRUE(frostrail::UnityLevelPlayAdsManager::instance->AreAdsInitialized());
  LookWithTheMouse();

  w.Escape();
  ASSERT_TRUE(sdk.adOnScreen()) << "Esc pressed the pause button: an interstitial, then the settings";
  EXPECT_TRUE(w.Shown("SettingsCanvas/SettingsPanel"));
  EXPECT_FALSE(w.Looking());
  EXPECT_FALSE(w.relative) << "the driver still holds the pointer";
  EXPECT_TRUE(w.sdl->pointerHeldByUI());
  // A click on the ad while it counts down takes no pointer.
  w.Click("TestAdsCanvas/TestAdScreen", true);
  EXPECT_FALSE(w.Looking());
  eng.RunFrames(4, 1.0);
  w.Click("TestAdsCanvas/TestAdScreen/TestAdCloseBtn");
  EXPECT_FALSE(sdk.adOnScreen()) << "the ad's X took the click";
  // The settings under it still have the pointer; their X closes them and the look is back.
  EXPECT_TRUE(Time::PauseHeld("settings"));
  EXPECT_FALSE(w.Looking());
  w.Click("SettingsCanvas/SettingsPanel/CloseSettingsButton");
  EXPECT_FALSE(w.Shown("SettingsCanvas/SettingsPanel"));
  EXPECT_TRUE(w.Looking());
  EXPECT_FALSE(Time::paused());

  // Esc with the settings open closes them; Esc again opens them.
  w.Escape();
  ASSERT_TRUE(w.Shown("SettingsCanvas/SettingsPanel"));
  w.Escape();
  EXPECT_FALSE(w.Shown("SettingsCanvas/SettingsPanel"));
  EXPECT_TRUE(w.Looking());
}

TEST_F(SnowPointer, EscClosesTheOpenMapFirstAndThePointerGoesBackToTheLook) {
  LookWithTheMouse();
  w.Key(SDLK_m, SDL_SCANCODE_M);
  ASSERT_TRUE(frostrail::GameplayManager::instance->MapViewIsOpen());
  EXPECT_FALSE(w.Looking()) << "the map's close button can be clicked";
  w.Escape();
  EXPECT_FALSE(frostrail::GameplayManager::instance->MapViewIsOpen());
  EXPECT_FALSE(w.Shown("SettingsCanvas/SettingsPanel")) << "the map closed, nothing paused";
  EXPECT_TRUE(w.Looking());
}

// An interact past the ads' cool-down brings a test ad alone: its X takes the
// click, the interaction goes on, and the look is back.
TEST_F(SnowPointer, AnInteractsTestAdFreesThePointerForItsCloseButton) {
  auto& sdk = *sdk::ads::LevelPlay::Get();
  sdk.script.adSeconds = 2;
  eng.RunFrames(10, 10.0);
  Scene* scene = eng.scenes().activeScene();
  GameObject* player = scene->Find(scenes::names::kPlayer);
  GameObject* trainObj = scene->Find(scenes::names::kSteamTrain);
  ASSERT_TRUE(player && trainObj);
  auto part = [trainObj](const char* path) { return trainObj->transform().Find(path)->position(); };
  routewalk::RouteWalker walker(eng);
  ASSERT_TRUE(walker.WalkTo([&] { return part("BeforeJumpRightSide") - trainObj->transform().right() * 0.8f; }, 0.3f));
  ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(trainObj->transform().Find("GetInSpotRight")->gameObject())));
  ASSERT_EQ(walker.Prompt(), "Get Inside The Train");
  LookWithTheMouse();
  w.Key(SDLK_e, SDL_SCANCODE_E);
  ASSERT_TRUE(sdk.adOnScreen());
  EXPECT_FALSE(w.Looking());
  eng.RunFrames(4, 1.0);
  w.Click("TestAdsCanvas/TestAdScreen/TestAdCloseBtn");
  EXPECT_FALSE(sdk.adOnScreen());
  EXPECT_TRUE(w.Looking());
  for (int i = 0; i < 180 && !frostrail::SteamTrainController::instance->PlayerIsInsideTrain(); ++i) eng.RunFrames(1);
  EXPECT_TRUE(frostrail::SteamTrainController::instance->PlayerIsInsideTrain()) << "the interaction went on";
}

// Back at the window after a while away: the app-open test ad covers it with
// the pointer free for its Continue, and the look comes back after it.
TEST_F(SnowPointer, TheWindowsReturnBringsAnAppOpenAdWhoseContinueTakesTheClick) {
  LookWithTheMouse();
  auto focus = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&e);
    eng.RunFrames(1);
  };
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(w.Looking());
  eng.RunFrames(4, 10.0);
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  eng.RunFrames(1);
  ASSERT_TRUE(w.Shown("AppOpenTestAdCanvas/AppOpenTestAdScreen"));
  EXPECT_FALSE(w.Looking()) << "the ad's Continue could not be clicked";
  w.Click("AppOpenTestAdCanvas/AppOpenTestAdScreen/AppOpenTestAdContinue");
  EXPECT_FALSE(w.Shown("AppOpenTestAdCanvas/AppOpenTestAdScreen"));
  EXPECT_TRUE(w.Looking());
}

// The continue panel of a checkpoint-2 folder, clicked as a player clicks:
// off its buttons first, then its X, then its video button and the ad's X.
TEST(MenuPointer, NoClickInTheMenuTakesThePointerSoTheContinuePanelAndItsVideoAlwaysAnswer) {
  testsupport::TestEngine eng;
  Prefs::SetInt(frostrail::MainMenuUIManager::PREF_PROGRESS_SAVING, 2);
  Prefs::SetInt("PREF_ShownLangPanelBefore", 1);
  WindowOptions wo;
  wo.width = 960;
  wo.height = 540;
  wo.vsync = false;
  ASSERT_TRUE(OpenGameWindow(eng, wo).ok());
  scenes::RegisterMainMenuScene(eng.scenes());
  testsupport::RegisterSnowScene(eng);
  ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
  playtest::SdlPointer w(eng);
  w.Attach();
  auto& sdk = *sdk::ads::LevelPlay::Get();
  sdk.script.adSeconds = 2;
  // The launch screen, with its start-up ad closed by its button.
  for (int i = 0; i < 20 * 30 && !w.Shown("AppOpenTestAdCanvas/AppOpenTestAdScreen"); ++i) eng.RunFrames(1, 1.0 / 30);
  ASSERT_TRUE(w.Shown("AppOpenTestAdCanvas/AppOpenTestAdScreen"));
  w.Click("AppOpenTestAdCanvas/AppOpenTestAdScreen", true);
  EXPECT_FALSE(w.Looking());
  w.Click("AppOpenTestAdCanvas/AppOpenTestAdScreen/AppOpenTestAdContinue");
  auto* menu = frostrail::MainMenuUIManager::instance.get();
  for (int i = 0; i < 3 * 30 && menu->loadingScreenShown(); ++i) eng.RunFrames(1, 1.0 / 30);
  ASSERT_FALSE(menu->loadingScreenShown());
  ASSERT_TRUE(frostrail::UnityLevelPlayAdsManager::instance->IsRewardedVideoAdReady());

  w.Click("MainMenuCanvas/Backdrop", true);
  EXPECT_FALSE(w.sdl->captureWanted()) << "a click on the menu's background took the pointer";
  w.Click("MainMenuCanvas/ContinueButton");
  ASSERT_TRUE(w.Shown("ContinueCanvas/ContinuePanel/ContinueVideoButton"));
  w.Click("ContinueCanvas/ContinuePanel/Title");
  EXPECT_FALSE(w.sdl->captureWanted());
  w.Click("ContinueCanvas/ContinuePanel/CloseContinueButton");
  EXPECT_FALSE(w.Shown("ContinueCanvas/ContinuePanel")) << "the X took no click";

  w.Click("MainMenuCanvas/ContinueButton");
  w.Click("ContinueCanvas/ContinuePanel/ContinueVideoButton");
  ASSERT_TRUE(sdk.adOnScreen());
  w.Click("TestAdsCanvas/TestAdScreen", true);
  EXPECT_FALSE(w.sdl->captureWanted());
  eng.RunFrames(4, 1.0);
  w.Click("TestAdsCanvas/TestAdScreen/TestAdCloseBtn");
  EXPECT_FALSE(sdk.adOnScreen());
  for (int i = 0; i < 12 * 30 && eng.scenes().activeScene()->name() != scenes::kSnowSceneName; ++i)
    eng.RunFrames(1, 1.0 / 30);
  EXPECT_EQ(eng.scenes().activeScene()->name(), scenes::kSnowSceneName) << "the saved game did not continue";
}

}  // namespace
