/*
 * Asks the components of objects not marked for destruction what they need, and gathers the empty
 * fields with class name and object path for the log.
 */
#include "engine/core/SceneReferences.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

std::string MissingSceneReference::Describe() const {
  return className + "." + field + " (on \"" + objectPath + "\")";
}

std::vector<MissingSceneReference> FindMissingSceneReferences(const Scene& scene) {
  std::vector<MissingSceneReference> out;
  for (const auto& go : scene.objects()) {
    if (go->destroyRequested()) continue;
    for (Component* c : go->GetComponents<Component>()) {
      SceneReferences refs;
      c->DeclareSceneReferences(refs);
      if (refs.missing().empty()) continue;
      std::string cls = c->TypeName();
      // Keeps what follows the last "::", so engine::Door becomes Door; a name without it stays
      // whole.
      if (auto colons = cls.rfind("::"); colons != std::string::npos) cls.erase(0, colons + 2);
      for (const std::string& field : refs.missing()) out.push_back({cls, field, go->path()});
    }
  }
  return out;
}

}  // namespace engine
