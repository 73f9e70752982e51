/*
 * Owns the game objects of one scene and drives their components from creation through frame
 * handlers to destruction. A new component is listed, woken (Awake, then OnEnable) and queued for
 * RunStarts; frame handlers reach it only after that. Destruction has two steps: RequestDestroy
 * marks, and FlushDestroyed later runs the teardown handlers and frees the memory. _objects holds
 * the ownership, while the component, frame and start lists are raw pointers that must be swept
 * before the objects are freed. Handlers can re-enter this code, so the awake, enable and start
 * flags change before the handler they guard is called.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Guard.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = go.get();
  if (parent) {
    raw->_transform._parent = parent;
    parent->_children.push_back(&raw->_transform);
    raw->_activeInHierarchy = parent->gameObject().activeInHierarchy();
  }
  _objects.push_back(std::move(go));
  return raw;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : _objects) {
    if (!go->transform().parent() && !go->destroyRequested()) out.push_back(go.get());
  }
  return out;
}

// For "A/B/C" a root named A is looked up first, and its transform then searches for "B/C". With
// several roots named A, one that lacks the rest of the path is passed over for the next. Inactive
// roots are matched too, unlike in the tag searches.
GameObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (auto& go : _objects) {
    if (go->destroyRequested() || go->transform().parent() || go->name() != rootName) continue;
    if (slash == std::string_view::npos) return go.get();
    if (Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& go : _objects) {
    if (!go->destroyRequested() && go->activeInHierarchy() && go->tag() == tag) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& go : _objects) {
    if (!go->destroyRequested() && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
  }
  return out;
}

void Scene::OnComponentAttached(Component* c) {
  _components.push_back(c);
  AddToFrameLists(c);
  // While building, waking is left to EndBuild; on an inactive object it is left to OnActivated.
  if (_building) return;
  if (c->gameObject().activeInHierarchy()) AwakeComponent(c);
}

void Scene::AwakeComponent(Component* c) {
  if (c->_awoken || c->_destroyed) return;
  // Set before the call, so an Awake that leads back here does not run twice.
  c->_awoken = true;
  Guarded(*c, "Awake", [c] { c->Awake(); });
  // Awake itself may have destroyed, disabled or deactivated the component; it then gets no
  // OnEnable and no place in the start queue here.
  if (c->_destroyed || !c->_enabled || !c->gameObject().activeInHierarchy()) return;
  // Awake may have enabled it already (SetEnabled): one OnEnable per enabling.
  if (!c->_onEnableCalled) {
    c->_onEnableCalled = true;
    Guarded(*c, "OnEnable", [c] { c->OnEnable(); });
  }
  // The two flags keep a component from being queued twice, or started a second time after it is
  // disabled and enabled again.
  if (!c->_started && !c->_startQueued) {
    c->_startQueued = true;
    _startQueue.push_back(c);
  }
}

void Scene::EndBuild() {
  _building = false;
  // A snapshot: creation handlers may move objects to the persistent scene;
  // objects they create wake at once, as building is over.
  std::vector<GameObject*> built;
  built.reserve(_objects.size());
  for (auto& go : _objects) built.push_back(go.get());
  for (GameObject* go : built) {
    if (!go->activeInHierarchy()) continue;
    // By index with the size read anew, since an Awake may add components to this object and
    // reallocate the vector. Those already woken return at once.
    for (std::size_t k = 0; k < go->_components.size(); ++k) AwakeComponent(go->_components[k].get());
  }
}

// A component that never woke takes the full path through AwakeComponent. One that was only
// switched off gets OnEnable again, and joins the start queue only if Start has not yet run.
void Scene::OnActivated(GameObject& go) {
  if (_building) return;
  for (std::size_t k = 0; k < go._components.size(); ++k) {
    Component* c = go._components[k].get();
    if (c->_destroyed) continue;
    if (!c->_awoken) {
      AwakeComponent(c);
    } else if (c->_enabled && !c->_onEnableCalled) {
      c->_onEnableCalled = true;
      Guarded(*c, "OnEnable", [c] { c->OnEnable(); });
      if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        _startQueue.push_back(c);
      }
    }
  }
}

void Scene::OnDeactivated(GameObject& go) {
  if (_building) return;
  for (std::size_t k = 0; k < go._components.size(); ++k) {
    Component* c = go._components[k].get();
    if (c->_onEnableCalled) {
      c->_onEnableCalled = false;
      Guarded(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    // Done for disabled components as well, even though no OnDisable is due for them.
    _engine.scheduler().StopAllOf(c);
  }
}

namespace {
// Start handlers may add components that start in the same frame, and destroy
// handlers may ask for more destruction; both repeat until quiet, but a chain
// that never ends must not hang the frame: the rest waits for the next one.
constexpr int kMaxStartPasses = 8;
constexpr int kMaxDestroyPasses = 16;
}  // namespace

void Scene::RunStarts() {
  int pass = 0;
  for (; pass < kMaxStartPasses && !_startQueue.empty(); ++pass) {
    std::vector<Component*> queue;
    // Swapped out so that components queued by a Start go into a fresh list for the next pass. If
    // A's Start adds B and B's Start adds C, the three start in three passes of the same frame.
    queue.swap(_startQueue);
    for (Component* c : queue) {
      // Cleared even when the component is skipped below; otherwise enabling it later could not
      // queue it again.
      c->_startQueued = false;
      if (c->_destroyed || c->_started || !c->alive()) continue;
      if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
      c->_started = true;
      Guarded(*c, "Start", [c] { c->Start(); });
    }
  }
  if (pass == kMaxStartPasses && !_startQueue.empty()) {
    Log::Warning("scene ", _name, ": start handlers still adding components after ", kMaxStartPasses,
                 " passes; ", _startQueue.size(), " start next frame");
  }
}

// Every handler run over the scene's components, in creation order. Components
// added while it runs wait for the next run. `startedOnly`: frame handlers need
// Start to have run; application events need only Awake.
template <class F>
void Scene::RunHandler(const std::vector<Component*>& list, const char* handler, bool startedOnly, F&& call) {
  // Elements are fetched by index because an addition during the loop can reallocate the list. The
  // list must not shrink meanwhile, so FlushDestroyed, which erases from it, must not run inside a
  // handler.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->isActiveAndEnabled() || !(startedOnly ? c->_started : c->_awoken)) continue;
    Guarded(*c, handler, [&] { call(*c); });
  }
}

template <class F>
void Scene::RunFrameHandler(std::vector<Component*>& list, Component::DefaultHandler which, const char* handler,
                            F&& call) {
  const std::size_t n = list.size();
  bool holes = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->isActiveAndEnabled() || !c->_started) continue;
    Guarded(*c, handler, [&] { call(*c); });
    // Asked after the call: a component whose handler turns out to be the default leaves this list
    // and is not visited in later frames. The second test matters when the handler moved its
    // object to another scene, as MoveTo has then already nulled this slot.
    if (c->HasDefault(which) && list[i] == c) {
      list[i] = nullptr;
      holes = true;
    }
  }
  if (holes) std::erase(list, nullptr);
}

void Scene::AddToFrameLists(Component* c) {
  if (!c->HasDefault(Component::kDefaultFixedUpdate)) _fixedComponents.push_back(c);
  if (!c->HasDefault(Component::kDefaultUpdate)) _updateComponents.push_back(c);
  if (!c->HasDefault(Component::kDefaultLateUpdate)) _lateComponents.push_back(c);
}

void Scene::RunFixedUpdate() {
  RunFrameHandler(_fixedComponents, Component::kDefaultFixedUpdate, "FixedUpdate",
                  [](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
  RunFrameHandler(_updateComponents, Component::kDefaultUpdate, "Update", [](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
  RunFrameHandler(_lateComponents, Component::kDefaultLateUpdate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}
void Scene::RunApplicationPause(bool paused) {
  RunHandler(_components, "OnApplicationPause", false, [paused](Component& c) { c.OnApplicationPause(paused); });
}
void Scene::RunApplicationFocus(bool focused) {
  RunHandler(_components, "OnApplicationFocus", false, [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Scene::RequestDestroy(GameObject* go, double delay) {
  if (!go || go->_destroyRequested) return;
  if (&go->scene() != this) {
    go->scene().RequestDestroy(go, delay);  // it moved to another scene meanwhile
    return;
  }
  if (delay > 0) {
    // The object is not marked yet, so it keeps running and may still be destroyed earlier; the
    // Ref then reads as empty and the entry does nothing when due. At time 10 a delay of 2.5 is
    // due at 12.5.
    _timedDestroys.push_back({_engine.time().time + delay, Ref<GameObject>(go)});
    return;
  }
  go->_destroyRequested = true;
  _destroyPending = true;
  // Children are marked with the parent, so the tag searches skip them from now on, before
  // anything is torn down.
  for (Transform* c : go->transform().children()) RequestDestroy(&c->gameObject(), 0);
}

// Runs a component's last handlers, then cuts it off from the scheduler and the engine. One that
// never woke gets no OnDestroy. _destroyed is set while the memory still exists, which lets the
// sweeps in FlushDestroyed find the component.
void Scene::TearDown(Component* c) {
  if (c->_onEnableCalled) {
    c->_onEnableCalled = false;
    Guarded(*c, "OnDisable", [c] { c->OnDisable(); });
  }
  if (c->_awoken) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
  c->_destroyed = true;
  _engine.scheduler().ForgetOwner(c);
  _engine.NotifyComponentDestroyed(*c);
}

void Scene::RequestDestroy(Component* c) {
  if (!c || c->_destroyed || c->_destroyRequested) return;
  // Like objects, a component goes at the end of the frame; it gets no more handlers.
  c->_destroyRequested = true;
  _destroyPending = true;
}

// Fires due timers, then repeats passes: tear down marked components, tear down those of marked
// objects, unlink and mark dead, sweep the raw lists, free the objects. The order matters, since
// the lists and the hierarchy still point at what the last step frees.
void Scene::FlushDestroyed(double now) {
  if (!_timedDestroys.empty()) {
    // Pending entries go to the front and due ones to the back: at now 12.5 an entry due at 12.5
    // fires and one due at 13 stays. Entries firing together have no promised order.
    auto due = std::partition(_timedDestroys.begin(), _timedDestroys.end(),
                              [now](const TimedDestroy& d) { return d.due > now; });
    std::vector<TimedDestroy> fire(due, _timedDestroys.end());
    _timedDestroys.erase(due, _timedDestroys.end());
    for (auto& d : fire) RequestDestroy(d.target.get(), 0);
  }
  int pass = 0;
  for (; pass < kMaxDestroyPasses && _destroyPending; ++pass) {
    // Lowered before the handlers run, so a request they make raises it again and earns another
    // pass.
    _destroyPending = false;
    for (std::size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i];
      if (c && c->_destroyRequested && !c->_destroyed) TearDown(c);
    }
    // Collected first, because an OnDestroy may create objects and reallocate _objects under a
    // running iteration.
    std::vector<GameObject*> dying;
    for (auto& go : _objects) {
      if (go->_destroyRequested) dying.push_back(go.get());
    }
    for (GameObject* go : dying) {
      for (std::size_t k = 0; k < go->_components.size(); ++k) {
        Component* c = go->_components[k].get();
        if (!c->_destroyed) TearDown(c);
      }
    }
    // A separate loop after the teardown, so the OnDestroy handlers above still find living
    // handles and a hierarchy not yet taken apart.
    for (GameObject* go : dying) {
      go->_transform.DetachFromParent();
      for (Transform* child : go->_transform._children) {
        child->_parent = nullptr;
        child->Moved();
      }
      go->_transform._children.clear();
      for (auto& c : go->_components) c->MarkDead();
      go->MarkDead();
    }
    // Components removed one by one (Destroy(component)) and those of dead objects.
    std::erase_if(_components, [](Component* c) { return !c || c->_destroyed; });
    for (auto* list : {&_fixedComponents, &_updateComponents, &_lateComponents}) {
      std::erase_if(*list, [](Component* c) { return !c || c->_destroyed; });
    }
    std::erase_if(_startQueue, [](Component* c) { return c->_destroyed; });
    for (auto& go : _objects) {
      if (go->_destroyRequested) continue;
      // _components and _cloners run in parallel, so both lose the same index. k stays put after
      // an erase because the next entry has moved into it.
      for (std::size_t k = 0; k < go->_components.size();) {
        if (go->_components[k]->_destroyed) {
          go->_components[k]->MarkDead();
          go->_components.erase(go->_components.begin() + static_cast<std::ptrdiff_t>(k));
          go->_cloners.erase(go->_cloners.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
          ++k;
        }
      }
    }
    // Only what this pass handled: objects asked for by its handlers go in the next pass.
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& go) { return go->_destroyRequested && !go->alive(); });
  }
  if (pass == kMaxDestroyPasses && _destroyPending) {
    Log::Warning("scene ", _name, ": destroy handlers still asking for destruction after ", kMaxDestroyPasses,
                 " passes; the rest goes next frame");
  }
}

void Scene::DestroyAll() {
  for (auto& go : _objects) RequestDestroy(go.get(), 0);
  _timedDestroys.clear();
  FlushDestroyed(0);
}

// Copies src and its children, parent before child, recording original and copy in map. No
// creation handler runs here, and references in the copied components are not remapped until
// CloneAndAwake has the whole map.
GameObject* Scene::CloneRecursive(const GameObject& src, Transform* parent, CloneMap& map) {
  GameObject* copy = CreateObject(src.name(), parent);
  map._map[&src] = copy;
  copy->_tag = src._tag;
  copy->_layer = src._layer;
  copy->_activeSelf = src._activeSelf;
  copy->_activeInHierarchy = src._activeSelf && (!parent || parent->gameObject().activeInHierarchy());
  copy->_transform._localPosition = src._transform._localPosition;
  copy->_transform._localRotation = src._transform._localRotation;
  copy->_transform._localScale = src._transform._localScale;
  copy->_transform.Moved();
  copy->_transform._eulerHint = src._transform._eulerHint;
  copy->_transform._eulerHintValid = src._transform._eulerHintValid;
  for (std::size_t k = 0; k < src._components.size(); ++k) {
    const Component* c = src._components[k].get();
    if (c->_destroyed) continue;
    auto cloner = src._cloners[k];
    // The copy then lacks this component, but its _components and _cloners stay aligned because
    // neither receives an entry.
    if (!cloner) {
      Log::Error("cannot clone component ", c->TypeName(), " of ", src.name(), ": not copyable");
      continue;
    }
    auto cc = cloner(*c);
    Component* raw = cc.get();
    map._map[c] = raw;
    raw->_gameObject = copy;
    raw->_objectActive = copy->_activeInHierarchy;
    copy->_components.push_back(std::move(cc));
    copy->_cloners.push_back(cloner);
    _components.push_back(raw);
    AddToFrameLists(raw);
  }
  for (Transform* child : src._transform.children()) {
    if (!child->gameObject().destroyRequested()) CloneRecursive(child->gameObject(), &copy->_transform, map);
  }
  return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  return CloneAndAwake(original, parent, nullptr, nullptr);
}

GameObject* Scene::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  return CloneAndAwake(original, parent, &position, &rotation);
}

GameObject* Scene::CloneAndAwake(const GameObject& original, Transform* parent, const Vec3* position,
                                 const Quat* rotation) {
  CloneMap map;
  GameObject* root = CloneRecursive(original, parent, map);
  root->SetName(original.name() + "(Clone)");
  // Placed before the creation handlers run, so they see the final pose.
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  std::vector<GameObject*> made;
  for (auto& [from, to] : map._map) {
    if (auto* go = dynamic_cast<GameObject*>(to)) made.push_back(go);
  }
  // Needs the complete map, since a component may refer to an object cloned after it, and comes
  // before waking so that Awake sees the remapped references.
  for (auto& [from, to] : map._map) {
    if (auto* c = dynamic_cast<Component*>(to)) c->RemapReferences(map);
  }
  // Creation handlers in creation order, once the whole copy exists.
  std::sort(made.begin(), made.end(), [](GameObject* a, GameObject* b) { return a->instanceId() < b->instanceId(); });
  // During a build the copies are left for EndBuild to wake.
  if (!_building) {
    for (GameObject* go : made) {
      if (!go->activeInHierarchy()) continue;
      for (std::size_t k = 0; k < go->_components.size(); ++k) AwakeComponent(go->_components[k].get());
    }
  }
  return root;
}

// Hands an object and its descendants to another scene without destroying or re-waking them.
// Object addresses do not change, so existing pointers and Refs hold; what moves is the ownership,
// the scene pointer and the list entries.
void Scene::MoveTo(GameObject* root, Scene& other) {
  if (&other == this || !root) return;
  if (root->transform().parent()) root->transform().SetParent(nullptr, true);
  std::vector<GameObject*> group;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    group.push_back(g);
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  auto inGroup = [&](const GameObject* g) { return std::find(group.begin(), group.end(), g) != group.end(); };
  for (auto it = _objects.begin(); it != _objects.end();) {
    if (inGroup(it->get())) {
      (*it)->_scene = &other;
      other._objects.push_back(std::move(*it));
      it = _objects.erase(it);
    } else {
      ++it;
    }
  }
  // The handler list may be running right now (persisting from Update): the
  // moved entries become holes, swept at the end of the frame.
  auto moveEntries = [&](std::vector<Component*>& from, std::vector<Component*>& to) {
    for (Component*& c : from) {
      if (c && inGroup(&c->gameObject())) {
        to.push_back(c);
        c = nullptr;
      }
    }
  };
  moveEntries(_components, other._components);
  moveEntries(_fixedComponents, other._fixedComponents);
  moveEntries(_updateComponents, other._updateComponents);
  moveEntries(_lateComponents, other._lateComponents);
  _destroyPending = true;  // sweeps the holes
  // Queued components keep their pending Start, which now runs in the other scene.
  for (auto it = _startQueue.begin(); it != _startQueue.end();) {
    if (inGroup(&(*it)->gameObject())) {
      other._startQueue.push_back(*it);
      it = _startQueue.erase(it);
    } else {
      ++it;
    }
  }
  // Timed destroys follow their object.
  for (auto it = _timedDestroys.begin(); it != _timedDestroys.end();) {
    GameObject* t = it->target.get();
    if (t && inGroup(t)) {
      other._timedDestroys.push_back(*it);
      it = _timedDestroys.erase(it);
    } else {
      ++it;
    }
  }
}

void Destroy(GameObject* go, double delaySeconds) {
  if (go) go->scene().RequestDestroy(go, delaySeconds);
}

void Destroy(Component* c) {
  if (c && c->alive()) c->gameObject().scene().RequestDestroy(c);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // A parent decides the scene; without one it is the active scene, and failing that the scene of
  // the original.
  Scene* target = parent ? &parent->gameObject().scene() : Engine::Current()->scenes().activeScene();
  if (!target) target = &original.scene();
  return target->Instantiate(original, parent);
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  Scene* target = parent ? &parent->gameObject().scene() : Engine::Current()->scenes().activeScene();
  if (!target) target = &original.scene();
  return target->Instantiate(original, position, rotation, parent);
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  Engine* e = Engine::Current();
  if (!e) return;
  Scene& persistent = e->scenes().persistentScene();
  // Persisting a child takes its whole tree along, so parent and child stay in the same scene.
  GameObject* root = &go->transform().root()->gameObject();
  root->scene().MoveTo(root, persistent);
}

}  // namespace engine
