#pragma once
// Small builders of menu pieces shared by the menu scene and the gameplay
// scene's pop-ups: a canvas, a box at an anchor, a label, a button with its
// handler, a slider.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/UITypes.h"

namespace engine {
class Scene;
class UIButton;
class UISlider;
class UIText;
}  // namespace engine

namespace scenes::menu {

engine::GameObject* MakeCanvas(engine::Scene& s, const std::string& name, int sortOrder);
// A full-screen backdrop under `parent`.
engine::GameObject* Backdrop(engine::Scene& s, engine::GameObject* parent, engine::Color color);
engine::GameObject* Box(engine::Scene& s, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size);
engine::UIText* Label(engine::Scene& s, engine::GameObject* parent, const std::string& text, float size,
                      const std::string& name = "Label");
engine::UIButton* Button(engine::Scene& s, const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                         engine::Vec2 size, const std::string& text, engine::Color color,
                         std::function<void()> onClick);
engine::UISlider* Slider(engine::Scene& s, const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                         float minValue, float maxValue);

// Colours the menus share.
inline constexpr engine::Color kButtonColor{0.18f, 0.32f, 0.5f, 1};
inline constexpr engine::Color kCloseColor{0.7f, 0.15f, 0.1f, 1};
// Opaque: the screen's light blends in linearly, so even 5 % of bright snow
// shows through a dark panel.
inline constexpr engine::Color kPanelColor{0.06f, 0.08f, 0.12f, 1};

}  // namespace scenes::menu
