/*
 * Sends the pause key to one button per press, the top pop-up's close button or else the HUD's
 * pause button.
 */
#include "game/menus/PauseKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"

namespace frostrail {

void PauseKey::Update() {
  if (!engine::Input::GetButtonDown(input_names::kPause)) return;
  engine::Engine* e = engine::Engine::Current();
  engine::UISystem* ui = e ? e->GetSystem<engine::UISystem>() : nullptr;
  if (!ui) return;
  // Only a button a tap could reach: shown and usable.
  auto press = [ui](engine::UIButton* b) {
    if (b && ui->IsShown(b->gameObject())) b->Click();
  };
  // Returns even when the pop-up has no usable close button; otherwise the key would press the
  // pause button behind it.
  if (engine::UIModal* top = ui->TopModal()) {
    press(top->closeButton.get());
    return;
  }
  press(_pauseButton.get());
}

void PauseKey::DeclareSceneReferences(engine::SceneReferences& r) const { SCENE_NEED(r, _pauseButton); }

}  // namespace frostrail
