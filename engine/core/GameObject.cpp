/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and tells
 * the scene when that state flips. SetActive and a change of parent both end in
 * RefreshActiveInHierarchy, which works down the tree.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) return;
  _layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : _transform.children()) c->gameObject().SetLayerRecursively(layer);
}

std::string GameObject::path() const {
  std::string p = _name;
  for (const Transform* t = _transform.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

// _components and _cloners grow together, so one index means the same component in both. The
// object link and active flag are set before the scene is told, so its hook finds them in place.
void GameObject::AttachComponent(std::unique_ptr<Component> c, Cloner cloner) {
  Component* raw = c.get();
  raw->_gameObject = this;
  raw->_objectActive = _activeInHierarchy;
  _components.push_back(std::move(c));
  _cloners.push_back(cloner);
  _scene->OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

// An unchanged result ends the walk, because the children depend on this object only through that
// value. Under an inactive parent, SetActive(true) on a child just stores the flag; the child
// becomes active when the parent does.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = _transform.parent();
  bool now = _activeSelf && (!p || p->gameObject().activeInHierarchy());
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  for (auto& c : _components) c->_objectActive = now;
  if (now) {
    _scene->OnActivated(*this);
  } else {
    _scene->OnDeactivated(*this);
  }
  // Copy: handlers may reparent children.
  auto kids = _transform.children();
  for (Transform* c : kids) c->gameObject().RefreshActiveInHierarchy();
}

// An object that was not cloned maps to itself, so a reference pointing outside the copied tree
// keeps its target.
GameObject* CloneMap::Map(GameObject* original) const {
  auto it = _map.find(original);
  return it == _map.end() ? original : static_cast<GameObject*>(it->second);
}

Component* CloneMap::Map(Component* original) const {
  auto it = _map.find(original);
  return it == _map.end() ? original : static_cast<Component*>(it->second);
}

}  // namespace engine
