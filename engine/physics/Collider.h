#pragma once
// The base of every collider: trigger flag, centre, material, the body it
// moves with, world bounds. The shapes are in Shapes.h.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& o) const;
};

struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
};

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  bool isTrigger() const { return _trigger; }
  void SetTrigger(bool t);
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& c);
  const PhysicsMaterial& material() const { return _material; }
  void SetMaterial(const PhysicsMaterial& m);
  // The body this collider moves with: on its object or a parent.
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const;
  // Nearest point of the collider's surface or inside to `p` (world space).
  Vec3 ClosestPoint(const Vec3& p) const;

  // World-space triangles for the navigation mesh build.
  virtual void AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Shape in the collider's own frame (scale applied), without `center`.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
  // Offset of the shape's origin from the object, before `center`.
  virtual Vec3 ShapeOffset(const Vec3& /*scale*/) const { return Vec3(0); }
  // Mesh and height fields never join a body's compound shape.
  virtual bool staticOnly() const { return false; }
  void MarkDirty();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  bool _trigger = false;
  Vec3 _center{0, 0, 0};
  PhysicsMaterial _material;
  // World state.
  PhysicsWorld* _world = nullptr;
  Rigidbody* _rb = nullptr;  // resolved at build
  std::unique_ptr<btCollisionShape> _shape;
  std::unique_ptr<btCollisionObject> _object;  // own object: static or trigger
  int _childIndex = -1;                        // in _rb's compound
  Vec3 _builtScale{1, 1, 1};
  Vec3 _syncedPos{0, 0, 0};
  Quat _syncedRot{1, 0, 0, 0};
  std::uint64_t _syncedVersion = ~0ull;  // the transform's world version at the last sync
  bool _dirty = true;
};

}  // namespace engine
