#include "app/SceneRegistry.h"

#include "app/demo/DemoScene.h"
#include "engine/core/Scene.h"
#include "game/content/SoundBank.h"
#include "scenes/MenuScene.h"
#include "scenes/SnowScene.h"

namespace app {

void RegisterScenes(engine::SceneManager& scenes) {
  // The game's sounds answer every scene's named sounds.
  frostrail::SoundBank::Install();
  // A scene with nothing in it: the runner still has something to run.
  scenes.Register("Empty", [](engine::Scene&) { return true; });
  demo::RegisterDemoScene(scenes);
  scenes::RegisterMainMenuScene(scenes);
  scenes::RegisterSnowScene(scenes);
}

std::string DefaultSceneName(const engine::SceneManager& scenes) {
  for (const char* name : {"MainMenu", "Snow_Scene"}) {
    if (scenes.Has(name)) return name;
  }
  return "Empty";
}

}  // namespace app
