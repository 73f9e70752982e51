/*
 * Gives components their default handlers, enable switching, and shortcuts to the owning object
 * and to the current engine's scheduler. Each of the four default handlers sets its bit in
 * _defaultHandlers when it runs, so one call shows that the class has no override. SetEnabled
 * pairs OnEnable with OnDisable through _onEnableCalled and queues Start through _startQueued.
 * Routines and delayed calls go to the scheduler with this component as their owner.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Guard.h"

namespace engine {

// Copies only the enabled flag and the handler bits. _gameObject and the life-cycle flags keep
// their initial values, so a copy belongs to no object and counts as not awoken.
Component::Component(const Component& o)
    : Object(o), _enabled(o._enabled), _defaultHandlers(o._defaultHandlers) {}
Component::~Component() = default;

void Component::FixedUpdate() { _defaultHandlers |= kDefaultFixedUpdate; }
void Component::Update() { _defaultHandlers |= kDefaultUpdate; }
void Component::LateUpdate() { _defaultHandlers |= kDefaultLateUpdate; }
void Component::OnTriggerStay(Collider&) { _defaultHandlers |= kDefaultTriggerStay; }

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return _gameObject->CompareTag(t); }

bool Component::destroyRequested() const {
  return _destroyRequested || (_gameObject && _gameObject->destroyRequested());
}

void Component::SetEnabled(bool e) {
  if (_enabled == e) return;
  _enabled = e;
  // The flag is already stored, so a switch made before Awake changes the value but calls no
  // handler.
  if (!_gameObject || !_awoken || _destroyed) return;
  if (!_gameObject->activeInHierarchy()) return;
  if (e) {
    if (!_onEnableCalled) {
      // Set before the handler runs, so a SetEnabled(false) inside OnEnable still reaches
      // OnDisable.
      _onEnableCalled = true;
      Guarded(*this, "OnEnable", [this] { OnEnable(); });
    }
    if (!_started && !_startQueued) {
      _startQueued = true;
      _gameObject->scene()._startQueue.push_back(this);
    }
  } else if (_onEnableCalled) {
    _onEnableCalled = false;
    Guarded(*this, "OnDisable", [this] { OnDisable(); });
  }
}

RoutineHandle Component::StartRoutine(Routine r) {
  Engine* e = Engine::Current();
  if (!e || !_gameObject || !_gameObject->activeInHierarchy() || _destroyed) {
    Log::Error("routine not started: ", _gameObject ? _gameObject->name() : std::string("?"),
               " is inactive or gone");
    return {};
  }
  return e->scheduler().Start(this, std::move(r));
}

void Component::StopRoutine(const RoutineHandle& h) { Scheduler::Stop(h); }

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->scheduler().StopAllOf(this);
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
  if (Engine* e = Engine::Current()) e->scheduler().Invoke(this, std::move(name), delay, 0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, double delay, double repeat, std::function<void()> fn) {
  if (Engine* e = Engine::Current()) {
    // Invoke passes a repeat of 0 for a single call, so zero or less is raised to a microsecond
    // here.
    e->scheduler().Invoke(this, std::move(name), delay, repeat > 0 ? repeat : 1e-6, std::move(fn));
  }
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine* e = Engine::Current()) e->scheduler().CancelInvoke(this, name);
}

void Component::CancelInvoke() { CancelInvoke(std::string_view{}); }

bool Component::IsInvoking(std::string_view name) const {
  Engine* e = Engine::Current();
  return e && e->scheduler().IsInvoking(this, name);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates with malloc; free accepts the null it returns on failure.
  std::free(demangled);
  return out;
}

}  // namespace engine
