// Bodies and colliders joining and leaving the Bullet world: which pairs may
// meet, building a collider's object or a body's compound shape, detaching.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

void BodiesOnlyWorld::Keep(btRigidBody* body) {
  // Bullet leaves a body without a shape out of the world.
  if (body->getCollisionShape() && std::find(_bodies.begin(), _bodies.end(), body) == _bodies.end()) {
    _bodies.push_back(body);
  }
}

// Both overloads go through Keep, so the list holds each body once whichever way it was added.
void BodiesOnlyWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  Keep(body);
}

void BodiesOnlyWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  Keep(body);
}

// The list holds bare pointers, so the entry must go before the body is freed; updateAabbs and
// saveKinematicState would otherwise read a dead body.
void BodiesOnlyWorld::removeRigidBody(btRigidBody* body) {
  std::erase(_bodies, body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Replaces Bullet's walk over every collision object with one over the bodies. Collider objects
// are therefore not refreshed here: whoever moves one must call updateSingleAabb, as BuildCollider
// and Sync do.
void BodiesOnlyWorld::updateAabbs() {
  for (btRigidBody* b : _bodies) {
    if (b->isActive()) updateSingleAabb(b);
  }
}

void BodiesOnlyWorld::saveKinematicState(btScalar timeStep) {
  // Kinematic bodies have no mass, so Bullet keeps them off its non-static list.
  for (btRigidBody* b : _bodies) {
    if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(timeStep);
  }
}

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
  filter.impl = this;
  dispatcher.setNearCallback(&NearCallbackSkippingUnmoved);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
  // Sleeping statics are refreshed by hand when they move.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(o->_gravity));
}

// Colliders go first: DetachCollider hands each compound child's shape to its body's _retired
// list, and RemoveBodyFromWorld frees that list once the body is gone. Clearing _world keeps
// survivors from pointing at a dead world.
PhysicsWorld::Impl::~Impl() {
  for (Collider* c : colliders) {
    DetachCollider(c);
    c->_world = nullptr;
  }
  for (Rigidbody* rb : bodies) {
    RemoveBodyFromWorld(rb);
    rb->_world = nullptr;
  }
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                          static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
  Rigidbody* ra = BodyOf(a);
  Rigidbody* rb = BodyOf(b);
  Collider* ca = ColliderOf(a);
  Collider* cb = ColliderOf(b);
  if ((!ra && !ca) || (!rb && !cb)) return true;  // query objects
  // A trigger or static mesh below a body has an object of its own but still counts as that
  // body's, so it never pairs with the compound it belongs to.
  Rigidbody* bodyA = ra ? ra : ca->_rb;
  Rigidbody* bodyB = rb ? rb : cb->_rb;
  if (bodyA && bodyA == bodyB) return false;
  GameObject* ga = ra ? &ra->gameObject() : &ca->gameObject();
  GameObject* gb = rb ? &rb->gameObject() : &cb->gameObject();
  if (ga == gb) return false;
  const bool trigA = ca && ca->isTrigger();
  const bool trigB = cb && cb->isTrigger();
  if (trigA && trigB) return false;
  if (!trigA && !trigB) {
    // Solid pairs matter only when something in them is simulated.
    const bool dynA = ra && !ra->isKinematic();
    const bool dynB = rb && !rb->isKinematic();
    // A kinematic lift against terrain, or against another lift, stops here; a dynamic crate
    // against the lift goes on to the layer test.
    if (!dynA && !dynB) return false;
  } else if (!bodyA && !bodyB) {
    // A fixed volume over fixed scenery (terrain, rocks) would be tested every step for nothing.
    return false;
  }
  return !owner->GetIgnoreLayerCollision(ga->layer(), gb->layer());
}

// An object built for one collider answers directly. A body's object is a compound, so the child
// index picks the entry of _parts built in the same order.
Collider* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
  if (Collider* c = ColliderOf(o)) return c;
  if (Rigidbody* rb = BodyOf(o)) {
    if (rb->_parts.empty()) return nullptr;
    // An index outside the list, such as -1, falls back to the first part.
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->_parts.size())) childIndex = 0;
    return rb->_parts[childIndex];  // null for a child detached since the last build
  }
  return nullptr;
}

bool PhysicsWorld::Impl::Accept(const Collider* c, LayerMask mask, bool hitTriggers) const {
  if (!c) return false;
  if (!(LayerBit(c->gameObject().layer()) & mask)) return false;
  return hitTriggers || !c->isTrigger();
}

void PhysicsWorld::Impl::Watch(Collider* c) {
  Transform& t = c->transform();
  auto& list = watched[&t];
  if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  t.SetWatcher(this);
}

void PhysicsWorld::Impl::Unwatch(Collider* c) {
  Transform& t = c->transform();
  auto it = watched.find(&t);
  if (it == watched.end()) return;
  std::erase(it->second, c);
  // Colliders on the same transform share one list, so the transform keeps its watcher until the
  // last of them leaves.
  if (!it->second.empty()) return;
  watched.erase(it);
  if (t.watcher() == this) t.SetWatcher(nullptr);
}

// Sync follows the bare pointers in `moved`, so a dying transform has to be taken out of it as
// well as out of the watch map.
void PhysicsWorld::Impl::TransformGone(Transform& t) {
  if (t.moveNewsPending()) std::erase(moved, &t);
  watched.erase(&t);
}

// Needs a built _object. The trigger is queued so that SleepTriggers can put it back to sleep
// after the step.
void PhysicsWorld::Impl::WakeTrigger(Collider* c) {
  c->_object->forceActivationState(ACTIVE_TAG);
  awakeTriggers.push_back(c);
}

void PhysicsWorld::Impl::SleepTriggers() {
  for (Collider* c : awakeTriggers) {
    if (c->_object) c->_object->forceActivationState(ISLAND_SLEEPING);
  }
  awakeTriggers.clear();
}

// Handles both forms a collider can take: an object of its own, which leaves the world at once, or
// a child in a body's compound, which only marks the body for rebuilding. On a collider that was
// never built it does next to nothing, so BuildCollider can call it first every time.
void PhysicsWorld::Impl::DetachCollider(Collider* c) {
  if (c->_object) {
    Unwatch(c);
    std::erase(awakeTriggers, c);
    world.removeCollisionObject(c->_object.get());
    c->_object.reset();
  }
  if (c->_rb && c->_childIndex >= 0) {
    // The compound still points at the shape until the body is rebuilt.
    Rigidbody* rb = c->_rb;
    // The slot is emptied, not erased, so later child indices still match the compound: with parts
    // A, B, C, detaching B leaves A, null, C and index 2 still means C.
    if (c->_childIndex < static_cast<int>(rb->_parts.size())) rb->_parts[c->_childIndex] = nullptr;
    if (c->_shape) rb->_retired.push_back(std::move(c->_shape));
    rb->_dirty = true;
    structureDirty = true;
  }
  c->_childIndex = -1;
  c->_rb = nullptr;
  c->_shape.reset();
}

// Saves the velocities before the body is freed, so that BuildBody can give them to its successor
// and a rebuild in mid-flight doesn't stop it.
void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody* rb) {
  if (rb->_body) {
    rb->_velocity = FromBt(rb->_body->getLinearVelocity());
    rb->_angular = FromBt(rb->_body->getAngularVelocity());
    if (rb->_inWorld) world.removeRigidBody(rb->_body.get());
    rb->_body.reset();
  }
  rb->_inWorld = false;
  for (Collider* c : rb->_parts) {
    // A part that has since joined another body or gained its own object is skipped, because its
    // _shape is in use there.
    if (c && c->_rb == rb && !c->_object) {
      c->_childIndex = -1;
      c->_shape.reset();
    }
  }
  rb->_parts.clear();
  rb->_compound.reset();
  rb->_retired.clear();
}

// Ends in one of two ways: a solid, movable shape under a body only marks that body dirty, and
// anything else gets a fixed collision object here. _dirty is cleared early because BuildBody
// passes over colliders that still carry it.
void PhysicsWorld::Impl::BuildCollider(Collider* c) {
  DetachCollider(c);
  c->_dirty = false;
  Rigidbody* rb = nullptr;
  // The search starts at the collider's own transform and climbs, so the nearest body registered
  // with this world wins.
  for (const Transform* t = &c->transform(); t && !rb; t = t->parent()) {
    for (Rigidbody* r : t->gameObject().GetComponents<Rigidbody>()) {
      if (r->_world == owner) {
        rb = r;
        break;
      }
    }
  }
  c->_rb = rb;
  // Mirrored scales are made positive before they size a shape: (-2, 1, 1) builds as (2, 1, 1).
  const Vec3 scale = glm::abs(c->transform().lossyScale());
  c->_builtScale = scale;
  if (rb && !c->isTrigger() && !c->staticOnly()) {
    rb->_dirty = true;  // the body builds the shape into its compound
    return;
  }
  c->_shape = c->MakeShape(scale);
  if (!c->_shape) return;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->_shape.get());
  obj->setUserIndex(kOwnerCollider);
  obj->setUserPointer(c);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(c->material().friction);
  obj->setRestitution(c->material().bounciness);
  obj->setWorldTransform(ColliderPose(*c, scale, c->ShapeOffset(scale)));
  // The pose and version recorded here are what Sync compares against, so the object is moved only
  // after a later change.
  c->_syncedPos = c->transform().position();
  c->_syncedRot = c->transform().rotation();
  c->_syncedVersion = c->transform().worldVersion();
  world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Fixed objects sleep: Bullet then leaves their bounds alone. A trigger is
  // awake for the step after it comes or moves, so it meets sleeping bodies too.
  obj->forceActivationState(ISLAND_SLEEPING);
  world.updateSingleAabb(obj.get());
  c->_object = std::move(obj);
  Watch(c);
  if (c->isTrigger()) WakeTrigger(c);
}

// Rebuilds the body from scratch out of the colliders that BuildCollider assigned to it, which is
// why Sync handles dirty colliders before dirty bodies.
void PhysicsWorld::Impl::BuildBody(Rigidbody* rb) {
  RemoveBodyFromWorld(rb);
  rb->_dirty = false;
  const Transform& t = rb->transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  const btTransform bodyPose = ToBt(pos, rot);
  // Child poses are stored relative to the body: without rotation, a body at (10, 0, 0) and a
  // collider pose at (12, 1, 0) give a child at (2, 1, 0).
  const btTransform inv = bodyPose.inverse();
  auto compound = std::make_unique<btCompoundShape>();
  float friction = 0.6f, bounce = 0.0f;
  for (Collider* c : colliders) {
    if (c->_rb != rb || c->_dirty || c->_object || c->isTrigger() || c->staticOnly()) continue;
    const Vec3 scale = glm::abs(c->transform().lossyScale());
    c->_builtScale = scale;
    c->_shape = c->MakeShape(scale);
    if (!c->_shape) continue;
    c->_childIndex = static_cast<int>(rb->_parts.size());
    compound->addChildShape(inv * ColliderPose(*c, scale, c->ShapeOffset(scale)), c->_shape.get());
    // A Bullet body has one friction and one restitution, so the first part sets them for the
    // whole compound.
    if (rb->_parts.empty()) {
      friction = c->material().friction;
      bounce = c->material().bounciness;
    }
    rb->_parts.push_back(c);
  }
  const float mass = rb->_kinematic ? 0.0f : rb->_mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (rb->_parts.empty()) {
      // With no shape to measure, the inertia is that of a solid sphere of radius 1, two fifths of
      // the mass: mass 10 gives 4 on each axis.
      inertia = btVector3(mass, mass, mass) * 0.4f;
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
  info.m_startWorldTransform = bodyPose;
  info.m_friction = friction;
  info.m_restitution = bounce;
  info.m_linearDamping = DampingFor(rb->_drag);
  info.m_angularDamping = DampingFor(rb->_angularDrag);
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserIndex(kOwnerBody);
  body->setUserPointer(rb);
  // Keeps the world from writing its own gravity into the body on adding or in setGravity;
  // _useGravity decides below instead.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rb->_kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body->setGravity(rb->_useGravity ? ToBt(owner->_gravity) : btVector3(0, 0, 0));
  body->setLinearFactor(btVector3((rb->_constraints & kFreezePositionX) ? 0 : 1,
                                  (rb->_constraints & kFreezePositionY) ? 0 : 1,
                                  (rb->_constraints & kFreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3((rb->_constraints & kFreezeRotationX) ? 0 : 1,
                                   (rb->_constraints & kFreezeRotationY) ? 0 : 1,
                                   (rb->_constraints & kFreezeRotationZ) ? 0 : 1));
  if (rb->_kinematic) {
    // Must follow addRigidBody, which puts a body of zero mass to sleep. Asleep, it would be
    // skipped by updateAabbs and saveKinematicState and would push nothing along.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setLinearVelocity(ToBt(rb->_velocity));
    body->setAngularVelocity(ToBt(rb->_angular));
    body->forceActivationState(ACTIVE_TAG);
  }
  rb->_syncedPos = pos;
  rb->_syncedRot = rot;
  rb->_syncedVersion = t.worldVersion();
  rb->_compound = std::move(compound);
  rb->_body = std::move(body);
  rb->_inWorld = true;
}

}  // namespace engine
