/*
 * Builds the settings pop-up: three captioned sliders with a value text each, and a close button.
 * A slider's change calls a method of the settings manager, which has the sliders and texts in its
 * fields and so needs no arguments. The panel is wired completely and then hidden, ready to be
 * shown by whoever holds the result.
 */
#include "scenes/menu/SettingsPanel.h"

#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/menus/SettingsPopUpManager.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes::menu {

using engine::GameObject;
using frostrail::SettingsPopUpManager;

SettingsPanel BuildSettingsPanel(engine::Scene& s, int sortOrder) {
  SettingsPanel out;
  out.canvas = MakeCanvas(s, "SettingsCanvas", sortOrder);
  out.panel = Box(s, "SettingsPanel", out.canvas, {0.5f, 0.5f}, {0, 0}, {1100, 720});
  out.panel->AddComponent<engine::UIImage>()->color = kPanelColor;
  GameObject* title = Box(s, "Title", out.panel, {0.5f, 0}, {0, 70}, {900, 70});
  Label(s, title, "SETTINGS", 52);

  // The manager's object is a child of the panel, so it becomes active and inactive together with
  // it.
  GameObject* popUpObj = s.CreateObject("SettingsPopUp", &out.panel->transform());
  popUpObj->AddComponent<engine::UIRect>()->Stretch();
  auto* popUp = popUpObj->AddComponent<SettingsPopUpManager>();
  out.popUp = popUp;
  engine::Ref<SettingsPopUpManager> ref(popUp);

  // One line of the pop-up: object name prefix, caption, height, slider range and the manager's
  // method to call on a change.
  struct Row {
    const char* name;
    const char* caption;
    float y, lo, hi;
    void (SettingsPopUpManager::*onChange)();
  };
  const Row rows[] = {
      {"HorizontalSensitivity", "HORIZONTAL SENSITIVITY", -150, SettingsPopUpManager::kMinSensitivity,
       SettingsPopUpManager::kMaxSensitivity, &SettingsPopUpManager::OnHorizontalSliderValueChange},
      {"VerticalSensitivity", "VERTICAL SENSITIVITY", 0, SettingsPopUpManager::kMinSensitivity,
       SettingsPopUpManager::kMaxSensitivity, &SettingsPopUpManager::OnVerticalSliderValueChange},
      {"GraphicsQuality", "GRAPHICS QUALITY", 150, SettingsPopUpManager::kMinQuality, SettingsPopUpManager::kMaxQuality,
       &SettingsPopUpManager::OnGraphicsQualitySliderValueChanged},
  };
  engine::UISlider* sliders[3];
  engine::UIText* values[3];
  for (int i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    // Each row is placed around its y: for y = -150 the caption is at -195 and the slider and
    // value at -140. Caption and slider share x and width, so the left-aligned caption starts
    // where the slider does.
    GameObject* caption = Box(s, std::string(r.name) + "Caption", popUpObj, {0.5f, 0.5f}, {-120, r.y - 45}, {640, 40});
    Label(s, caption, r.caption, 30)->alignment = engine::TextAnchor::MiddleLeft;
    sliders[i] = Slider(s, std::string(r.name) + "Slider", popUpObj, {-120, r.y + 10}, r.lo, r.hi);
    GameObject* value = Box(s, std::string(r.name) + "Value", popUpObj, {0.5f, 0.5f}, {300, r.y + 10}, {140, 50});
    values[i] = Label(s, value, "", 36);
    // The method pointer is copied because `rows` is local; a captured reference to it would
    // dangle once this function returns.
    auto fn = r.onChange;
    // The new value is dropped, as the manager's methods take no argument.
    sliders[i]->onValueChanged.AddPersistentListener([ref, fn](float) {
      if (auto* p = ref.get()) (p->*fn)();
    });
  }
  // The indices follow the order of `rows`; reordering the rows means changing these six lines as
  // well.
  popUp->horizontalSensitivitySlider = sliders[0];
  popUp->verticalSensitivitySlider = sliders[1];
  popUp->graphicsQualitySlider = sliders[2];
  popUp->horizontalSensiTextSpot = values[0];
  popUp->verticalSensiTextSpot = values[1];
  popUp->graphicsQualityTextSpot = values[2];

  // The close button is also handed to the modal component, so both refer to the same button.
  out.panel->AddComponent<engine::UIModal>()->closeButton =
      Button(s, "CloseSettingsButton", out.panel, {490, -300}, {80, 80}, "X", kCloseColor, [ref] {
        if (auto* p = ref.get()) p->CloseSettingsPanel();
      });
  // Hides the panel only; its canvas stays active, so activating the panel is enough to show it.
  out.panel->SetActive(false);
  return out;
}

}  // namespace scenes::menu
