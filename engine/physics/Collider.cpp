// The Collider base: settings, bounds and registration with the world; and
// the helpers the shapes share.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Vec3 AbsScale(const Vec3& s) { return Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }

// Adds the world to the engine on first use. Null without an engine, and OnEnable then leaves the
// component unregistered.
PhysicsWorld* CurrentWorld() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("physics: no engine running; component not registered");
    return nullptr;
  }
  return &e->GetOrAddSystem<PhysicsWorld>();
}

// The bits of i choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 5 is (+x, -y,
// +z). kFaces relies on this numbering for its outward winding.
void AppendBox(const btTransform& pose, const Vec3& half, std::vector<Vec3>& verts, std::vector<int>& tris) {
  const int base = static_cast<int>(verts.size());
  for (int i = 0; i < 8; ++i) {
    btVector3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    verts.push_back(FromBt(pose * local));
  }
  // Outward-facing quads, two triangles each.
  static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
  }
}

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Boxes meet when the centre distance on each axis is at most the summed half sizes, so touching
// counts: 3 apart with extents 1 and 2 is a hit.
bool Bounds::Intersects(const Bounds& o) const {
  const Vec3 d = glm::abs(center - o.center), e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// World pose of the shape, with scale worked into the position because the pose itself can't carry
// it. A centre of (0, 1, 0) at scale 2 lands 2 units along the object's own up axis.
btTransform ColliderPose(const Collider& c, const Vec3& scale, const Vec3& shapeOffset) {
  const Transform& t = c.transform();
  const Quat q = t.rotation();
  const Vec3 p = t.position() + q * (c.center() * scale + shapeOffset);
  return ToBt(p, q);
}

Collider::Collider() { MarkWithoutFrameHandlers(); }

// The world link and the Bullet objects stay behind; the copy registers through its own OnEnable.
Collider::Collider(const Collider& o) : Component(o), _trigger(o._trigger), _center(o._center), _material(o._material) {}

Collider::~Collider() {
  if (_world) {
    auto* impl = _world->_impl.get();
    // OnDisable clears _world, so this is reached only by a collider destroyed while still
    // registered.
    impl->DropPairsOf(this, false);
    impl->DetachCollider(this);
    impl->colliders.erase(std::remove(impl->colliders.begin(), impl->colliders.end(), this), impl->colliders.end());
    impl->structureDirty = true;
  }
}

void Collider::OnEnable() {
  PhysicsWorld* w = CurrentWorld();
  if (!w || _world) return;
  _world = w;
  _dirty = true;
  w->_impl->colliders.push_back(this);
  w->_impl->structureDirty = true;
}

void Collider::OnDisable() {
  if (!_world) return;
  // Held in a local because _world is cleared before the pairs are dropped.
  auto* impl = _world->_impl.get();
  impl->DetachCollider(this);
  impl->colliders.erase(std::remove(impl->colliders.begin(), impl->colliders.end(), this), impl->colliders.end());
  impl->structureDirty = true;
  _world = nullptr;
  // Overlaps end with the collider: the other side hears it now, while we still exist.
  impl->DropPairsOf(this, true);
}

void Collider::MarkDirty() {
  _dirty = true;
  if (_world) _world->_impl->structureDirty = true;
}

void Collider::SetTrigger(bool t) {
  if (_trigger == t) return;
  _trigger = t;
  // Pairs made under the old trigger setting end here, before the rebuild makes the collider the
  // other kind.
  if (_world) _world->_impl->DropPairsOf(this, true);
  MarkDirty();
}

void Collider::SetCenter(const Vec3& c) {
  _center = c;
  MarkDirty();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
  _material = m;
  // Without a world, or with a rebuild due, there is no up-to-date Bullet object to change.
  if (!_world || _dirty) {
    MarkDirty();
    return;
  }
  // Changed in place, without a rebuild: a controller may switch it while it
  // moves. Contacts take the new values at their next refresh.
  btCollisionObject* target = _object.get();
  if (!target && _rb && _childIndex == 0) target = _rb->_body.get();  // a body wears its first part's material
  if (target) {
    target->setFriction(m.friction);
    target->setRestitution(m.bounciness);
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  // _rb is good only after a build; until then the nearest active body up the parents is the
  // answer.
  if (_world && !_dirty) return _rb;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

Bounds Collider::bounds() const {
  const Vec3 scale = AbsScale(transform().lossyScale());
  std::unique_ptr<btCollisionShape> tmp;
  const btCollisionShape* shape = _shape.get();
  // A collider not built yet still has bounds: a temporary shape is made and tmp frees it on
  // return.
  if (!shape) {
    tmp = MakeShape(scale);
    shape = tmp.get();
  }
  Bounds b;
  if (!shape) {
    b.center = transform().position();
    return b;
  }
  btVector3 lo, hi;
  shape->getAabb(ColliderPose(*this, scale, ShapeOffset(scale)), lo, hi);
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  Bounds b = bounds();
  // Works on the world box, not the exact shape. A point inside comes back unchanged; with a box
  // from 0 to 2, (3, 1, -1) gives (2, 1, 0).
  return glm::clamp(p, b.min(), b.max());
}

void Collider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  // Round shapes count as their box for the mesh build.
  Bounds b = bounds();
  AppendBox(btTransform(btQuaternion::getIdentity(), ToBt(b.center)), b.extents, verts, tris);
}

}  // namespace engine
