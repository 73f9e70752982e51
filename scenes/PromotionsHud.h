#pragma once
// The publishing layer's buttons on a scene's HUD: the social links, rate us,
// more games with its panel, and the one-game promotion widget. Each hides
// itself until its service knows its state.
namespace engine {
class Scene;
class GameObject;
}

namespace scenes {

engine::GameObject* BuildPromotionsHud(engine::Scene& scene);

}  // namespace scenes
