// The Bullet world: keeps bodies and colliders in step with the transforms,
// steps the simulation, turns contact manifolds into trigger and collision
// events, and answers ray, sphere and sweep queries.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// PrepareRay cuts longer queries to this length, so an infinite maxDistance becomes a ray of
// 100000 units.
constexpr float kMaxQueryDistance = 1e5f;  // Bullet's ray maths dislikes huge spans

// The user index tells which type the user pointer holds, so it has to be checked before the cast.
// An object tagged as a collider gives null here, and one tagged as a body gives null from
// ColliderOf.
Rigidbody* BodyOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kOwnerBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
Collider* ColliderOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kOwnerCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Receivers of a contact event on `c`'s side.
template <class Fn>
void ForReceivers(Collider& c, Fn&& fn) {
  GameObject* own = &c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  GameObject* body = rb ? &rb->gameObject() : nullptr;
  // The body's object is replaced by null when it is also the collider's own, so nobody hears an
  // event twice. A collider on a child of the body reaches both objects; one on the body's own
  // object reaches that object once.
  for (GameObject* go : {own, body == own ? nullptr : body}) {
    if (!go || !go->activeInHierarchy()) continue;
    for (Component* comp : go->GetComponents<Component>()) fn(*comp);
  }
}

}  // namespace

// Each Send function tells one side of a pair. Callers send twice with the arguments swapped so
// that both sides hear of the event.
void SendTriggerEnter(Collider& self, Collider& other) {
  ForReceivers(self, [&](Component& c) { c.OnTriggerEnter(other); });
}
void SendTriggerStay(Collider& self, Collider& other) {
  ForReceivers(self, [&](Component& c) { c.OnTriggerStay(other); });
}
void SendTriggerExit(Collider& self, Collider& other) {
  ForReceivers(self, [&](Component& c) { c.OnTriggerExit(other); });
}
void SendCollisionEnter(Collider& self, const Collision& col) {
  ForReceivers(self, [&](Component& c) { c.OnCollisionEnter(col); });
}
void SendCollisionExit(Collider& self, const Collision& col) {
  ForReceivers(self, [&](Component& c) { c.OnCollisionExit(col); });
}

// ---- Impl ----------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
  // The filter has to know its Impl before the pair cache can call it, because
  // needBroadphaseCollision goes straight through this pointer to ShouldPair.
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
  // Sleeping statics are refreshed by hand when they move.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(o->_gravity));
}

// Colliders go first: detaching one moves its compound shape into the body's _retired list, which
// keeps it alive until RemoveBodyFromWorld has dropped the body and the compound. Clearing _world
// leaves no component pointing at the dead world.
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

// Decides whether two overlapping boxes become a pair at all. A rejected pair gets no manifold, so
// it produces neither a push nor an event in CollectEvents.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
  Rigidbody* ra = BodyOf(a);
  Rigidbody* rb = BodyOf(b);
  Collider* ca = ColliderOf(a);
  Collider* cb = ColliderOf(b);
  if ((!ra && !ca) || (!rb && !cb)) return true;  // query objects
  // A collider with its own collision object can still belong to a body, as its triggers do.
  // Comparing owners here keeps a body from pairing with its own triggers.
  Rigidbody* bodyA = ra ? ra : ca->_rb;
  Rigidbody* bodyB = rb ? rb : cb->_rb;
  if (bodyA && bodyA == bodyB) return false;
  // For a body the layer comes from the body's own GameObject, whatever the layers of the child
  // colliders in its compound. Queries differ: Accept looks at the layer of the single collider.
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
    // Kinematic against static, or kinematic against kinematic, stops here, so such solid pairs
    // raise no collision events. A trigger on either side takes the other branch and can still
    // report them.
    if (!dynA && !dynB) return false;
  } else if (!bodyA && !bodyB) {
    // A fixed volume over fixed scenery (terrain, rocks) would be tested every step for nothing.
    return false;
  }
  return !owner->GetIgnoreLayerCollision(ga->layer(), gb->layer());
}

// Maps what Bullet hit back to a Collider. A standalone object names its collider directly; for a
// body, childIndex selects from _parts, which BuildBody fills in the same order as the compound's
// children.
Collider* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
  if (Collider* c = ColliderOf(o)) return c;
  if (Rigidbody* rb = BodyOf(o)) {
    if (rb->_parts.empty()) return nullptr;
    // Bullet may give -1 or some other index that names no child; the first part then stands for
    // the body.
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->_parts.size())) childIndex = 0;
    return rb->_parts[childIndex];  // null for a child detached since the last build
  }
  return nullptr;
}

// Null is refused first, so the result of Resolve can be passed in unchecked.
bool PhysicsWorld::Impl::Accept(const Collider* c, LayerMask mask, bool hitTriggers) const {
  if (!c) return false;
  if (!(LayerBit(c->gameObject().layer()) & mask)) return false;
  return hitTriggers || !c->isTrigger();
}

// Undoes either form a collider can take: its own collision object, or a child shape inside a
// body's compound. Afterwards it has no shape, body or index, which is the state BuildCollider
// starts from.
void PhysicsWorld::Impl::DetachCollider(Collider* c) {
  if (c->_object) {
    // The world holds a plain pointer to the object, so it must let go before the object is freed.
    world.removeCollisionObject(c->_object.get());
    c->_object.reset();
  }
  if (c->_rb && c->_childIndex >= 0) {
    // The compound still points at the shape until the body is rebuilt.
    Rigidbody* rb = c->_rb;
    // The slot is emptied, not erased, so the later indices still match the compound. With parts
    // A, B, C, detaching B leaves A, null, C, and Bullet's child 2 still resolves to C.
    if (c->_childIndex < static_cast<int>(rb->_parts.size())) rb->_parts[c->_childIndex] = nullptr;
    if (c->_shape) rb->_retired.push_back(std::move(c->_shape));
    rb->_dirty = true;
    structureDirty = true;
  }
  c->_childIndex = -1;
  c->_rb = nullptr;
  c->_shape.reset();
}

// Takes the Bullet body apart but keeps the Rigidbody registered, so BuildBody can use it as the
// first half of a rebuild.
void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody* rb) {
  if (rb->_body) {
    // The velocities are saved because BuildBody gives them to the next Bullet body; without this
    // a moving body would stop at each rebuild.
    rb->_velocity = FromBt(rb->_body->getLinearVelocity());
    rb->_angular = FromBt(rb->_body->getAngularVelocity());
    if (rb->_inWorld) world.removeRigidBody(rb->_body.get());
    rb->_body.reset();
  }
  rb->_inWorld = false;
  for (Collider* c : rb->_parts) {
    // A part is reset only if it still belongs to this body and has no object of its own, so a
    // shape in use elsewhere is left alone.
    if (c && c->_rb == rb && !c->_object) {
      c->_childIndex = -1;
      c->_shape.reset();
    }
  }
  rb->_parts.clear();
  rb->_compound.reset();
  // Shapes of detached children can be freed now, since the compound that pointed at them is gone.
  rb->_retired.clear();
}

// Gives a collider one of two forms. Solid colliders under a body wait for BuildBody to add them
// to the compound; triggers, static-only colliders and those without a body get a static collision
// object here.
void PhysicsWorld::Impl::BuildCollider(Collider* c) {
  DetachCollider(c);
  c->_dirty = false;
  Rigidbody* rb = nullptr;
  // The walk starts at the collider's own object, so a body there wins over one on a parent.
  // Bodies not registered with this world are passed over and the search goes on upwards.
  for (const Transform* t = &c->transform(); t && !rb; t = t->parent()) {
    for (Rigidbody* r : t->gameObject().GetComponents<Rigidbody>()) {
      if (r->_world == owner) {
        rb = r;
        break;
      }
    }
  }
  c->_rb = rb;
  // Mirrored objects have negative scale; the absolute value keeps shape sizes positive.
  const Vec3 scale = glm::abs(c->transform().lossyScale());
  c->_builtScale = scale;
  if (rb && !c->isTrigger() && !c->staticOnly()) {
    rb->_dirty = true;  // the body builds the shape into its compound
    return;
  }
  c->_shape = c->MakeShape(scale);
  // With no shape the collider stays registered without an object. Its dirty flag is already
  // clear, so it is not tried again until something marks it dirty.
  if (!c->_shape) return;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c->_shape.get());
  obj->setUserIndex(kOwnerCollider);
  obj->setUserPointer(c);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Bullet still makes manifolds for such an object, which CollectEvents needs, but does not push
  // anything out of it.
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(c->material().friction);
  obj->setRestitution(c->material().bounciness);
  obj->setWorldTransform(ColliderPose(*c, scale, c->ShapeOffset(scale)));
  // Sync compares against these values, so recording the pose used here keeps the next Sync from
  // moving the object again.
  c->_syncedPos = c->transform().position();
  c->_syncedRot = c->transform().rotation();
  c->_syncedVersion = c->transform().worldVersion();
  // Bullet's own groups let everything through, which leaves the choice of pairs to ShouldPair.
  world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Triggers stay awake so their overlaps are tested every step; solid statics sleep.
  obj->forceActivationState(c->isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world.updateSingleAabb(obj.get());
  // The collider owns the object and the world only refers to it, so DetachCollider must run
  // before the object is dropped.
  c->_object = std::move(obj);
}

// Replaces the Bullet body with a new one whose compound holds the body's solid colliders. It
// relies on BuildCollider having already settled _rb for each dirty collider, so Sync builds all
// colliders before any body.
void PhysicsWorld::Impl::BuildBody(Rigidbody* rb) {
  RemoveBodyFromWorld(rb);
  rb->_dirty = false;
  const Transform& t = rb->transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  const btTransform bodyPose = ToBt(pos, rot);
  // Child shapes are stored relative to the body. With an unrotated body at x = 10 and a collider
  // at x = 12, the inverse gives a child offset of 2.
  const btTransform inv = bodyPose.inverse();
  auto compound = std::make_unique<btCompoundShape>();
  float friction = 0.6f, bounce = 0.0f;
  for (Collider* c : colliders) {
    if (c->_rb != rb || c->_dirty || c->_object || c->isTrigger() || c->staticOnly()) continue;
    const Vec3 scale = glm::abs(c->transform().lossyScale());
    c->_builtScale = scale;
    c->_shape = c->MakeShape(scale);
    if (!c->_shape) continue;
    // The index is taken before the push and matches the child added just below. Colliders without
    // a shape are skipped before either list grows, which keeps the two in step.
    c->_childIndex = static_cast<int>(rb->_parts.size());
    compound->addChildShape(inv * ColliderPose(*c, scale, c->ShapeOffset(scale)), c->_shape.get());
    // A Bullet body has one friction and one restitution, so the first part's material speaks for
    // the whole compound. A body with no parts keeps the defaults of 0.6 and 0.
    if (rb->_parts.empty()) {
      friction = c->material().friction;
      bounce = c->material().bounciness;
    }
    rb->_parts.push_back(c);
  }
  // Bullet takes a mass of zero as immovable by forces, which is what a kinematic body needs.
  const float mass = rb->_kinematic ? 0.0f : rb->_mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (rb->_parts.empty()) {
      // An empty compound has no volume to work from, so a solid sphere of radius 1 is assumed:
      // mass 10 gives 4 on each axis. Zero inertia would leave the body unable to turn under
      // torque.
      inertia = btVector3(mass, mass, mass) * 0.4f;
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }
  // No motion state is passed. Poses travel through Sync on the way in and WriteBack on the way
  // out.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
  info.m_startWorldTransform = bodyPose;
  info.m_friction = friction;
  info.m_restitution = bounce;
  info.m_linearDamping = DampingFor(rb->_drag);
  info.m_angularDamping = DampingFor(rb->_angularDrag);
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserIndex(kOwnerBody);
  body->setUserPointer(rb);
  // Without this flag, adding the body to the world or changing the world's gravity would
  // overwrite the body's own value, and _useGravity would have no effect.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rb->_kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body->setGravity(rb->_useGravity ? ToBt(owner->_gravity) : btVector3(0, 0, 0));
  // A factor of 0 cancels solver motion along that axis. With only Y frozen the factor is (1, 0,
  // 1).
  body->setLinearFactor(btVector3((rb->_constraints & kFreezePositionX) ? 0 : 1,
                                  (rb->_constraints & kFreezePositionY) ? 0 : 1,
                                  (rb->_constraints & kFreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3((rb->_constraints & kFreezeRotationX) ? 0 : 1,
                                   (rb->_constraints & kFreezeRotationY) ? 0 : 1,
                                   (rb->_constraints & kFreezeRotationZ) ? 0 : 1));
  if (rb->_kinematic) {
    // Bullet works out kinematic velocities only for bodies that are not asleep, so this one is
    // kept awake for good.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setLinearVelocity(ToBt(rb->_velocity));
    body->setAngularVelocity(ToBt(rb->_angular));
    body->forceActivationState(ACTIVE_TAG);
  }
  // Marks the built pose as already synced; otherwise the next Sync would take it for an outside
  // move.
  rb->_syncedPos = pos;
  rb->_syncedRot = rot;
  rb->_syncedVersion = t.worldVersion();
  rb->_compound = std::move(compound);
  rb->_body = std::move(body);
  rb->_inWorld = true;
}

// Brings Bullet up to date with the transforms, first rebuilding what is dirty and then moving
// what has moved. PhysicsStep and SyncTransforms force a pass; queries do not, so repeated queries
// with no change between them return at the early check.
void PhysicsWorld::Impl::Sync(bool force) {
  bool pendingMoves = false;
  for (const Rigidbody* rb : bodies) pendingMoves = pendingMoves || rb->_hasMovePosition || rb->_hasMoveRotation;
  if (!force && !structureDirty && !pendingMoves && Transform::lastWorldVersion() == syncedVersion) return;
  if (structureDirty) {
    // Cleared before the builds, not after: DetachCollider can raise it again while they run, and
    // that request must survive until the next Sync.
    structureDirty = false;
    // A rebuild can add, drop or reshape static colliders, so the lowest solid must be measured
    // again.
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
    // A new version does not prove a new pose. Comparing the pose itself avoids waking a body that
    // ended up where it was.
    const bool moved = p != rb->_syncedPos || q != rb->_syncedRot;
    if (rb->_kinematic && (rb->_hasMovePosition || rb->_hasMoveRotation)) {
      if (moved) {
        // An outside move first teleports, then the requested move sweeps from there.
        body->setWorldTransform(ToBt(p, q));
        body->setInterpolationWorldTransform(ToBt(p, q));
      }
      // A part that was not requested keeps its current value, so a move alone leaves the rotation
      // as it is. As an example of the velocity Bullet derives, a move of 0.1 in a step of 0.02
      // gives 5 units per second, and this is what pushes dynamic bodies aside.
      const Vec3 np = rb->_hasMovePosition ? rb->_movePosition : p;
      const Quat nq = rb->_hasMoveRotation ? rb->_moveRotation : q;
      // Only the world pose changes: Bullet derives the kinematic velocity from the difference.
      body->setWorldTransform(ToBt(np, nq));
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
      rb->_syncedPos = p = np;
      rb->_syncedRot = q = nq;
      rb->_syncedVersion = ~0ull;  // the transform stays behind: compare it again next time
      continue;
    }
    // For a dynamic body a requested move is a teleport: the transform takes the new pose at once
    // and the body follows below.
    if (!rb->_kinematic && (rb->_hasMovePosition || rb->_hasMoveRotation)) {
      if (rb->_hasMovePosition) p = rb->_movePosition;
      if (rb->_hasMoveRotation) q = rb->_moveRotation;
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
      rb->transform().SetPositionAndRotation(p, q);
      rb->_syncedVersion = t.worldVersion();
      // The pose is read back from the transform because the next Sync compares against exactly
      // that, and rounding on the way could make the requested values differ.
      p = t.position();
      q = t.rotation();
    } else if (!moved) {
      continue;
    }
    const btTransform pose = ToBt(p, q);
    body->setWorldTransform(pose);
    // Setting both poses leaves no difference between them, so Bullet does not read the jump as
    // motion.
    body->setInterpolationWorldTransform(pose);
    if (rb->_kinematic) {
      // Clears any velocity left from an earlier sweep, which would otherwise act on whatever
      // touches the teleported body.
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
      // A sleeping body would hang at its new place with nothing to make it fall. Its velocity is
      // kept.
      body->activate(true);
    }
    // Refreshed here so that queries made before the next step find the body at its new place.
    world.updateSingleAabb(body);
    rb->_syncedPos = p;
    rb->_syncedRot = q;
  }
  for (Collider* c : colliders) {
    btCollisionObject* obj = c->_object.get();
    if (!obj) continue;
    const Transform& t = c->transform();
    if (t.worldVersion() == c->_syncedVersion) continue;
    c->_syncedVersion = t.worldVersion();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p == c->_syncedPos && q == c->_syncedRot) continue;
    c->_syncedPos = p;
    c->_syncedRot = q;
    // The shape was made at _builtScale, so the offset has to use the same scale to line up with
    // it.
    obj->setWorldTransform(ColliderPose(*c, c->_builtScale, c->ShapeOffset(c->_builtScale)));
    world.updateSingleAabb(obj);
    // Triggers and colliders that belong to a body do not count as ground, the same test
    // RefreshLowestSolid applies.
    if (!c->isTrigger() && !c->_rb) solidsMoved = true;
  }
  // Read last because moving dynamic bodies above writes to transforms. An earlier reading would
  // make the next unforced Sync run for its own changes.
  syncedVersion = Transform::lastWorldVersion();
}

// Finds the lowest bottom edge among static solid colliders. lowestSolid means something only
// while hasSolid is true, so readers check that first.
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

// Deals with dynamic bodies that have dropped more than kFallMargin below the lowest static solid.
// A body with onFellOutOfWorld is handed to that callback; any other is put back at the limit.
void PhysicsWorld::Impl::CatchFallenBodies() {
  if (solidsMoved) RefreshLowestSolid();
  if (!hasSolid) return;  // nothing to fall below
  const float limit = lowestSolid - kFallMargin;
  // The list is walked by index because a callback may add or remove bodies, which could
  // invalidate iterators.
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody* rb = bodies[i];
    btRigidBody* body = rb->_body.get();
    if (!body || rb->_kinematic) continue;
    const btVector3 pos = body->getWorldTransform().getOrigin();
    if (pos.y() >= limit) {
      // Back above the limit, the body may be reported afresh if it falls again.
      rb->_fallen = false;
      continue;
    }
    const bool handled = static_cast<bool>(rb->onFellOutOfWorld);
    // _fallen limits the warning to one per fall, although a body below the limit is met here
    // after every step.
    if (!rb->_fallen) {
      Log::Warning("physics: '", rb->gameObject().name(), "' fell below the world at (", pos.x(), ", ", pos.y(), ", ",
                   pos.z(), "); ", handled ? "handed to its owner" : "held there");
    }
    rb->_fallen = true;
    if (handled) {
      // The reference shows afterwards whether the callback destroyed the body, before rb is
      // touched again.
      Ref<Rigidbody> keep(rb);
      rb->onFellOutOfWorld();  // may move, disable or destroy it
      if (!keep) continue;
      // The callback may have disabled the body, so _body is checked again. Raising it to the
      // limit or higher ends this fall, and a later one is logged anew.
      if (rb->_body && rb->transform().position().y >= limit) rb->_fallen = false;
      continue;
    }
    // Held just above the limit, so it never falls for ever.
    Vec3 p = FromBt(pos);
    p.y = limit;
    // Without this the speed gained in the fall would carry the body down again. Only the
    // transform is moved here; the next Sync places the Bullet body.
    rb->_velocity = kVecZero;
    body->setLinearVelocity(btVector3(0, 0, 0));
    rb->transform().SetPosition(p);
  }
}

// Hands over what was gathered since the last step. Velocity changes act at once, while Bullet
// spreads forces over the step: a force of 10 on mass 2 for 0.02 seconds adds 0.1 to the speed,
// and a _deltaV of 2 adds 2 whatever the mass.
void PhysicsWorld::Impl::ApplyPending(double dt) {
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->_body.get();
    const bool pending = glm::length2(rb->_force) > 0 || glm::length2(rb->_torque) > 0 ||
                         glm::length2(rb->_deltaV) > 0 || glm::length2(rb->_deltaW) > 0;
    // Leaving early keeps a sleeping body asleep, as activate below would wake it. Forces that
    // cancel out to zero count as none.
    if (!pending) continue;
    if (body && !rb->_kinematic) {
      const btVector3 lf = body->getLinearFactor();
      const btVector3 af = body->getAngularFactor();
      // Setting a velocity does not apply Bullet's axis factors, so frozen axes are masked by
      // hand. The force and torque calls do it themselves.
      body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->_deltaV) * lf);
      body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb->_deltaW) * af);
      if (glm::length2(rb->_force) > 0) body->applyCentralForce(ToBt(rb->_force));
      if (glm::length2(rb->_torque) > 0) body->applyTorque(ToBt(rb->_torque));
      body->activate(true);
    }
    (void)dt;
    // Also cleared for kinematic bodies and those without a Bullet body, so old pushes do not pile
    // up and fire when the body becomes dynamic.
    rb->_force = rb->_torque = rb->_deltaV = rb->_deltaW = kVecZero;
  }
}

// Copies simulated poses to the transforms. Kinematic bodies are driven from outside, and sleeping
// ones have not moved, so neither is written and their transform versions stay put.
void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->_body.get();
    if (!body || rb->_kinematic || !body->isActive()) continue;
    const btTransform& w = body->getWorldTransform();
    Transform& t = rb->transform();
    t.SetPositionAndRotation(FromBt(w.getOrigin()), glm::normalize(FromBt(w.getRotation())));
    // Recording the result tells the next Sync that this move was the simulation's own. Otherwise
    // each moving body would be teleported and woken before every step and could not fall asleep.
    rb->_syncedPos = t.position();
    rb->_syncedRot = t.rotation();
    rb->_syncedVersion = t.worldVersion();
  }
}

// Forgets every pair the collider takes part in and, if asked, tells both sides that it ended. The
// pairs leave the maps before any handler runs, so CollectEvents will not report the same end
// again.
void PhysicsWorld::Impl::DropPairsOf(Collider* c, bool notify) {
  const std::uint64_t id = c->instanceId();
  std::vector<TriggerPair> endedTriggers;
  for (auto it = triggers.begin(); it != triggers.end();) {
    if (it->first.first == id || it->first.second == id) {
      endedTriggers.push_back(it->second);
      it = triggers.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<ContactPair> endedContacts;
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->first.first == id || it->first.second == id) {
      endedContacts.push_back(it->second);
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
  if (!notify) return;
  for (auto& p : endedTriggers) {
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    // An earlier handler in this loop may have destroyed either collider, in which case the rest
    // of the pair's events are dropped.
    if (!tr || !ot) continue;
    SendTriggerExit(*tr, *ot);
    SendTriggerExit(*ot, *tr);
  }
  for (auto& p : endedContacts) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    // Each side receives the other collider, and the normal is turned round for b. The last field
    // stays at its default because no relative velocity is stored with a pair.
    Collision ca{b, &b->gameObject(), b->attachedRigidbody(), p.point, p.normal, {}};
    Collision cb{a, &a->gameObject(), a->attachedRigidbody(), p.point, -p.normal, {}};
    SendCollisionExit(*a, ca);
    SendCollisionExit(*b, cb);
  }
}

// Builds the set of pairs touching now, compares it with the set from the last step, and sends
// exit, enter and stay events from the difference. Collisions have no stay event.
void PhysicsWorld::Impl::CollectEvents() {
  std::map<Key, TriggerPair> nowTriggers;
  std::map<Key, ContactPair> nowContacts;
  std::map<Key, Vec3> relVel;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int nc = m->getNumContacts();
    if (nc == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < nc; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = Resolve(o0, pt.m_index0);
      Collider* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->isTrigger() || c1->isTrigger()) {
        // Bullet keeps contact points for shapes that are near but still apart; a trigger counts
        // only from touching onwards.
        if (pt.getDistance() > 0) continue;
        Collider* tr = c0->isTrigger() ? c0 : c1;
        Collider* ot = tr == c0 ? c1 : c0;
        // The trigger comes first in the key, whichever way round Bullet stored the bodies, so the
        // pair is recognised again next step.
        Key key{tr->instanceId(), ot->instanceId()};
        if (!nowTriggers.count(key)) nowTriggers[key] = TriggerPair{Ref<Collider>(tr), Ref<Collider>(ot), false};
        continue;
      }
      // A small gap still counts as contact: at 0.005 the pair stands, at 0.02 it does not.
      if (pt.getDistance() > 0.01f) continue;
      // The lower id becomes a, which gives a stable key. Ids 7 and 3 are swapped and stored as 3,
      // 7.
      const bool swap = c0->instanceId() > c1->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      Key key{a->instanceId(), b->instanceId()};
      // The first qualifying point speaks for the pair; further points, or manifolds of other
      // children that map to the same colliders, add nothing.
      if (nowContacts.count(key)) continue;
      // Bullet's normal points from body1 toward body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      Vec3 point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
      nowContacts[key] = ContactPair{Ref<Collider>(a), Ref<Collider>(b), point, normal};
      auto vel = [](const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        return rb ? FromBt(rb->getLinearVelocity()) : Vec3(0);
      };
      // This is the velocity of a minus that of b. With a at 3 and b at -1 along an axis the
      // result is 4; objects that are not rigid bodies count as still.
      relVel[key] = swap ? vel(o1) - vel(o0) : vel(o0) - vel(o1);
    }
  }

  // Ended, then begun, then continuing overlaps. Handlers may disable or
  // destroy colliders: every event re-checks that its pair still stands.
  std::vector<std::pair<Key, TriggerPair>> exits, enters, stays;
  for (auto& [k, p] : triggers) {
    if (!nowTriggers.count(k)) exits.emplace_back(k, p);
  }
  for (auto& [k, p] : nowTriggers) {
    auto it = triggers.find(k);
    if (it == triggers.end()) {
      enters.emplace_back(k, p);
    } else {
      p.stayed = true;
      stays.emplace_back(k, p);
    }
  }
  std::vector<std::pair<Key, ContactPair>> cExits, cEnters;
  for (auto& [k, p] : contacts) {
    if (!nowContacts.count(k)) cExits.emplace_back(k, p);
  }
  for (auto& [k, p] : nowContacts) {
    if (!contacts.count(k)) cEnters.emplace_back(k, p);
  }
  // The new sets are installed before any handler runs. When a handler disables a collider,
  // DropPairsOf edits these maps, and the count checks below then see that the pair is gone.
  triggers = std::move(nowTriggers);
  contacts = std::move(nowContacts);

  for (auto& [k, p] : exits) {
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    // No count check is needed here: an ended pair is already absent from the maps, and both sides
    // should still hear of it.
    SendTriggerExit(*tr, *ot);
    SendTriggerExit(*ot, *tr);
  }
  for (auto& [k, p] : enters) {
    if (!triggers.count(k)) continue;
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerEnter(*tr, *ot);
    // The first handler may have ended the pair, so the second side is told only if it still
    // stands.
    if (triggers.count(k)) SendTriggerEnter(*ot, *tr);
  }
  for (auto& [k, p] : stays) {
    if (!triggers.count(k)) continue;
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerStay(*tr, *ot);
    if (triggers.count(k)) SendTriggerStay(*ot, *tr);
  }
  auto send = [&](const std::pair<Key, ContactPair>& e, bool enter) {
    Collider* a = e.second.a.get();
    Collider* b = e.second.b.get();
    if (!a || !b) return;
    // relVel holds only pairs that touch in this step, so an exit gets a relative velocity of
    // zero.
    const Vec3 rv = relVel.count(e.first) ? relVel[e.first] : Vec3(0);
    Collision ca{b, &b->gameObject(), b->attachedRigidbody(), e.second.point, e.second.normal, rv};
    Collision cb{a, &a->gameObject(), a->attachedRigidbody(), e.second.point, -e.second.normal, -rv};
    if (enter) {
      SendCollisionEnter(*a, ca);
      if (contacts.count(e.first)) SendCollisionEnter(*b, cb);
    } else {
      SendCollisionExit(*a, ca);
      SendCollisionExit(*b, cb);
    }
  };
  for (auto& e : cExits) send(e, false);
  for (auto& e : cEnters) {
    if (contacts.count(e.first)) send(e, true);
  }
}

// ---- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  _layerNames[0] = "Default";
  _impl = std::make_unique<Impl>(this);
}

PhysicsWorld::~PhysicsWorld() = default;

// The order matters: transforms must reach Bullet before the step, pending pushes need the bodies
// Sync has just built, and events come after WriteBack so that handlers read the new poses.
void PhysicsWorld::PhysicsStep(double dt) {
  if (dt <= 0) return;
  _impl->Sync(true);
  _impl->ApplyPending(dt);
  // Zero substeps makes Bullet take one step of exactly dt, with no leftover time carried over or
  // interpolated.
  _impl->world.stepSimulation(static_cast<btScalar>(dt), 0);
  _impl->WriteBack();
  _impl->CollectEvents();
  _impl->CatchFallenBodies();
}

// May measure the solids again on the way. With none in the world it returns a depth that no
// ordinary position reaches.
float PhysicsWorld::fallLimit() const {
  if (_impl->solidsMoved) _impl->RefreshLowestSolid();
  return _impl->hasSolid ? _impl->lowestSolid - kFallMargin : -1e30f;
}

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

// Bodies ignore the world's gravity by flag, so each one that uses gravity is told separately.
// They are also woken, since a sleeping body would not react to the change. Bodies built later
// read _gravity.
void PhysicsWorld::SetGravity(const Vec3& g) {
  _gravity = g;
  _impl->world.setGravity(ToBt(g));
  for (Rigidbody* rb : _impl->bodies) {
    if (rb->_body && rb->_useGravity) {
      rb->_body->setGravity(ToBt(g));
      rb->_body->activate(true);
    }
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers ", a, " and ", b, " must be 0..31");
    return;
  }
  if (ignore) {
    // Both directions are stored, so the order of the layers does not matter when asking. Ignoring
    // 3 and 5 sets bit 5 in entry 3 and bit 3 in entry 5.
    _ignore[a] |= 1u << b;
    _ignore[b] |= 1u << a;
  } else {
    _ignore[a] &= ~(1u << b);
    _ignore[b] &= ~(1u << a);
  }
  // Pairs are made when bodies meet in the broadphase: rebuild so the change holds at once.
  for (Collider* c : _impl->colliders) c->_dirty = true;
  for (Rigidbody* rb : _impl->bodies) rb->_dirty = true;
  // The rebuild itself waits for the next Sync, so several changes in a row cost one rebuild.
  _impl->structureDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers outside the range count as not ignored; shifting by such a number would be undefined.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (_ignore[a] >> b) & 1u;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::Error("SetLayerName: layer ", layer, " must be 0..31");
    return;
  }
  _layerNames[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  // An empty name would otherwise match the first layer that has not been named. If two layers
  // share a name, the lower number is returned.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i) {
    if (_layerNames[i] == name) return i;
  }
  return -1;
}

const std::string& PhysicsWorld::LayerToName(int layer) const {
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string kNone;
  return layer >= 0 && layer < 32 ? _layerNames[layer] : kNone;
}

void PhysicsWorld::SyncTransforms() { _impl->Sync(true); }

// Returns a copy of the list, so a caller can go through it while colliders come and go.
std::vector<Collider*> PhysicsWorld::colliders() const { return _impl->colliders; }
std::size_t PhysicsWorld::bodyCount() const { return _impl->bodies.size(); }
std::size_t PhysicsWorld::triggerPairCount() const { return _impl->triggers.size(); }

// ---- Queries ---------------------------------------------------------------

namespace {

bool HitTriggers(const PhysicsWorld& w, QueryTriggers t) {
  // An explicit choice by the caller wins; only UseGlobal looks at the world's setting.
  return t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && w.queriesHitTriggers);
}

// Collects ray hits in one of two ways. With all set it keeps each accepted hit; otherwise it
// shortens the ray at each hit, so that the last one kept is the nearest.
struct RayCollector : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl;
  btVector3 from, to;
  LayerMask mask;
  bool triggers;
  bool all;
  float length;
  std::vector<RaycastHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (Collider* c = ColliderOf(o)) return impl->Accept(c, mask, triggers);
    return BodyOf(o) != nullptr;  // children are checked one by one
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    // For a compound Bullet reports the child number in the triangle field. For a standalone
    // collider that number could be a real triangle, so 0 is passed instead.
    Collider* c = impl->Resolve(r.m_collisionObject, BodyOf(r.m_collisionObject) ? child : 0);
    // Returning the fraction unchanged lets the ray pass through a refused collider and find what
    // lies behind it.
    if (!impl->Accept(c, mask, triggers)) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // The fraction runs from 0 to 1 along the ray: 0.25 on a ray of length 100 gives a point and a
    // distance 25 units from the origin.
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    btVector3 nrm = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = SafeNormalize(FromBt(nrm));
    h.distance = r.m_hitFraction * length;
    if (all) {
      hits.push_back(h);
      // The fraction stays at its starting value, so farther hits are not cut off.
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, h);
    return r.m_hitFraction;
  }
};

}  // namespace

// Checks a query and normalises its direction. A direction of (0, 0, 2) becomes (0, 0, 1), so
// distances stay in world units however long the caller's vector is.
static bool PrepareRay(const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN fails too.
  if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  dir = direction / len;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

std::vector<RaycastHit> PhysicsWorld::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                              LayerMask mask, QueryTriggers triggers, bool all) {
  Vec3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir)) return {};
  // Lets the query see objects moved or changed since the last step.
  _impl->Sync(false);
  RayCollector cb;
  cb.impl = _impl.get();
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * maxDistance);
  cb.mask = mask;
  cb.triggers = HitTriggers(*this, triggers);
  cb.all = all;
  cb.length = maxDistance;
  _impl->world.rayTest(cb.from, cb.to, cb);
  // A member of a local object is not moved on return by itself; the explicit move avoids copying
  // the list.
  return std::move(cb.hits);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
  auto hits = CastRay(origin, direction, maxDistance, mask, triggers, false);
  if (hits.empty()) return false;
  // On a miss the caller's hit is left untouched, and null is allowed for a plain yes or no.
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  auto hits = CastRay(origin, direction, maxDistance, mask, triggers, true);
  // Bullet reports hits in the order it visits objects, not by distance.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Tests a temporary sphere against the world without adding it. The result has no particular
// order, and a radius that is negative, infinite or NaN gives an empty list.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  if (!(radius >= 0) || !std::isfinite(radius)) return {};
  _impl->Sync(false);
  struct Cb : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (Collider* c = ColliderOf(o)) return impl->Accept(c, mask, triggers);
      return BodyOf(o) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Points that are near but not touching are reported too; a tiny tolerance keeps colliders
      // that only just touch.
      if (cp.getDistance() > 1e-4f) return 0;
      // Bullet may put the probe on either side of the pair, so the other object has to be worked
      // out for each point.
      const bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      const int idx = probeIs0 ? index1 : index0;
      Collider* c = impl->Resolve(o, BodyOf(o) ? idx : 0);
      // One collider can give several contact points, and is listed once.
      if (impl->Accept(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) {
        found.push_back(c);
      }
      return 0;
    }
  };
  // A radius of 0 is accepted and becomes a tiny sphere, so it works as a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Cb cb;
  cb.impl = _impl.get();
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = HitTriggers(*this, triggers);
  _impl->world.contactTest(&probe, cb);
  return cb.found;
}

// Sweeps a sphere along the direction and keeps the nearest accepted hit. Unlike OverlapSphere it
// refuses a radius of 0.
bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
  Vec3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir) || !(radius > 0)) return false;
  _impl->Sync(false);
  struct Cb : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl;
    LayerMask mask;
    bool triggers;
    float length;
    bool found = false;
    RaycastHit best;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (Collider* c = ColliderOf(o)) return impl->Accept(c, mask, triggers);
      return BodyOf(o) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      Collider* c = impl->Resolve(r.m_hitCollisionObject, BodyOf(r.m_hitCollisionObject) ? child : 0);
      if (!impl->Accept(c, mask, triggers) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      found = true;
      best.collider = c;
      best.rigidbody = c->attachedRigidbody();
      // Bullet gives this point in world space in spite of the field's name, so it is not
      // transformed.
      best.point = FromBt(r.m_hitPointLocal);
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      best.normal = SafeNormalize(FromBt(n));
      // This is how far the centre travelled, not the distance to the hit point. A sphere of
      // radius 0.5 moving at a flat wall 10 units away reports 9.5.
      best.distance = r.m_hitFraction * length;
      return r.m_hitFraction;
    }
  };
  btSphereShape sphere(radius);
  Cb cb;
  cb.impl = _impl.get();
  cb.mask = mask;
  cb.triggers = HitTriggers(*this, triggers);
  cb.length = maxDistance;
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  _impl->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (!cb.found) return false;
  if (hit) *hit = cb.best;
  return true;
}

// ---- Physics facade --------------------------------------------------------

PhysicsWorld* Physics::world() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Physics: no engine running");
    return nullptr;
  }
  return &e->GetOrAddSystem<PhysicsWorld>();
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = world();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}
void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = world()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = world();
  return w ? w->queriesHitTriggers : true;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = world()) w->queriesHitTriggers = hit;
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  return Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w ? w->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w ? w->OverlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}
bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = world()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = world();
  return w && w->GetIgnoreLayerCollision(a, b);
}
void Physics::SetLayerName(int layer, std::string name) {
  if (PhysicsWorld* w = world()) w->SetLayerName(layer, std::move(name));
}
int Physics::NameToLayer(std::string_view name) {
  PhysicsWorld* w = world();
  return w ? w->NameToLayer(name) : -1;
}
// Returns a copy rather than a reference, since the fallback string is a temporary.
std::string Physics::LayerToName(int layer) {
  PhysicsWorld* w = world();
  return w ? w->LayerToName(layer) : std::string();
}
// Unknown names are warned about and left out of the mask. If none is known, or the list is empty,
// the result is 0, and Accept then refuses every collider.
LayerMask Physics::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  for (std::string_view n : names) {
    const int l = NameToLayer(n);
    if (l < 0) {
      Log::Warning("Physics::GetMask: no layer named \"", n, "\"");
      continue;
    }
    m |= LayerBit(l);
  }
  return m;
}
void Physics::SyncTransforms() {
  if (PhysicsWorld* w = world()) w->SyncTransforms();
}

}  // namespace engine
