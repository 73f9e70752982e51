#pragma once
// Shared by the physics sources only: Bullet conversions and the world's guts.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
// Per-second velocity keep factor exp(-drag), as Bullet's damping fraction.
inline float DampingFor(float drag) {
  const float d = 1.0f - std::exp(-(drag > 0 ? drag : 0.0f));
  return d < 0 ? 0 : (d > 1 ? 1 : d);
}

// What a Bullet object stands for: user index 1 = Collider*, 2 = Rigidbody*.
enum : int { kOwnerCollider = 1, kOwnerBody = 2 };

inline Rigidbody* BodyOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kOwnerBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
inline Collider* ColliderOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kOwnerCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// Counts the steps, so the narrow phase knows what moved since the last one.
struct StepDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  int step = 0;
};
// Skips the pairs whose two sides are fixed or kinematic and did not move since
// the last step: their manifolds still hold; everything else goes to Bullet's own.
void NearCallbackSkippingUnmoved(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info);

// Bullet's per-step passes over bounds and kinematic poses visit every object.
// Fixed objects set their bounds themselves when they move (Sync), so these
// passes need only the bodies; a thousand resting trees are then never touched.
class BodiesOnlyWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;

 private:
  void Keep(btRigidBody* body);
  std::vector<btRigidBody*> _bodies;
};

struct PhysicsWorld::Impl : TransformWatcher {
  explicit Impl(PhysicsWorld* owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Bullet's default pools hold 4096 contact manifolds and as many pair
  // algorithms, 4 MB touched at start; a scene keeps far fewer alive at once,
  // and past the pools Bullet allocates as it needs.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  PhysicsWorld* owner;
  btDefaultCollisionConfiguration config{PoolSizes()};
  StepDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BodiesOnlyWorld world{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostCallback;
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<Rigidbody*> bodies;     // registration order
  std::vector<Collider*> colliders;   // registration order
  // Colliders with objects of their own, by the transform they follow, and
  // those transforms that moved since the last sync.
  std::unordered_map<Transform*, std::vector<Collider*>> watched;
  std::vector<Transform*> moved;
  std::vector<Collider*> awakeTriggers;  // came or moved: tested at the next step
  bool structureDirty = true;
  // Bottom of the lowest solid fixed collider, refreshed when the fixed ones change.
  float lowestSolid = 0;
  bool hasSolid = false;
  bool solidsMoved = true;
  // Newest transform version at the last sync: none changed since when equal.
  std::uint64_t syncedVersion = ~0ull;

  struct TriggerPair {
    Ref<Collider> trigger, other;
    bool stayed = false;
  };
  struct ContactPair {
    Ref<Collider> a, b;
    Vec3 point{0}, normal{0};  // normal from b toward a
    Vec3 relVel{0};            // a's velocity less b's when the contact began
  };
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  // Sorted by key, so a step's pairs merge against the last step's in one pass.
  std::vector<std::pair<Key, TriggerPair>> triggers;  // key: (trigger id, other id)
  std::vector<std::pair<Key, ContactPair>> contacts;  // key: (lower id, higher id)
  std::vector<std::pair<Key, TriggerPair>> spareTriggerPairs;  // the last step's, emptied
  std::vector<std::pair<Key, ContactPair>> spareContactPairs;
  // What a step's manifolds touch, before it is merged; kept for its capacity.
  struct TouchedTrigger {
    Key key;
    Collider *trigger, *other;
  };
  struct TouchedContact {
    Key key;
    Collider *a, *b;
    Vec3 point, normal, relVel;
  };
  std::vector<TouchedTrigger> touchedTriggers;
  std::vector<TouchedContact> touchedContacts;
  struct EventLists {
    std::vector<std::pair<Key, TriggerPair>> exits;
    std::vector<Key> enters, stays;
    std::vector<std::pair<Key, ContactPair>> contactExits;
    std::vector<Key> contactEnters;
    void Clear() {
      exits.clear();
      enters.clear();
      stays.clear();
      contactExits.clear();
      contactEnters.clear();
    }
  };
  EventLists spareEvents;
  bool HasTrigger(const Key& k) const;
  bool HasContact(const Key& k) const;

  bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
  Collider* Resolve(const btCollisionObject* o, int childIndex) const;
  bool Accept(const Collider* c, LayerMask mask, bool hitTriggers) const;
  void BuildCollider(Collider* c);
  void BuildBody(Rigidbody* rb);
  void DetachCollider(Collider* c);
  void RemoveBodyFromWorld(Rigidbody* rb);
  void Sync(bool force);
  void Watch(Collider* c);
  void Unwatch(Collider* c);
  void WakeTrigger(Collider* c);
  void SleepTriggers();
  void TransformMoved(Transform& t) override { moved.push_back(&t); }
  void TransformGone(Transform& t) override;
  void ApplyPending(double dt);
  void WriteBack();
  void CollectEvents();
  void RefreshLowestSolid();
  void CatchFallenBodies();
  void DropPairsOf(Collider* c, bool notify);
};

// Shared by the component sources (defined in Collider.cpp).
Vec3 AbsScale(const Vec3& s);
PhysicsWorld* CurrentWorld();  // null (and logged) without an engine
// Appends a box's twelve outward triangles.
void AppendBox(const btTransform& pose, const Vec3& half, std::vector<Vec3>& verts, std::vector<int>& tris);

// World pose of a collider's shape origin (center and shape offset applied).
btTransform ColliderPose(const Collider& c, const Vec3& scale, const Vec3& shapeOffset);
// Dispatch helpers: every live component of the collider's object and of its body's object.
void SendTriggerEnter(Collider& self, Collider& other);
void SendTriggerStay(Collider& self, Collider& other);
void SendTriggerExit(Collider& self, Collider& other);
void SendCollisionEnter(Collider& self, const Collision& c);
void SendCollisionExit(Collider& self, const Collision& c);

}  // namespace engine
