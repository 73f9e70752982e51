// The continue panel: one of its two continue buttons shows, the plain one or
// the one after a video, as the menu decides when it opens the panel.
#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/menus/MainMenuUIManager.h"
#include "scenes/menu/MenuPanels.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes::menu {

using engine::GameObject;
using frostrail::MainMenuUIManager;

// Builds the panel with two continue buttons in the same place and a close button, and returns the
// objects for the scene to wire up. Both continue buttons run the same handler, so the choice
// between them changes only what the player sees here. Nothing is hidden in this function: whoever
// receives the result must leave just one of the two active.
ContinuePanel BuildContinuePanel(engine::Scene& s, MainMenuUIManager& menu, int sortOrder) {
  ContinuePanel out;
  GameObject* canvas = MakeCanvas(s, "ContinueCanvas", sortOrder);
  out.panel = Box(s, "ContinuePanel", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 560});
  out.panel->AddComponent<engine::UIImage>()->color = kPanelColor;
  GameObject* title = Box(s, "Title", out.panel, {0.5f, 0}, {0, 80}, {900, 70});
  Label(s, title, "CONTINUE FROM YOUR LAST CHECKPOINT", 40);
  // The handlers outlive this call, so they hold a Ref and test it at each press; a press does
  // nothing when the menu is gone.
  engine::Ref<MainMenuUIManager> ref(&menu);
  auto revive = [ref] {
    if (auto* m = ref.get()) {
      m->OnBtnClickedUISFX();
      m->OnReviveFromLastPtBtnClick();
    }
  };
  out.plain = &Button(s, "ContinuePlainButton", out.panel, {0, 20}, {640, 120}, "CONTINUE", kButtonColor, revive)
                   ->gameObject();
  out.afterVideo = &Button(s, "ContinueVideoButton", out.panel, {0, 20}, {640, 120}, "WATCH A VIDEO TO CONTINUE",
                           {0.25f, 0.45f, 0.2f, 1}, revive)
                        ->gameObject();
  engine::Ref<GameObject> panel(out.panel);
  Button(s, "CloseContinueButton", out.panel, {440, -220}, {80, 80}, "X", kCloseColor, [ref, panel] {
    if (auto* m = ref.get()) m->OnBtnClickedUISFX();
    // Closing is tested apart from the click sound, so the panel still closes without a menu.
    if (GameObject* p = panel.get()) p->SetActive(false);
  });
  return out;
}

}  // namespace scenes::menu
