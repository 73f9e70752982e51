// "MainMenu": the order its parts are built in. The publishing services come first,
// so it is there (and kept across loads) before any menu button is used.
#include "scenes/MenuScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "game/content/SoundBank.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/menus/MainMenuUIManager.h"
#include "game/menus/SettingsPopUpManager.h"
#include "scenes/PromotionsHud.h"
#include "scenes/PublishingServices.h"
#include "scenes/menu/MenuPanels.h"
#include "scenes/menu/SettingsPanel.h"

namespace scenes {

using engine::GameObject;

namespace {

// Assembles the main menu scene: it builds the parts, then stores their objects in the
// controller's fields, and registers the whole under the scene's name. The controller is created
// first because the builders bind their buttons to it. This helper adds a child object with an
// audio source, which the controller uses for its click sound and music.
engine::AudioSource* Source(engine::Scene& s, GameObject* parent, const char* name, const char* clip, bool loop,
                            float volume) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  auto* src = go->AddComponent<engine::AudioSource>();
  src->clip = frostrail::SoundBank::Get(clip);
  src->loop = loop;
  src->volume = volume;
  return src;
}

}  // namespace

bool BuildMainMenuScene(engine::Scene& s) {
  BuildPublishingServices(s);
  GameObject* menuObj = s.CreateObject("MainMenuUIManager");
  auto* menu = menuObj->AddComponent<frostrail::MainMenuUIManager>();

  // The language panel comes before the main buttons, whose language button needs it to open. The
  // last arguments are the canvas sort orders: main buttons 0, continue 10, language 20, settings
  // 30, and loading highest at 40 because it has to cover the others.
  menu::LanguagePanel language = menu::BuildLanguagePanel(s, *menu, 20);
  menu::MainButtons main = menu::BuildMainButtons(s, *menu, language.panel);
  menu::ContinuePanel cont = menu::BuildContinuePanel(s, *menu, 10);
  menu::SettingsPanel settings = menu::BuildSettingsPanel(s, 30);
  menu::LoadingScreen loading = menu::BuildLoadingScreen(s, 40);
  BuildPromotionsHud(s);

  // From here the controller gets its references. A new part must be stored here too, or the
  // controller cannot reach it.
  menu->_settingsPopupManager = settings.popUp;
  menu->_loadingPanel = loading.panel;
  menu->_subsLanguagePanel = language.panel;
  menu->_settingsPanel = settings.panel;
  menu->_loadLastSavedGamePanel = cont.panel;
  menu->_loadingTextSpot = loading.text;
  // Keeps the order of the language values, so entry i is the mark of language i.
  for (GameObject* check : language.checks) menu->_iconsChecksList.emplace_back(check);
  menu->_newGameBtn = main.newGame;
  menu->_loadLastGameBtn = main.continueGame;
  menu->_reviveFrrBtnObj = cont.plain;
  menu->_reviveDaaBtnObj = cont.afterVideo;
  menu->_loadFailedTextSpot = main.loadFailed;
  menu->_btnClickSFXPlayer = Source(s, menuObj, "ButtonClickSFX", "ClickBip2D", false, 1.0f);
  menu->_bgMusicPlayer = Source(s, menuObj, "MenuMusic", "MenuMusic", true, 0.5f);
  return true;
}

void RegisterMainMenuScene(engine::SceneManager& scenes) {
  // The sound bank has to be in place before the scene is built, since `Source` fetches its clips
  // from it. Registering only stores the builder; the scene is built when it is called.
  frostrail::SoundBank::Install();
  scenes.Register(kMainMenuSceneName, [](engine::Scene& scene) { return BuildMainMenuScene(scene); });
}

}  // namespace scenes
