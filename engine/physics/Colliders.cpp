// Collider and Rigidbody components: settings, shapes and their registration
// with the world. The world does the Bullet bookkeeping.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

Vec3 AbsScale(const Vec3& s) { return Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }

PhysicsWorld* CurrentWorld() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("physics: no engine running; component not registered");
    return nullptr;
  }
  return &e->GetOrAddSystem<PhysicsWorld>();
}

// Appends 8 corners and 12 triangles. Indices start at base, the vertex count on entry, so the
// same lists can gather several shapes: with 8 vertices already there, face entry 3 becomes index
// 11.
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

}  // namespace

// ---- Bounds / RaycastHit -------------------------------------------------

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vec3 d = glm::abs(center - o.center), e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

btTransform ColliderPose(const Collider& c, const Vec3& scale, const Vec3& shapeOffset) {
  const Transform& t = c.transform();
  const Quat q = t.rotation();
  // center() is scaled before it is rotated, so it follows the object's size and turn. shapeOffset
  // has to arrive already scaled.
  const Vec3 p = t.position() + q * (c.center() * scale + shapeOffset);
  return ToBt(p, q);
}

// ---- Rigidbody -----------------------------------------------------------

Rigidbody::Rigidbody() = default;

// Settings only: the world link, the Bullet body and the velocities are not copied, so the copy is
// unregistered until its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      _mass(o._mass),
      _drag(o._drag),
      _angularDrag(o._angularDrag),
      _kinematic(o._kinematic),
      _useGravity(o._useGravity),
      _constraints(o._constraints) {}

Rigidbody::~Rigidbody() {
  // Still set only when the body is destroyed without OnDisable. The world's list holds bare
  // pointers, so the entry must go before the memory does.
  if (_world) _world->_impl->RemoveBodyFromWorld(this);
  if (_world) {
    auto& v = _world->_impl->bodies;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void Rigidbody::OnEnable() {
  PhysicsWorld* w = CurrentWorld();
  // A second call while registered must not add a second entry to the list.
  if (!w || _world) return;
  _world = w;
  _dirty = true;
  w->_impl->bodies.push_back(this);
  // Colliders below may now belong to this body.
  for (Collider* c : w->_impl->colliders) {
    // A collider caches its body in _rb when it is built. The dirty flag makes attachedRigidbody()
    // search the parents instead until the next build.
    if (c->transform().IsChildOf(transform()) || &c->gameObject() == &gameObject()) c->_dirty = true;
  }
  w->_impl->structureDirty = true;
}

void Rigidbody::OnDisable() {
  if (!_world) return;
  auto* impl = _world->_impl.get();
  impl->RemoveBodyFromWorld(this);
  for (Collider* c : impl->colliders) {
    // These still point at this body; once dirty, attachedRigidbody() no longer hands that pointer
    // out.
    if (c->_rb == this) c->_dirty = true;
  }
  impl->bodies.erase(std::remove(impl->bodies.begin(), impl->bodies.end(), this), impl->bodies.end());
  impl->structureDirty = true;
  _world = nullptr;
}

void Rigidbody::SetMass(float m) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(m > 0)) {
    Log::Warning("Rigidbody ", gameObject().name(), ": mass ", m, " is not positive; keeping ", _mass);
    return;
  }
  _mass = m;
  if (_body && !_kinematic) {
    // Used when the body has no parts, as an empty compound gives no inertia to work from. With
    // parts, the inertia must follow the mass, or the body would turn as if it had its old weight.
    btVector3 inertia(1, 1, 1);
    if (!_parts.empty()) _compound->calculateLocalInertia(m, inertia);
    _body->setMassProps(m, inertia);
    // setMassProps changes the local inertia only; the world-space tensor has to be derived from
    // it again.
    _body->updateInertiaTensor();
  }
}

// The simulation changes the velocity, so the body's value counts once there is one; the stored
// value serves before that.
Vec3 Rigidbody::velocity() const { return _body ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const Vec3& v) {
  _velocity = v;
  if (_body && !_kinematic) {
    _body->setLinearVelocity(ToBt(v));
    // Bullet doesn't wake a sleeping body for a new velocity, and asleep it would not move. Zero
    // is left out, so holding a resting body still every frame doesn't keep it awake.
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

// Only adds up; the Bullet body is not touched here. The four modes become two sums, a force and a
// velocity change, using the mass at the time of the call: with mass 2, an Acceleration of 3 adds
// a force of 6, and an Impulse of 6 adds 3 to the velocity.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _force += f; break;
    case ForceMode::Acceleration: _force += f * _mass; break;
    case ForceMode::Impulse: _deltaV += f / _mass; break;
    case ForceMode::VelocityChange: _deltaV += f; break;
  }
}

// Adds up as AddForce does. An Impulse becomes the torque that delivers it within one fixed step:
// 1 at a step of 0.02 turns into 50, and 50 * 0.02 is 1 again. Without an engine the step is taken
// as 0.02.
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
  if (_kinematic == k) return;
  // While kinematic, SetVelocity stores its value without giving it to the body. That leftover is
  // cleared before the body turns dynamic.
  if (_body && !k) _velocity = kVecZero;
  _kinematic = k;
  _dirty = true;  // re-added so the broadphase pairs are made again
  if (_world) _world->_impl->structureDirty = true;
}

void Rigidbody::SetUseGravity(bool g) {
  _useGravity = g;
  // Bullet keeps gravity per body, so switching it off means a zero vector. The world's gravity is
  // read at this moment; without a body only the flag is kept.
  if (_body && _world) _body->setGravity(g ? ToBt(_world->gravity()) : btVector3(0, 0, 0));
}

// Bullet multiplies motion by this factor axis by axis: 1 leaves an axis free, 0 locks it.
// Freezing X alone gives (0, 1, 1).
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
      // The factor stops new spin but not what the body already has, so the frozen axes are zeroed
      // by hand: (1, 2, 3) with X and Z frozen becomes (0, 2, 0).
      btVector3 w = _body->getAngularVelocity() * AngularFactor(_constraints);
      _body->setAngularVelocity(w);
    }
  }
}

void Rigidbody::SetFreezeRotation(bool f) {
  // Only the rotation bits change; frozen position axes stay as they were.
  SetConstraints(f ? (_constraints | kFreezeRotation) : (_constraints & ~static_cast<std::uint32_t>(kFreezeRotation)));
}

void Rigidbody::SetDrag(float d) {
  // A negative drag would feed energy in, so it becomes 0. setDamping takes both values at once,
  // which is why the angular one is passed along unchanged.
  _drag = std::max(0.0f, d);
  if (_body) _body->setDamping(DampingFor(_drag), DampingFor(_angularDrag));
}

void Rigidbody::SetAngularDrag(float d) {
  _angularDrag = std::max(0.0f, d);
  if (_body) _body->setDamping(DampingFor(_drag), DampingFor(_angularDrag));
}

// Records a target and a flag; the body doesn't move here, so position() still gives the old
// place. A later call before the target is used replaces it.
void Rigidbody::MovePosition(const Vec3& p) {
  _movePosition = p;
  _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
  // Normalised because only a unit quaternion is a pure rotation.
  _moveRotation = glm::normalize(q);
  _hasMoveRotation = true;
}

Vec3 Rigidbody::position() const {
  // The physics pose when there is a body, otherwise the transform's, so it can be asked before
  // the first build.
  return _body ? FromBt(_body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  return _body ? FromBt(_body->getWorldTransform().getRotation()) : transform().rotation();
}

// A body that is not built yet counts as awake.
bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (_body) _body->activate(true);
}

// ---- Collider ------------------------------------------------------------

Collider::Collider() = default;

Collider::Collider(const Collider& o) : Component(o), _trigger(o._trigger), _center(o._center), _material(o._material) {}

Collider::~Collider() {
  if (_world) {
    auto* impl = _world->_impl.get();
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
  if (_world) _world->_impl->DropPairsOf(this, true);
  MarkDirty();
}

void Collider::SetCenter(const Vec3& c) {
  _center = c;
  MarkDirty();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
  _material = m;
  if (!_world || _dirty) {
    MarkDirty();
    return;
  }
  // Changed in place, without a rebuild: a controller may switch it while it
  // moves. Contacts take the new values at their next refresh.
  btCollisionObject* target = _object.get();
  // Static and trigger colliders have their own object. A part of a compound doesn't, and the
  // compound has one friction for all its parts, so for parts after the first only the stored
  // material changes.
  if (!target && _rb && _childIndex == 0) target = _rb->_body.get();  // a body wears its first part's material
  if (target) {
    target->setFriction(m.friction);
    target->setRestitution(m.bounciness);
  }
}

Rigidbody* Collider::attachedRigidbody() const {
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
  if (!shape) {
    tmp = MakeShape(scale);
    shape = tmp.get();
  }
  Bounds b;
  if (!shape) {
    // An empty mesh or terrain has no shape; it reports a zero-size box at the object's position.
    b.center = transform().position();
    return b;
  }
  btVector3 lo, hi;
  shape->getAabb(ColliderPose(*this, scale, ShapeOffset(scale)), lo, hi);
  // Corners to centre and half size: 1 and 5 on an axis give centre 3 and extent 2.
  b.center = FromBt((lo + hi) * 0.5f);
  b.extents = FromBt((hi - lo) * 0.5f);
  return b;
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  Bounds b = bounds();
  return glm::clamp(p, b.min(), b.max());
}

void Collider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  // Round shapes count as their box for the mesh build.
  Bounds b = bounds();
  // The bounds are already in world space, so the box is placed without the object's rotation.
  AppendBox(btTransform(btQuaternion::getIdentity(), ToBt(b.center)), b.extents, verts, tris);
}

// ---- Shapes --------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& s) {
  _size = glm::max(s, Vec3(0));
  MarkDirty();
}

// Each half size is at least 0.001, so a flat or zero-size box still makes a usable shape. The
// margin is at most half the thinnest half size: 0.5 keeps 0.04, while 0.02 gets 0.01.
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  const Vec3 half = glm::max(_size * scale * 0.5f, Vec3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(ToBt(half));
  // Keep the margin inside small boxes.
  shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
  return shape;
}

// Places the box by its own pose rather than its world bounds, so a turned box isn't swollen to
// the larger box around it.
void BoxCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  const Vec3 scale = AbsScale(transform().lossyScale());
  AppendBox(ColliderPose(*this, scale, Vec3(0)), _size * scale * 0.5f, verts, tris);
}

void SphereCollider::SetRadius(float r) {
  _radius = std::max(0.0f, r);
  MarkDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  // A Bullet sphere can't be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 1)
  // gives 1.5.
  const float s = std::max(scale.x, std::max(scale.y, scale.z));
  return std::make_unique<btSphereShape>(std::max(1e-3f, _radius * s));
}

void CapsuleCollider::SetRadius(float r) {
  _radius = std::max(0.0f, r);
  MarkDirty();
}

void CapsuleCollider::SetHeight(float h) {
  _height = std::max(0.0f, h);
  MarkDirty();
}

// Our height is end to end, Bullet's is the straight part between the caps. Radius 0.5 and height
// 2 give a straight part of 1; a height of 0.8 would give a negative one, so it becomes 0 and the
// capsule is a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
  const float r = std::max(1e-3f, _radius * std::max(scale.x, scale.z));
  const float h = std::max(0.0f, _height * scale.y - 2 * r);
  return std::make_unique<btCapsuleShape>(r, h);
}

MeshCollider::MeshCollider() = default;
// _mesh is not copied; it belongs to the source's shape, and the copy builds its own in MakeShape.
MeshCollider::MeshCollider(const MeshCollider& o) : Collider(o), _vertices(o._vertices), _indices(o._indices) {}
MeshCollider::~MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices) {
  SetMesh(std::move(vertices), std::move(indices));
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  const int n = static_cast<int>(vertices.size());
  // Checked once here so that MakeShape and AppendTriangles can index without tests. A bad list
  // empties both arrays, and MakeShape then returns null.
  if (indices.size() % 3 != 0 ||
      std::any_of(indices.begin(), indices.end(), [n](int i) { return i < 0 || i >= n; })) {
    Log::Error("MeshCollider: ", indices.size(), " indices over ", n, " vertices is not a triangle list; mesh left empty");
    vertices.clear();
    indices.clear();
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  MarkDirty();
}

// The shape keeps a bare pointer to _mesh, which must outlive it. Each call replaces _mesh, so a
// shape from an earlier call must not be used afterwards. Scale goes into the vertices.
std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) const {
  if (_indices.empty()) return nullptr;
  _mesh = std::make_unique<btTriangleMesh>();
  for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
    _mesh->addTriangle(ToBt(_vertices[_indices[i]] * scale), ToBt(_vertices[_indices[i + 1]] * scale),
                       ToBt(_vertices[_indices[i + 2]] * scale));
  }
  return std::make_unique<btBvhTriangleMeshShape>(_mesh.get(), true);
}

// Reads the stored arrays, not the Bullet shape, so it works before a build. Indices are shifted
// past what the list already holds.
void MeshCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  const int base = static_cast<int>(verts.size());
  for (const Vec3& v : _vertices) verts.push_back(transform().TransformPoint(v));
  for (int i : _indices) tris.push_back(base + i);
}

HeightfieldCollider::HeightfieldCollider(int columns, int rows, float cellSize, std::vector<float> heights) {
  SetHeights(columns, rows, cellSize, std::move(heights));
}

void HeightfieldCollider::SetHeights(int columns, int rows, float cellSize, std::vector<float> heights) {
  // The size tests come first, so a negative count never reaches the unsigned product. The negated
  // cell test also refuses NaN.
  if (columns < 2 || rows < 2 || !(cellSize > 0) ||
      heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    Log::Error("HeightfieldCollider: ", columns, "x", rows, " grid with ", heights.size(), " heights and cell ",
               cellSize, " is not valid; terrain left empty");
    columns = rows = 0;
    heights.clear();
  }
  _columns = columns;
  _rows = rows;
  // Stays positive even for a refused grid.
  _cellSize = cellSize > 0 ? cellSize : 1.0f;
  _heights = std::move(heights);
  // MakeShape and ShapeOffset both use this range; they must agree, or the terrain would sit at
  // the wrong height.
  _minH = _heights.empty() ? 0 : *std::min_element(_heights.begin(), _heights.end());
  _maxH = _heights.empty() ? 0 : *std::max_element(_heights.begin(), _heights.end());
  MarkDirty();
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::MakeShape(const Vec3& scale) const {
  if (_heights.empty()) return nullptr;
  // Bullet reads the heights in place and makes no copy, so _heights must not be freed or resized
  // while the shape is in use. Its samples lie one unit apart, hence the cell size in the local
  // scaling below.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(_columns, _rows, _heights.data(), 1.0f, _minH, _maxH, 1,
                                                           PHY_FLOAT, false);
  shape->setLocalScaling(btVector3(_cellSize * scale.x, scale.y, _cellSize * scale.z));
  return shape;
}

// Moves the shape from its middle to our corner origin: 5 columns with cell 2 span 8, so x shifts
// by 4; heights from 0 to 10 shift y by 5.
Vec3 HeightfieldCollider::ShapeOffset(const Vec3& scale) const {
  // Bullet centres the grid on its bounding box; our origin is sample (0, 0).
  return Vec3((_columns - 1) * _cellSize * 0.5f * scale.x, (_minH + _maxH) * 0.5f * scale.y,
              (_rows - 1) * _cellSize * 0.5f * scale.z);
}

bool HeightfieldCollider::SampleHeight(float worldX, float worldZ, float* worldY) const {
  if (_heights.empty()) return false;
  // The height isn't known yet, so 0 goes in; on upright terrain it has no bearing on local x and
  // z.
  const Vec3 local = transform().InverseTransformPoint(Vec3(worldX, 0, worldZ));
  const float gx = local.x / _cellSize, gz = local.z / _cellSize;
  if (gx < 0 || gz < 0 || gx > _columns - 1 || gz > _rows - 1) return false;
  // Capped at the last cell, so a point right on the far edge reads the last sample with fraction
  // 1 and not one past it. With 5 columns, gx 4 gives x0 3 and fx 1.
  const int x0 = std::min(static_cast<int>(gx), _columns - 2), z0 = std::min(static_cast<int>(gz), _rows - 2);
  const float fx = gx - x0, fz = gz - z0;
  auto h = [&](int x, int z) { return _heights[static_cast<std::size_t>(z) * _columns + x]; };
  // Blends along x on both rows, then along z. With 10 and 20 near, 30 and 40 far, fx 0.25 and fz
  // 0.5: 12.5 and 32.5, so 22.5.
  const float y = (h(x0, z0) * (1 - fx) + h(x0 + 1, z0) * fx) * (1 - fz) + (h(x0, z0 + 1) * (1 - fx) + h(x0 + 1, z0 + 1) * fx) * fz;
  // Back to world along the object's up axis (terrain is normally unrotated).
  Vec3 local3(local.x, y, local.z);
  if (worldY) *worldY = transform().TransformPoint(local3).y;
  return true;
}

void HeightfieldCollider::AppendTrianglesInRect(float minX, float minZ, float maxX, float maxZ,
                                                std::vector<Vec3>& verts, std::vector<int>& tris) const {
  if (_heights.empty()) return;
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Vec3 scale = t.lossyScale();
  // Grid range overlapping the rectangle, assuming an unrotated terrain; rotated ones give all cells.
  int x0 = 0, x1 = _columns - 1, z0 = 0, z1 = _rows - 1;
  const Quat q = t.rotation();
  // w is 1 or -1 for no rotation, since a quaternion and its negative are the same turn.
  const bool axisAligned = std::fabs(std::fabs(q.w) - 1.0f) < 1e-5f;
  if (axisAligned) {
    const float cx = _cellSize * scale.x, cz = _cellSize * scale.z;
    // Rounded outwards to whole cells: with cell 2 and origin 0, x from 3 to 5 takes samples 1 to
    // 3, which cover 2 to 6.
    x0 = std::max(0, static_cast<int>(std::floor((minX - origin.x) / cx)));
    x1 = std::min(_columns - 1, static_cast<int>(std::ceil((maxX - origin.x) / cx)));
    z0 = std::max(0, static_cast<int>(std::floor((minZ - origin.z) / cz)));
    z1 = std::min(_rows - 1, static_cast<int>(std::ceil((maxZ - origin.z) / cz)));
  }
  // A cell needs two samples each way; less than that means the rectangle misses the terrain.
  if (x1 <= x0 || z1 <= z0) return;
  const int w = x1 - x0 + 1;
  const int base = static_cast<int>(verts.size());
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      Vec3 local(x * _cellSize, _heights[static_cast<std::size_t>(z) * _columns + x], z * _cellSize);
      verts.push_back(axisAligned ? origin + local * scale : t.TransformPoint(local));
    }
  }
  for (int z = 0; z < z1 - z0; ++z) {
    for (int x = 0; x < x1 - x0; ++x) {
      // Vertices were added row by row, w to a row, so the next row is w further on: with w 3, the
      // cell at x 0, z 1 uses base + 3, 4, 6 and 7.
      const int i00 = base + z * w + x, i10 = i00 + 1, i01 = i00 + w, i11 = i01 + 1;
      // Counter-clockwise seen from above (Recast's walkable winding).
      tris.insert(tris.end(), {i00, i01, i11, i00, i11, i10});
    }
  }
}

void HeightfieldCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  AppendTrianglesInRect(-1e30f, -1e30f, 1e30f, 1e30f, verts, tris);
}

}  // namespace engine
