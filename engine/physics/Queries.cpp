// Ray, sphere-overlap and sphere-sweep queries against the world.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Answers ray, overlap and sweep queries by handing Bullet a callback object and turning what it
// reports into RaycastHit values or Collider pointers. Each query first rejects unusable
// arguments, then syncs Bullet with the transforms, then runs the test. Filtering happens in two
// places: needsCollision can drop a lone collider early by layer and trigger setting, while a body
// is let through whole and its child colliders are filtered in addSingleResult. Raycast and
// RaycastAll share CastRay and differ in whether a hit shortens the ray.
constexpr float kMaxQueryDistance = 1e5f;  // Bullet's ray maths dislikes huge spans

// Ignore falls through to false; UseGlobal reads the world's queriesHitTriggers at the time of the
// query.
bool HitTriggers(const PhysicsWorld& w, QueryTriggers t) {
  return t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && w.queriesHitTriggers);
}

// Bullet tests against m_closestHitFraction, so lowering it after a hit leaves only nearer hits to
// report, while leaving it alone keeps the full ray open. The first way finds the nearest hit, the
// second gathers them for RaycastAll. Of the fields declared here only hits has a usable default,
// so the caller fills the others before rayTest.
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
    // For a compound shape Bullet passes the child index in m_triangleIndex. On a lone collider
    // the same field can be a real triangle number, which is why the index is used only when the
    // object is a body.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = impl->Resolve(r.m_collisionObject, BodyOf(r.m_collisionObject) ? child : 0);
    if (!impl->Accept(c, mask, triggers)) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    btVector3 nrm = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = SafeNormalize(FromBt(nrm));
    h.distance = r.m_hitFraction * length;
    // Returning the unchanged fraction lets farther hits still come in. Nothing merges them, so a
    // collider that reports several hits gets several entries.
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, h);
    return r.m_hitFraction;
  }
};

}  // namespace

// The negated comparisons make NaN fail as well as zero and negative values. Direction is reduced
// to unit length so that maxDistance is in world units: (0, 0, 5) with maxDistance 10 ends 10
// units away, and a hit at fraction 0.25 is at distance 2.5. An infinite maxDistance is accepted
// and cut to 1e5.
static bool PrepareRay(const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  dir = direction / len;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
}

std::vector<RaycastHit> PhysicsWorld::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                              LayerMask mask, QueryTriggers triggers, bool all) {
  Vec3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir)) return {};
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
  // The move is spelled out because a member of a local object would otherwise be copied on
  // return.
  return std::move(cb.hits);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
  auto hits = CastRay(origin, direction, maxDistance, mask, triggers, false);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  auto hits = CastRay(origin, direction, maxDistance, mask, triggers, true);
  // Hits come in the order Bullet meets the objects, not by distance. Equal distances keep their
  // reported order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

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
      // A positive distance is a gap: Bullet can report contacts for shapes that are close but
      // apart, and those beyond 1e-4 do not count as overlap.
      if (cp.getDistance() > 1e-4f) return 0;
      // The probe can be on either side of the pair, so the other object and its child index must
      // be taken from the opposite side.
      const bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      const int idx = probeIs0 ? index1 : index0;
      Collider* c = impl->Resolve(o, BodyOf(o) ? idx : 0);
      // Touching shapes can give several contact points; the search keeps each collider in the
      // list once.
      if (impl->Accept(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) {
        found.push_back(c);
      }
      return 0;
    }
  };
  // A radius of 0 is accepted as a point test and grown to 1e-4 to give Bullet a real sphere.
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
      // Hits need not arrive nearest first, so one farther than the best so far is dropped.
      // Rejected hits return the old fraction and leave the sweep length as it was.
      if (!impl->Accept(c, mask, triggers) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      found = true;
      best.collider = c;
      best.rigidbody = c->attachedRigidbody();
      best.point = FromBt(r.m_hitPointLocal);
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      best.normal = SafeNormalize(FromBt(n));
      // This is how far the sphere's centre travels, not the distance to the contact point: a
      // sphere of radius 1 sent straight at a wall 10 units away reports 9.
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

}  // namespace engine
