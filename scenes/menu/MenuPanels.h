#pragma once
// The menu scene's parts, each built by its own file and wired to the menu
// controller by the assembly (MenuScene.cpp).
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Scene;
class UIButton;
class UIText;
}  // namespace engine

namespace frostrail {
class MainMenuUIManager;
}

namespace scenes::menu {

// Menu.cpp: the title and the main buttons.
struct MainButtons {
  engine::GameObject* canvas = nullptr;
  engine::UIButton* newGame = nullptr;
  engine::UIButton* continueGame = nullptr;
  engine::UIText* loadFailed = nullptr;
};
MainButtons BuildMainButtons(engine::Scene& s, frostrail::MainMenuUIManager& menu, engine::GameObject* languagePanel);

// LoadingScreen.cpp: covers and blocks everything while it shows.
struct LoadingScreen {
  engine::GameObject* panel = nullptr;
  engine::UIText* text = nullptr;
};
LoadingScreen BuildLoadingScreen(engine::Scene& s, int sortOrder);

// LanguagePanel.cpp: nine languages, each with its check mark.
struct LanguagePanel {
  engine::GameObject* panel = nullptr;
  std::vector<engine::GameObject*> checks;
};
LanguagePanel BuildLanguagePanel(engine::Scene& s, frostrail::MainMenuUIManager& menu, int sortOrder);

// ContinuePanel.cpp: continue at once, or after a video.
struct ContinuePanel {
  engine::GameObject* panel = nullptr;
  engine::GameObject* plain = nullptr;
  engine::GameObject* afterVideo = nullptr;
};
ContinuePanel BuildContinuePanel(engine::Scene& s, frostrail::MainMenuUIManager& menu, int sortOrder);

}  // namespace scenes::menu
