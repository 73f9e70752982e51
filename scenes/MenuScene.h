#pragma once
// "MainMenu": the first scene. It makes the publishing stand-ins that live
// across scene loads, and holds the loading screen, the language panel, the
// continue panel and the settings pop-up (one file per part in scenes/menu/).
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace scenes {

inline constexpr const char* kMainMenuSceneName = "MainMenu";

bool BuildMainMenuScene(engine::Scene& scene);
void RegisterMainMenuScene(engine::SceneManager& scenes);

}  // namespace scenes
