#pragma once
// The settings pop-up's panel, the same in both scenes: three sliders with
// their value texts and a close button, on a canvas of its own. The panel
// starts hidden, so the pop-up's pause does not run at load.
#include "engine/core/GameObject.h"

namespace engine {
class Scene;
}

namespace frostrail {
class SettingsPopUpManager;
}

namespace scenes::menu {

struct SettingsPanel {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* panel = nullptr;  // shown and hidden; holds the pop-up
  frostrail::SettingsPopUpManager* popUp = nullptr;
};

SettingsPanel BuildSettingsPanel(engine::Scene& scene, int sortOrder);

}  // namespace scenes::menu
