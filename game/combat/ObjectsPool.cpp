/*
 * Clones a template up front and hands out inactive clones. A look-up only finds a copy, so the
 * caller must place and activate it. Activation takes it out of the free set until
 * ObjectAutoDisabler on the copy switches it off again, with no call back into the pool.
 */
#include "game/combat/ObjectsPool.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Particles.h"

namespace frostrail {

void ObjectsPool::InitializePool() {
  _pooled.clear();
  engine::GameObject* original = _objectToPool.get();
  if (!original) return;
  engine::Transform* parent = _poolParentTransform ? &_poolParentTransform->transform() : nullptr;
  for (int i = 0; i < _amountToPool; ++i) {
    engine::GameObject* copy = engine::Instantiate(*original, parent);
    copy->SetActive(false);
    _pooled.push_back({copy, copy->GetComponent<engine::ParticleEmitter>()});
  }
}

const ObjectsPool::Copy* ObjectsPool::FirstFree() const {
  for (const Copy& c : _pooled) {
    engine::GameObject* go = c.object.get();
    // The copy's own switch decides, so an inactive pool parent does not matter. Copies that are
    // gone or about to be destroyed are passed over.
    if (go && !go->destroyRequested() && !go->activeSelf()) return &c;
  }
  return nullptr;
}

// Two calls in a row give the same copy unless it was activated in between.
engine::GameObject* ObjectsPool::GetPooledObject() const {
  const Copy* c = FirstFree();
  return c ? c->object.get() : nullptr;
}

engine::ParticleEmitter* ObjectsPool::GetPooledVFXObject() const {
  const Copy* c = FirstFree();
  return c ? c->vfx.get() : nullptr;
}

void ObjectsPool::DumpState(nlohmann::json& out) const {
  int free = 0;
  for (const Copy& c : _pooled) free += c.object && !c.object->activeSelf();
  out["copies"] = _pooled.size();
  out["free"] = free;
}

void ObjectAutoDisabler::OnEnable() {
  Invoke("DisableObject", _delayToDisable, [this] { DisableObject(); });
}

void ObjectAutoDisabler::DisableObject() { gameObject().SetActive(false); }

void ObjectsPool::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _objectToPool);
  SCENE_NEED(r, _poolParentTransform);
}

}  // namespace frostrail
