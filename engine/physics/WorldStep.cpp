// One physics step: pending forces, the simulation, poses written back,
// contact events, bodies fallen out of the world; and the world's own state.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

PhysicsWorld::PhysicsWorld() {
  _layerNames[0] = "Default";
  _impl = std::make_unique<Impl>(this);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

// The order matters: Sync builds and places bodies before forces reach them, triggers stay awake
// through the simulation, and the transforms hold the new poses before events are collected. With
// dt at zero or below nothing runs, and pending forces wait for the next real step.
void PhysicsWorld::PhysicsStep(double dt) {
  if (dt <= 0) return;
  _impl->Sync(true);
  _impl->ApplyPending(dt);
  ++_impl->dispatcher.step;
  // Zero substeps makes Bullet simulate dt as one step of that length, without its own fixed-step
  // accumulator.
  _impl->world.stepSimulation(static_cast<btScalar>(dt), 0);
  _impl->SleepTriggers();
  _impl->WriteBack();
  _impl->CollectEvents();
  _impl->CatchFallenBodies();
}

// The lowest solid is worked out again only after one has moved. With no solid at all the limit is
// so low that no ordinary height lies under it.
float PhysicsWorld::fallLimit() const {
  if (_impl->solidsMoved) _impl->RefreshLowestSolid();
  return _impl->hasSolid ? _impl->lowestSolid - kFallMargin : -1e30f;
}

// A pair is dropped when either side belongs to the scene or is already destroyed, even if the
// other side lives on elsewhere.
void PhysicsWorld::OnSceneUnloading(Scene& s) {
  // The scene's objects go without hearing about each other's exits.
  auto inScene = [&s](const Ref<Collider>& c) { return !c || &c->gameObject().scene() == &s; };
  for (auto it = _impl->triggers.begin(); it != _impl->triggers.end();) {
    it = inScene(it->second.trigger) || inScene(it->second.other) ? _impl->triggers.erase(it) : std::next(it);
  }
  for (auto it = _impl->contacts.begin(); it != _impl->contacts.end();) {
    it = inScene(it->second.a) || inScene(it->second.b) ? _impl->contacts.erase(it) : std::next(it);
  }
}

void PhysicsWorld::DumpState(nlohmann::json& out) const {
  out["physics"] = {{"bodies", _impl->bodies.size()},
                    {"colliders", _impl->colliders.size()},
                    {"triggerPairs", _impl->triggers.size()},
                    {"contactPairs", _impl->contacts.size()}};
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  _gravity = g;
  _impl->world.setGravity(ToBt(g));
  for (Rigidbody* rb : _impl->bodies) {
    if (rb->_body && rb->_useGravity) {
      rb->_body->setGravity(ToBt(g));
      // A sleeping body would otherwise ignore the new gravity until something touched it.
      rb->_body->activate(true);
    }
  }
}

void PhysicsWorld::Impl::ApplyPending(double dt) {
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->_body.get();
    const bool pending = glm::length2(rb->_force) > 0 || glm::length2(rb->_torque) > 0 ||
                         glm::length2(rb->_deltaV) > 0 || glm::length2(rb->_deltaW) > 0;
    // Leaving before activate lets untouched bodies stay asleep.
    if (!pending) continue;
    if (body && !rb->_kinematic) {
      const btVector3 lf = body->getLinearFactor();
      const btVector3 af = body->getAngularFactor();
      // Setting a velocity bypasses Bullet's axis factors, so they are applied by hand: with Y
      // frozen, a change of (3, 5, 0) adds (3, 0, 0).
      body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->_deltaV) * lf);
      body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb->_deltaW) * af);
      if (glm::length2(rb->_force) > 0) body->applyCentralForce(ToBt(rb->_force));
      if (glm::length2(rb->_torque) > 0) body->applyTorque(ToBt(rb->_torque));
      body->activate(true);
    }
    (void)dt;
    // Cleared for kinematic and unbuilt bodies too, so old forces don't pile up and burst out
    // later.
    rb->_force = rb->_torque = rb->_deltaV = rb->_deltaW = kVecZero;
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->_body.get();
    if (body && rb->_followMove) {
      // A kinematic MovePosition/MoveRotation: the transform takes the pose it was moved to.
      rb->_followMove = false;
      Transform& t = rb->transform();
      t.SetPositionAndRotation(rb->_syncedPos, rb->_syncedRot);
      rb->_syncedVersion = t.worldVersion();
      continue;
    }
    if (!body || rb->_kinematic || !body->isActive()) continue;
    const btTransform& w = body->getWorldTransform();
    Transform& t = rb->transform();
    t.SetPositionAndRotation(FromBt(w.getOrigin()), glm::normalize(FromBt(w.getRotation())));
    // Read back from the transform, not from Bullet: Sync compares poses exactly, and storing
    // under a parent can round them. Recording the version keeps this write from looking like an
    // outside move.
    rb->_syncedPos = t.position();
    rb->_syncedRot = t.rotation();
    rb->_syncedVersion = t.worldVersion();
  }
}

void PhysicsWorld::Impl::CatchFallenBodies() {
  if (solidsMoved) RefreshLowestSolid();
  if (!hasSolid) return;  // nothing to fall below
  const float limit = lowestSolid - kFallMargin;
  // Indexed, with the size read on every pass, because the callback below may change the list.
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody* rb = bodies[i];
    btRigidBody* body = rb->_body.get();
    if (!body || rb->_kinematic) continue;
    const btVector3 pos = body->getWorldTransform().getOrigin();
    if (pos.y() >= limit) {
      // Back above the limit, the body is rearmed, so each fall is logged once and not on every
      // step.
      rb->_fallen = false;
      continue;
    }
    const bool handled = static_cast<bool>(rb->onFellOutOfWorld);
    if (!rb->_fallen) {
      Log::Warning("physics: '", rb->gameObject().name(), "' fell below the world at (", pos.x(), ", ", pos.y(), ", ",
                   pos.z(), "); ", handled ? "handed to its owner" : "held there");
    }
    rb->_fallen = true;
    if (handled) {
      // The Ref turns null if the callback destroys the body; rb must not be touched after that.
      Ref<Rigidbody> keep(rb);
      rb->onFellOutOfWorld();  // may move, disable or destroy it
      if (!keep) continue;
      if (rb->_body && rb->transform().position().y >= limit) rb->_fallen = false;
      continue;
    }
    // Held just above the limit, so it never falls for ever.
    Vec3 p = FromBt(pos);
    p.y = limit;
    rb->_velocity = kVecZero;
    body->setLinearVelocity(btVector3(0, 0, 0));
    // Only the transform is moved; the next Sync sees the change and teleports the Bullet body to
    // it.
    rb->transform().SetPosition(p);
  }
}

void PhysicsWorld::SyncTransforms() { _impl->Sync(true); }

// Returns a copy, so a caller can loop over it while colliders join or leave the world.
std::vector<Collider*> PhysicsWorld::colliders() const { return _impl->colliders; }
std::size_t PhysicsWorld::bodyCount() const { return _impl->bodies.size(); }
std::size_t PhysicsWorld::triggerPairCount() const { return _impl->triggers.size(); }

}  // namespace engine
