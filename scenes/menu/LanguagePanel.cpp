// The subtitle-language panel: a button per language, named in that
// language, with its check mark; "OK" closes it.
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/menus/MainMenuUIManager.h"
#include "scenes/menu/MenuPanels.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes::menu {

using engine::GameObject;
using frostrail::MainMenuUIManager;

// Builds the panel as a three-column grid of language buttons, each with a hidden check mark, and
// an "OK" button below. Pressing a language passes its index to the menu controller and leaves the
// panel open. The marks are returned in language order, so that the controller can find each by
// the same index.
LanguagePanel BuildLanguagePanel(engine::Scene& s, MainMenuUIManager& menu, int sortOrder) {
  // In the order of the language values 0..8.
  static const char* const kNames[] = {"English", "中文", "日本語", "한국어", "Deutsch",
                                       "Français", "Español", "Italiano", "Русский"};
  LanguagePanel out;
  GameObject* canvas = MakeCanvas(s, "LanguageCanvas", sortOrder);
  out.panel = Box(s, "LanguagePanel", canvas, {0.5f, 0.5f}, {0, 0}, {1200, 860});
  out.panel->AddComponent<engine::UIImage>()->color = kPanelColor;
  GameObject* title = Box(s, "Title", out.panel, {0.5f, 0}, {0, 70}, {1000, 70});
  Label(s, title, "SUBTITLES", 52);
  engine::Ref<MainMenuUIManager> ref(&menu);
  // `i` is at once the language value, the index into `kNames` and the index into `checks`. A
  // larger `kLanguageCount` needs as many more names, or the array is read past its end.
  for (int i = 0; i < MainMenuUIManager::kLanguageCount; ++i) {
    // Column from the remainder, row from the integer quotient: language 5 is in column 2, row 1,
    // so x = (2 - 1) * 360 = 360 and y = -190 + 150 = -40.
    const float x = (i % 3 - 1) * 360.0f;
    const float y = -190.0f + (i / 3) * 150.0f;
    auto* b = Button(s, "Language_" + std::to_string(i), out.panel, {x, y}, {320, 110}, kNames[i], kButtonColor,
                     [ref, i] {
                       if (auto* m = ref.get()) {
                         m->OnBtnClickedUISFX();
                         m->OnPlayerChoosedSubtitlesLanguage(i);
                       }
                     });
    GameObject* check = s.CreateObject("Check", &b->transform());
    check->AddComponent<engine::UIRect>()->Place({1, 0.5f}, {-30, 0}, {30, 30}, {0.5f, 0.5f});
    auto* img = check->AddComponent<engine::UIImage>();
    img->color = {0.3f, 0.9f, 0.35f, 1};
    // The mark lies over the button and must not take the presses meant for it.
    img->raycastTarget = false;
    check->SetActive(false);
    out.checks.push_back(check);
  }
  engine::Ref<GameObject> panel(out.panel);
  Button(s, "CloseLanguageButton", out.panel, {0, 330}, {300, 100}, "OK", kButtonColor, [ref, panel] {
    if (auto* m = ref.get()) m->OnBtnClickedUISFX();
    if (GameObject* p = panel.get()) p->SetActive(false);
  });
  return out;
}

}  // namespace scenes::menu
