#pragma once
// What a component cannot work without from its scene, said by the component
// itself (DeclareSceneReferences). When a scene's build ends the scene manager
// asks every component; a scene that left one empty does not start, and each
// gap is logged by class and field, so a renamed object or a reordered build
// step fails at load instead of scenes later. A reference the game's rules let
// be absent is listed as optional: it documents the choice and is not checked.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Scene;

class SceneReferences {
 public:
  template <class T>
  void Need(const char* field, const Ref<T>& ref) {
    Require(field, static_cast<bool>(ref));
  }
  template <class T>
  void Need(const char* field, const std::shared_ptr<T>& ptr) {
    Require(field, ptr != nullptr);
  }
  // A list needs at least one entry, and none of them empty.
  template <class T>
  void Need(const char* field, const std::vector<T>& list) {
    bool all = !list.empty();
    for (const T& e : list) all = all && static_cast<bool>(e);
    Require(field, all);
  }
  // Anything else the component checks itself (a count, a pair).
  void Require(const char* field, bool present) {
    if (!present) _missing.emplace_back(field);
  }
  template <class T>
  void Optional(const char* field, const T&) {
    _optional.emplace_back(field);
  }

  const std::vector<std::string>& missing() const { return _missing; }
  const std::vector<std::string>& optional() const { return _optional; }

 private:
  std::vector<std::string> _missing;
  std::vector<std::string> _optional;
};

// A field declared under the name it has in its class, so the gap logged is
// exactly what a reader looks for.
#define SCENE_NEED(refs, field) (refs).Need(#field, field)
#define SCENE_OPTIONAL(refs, field) (refs).Optional(#field, field)

struct MissingSceneReference {
  std::string className;  // without its namespace
  std::string field;
  std::string objectPath;
  // "GameplayManager._playerMoveController (on \"GameplayManager\")"
  std::string Describe() const;
};

// Every declared reference the scene's components left empty, in creation
// order, inactive objects included.
std::vector<MissingSceneReference> FindMissingSceneReferences(const Scene& scene);

}  // namespace engine
