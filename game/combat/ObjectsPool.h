#pragma once
// A fixed number of copies of a hit effect, made once and reused: a copy is
// free while it is inactive, and its auto-disabler deactivates it again after
// a delay. Each copy is kept with its own particle system, so the object and
// the effect a look-up hands out always belong together.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleEmitter;
}

namespace frostrail {

class ObjectsPool : public engine::Component {
 public:
  // Scene settings.
  engine::Ref<engine::GameObject> _objectToPool;  // the template
  int _amountToPool = 0;  // the scene sizes each pool to its use
  engine::Ref<engine::GameObject> _poolParentTransform;

  void InitializePool();
  // The first inactive copy in list order, or null when all are in use.
  engine::GameObject* GetPooledObject() const;
  // The particle system of that same copy, or null.
  engine::ParticleEmitter* GetPooledVFXObject() const;

  std::size_t size() const { return _pooled.size(); }
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

 private:
  struct Copy {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::ParticleEmitter> vfx;
  };
  const Copy* FirstFree() const;
  std::vector<Copy> _pooled;
};

// On a pooled template: each time its object is enabled it schedules its own
// deactivation, which hands the copy back to the pool.
class ObjectAutoDisabler : public engine::Component {
 public:
  float _delayToDisable = 1.5f;

  void OnEnable() override;
  void DisableObject();
};

}  // namespace frostrail
