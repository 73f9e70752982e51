/*
 * Ties components to their object and finds them again by type, on the object itself, down its
 * children or up its parents. AddComponent records how to copy a component at the moment its exact
 * type is known, so that it can later be cloned through the base class. CloneMap then turns
 * references between originals into references between their copies. The lookups return plain
 * pointers that the object still owns.
 */
#pragma once
// A scene object: name, tag, layer, active flag, one Transform and a list of
// components. Scenes own their objects; destruction is deferred to the end of
// the frame, and Ref<GameObject> reads empty afterwards.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// LayerBit(3) is 8. A layer outside 0..31 gives 0, a mask that matches nothing, and avoids a shift
// by an invalid amount.
inline constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

class GameObject : public Object {
 public:
  GameObject(Scene* scene, std::string name);
  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string n) { _name = std::move(n); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string t) { _tag = std::move(t); }
  bool CompareTag(std::string_view t) const { return _tag == t; }
  int layer() const { return _layer; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return *_scene; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  // Set once Destroy has been asked for, before the object really goes.
  bool destroyRequested() const { return _destroyRequested; }

  // "Scene/Parent/Child" style path from the root object.
  std::string path() const;

  // Builds the component first and attaches it afterwards, so T's constructor runs before the
  // component is linked to an object. The raw pointer is taken before ownership moves into the
  // list.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
      // A lambda without captures converts to the plain function pointer Cloner. The static_cast
      // is right only while the cloner is used on the component it was stored with, whose type is
      // exactly T. A T that cannot be copied keeps a null cloner.
      cloner = [](const Component& src) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(src));
      };
    }
    AttachComponent(std::move(c), cloner);
    return raw;
  }

  // Returns the first match in the order of attachment, skipping components marked destroyed that
  // are still in the list. The dynamic_cast lets T be a base class or an interface as well as the
  // exact type.
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if (c->_destroyed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components) {
      if (c->_destroyed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Searches depth first, starting with this object, so a match deep under the first child wins
  // over one on the second child. An inactive object ends its branch, since its descendants are
  // inactive too.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts at this object, not at its parent, and pays no attention to active flags.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  void AttachComponent(std::unique_ptr<Component> c, Cloner cloner);
  void OnParentChanged();
  void RefreshActiveInHierarchy();
  // Appends to one shared vector during the recursion, so an object's components come before those
  // of its children.
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (Transform* child : _transform.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  // Holds the result of _activeSelf combined with the parent's own effective state;
  // RefreshActiveInHierarchy recomputes it.
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  // Declared before _components, so it is destroyed after them: the transform still exists while
  // component destructors run.
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  // Runs parallel to _components: entry i copies component i, or is null when that type cannot be
  // copied.
  std::vector<Cloner> _cloners;
};

// Maps template objects and components to their copies while cloning.
class CloneMap {
 public:
  GameObject* Map(GameObject* original) const;
  Component* Map(Component* original) const;
  template <class T>
  Ref<T> Remap(const Ref<T>& r) const {
    T* p = r.get();
    if (!p) return r;
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return Ref<T>(static_cast<T*>(Map(static_cast<GameObject*>(p))));
    } else {
      return Ref<T>(static_cast<T*>(Map(static_cast<Component*>(p))));
    }
  }

 private:
  friend class Scene;
  // One map serves both objects and components, keyed by their Object base, so an entry must pair
  // two things of the same kind for the casts in Map to hold.
  std::unordered_map<const Object*, Object*> _map;
};

// These forwards are defined here because they need the full GameObject. They work only once
// AttachComponent has set _gameObject, so a component's constructor cannot use them.
template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}

}  // namespace engine
