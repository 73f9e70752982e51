/*
 * Loads model files through the engine's cache and places them, or one node of them, in a scene.
 * The placing functions build on GameModel, so a failed load reaches their callers as a null
 * object. ModelPart then finds a moving part, or makes an empty object in its place.
 */
#include "scenes/snow/Models.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/map/MapData.h"
#include "scenes/snow/Shapes.h"

namespace scenes {


std::shared_ptr<const engine::Model> GameModel(const std::string& file) {
  std::string error;
  auto model = engine::Model::Cached(DefaultAssetsDir() / "models" / file, &error);
  if (!model) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    // insert reports true only the first time a name is added, so repeated requests for a bad file
    // log once. The lock guards this set, which all callers share.
    if (told.insert(file).second) engine::Log::Error("models: ", error, "; drawn without it");
  }
  return model;
}

engine::GameObject* PlaceModel(engine::Scene& scene, const std::string& file, engine::Transform* parent, int layer,
                               std::string_view node, engine::ModelInstanceOptions options) {
  auto model = GameModel(file);
  if (!model) return nullptr;
  // The `layer` argument overrides any layer already set in `options`, which is this function's
  // own copy.
  options.layer = layer;
  engine::GameObject* go = engine::InstantiateModel(scene, *model, parent, options, node);
  if (!go) engine::Log::Error("models: ", file, " has no node ", std::string(node), "; drawn without it");
  return go;
}

engine::GameObject* PlaceItemModel(engine::Scene& scene, const std::string& file, engine::Transform* parent, int layer,
                                   std::string_view node) {
  engine::ModelInstanceOptions options;
  // The glow is written into the materials below; shared ones would carry it to other instances of
  // the model.
  options.ownMaterials = true;
  engine::GameObject* go = PlaceModel(scene, file, parent, layer, node, options);
  for (engine::MeshRenderer* r : engine::ModelRenderers(go)) {
    if (r->material) r->material->emissionColor = kItemGlow;
  }
  return go;
}

engine::GameObject* ModelPart(engine::Scene& scene, engine::GameObject* model, const std::string& name,
                              engine::Transform* parent, const engine::Vec3& fallback) {
  if (engine::GameObject* part = engine::FindInModel(model, name)) return part;
  engine::GameObject* stand = scene.CreateObject(name, parent);
  stand->transform().SetLocalPosition(fallback);
  stand->SetLayer(parent ? parent->gameObject().layer() : 0);
  return stand;
}

}  // namespace scenes
