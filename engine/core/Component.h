#pragma once
// A component is a behaviour attached to a GameObject. The engine calls its
// handlers: Awake on creation, OnEnable/OnDisable, Start before its first
// frame, FixedUpdate every physics step, Update and LateUpdate every frame,
// trigger and collision contacts, and OnDestroy.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneReferences.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class CloneMap;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return _enabled && _objectActive && !_destroyed && !_destroyRequested; }
  // Destroy was asked for it or its object; it goes at the end of the frame and
  // gets no more handlers, routine steps or delayed calls.
  bool destroyRequested() const;
  // OnDestroy has run: a dead component waiting to be swept.
  bool destroyed() const { return _destroyed; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Routines owned by this component: they end when its object is destroyed or deactivated.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(const RoutineHandle& h);
  void StopAllRoutines();

  // Delayed calls by name, on game time.
  void Invoke(std::string name, double delaySeconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, double delaySeconds, double repeatSeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Handlers. The default fixed, frame, late and trigger-stay handlers mark the
  // component as without them, and the loops stop calling it: an override
  // must not call these.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&);
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}

  // After a clone: point references into the template's hierarchy at the copy.
  virtual void RemapReferences(const CloneMap&) {}
  // The scene references it cannot work without (see SceneReferences.h):
  // asked of every component when a scene's build ends.
  virtual void DeclareSceneReferences(SceneReferences&) const {}
  // State for the --dump snapshot.
  virtual void DumpState(nlohmann::json&) const {}
  std::string TypeName() const;

 protected:
  // For engine types with no fixed, frame or late handler of their own
  // (colliders, renderers, markers): the frame loops leave them out, which
  // matters with thousands of them. A class overriding FixedUpdate, Update or
  // LateUpdate must never call it.
  void MarkWithoutFrameHandlers() { _defaultHandlers |= kFrameHandlers; }

 public:
  // Handlers known to be the empty defaults.
  enum DefaultHandler : std::uint8_t {
    kDefaultFixedUpdate = 1,
    kDefaultUpdate = 2,
    kDefaultLateUpdate = 4,
    kDefaultTriggerStay = 8,
    kFrameHandlers = kDefaultFixedUpdate | kDefaultUpdate | kDefaultLateUpdate,
  };
  bool HasDefault(DefaultHandler h) const { return (_defaultHandlers & h) != 0; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  // The object's activeInHierarchy, kept here so the frame loops read one place.
  bool _objectActive = false;
  bool _awoken = false;
  bool _started = false;
  bool _startQueued = false;
  bool _onEnableCalled = false;
  bool _destroyed = false;  // OnDestroy has run
  bool _destroyRequested = false;  // Destroy(component) asked; torn down at the end of the frame
  std::uint8_t _defaultHandlers = 0;
};

}  // namespace engine
