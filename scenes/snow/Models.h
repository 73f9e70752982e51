#pragma once
// The game's models, assets/models/*.glb (made by tools/models/), read once
// per process. A file that is missing or bad is logged once and the scene is
// built without that look: its colliders and moving parts do not depend on it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace scenes {

std::shared_ptr<const engine::Model> GameModel(const std::string& file);

// The node `node` of the model (its whole tree when empty) made under
// `parent` on `layer`; null when the file or the node is not there.
engine::GameObject* PlaceModel(engine::Scene& scene, const std::string& file, engine::Transform* parent, int layer,
                               std::string_view node = {}, engine::ModelInstanceOptions options = {});

// A model placed as an item the player uses: materials of its own, which
// glow when the item is hovered, as the scene's other items do.
engine::GameObject* PlaceItemModel(engine::Scene& scene, const std::string& file, engine::Transform* parent, int layer,
                                   std::string_view node);

// The part `name` of a placed model, the object a scene turns or shows; when
// the model is not there, an empty stand-in at `fallback` under `parent`, so
// the components wired to it still have their object.
engine::GameObject* ModelPart(engine::Scene& scene, engine::GameObject* model, const std::string& name,
                              engine::Transform* parent, const engine::Vec3& fallback);

}  // namespace scenes
