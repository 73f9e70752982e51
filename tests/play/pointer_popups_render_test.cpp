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
#include "tests/play/PlayerActions.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class PointerWorld {
 public:
  explicit PointerWorld(testsupport::TestEngine& eng) : _eng(eng) {}

  // Relative mode as a desktop driver gives it; `relative` is what it was last asked.
  void FakeDriver() {
    sdl = _eng.GetSystem<SdlInput>();
    ASSERT_NE(sdl, nullptr);
    sdl->keyboardMouse().bindings() = frostrail::KeyboardMouseBindings();
    sdl->relativeMouseMode = [this](bool on) {
      relative = on;
      return true;
    };
    ui = _eng.GetSystem<UISystem>();
  }
  void Push(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }
  void ClickAt(Vec2 at) {
    Push(SDL_MOUSEBUTTONDOWN, at);
    Push(SDL_MOUSEBUTTONUP, at);
    _eng.RunFrames(2);
  }
  // Where a player would click the object: its middle, or a corner inside it.
  Vec2 Spot(const char* path, bool corner = false) {
    GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {0, 0};
    auto r = ui->ScreenRectOf(*go);
    EXPECT_TRUE(r) << path << " is not shown";
    if (!r) return {0, 0};
    return corner ? Vec2(r->x + 12, r->y + 12) : r->center();
  }
  void Click(const char* path, bool corner = false) { ClickAt(Spot(path, corner)); }
  void Key(SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    _eng.RunFrames(2);
  }
  void Escape() { Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }
  GameObject* Find(const char* path) {
    for (Scene* s : _eng.runningScenes()) {
      if (GameObject* go = s->Find(path)) return go;
    }
    return nullptr;
  }
  bool Shown(const char* path) {
    GameObject* go = Find(path);
    return go && ui->IsShown(*go);
  }
  // Mouse look, as the player and the driver see it.
  bool Looking() const { return sdl->pointerCaptured() && relative; }

  SdlInput* sdl = nullptr;
  UISystem* ui = nullptr;
  bool relative = false;

 private:
  testsupport::TestEngine& _eng;
};

class SnowPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Continued from checkpoint 2, past its black screen: the map's button is there.
    frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, false);
    Prefs::SetInt(frostrail::MainMenuUIManager::PREF_PROGRESS_SAVING, 2);
    window = playtest::OpenSnowSceneWindow(eng, 960, 540);
    ASSERT_NE(window, nullptr);
    eng.RunFrames(3, 1.0);
    w.FakeDriver();
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }
  void LookWithTheMouse() {
    w.ClickAt({480, 200});
    ASSERT_TRUE(w.Looking());
  }
  testsupport::TestEngine eng;
  WindowSystem* window = nullptr;
  PointerWorld w{eng};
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
  playtest::PlayerActions act(eng, player);
  ASSERT_TRUE(act.WalkTo([&] { return part("BeforeJumpRightSide") - trainObj->transform().right() * 0.8f; }, 0.3f));
  act.LookAt(part("GetInSpotRight"));
  ASSERT_EQ(act.Prompt(), "Get Inside The Train");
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
  scenes::SnowSceneOptions so;
  so.buildNavMesh = false;
  so.trees = false;
  scenes::RegisterSnowScene(eng.scenes(), so);
  ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
  PointerWorld w(eng);
  w.FakeDriver();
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
