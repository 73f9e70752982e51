// Bringing Bullet up to date with the transforms before every step and query:
// only what moved since the last sync is read (the transforms tell the world).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

void PhysicsWorld::Impl::Sync(bool force) {
  bool pendingMoves = false;
  for (const Rigidbody* rb : bodies) pendingMoves = pendingMoves || rb->_hasMovePosition || rb->_hasMoveRotation;
  if (!force && !structureDirty && !pendingMoves && Transform::lastWorldVersion() == syncedVersion) return;
  if (structureDirty) {
    structureDirty = false;
    solidsMoved = true;
    // Colliders first: they decide which body they join; bodies then build their compounds.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      if (colliders[i]->_dirty) BuildCollider(colliders[i]);
    }
    for (Rigidbody* rb : bodies) {
      if (rb->_dirty) BuildBody(rb);
    }
  }
  // Moved transforms teleport their bodies; the Transform is the truth between steps.
  // Only what moved since the last sync is read: fixed scenery never is again.
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->_body.get();
    if (!body) continue;
    const Transform& t = rb->transform();
    if (t.worldVersion() == rb->_syncedVersion && !rb->_hasMovePosition && !rb->_hasMoveRotation) continue;
    rb->_syncedVersion = t.worldVersion();
    Vec3 p = t.position();
    Quat q = t.rotation();
    const bool moved = p != rb->_syncedPos || q != rb->_syncedRot;
    if (rb->_kinematic && (rb->_hasMovePosition || rb->_hasMoveRotation)) {
      if (moved) {
        // An outside move first teleports, then the requested move sweeps from there.
        body->setWorldTransform(ToBt(p, q));
        body->setInterpolationWorldTransform(ToBt(p, q));
      }
      const Vec3 np = rb->_hasMovePosition ? rb->_movePosition : p;
      const Quat nq = rb->_hasMoveRotation ? rb->_moveRotation : q;
      // Only the world pose changes: Bullet derives the kinematic velocity from the difference.
      body->setWorldTransform(ToBt(np, nq));
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
      rb->_syncedPos = np;
      rb->_syncedRot = nq;
      rb->_syncedVersion = t.worldVersion();
      rb->_followMove = true;  // the transform follows after the step
      continue;
    }
    if (!rb->_kinematic && (rb->_hasMovePosition || rb->_hasMoveRotation)) {
      if (rb->_hasMovePosition) p = rb->_movePosition;
      if (rb->_hasMoveRotation) q = rb->_moveRotation;
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
      rb->transform().SetPositionAndRotation(p, q);
      rb->_syncedVersion = t.worldVersion();
      p = t.position();
      q = t.rotation();
    } else if (!moved) {
      continue;
    }
    rb->_followMove = false;  // moved from outside: that pose wins
    const btTransform pose = ToBt(p, q);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    if (rb->_kinematic) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
      body->activate(true);
    }
    world.updateSingleAabb(body);
    rb->_syncedPos = p;
    rb->_syncedRot = q;
  }
  // Colliders with objects of their own: only those whose transforms moved.
  for (Transform* t : moved) {
    t->TakeMoveNews();
    auto it = watched.find(t);
    if (it == watched.end()) continue;
    for (Collider* c : it->second) {
      btCollisionObject* obj = c->_object.get();
      if (!obj || t->worldVersion() == c->_syncedVersion) continue;
      c->_syncedVersion = t->worldVersion();
      const Vec3 p = t->position();
      const Quat q = t->rotation();
      if (p == c->_syncedPos && q == c->_syncedRot) continue;
      c->_syncedPos = p;
      c->_syncedRot = q;
      obj->setWorldTransform(ColliderPose(*c, c->_builtScale, c->ShapeOffset(c->_builtScale)));
      world.updateSingleAabb(obj);
      if (c->isTrigger()) WakeTrigger(c);
      if (!c->isTrigger() && !c->_rb) solidsMoved = true;
    }
  }
  moved.clear();
  syncedVersion = Transform::lastWorldVersion();
}

void PhysicsWorld::Impl::RefreshLowestSolid() {
  solidsMoved = false;
  hasSolid = false;
  for (Collider* c : colliders) {
    const btCollisionObject* obj = c->_object.get();
    if (!obj || c->isTrigger() || c->_rb) continue;
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    if (!hasSolid || lo.y() < lowestSolid) lowestSolid = lo.y();
    hasSolid = true;
  }
}

}  // namespace engine
