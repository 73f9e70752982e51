// The Rigidbody component: its settings, pending forces and its registration
// with the world, which does the Bullet bookkeeping.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Keeps the settings of a rigid body, collects forces and moves for the next step, and registers
// the component with the current world. Enabling only adds it to the world's list and raises dirty
// flags; the Bullet body may not exist yet, so each setter stores its value and touches _body only
// when there is one. Readers prefer the live body and fall back to the stored value or the
// transform. The flags _dirty and structureDirty tell the world what to rebuild.
Rigidbody::Rigidbody() = default;

// Copies settings only. Pending forces, velocities, the fall callback and the world state start at
// their defaults, so the copy is unregistered until its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      _mass(o._mass),
      _drag(o._drag),
      _angularDrag(o._angularDrag),
      _kinematic(o._kinematic),
      _useGravity(o._useGravity),
      _constraints(o._constraints) {}

// OnDisable clears _world, so this has work to do only for a body destroyed while still
// registered; its pointer must not stay in the world's list.
Rigidbody::~Rigidbody() {
  if (_world) _world->_impl->RemoveBodyFromWorld(this);
  if (_world) {
    auto& v = _world->_impl->bodies;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void Rigidbody::OnEnable() {
  PhysicsWorld* w = CurrentWorld();
  // The _world test keeps a second call from listing the body twice.
  if (!w || _world) return;
  _world = w;
  _dirty = true;
  w->_impl->bodies.push_back(this);
  // Colliders below may now belong to this body.
  for (Collider* c : w->_impl->colliders) {
    if (c->transform().IsChildOf(transform()) || &c->gameObject() == &gameObject()) c->_dirty = true;
  }
  w->_impl->structureDirty = true;
}

void Rigidbody::OnDisable() {
  if (!_world) return;
  auto* impl = _world->_impl.get();
  impl->RemoveBodyFromWorld(this);
  for (Collider* c : impl->colliders) {
    // These colliders made up this body's shape and have to be assigned anew.
    if (c->_rb == this) c->_dirty = true;
  }
  impl->bodies.erase(std::remove(impl->bodies.begin(), impl->bodies.end(), this), impl->bodies.end());
  impl->structureDirty = true;
  // Cleared last, since a null _world is what lets OnEnable register the body again.
  _world = nullptr;
}

void Rigidbody::SetMass(float m) {
  // Written this way so that NaN is refused along with zero and negative mass.
  if (!(m > 0)) {
    Log::Warning("Rigidbody ", gameObject().name(), ": mass ", m, " is not positive; keeping ", _mass);
    return;
  }
  _mass = m;
  if (_body && !_kinematic) {
    // Unit inertia stands in while the body has no collider parts to compute it from.
    btVector3 inertia(1, 1, 1);
    if (!_parts.empty()) _compound->calculateLocalInertia(m, inertia);
    _body->setMassProps(m, inertia);
    _body->updateInertiaTensor();
  }
}

Vec3 Rigidbody::velocity() const { return _body ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const Vec3& v) {
  _velocity = v;
  if (_body && !_kinematic) {
    _body->setLinearVelocity(ToBt(v));
    // A sleeping body would not act on its new velocity, so it is woken; setting zero leaves it
    // asleep.
    if (glm::length2(v) > 0) _body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const { return _body ? FromBt(_body->getAngularVelocity()) : _angular; }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  _angular = w;
  if (_body && !_kinematic) {
    _body->setAngularVelocity(ToBt(w));
    if (glm::length2(w) > 0) _body->activate(true);
  }
}

// The four modes reduce to two sums, a force and a velocity change. With mass 2, an Acceleration
// of 3 adds 6 to _force and an Impulse of 10 adds 5 to _deltaV. The mass is the one at the time of
// the call, so a later SetMass does not rescale what is pending.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _force += f; break;
    case ForceMode::Acceleration: _force += f * _mass; break;
    case ForceMode::Impulse: _deltaV += f / _mass; break;
    case ForceMode::VelocityChange: _deltaV += f; break;
  }
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _torque += t; break;
    case ForceMode::Acceleration: _torque += t * _mass; break;
    // Angular impulses go through the inertia at the step.
    case ForceMode::Impulse: _torque += t / static_cast<float>(Engine::Current() ? Engine::Current()->time().fixedDeltaTime : 0.02); break;
    case ForceMode::VelocityChange: _deltaW += t; break;
  }
}

void Rigidbody::SetKinematic(bool k) {
  // Setting the same value again must not cause a rebuild.
  if (_kinematic == k) return;
  if (_body && !k) _velocity = kVecZero;
  _kinematic = k;
  _dirty = true;  // re-added so the broadphase pairs are made again
  if (_world) _world->_impl->structureDirty = true;
}

void Rigidbody::SetUseGravity(bool g) {
  _useGravity = g;
  if (_body && _world) _body->setGravity(g ? ToBt(_world->gravity()) : btVector3(0, 0, 0));
}

// Bullet multiplies motion by this factor per axis, so kFreezePositionY alone gives (1, 0, 1).
static btVector3 LinearFactor(std::uint32_t c) {
  return btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1);
}
static btVector3 AngularFactor(std::uint32_t c) {
  return btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1);
}

void Rigidbody::SetConstraints(std::uint32_t c) {
  _constraints = c & kFreezeAll;
  if (_body) {
    _body->setLinearFactor(LinearFactor(_constraints));
    _body->setAngularFactor(AngularFactor(_constraints));
    if (_constraints & kFreezeRotation) {
      // The angular factor limits later changes but does not stop spin already there, so it is
      // removed on the frozen axes: (1, 2, 3) with Y frozen becomes (1, 0, 3).
      btVector3 w = _body->getAngularVelocity() * AngularFactor(_constraints);
      _body->setAngularVelocity(w);
    }
  }
}

void Rigidbody::SetFreezeRotation(bool f) {
  // Position bits survive both ways: kFreezePositionY (4) becomes 116 and then 4 again. Switching
  // off also clears rotation axes that were frozen one by one.
  SetConstraints(f ? (_constraints | kFreezeRotation) : (_constraints & ~static_cast<std::uint32_t>(kFreezeRotation)));
}

void Rigidbody::SetDrag(float d) {
  _drag = std::max(0.0f, d);
  // Bullet takes both dampings in one call, so the unchanged one is passed along too.
  if (_body) _body->setDamping(DampingFor(_drag), DampingFor(_angularDrag));
}

void Rigidbody::SetAngularDrag(float d) {
  _angularDrag = std::max(0.0f, d);
  if (_body) _body->setDamping(DampingFor(_drag), DampingFor(_angularDrag));
}

// Only recorded here; a second call before the step replaces the first.
void Rigidbody::MovePosition(const Vec3& p) {
  _movePosition = p;
  _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
  _moveRotation = glm::normalize(q);
  _hasMoveRotation = true;
}

Vec3 Rigidbody::position() const {
  return _body ? FromBt(_body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  return _body ? FromBt(_body->getWorldTransform().getRotation()) : transform().rotation();
}

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (_body) _body->activate(true);
}

}  // namespace engine
