#pragma once
// Rigid bodies, colliders, triggers, ray casts and layers on top of Bullet.
//
// The Transform is the truth between steps: moving an object (or one of its
// parents) teleports its body at the next step or query; after a step every
// awake dynamic body writes its pose back. A dynamic body whose object is a
// child of a moving object therefore rides along with it.
//
// Trigger rules: a trigger collider reports enter / stay / exit with every
// solid (non-trigger) collider of another object that it overlaps, as long as
// one of the two moves with a Rigidbody (its own or a parent's, kinematic or
// not): fixed volumes never report fixed scenery. Enter comes on the first step of an
// overlap, stay on every later step, exit on the first step without it, or at
// once when either collider is disabled, deactivated or destroyed. Two
// triggers never report each other. Events go to the components of the
// collider's object and, when different, of its Rigidbody's object.
//
// Queries hit trigger colliders by default (`Physics::queriesHitTriggers`),
// pass QueryTriggers::Ignore to skip them.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btTriangleMesh;

namespace engine {

class PhysicsWorld;
class Rigidbody;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// World-axis constraints, combinable.
enum RigidbodyConstraints : std::uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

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

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other body, when it has one
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // from the other collider toward the receiver
  Vec3 relativeVelocity{0, 0, 0};
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass() const { return _mass; }
  void SetMass(float m);
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // Forces and impulses pile up and are applied at the next physics step.
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  bool isKinematic() const { return _kinematic; }
  void SetKinematic(bool k);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool g);
  std::uint32_t constraints() const { return _constraints; }
  void SetConstraints(std::uint32_t c);
  bool freezeRotation() const { return (_constraints & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool f);
  float drag() const { return _drag; }
  void SetDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float d);
  // Kinematic: moves there during the next step (pushing what is in the way).
  // Dynamic: placed there at the next step.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  Vec3 position() const;
  Quat rotation() const;
  bool IsSleeping() const;
  void WakeUp();

  // Called when the body has fallen far below everything solid in the world
  // (PhysicsWorld::fallLimit); its owner puts it back. Without one the body
  // is held at the limit. Either way the fall is logged.
  std::function<void()> onFellOutOfWorld;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _kinematic = false;
  bool _useGravity = true;
  std::uint32_t _constraints = kConstraintsNone;
  // Pending at the next step.
  Vec3 _force{0, 0, 0}, _torque{0, 0, 0};
  Vec3 _deltaV{0, 0, 0}, _deltaW{0, 0, 0};
  bool _hasMovePosition = false, _hasMoveRotation = false;
  Vec3 _movePosition{0, 0, 0};
  Quat _moveRotation{1, 0, 0, 0};
  Vec3 _velocity{0, 0, 0}, _angular{0, 0, 0};  // while not in a world
  // World state.
  PhysicsWorld* _world = nullptr;
  std::unique_ptr<btRigidBody> _body;
  std::unique_ptr<btCollisionShape> _compound;
  std::vector<Collider*> _parts;  // compound child i is _parts[i]; null once detached
  std::vector<std::unique_ptr<btCollisionShape>> _retired;  // detached child shapes, freed at rebuild
  Vec3 _syncedPos{0, 0, 0};
  Quat _syncedRot{1, 0, 0, 0};
  std::uint64_t _syncedVersion = ~0ull;  // the transform's world version at the last sync
  bool _dirty = true;
  bool _inWorld = false;
  bool _fallen = false;  // below the fall limit since the last log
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

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0)) : _size(size) { SetCenter(center); }
  const Vec3& size() const { return _size; }
  void SetSize(const Vec3& s);
  void AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  Vec3 _size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vec3& center = Vec3(0)) : _radius(radius) { SetCenter(center); }
  float radius() const { return _radius; }
  void SetRadius(float r);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  float _radius = 0.5f;
};

// Upright capsule (axis Y); `height` is the full height including the caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, const Vec3& center = Vec3(0)) : _radius(radius), _height(height) {
    SetCenter(center);
  }
  float radius() const { return _radius; }
  void SetRadius(float r);
  float height() const { return _height; }
  void SetHeight(float h);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
};

// Static triangle mesh in the object's local frame.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices);
  MeshCollider(const MeshCollider& o);
  ~MeshCollider() override;
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<int>& indices() const { return _indices; }
  void AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  bool staticOnly() const override { return true; }

 private:
  std::vector<Vec3> _vertices;
  std::vector<int> _indices;
  mutable std::unique_ptr<btTriangleMesh> _mesh;
};

// Terrain: `columns` x `rows` height samples, sample (x, z) at local
// (x * cellSize, heights[z * columns + x], z * cellSize) from the object's origin.
class HeightfieldCollider : public Collider {
 public:
  HeightfieldCollider() = default;
  HeightfieldCollider(int columns, int rows, float cellSize, std::vector<float> heights);
  void SetHeights(int columns, int rows, float cellSize, std::vector<float> heights);
  int columns() const { return _columns; }
  int rows() const { return _rows; }
  float cellSize() const { return _cellSize; }
  const std::vector<float>& heights() const { return _heights; }
  // Bilinear height at a world x/z (world y of the surface); false outside.
  bool SampleHeight(float worldX, float worldZ, float* worldY) const;
  // World triangles of the cells overlapping [minX, maxX] x [minZ, maxZ].
  void AppendTrianglesInRect(float minX, float minZ, float maxX, float maxZ, std::vector<Vec3>& verts,
                             std::vector<int>& tris) const;
  void AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool staticOnly() const override { return true; }

 private:
  int _columns = 0, _rows = 0;
  float _cellSize = 1.0f;
  std::vector<float> _heights;
  float _minH = 0, _maxH = 0;
};

// The Bullet world of an engine. Added on first use; colliders and bodies
// join it when enabled.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  int order() const override { return -100; }  // before other systems' physics work
  void PhysicsStep(double dt) override;
  void OnSceneUnloading(Scene& s) override;
  void DumpState(nlohmann::json& out) const override;

  Vec3 gravity() const { return _gravity; }
  void SetGravity(const Vec3& g);
  // How far below the lowest solid fixed collider a body counts as fallen out
  // of the world; and that height (lowest when nothing solid is fixed).
  static constexpr float kFallMargin = 50.0f;
  float fallLimit() const;
  bool queriesHitTriggers = true;

  // Layer collision matrix: ignored pairs never collide nor trigger.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void SetLayerName(int layer, std::string name);
  int NameToLayer(std::string_view name) const;  // -1 when unknown
  const std::string& LayerToName(int layer) const;

  // Brings Bullet up to date with the transforms (done before every step and query).
  void SyncTransforms();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggers triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                     QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  LayerMask mask, QueryTriggers triggers);

  // Every enabled collider (for the navigation mesh build).
  std::vector<Collider*> colliders() const;
  std::size_t bodyCount() const;
  std::size_t triggerPairCount() const;

  struct Impl;  // Bullet side, private to the physics sources

 private:
  friend class Rigidbody;
  friend class Collider;
  // The one ray query behind Raycast (nearest hit) and RaycastAll (every hit).
  std::vector<RaycastHit> CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                  QueryTriggers triggers, bool all);
  std::unique_ptr<Impl> _impl;
  Vec3 _gravity{0, -9.81f, 0};
  std::array<std::uint32_t, 32> _ignore{};  // bit b of _ignore[a]: a and b ignore each other
  std::array<std::string, 32> _layerNames{};
};

// Static facade over the current engine's PhysicsWorld.
class Physics {
 public:
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  // Global default for QueryTriggers::UseGlobal; true unless changed.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance = 1e30f,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Sorted by distance.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                                            LayerMask mask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance = 1e30f, LayerMask mask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);

  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SetLayerName(int layer, std::string name);
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are logged and skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static void SyncTransforms();

  static PhysicsWorld* world();  // null (and logged) without an engine
};

}  // namespace engine
