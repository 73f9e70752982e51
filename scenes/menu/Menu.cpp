// The menu's title, its main buttons (quit among them) and the line that says
// a start failed.
#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIText.h"
#include "game/menus/MainMenuUIManager.h"
#include "scenes/menu/MenuPanels.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes::menu {

using engine::GameObject;
using frostrail::MainMenuUIManager;

MainButtons BuildMainButtons(engine::Scene& s, MainMenuUIManager& menu, GameObject* languagePanel) {
  MainButtons out;
  out.canvas = MakeCanvas(s, "MainMenuCanvas", 0);
  // The whole menu is the mouse's: a click anywhere never takes the pointer for a look.
  Backdrop(s, out.canvas, {0.05f, 0.09f, 0.16f, 1})->AddComponent<engine::UIModal>();
  GameObject* title = Box(s, "Title", out.canvas, {0.5f, 0.5f}, {0, -330}, {1400, 180});
  Label(s, title, "FROSTRAIL", 140)->color = {0.85f, 0.93f, 1.0f, 1};

  engine::Ref<MainMenuUIManager> ref(&menu);
  // Each button clicks, then acts.
  auto act = [ref](void (MainMenuUIManager::*fn)()) {
    return [ref, fn] {
      if (auto* m = ref.get()) {
        m->OnBtnClickedUISFX();
        (m->*fn)();
      }
    };
  };
  out.newGame = Button(s, "NewGameButton", out.canvas, {0, -60}, {560, 110}, "NEW GAME", kButtonColor,
                       act(&MainMenuUIManager::OnPlayNewGameBtnClicked));
  out.continueGame = Button(s, "ContinueButton", out.canvas, {0, 80}, {560, 110}, "CONTINUE", kButtonColor,
                            act(&MainMenuUIManager::OnLoadLastSavedGameBtnClick));
  Button(s, "SettingsButton", out.canvas, {-150, 220}, {270, 100}, "SETTINGS", kButtonColor, [ref] {
    if (auto* m = ref.get()) m->DebugShowSettingsBtn();
  });
  engine::Ref<GameObject> panel(languagePanel);
  Button(s, "LanguageButton", out.canvas, {150, 220}, {270, 100}, "LANGUAGE", kButtonColor, [ref, panel] {
    auto* m = ref.get();
    if (!m || m->loadingScreenShown() || m->startRequested()) return;
    m->OnBtnClickedUISFX();
    m->OnSubtitlesPanelShown();
    if (GameObject* p = panel.get()) p->SetActive(true);
  });
  // In full screen there is no window close button.
  Button(s, "QuitButton", out.canvas, {0, 350}, {270, 100}, "QUIT", {0.32f, 0.2f, 0.22f, 1},
         act(&MainMenuUIManager::OnQuitGameBtnClicked));
  GameObject* failed = Box(s, "LoadFailedText", out.canvas, {0.5f, 0.5f}, {0, 450}, {1400, 60});
  out.loadFailed = Label(s, failed, "", 36);
  out.loadFailed->color = {1.0f, 0.45f, 0.35f, 1};
  return out;
}

}  // namespace scenes::menu
