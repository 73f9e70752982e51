#pragma once
// A scene owns its objects in creation order. Objects built while the scene is
// being assembled get their creation handlers only when the assembly is done,
// all of them before any first-frame handler.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  Scene(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return _name; }
  Engine& engine() const { return _engine; }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Clone of a template object and its children, with copies of their components.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  // Path of names from a root object ("Train/Cab/Lever"); inactive objects included.
  GameObject* Find(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : _objects) {
      if (go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : _objects) {
      if (go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
      for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
  std::vector<GameObject*> rootObjects() const;

  // True while the scene's builder runs.
  bool building() const { return _building; }

 private:
  friend class Engine;
  friend class SceneManager;
  friend class GameObject;
  friend class Component;
  friend void Destroy(GameObject*, double);
  friend void Destroy(Component*);
  friend void DontDestroyOnLoad(GameObject*);

  void BeginBuild() { _building = true; }
  void EndBuild();  // creation handlers in creation order
  void OnComponentAttached(Component* c);
  void OnActivated(GameObject& go);    // went active in hierarchy
  void OnDeactivated(GameObject& go);  // went inactive in hierarchy
  void AwakeComponent(Component* c);
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunApplicationPause(bool paused);
  void RunApplicationFocus(bool focused);
  template <class F>
  void RunHandler(const std::vector<Component*>& list, const char* handler, bool startedOnly, F&& call);
  // A frame loop: leaves out, from then on, the components whose handler was the default.
  template <class F>
  void RunFrameHandler(std::vector<Component*>& list, Component::DefaultHandler which, const char* handler, F&& call);
  void AddToFrameLists(Component* c);
  void RequestDestroy(GameObject* go, double delay);
  void RequestDestroy(Component* c);
  void TearDown(Component* c);  // disable and destroy handlers, then forget its routines
  void FlushDestroyed(double now);
  void DestroyAll();
  // Moves a root object and its children to another scene (objects that persist).
  void MoveTo(GameObject* root, Scene& other);
  GameObject* CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map);
  GameObject* CloneAndAwake(const GameObject& original, Transform* parent, const Vec3* position,
                            const Quat* rotation);

  Engine& _engine;
  std::string _name;
  bool _building = false;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _components;   // creation order, for handler runs
  // The same, each less those whose fixed, frame or late handler is the default.
  std::vector<Component*> _fixedComponents, _updateComponents, _lateComponents;
  std::vector<Component*> _startQueue;
  struct TimedDestroy {
    double due;
    Ref<GameObject> target;
  };
  std::vector<TimedDestroy> _timedDestroys;
  bool _destroyPending = false;
};

// Free helpers that act through the object's own scene.
void Destroy(GameObject* go, double delaySeconds = 0);
void Destroy(Component* c);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// The object (a root) survives scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
