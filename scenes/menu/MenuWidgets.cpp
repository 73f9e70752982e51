/*
 * Creates the objects and components that the menu panels are made of, with the same look and
 * layout rules throughout. `Box` is the base: `Button` and `Slider` start from one and add their
 * components, and `Button` puts a `Label` inside. The functions keep no state and return what they
 * made, so callers can adjust it further.
 */
#include "scenes/menu/MenuWidgets.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace scenes::menu {

using engine::GameObject;
using engine::Vec2;

GameObject* MakeCanvas(engine::Scene& s, const std::string& name, int sortOrder) {
  GameObject* canvas = s.CreateObject(name);
  canvas->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  return canvas;
}

GameObject* Backdrop(engine::Scene& s, GameObject* parent, engine::Color color) {
  GameObject* back = s.CreateObject("Backdrop", &parent->transform());
  back->AddComponent<engine::UIRect>()->Stretch();
  back->AddComponent<engine::UIImage>()->color = color;
  return back;
}

GameObject* Box(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, position, size, {0.5f, 0.5f});
  return go;
}

// The text gets its own child object stretched over the parent, so it is aligned within the
// parent's box. It starts centred; a caller wanting another alignment sets it on the returned
// text, as the settings captions do.
engine::UIText* Label(engine::Scene& s, GameObject* parent, const std::string& text, float size,
                      const std::string& name) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Stretch();
  auto* t = go->AddComponent<engine::UIText>(text, size);
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

engine::UIButton* Button(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 position, Vec2 size,
                         const std::string& text, engine::Color color, std::function<void()> onClick) {
  GameObject* go = Box(s, name, parent, {0.5f, 0.5f}, position, size);
  go->AddComponent<engine::UIImage>()->color = color;
  auto* b = go->AddComponent<engine::UIButton>();
  // An empty handler is not added, because calling an empty std::function throws.
  if (onClick) b->onClick.AddPersistentListener(std::move(onClick));
  // The text size follows the button's height: a 120 high button gets 44, an 80 high close button
  // 34.
  Label(s, go, text, size.y >= 100 ? 44 : 34);
  return b;
}

// The size is fixed at 640 x 40 and the values are whole numbers. Handlers are left to the caller,
// who adds them after the range is set.
engine::UISlider* Slider(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 position, float minValue,
                         float maxValue) {
  GameObject* go = Box(s, name, parent, {0.5f, 0.5f}, position, {640, 40});
  auto* slider = go->AddComponent<engine::UISlider>();
  slider->SetWholeNumbers(true);
  slider->SetRange(minValue, maxValue);
  return slider;
}

}  // namespace scenes::menu
