// The loading screen: an opaque cover over the whole menu (it takes every
// press) with the animated "Loading" line.
#include "engine/core/Scene.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "scenes/menu/MenuPanels.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes::menu {

LoadingScreen BuildLoadingScreen(engine::Scene& s, int sortOrder) {
  LoadingScreen out;
  engine::GameObject* canvas = MakeCanvas(s, "LoadingCanvas", sortOrder);
  out.panel = s.CreateObject("LoadingPanel", &canvas->transform());
  Backdrop(s, out.panel, {0.01f, 0.02f, 0.04f, 1});
  engine::GameObject* line = Box(s, "LoadingText", out.panel, {0.5f, 0.5f}, {40, 0}, {300, 100});
  out.text = Label(s, line, "Loading", 64);
  out.text->alignment = engine::TextAnchor::MiddleLeft;
  out.panel->SetActive(false);
  return out;
}

}  // namespace scenes::menu
