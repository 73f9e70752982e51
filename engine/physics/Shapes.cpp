// The collider shapes and the Bullet shapes they make.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Turns collider settings into Bullet collision shapes and into plain triangle lists. Setters
// clamp or validate their input, store it and call MarkDirty, so shapes are made later by
// MakeShape from the stored values and the scale passed in. Mesh and heightfield colliders return
// null when they hold no data. AppendTriangles works from the same settings, but adds world-space
// vertices and indices to the caller's arrays, which may already hold other geometry.
void BoxCollider::SetSize(const Vec3& s) {
  _size = glm::max(s, Vec3(0));
  MarkDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  // Bullet wants half extents. The floor of 1e-3 keeps a flat or zero-sized box from becoming
  // degenerate.
  const Vec3 half = glm::max(_size * scale * 0.5f, Vec3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(ToBt(half));
  // Keep the margin inside small boxes.
  shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
  return shape;
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  const Vec3 scale = AbsScale(transform().lossyScale());
  AppendBox(ColliderPose(*this, scale, Vec3(0)), _size * scale * 0.5f, verts, tris);
}

void SphereCollider::SetRadius(float r) {
  _radius = std::max(0.0f, r);
  MarkDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
  // becomes 1.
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

// Height here is the full length including the caps, while Bullet takes only the distance between
// the cap centres. Radius 0.5 and height 2 at scale 1 give 1; a height of 1 or less gives 0, which
// is a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
  const float r = std::max(1e-3f, _radius * std::max(scale.x, scale.z));
  const float h = std::max(0.0f, _height * scale.y - 2 * r);
  return std::make_unique<btCapsuleShape>(r, h);
}

MeshCollider::MeshCollider() = default;
// The built _mesh is not copied; the new collider builds its own in MakeShape.
MeshCollider::MeshCollider(const MeshCollider& o) : Collider(o), _vertices(o._vertices), _indices(o._indices) {}
MeshCollider::~MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices) {
  SetMesh(std::move(vertices), std::move(indices));
}

// One bad index or an incomplete triple empties the whole mesh. MakeShape and AppendTriangles
// index _vertices unchecked and depend on this.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  const int n = static_cast<int>(vertices.size());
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

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) const {
  if (_indices.empty()) return nullptr;
  // The Bullet shape reads its triangles from this object without owning it, so it is a member
  // that has to outlive the shape. Scale is baked into the vertices.
  _mesh = std::make_unique<btTriangleMesh>();
  for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
    _mesh->addTriangle(ToBt(_vertices[_indices[i]] * scale), ToBt(_vertices[_indices[i + 1]] * scale),
                       ToBt(_vertices[_indices[i + 2]] * scale));
  }
  return std::make_unique<btBvhTriangleMeshShape>(_mesh.get(), true);
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
  // Indices are shifted past the vertices already in the array: with 8 present, index 2 becomes
  // 10.
  const int base = static_cast<int>(verts.size());
  for (const Vec3& v : _vertices) verts.push_back(transform().TransformPoint(v));
  for (int i : _indices) tris.push_back(base + i);
}

HeightfieldCollider::HeightfieldCollider(int columns, int rows, float cellSize, std::vector<float> heights) {
  SetHeights(columns, rows, cellSize, std::move(heights));
}

// Heights are stored row by row, sample (x, z) at z * columns + x, so a 4 by 3 grid needs exactly
// 12. A grid needs two samples each way to have a cell. Invalid input leaves an empty terrain,
// which the other methods test through _heights.
void HeightfieldCollider::SetHeights(int columns, int rows, float cellSize, std::vector<float> heights) {
  if (columns < 2 || rows < 2 || !(cellSize > 0) ||
      heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    Log::Error("HeightfieldCollider: ", columns, "x", rows, " grid with ", heights.size(), " heights and cell ",
               cellSize, " is not valid; terrain left empty");
    columns = rows = 0;
    heights.clear();
  }
  _columns = columns;
  _rows = rows;
  // SampleHeight divides by the cell size, so it stays positive even after invalid input.
  _cellSize = cellSize > 0 ? cellSize : 1.0f;
  _heights = std::move(heights);
  _minH = _heights.empty() ? 0 : *std::min_element(_heights.begin(), _heights.end());
  _maxH = _heights.empty() ? 0 : *std::max_element(_heights.begin(), _heights.end());
  MarkDirty();
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::MakeShape(const Vec3& scale) const {
  if (_heights.empty()) return nullptr;
  // Bullet keeps the pointer and reads the heights in place, so _heights must stay put while the
  // shape is in use. The grid is built with a spacing of 1 and stretched to the cell size by the
  // local scaling.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(_columns, _rows, _heights.data(), 1.0f, _minH, _maxH, 1,
                                                           PHY_FLOAT, false);
  shape->setLocalScaling(btVector3(_cellSize * scale.x, scale.y, _cellSize * scale.z));
  return shape;
}

// Example: 5 columns with cell size 2 at scale 1 give an x offset of 4, and heights from 0 to 10
// give a y offset of 5.
Vec3 HeightfieldCollider::ShapeOffset(const Vec3& scale) const {
  // Bullet centres the grid on its bounding box; our origin is sample (0, 0).
  return Vec3((_columns - 1) * _cellSize * 0.5f * scale.x, (_minH + _maxH) * 0.5f * scale.y,
              (_rows - 1) * _cellSize * 0.5f * scale.z);
}

bool HeightfieldCollider::SampleHeight(float worldX, float worldZ, float* worldY) const {
  if (_heights.empty()) return false;
  const Vec3 local = transform().InverseTransformPoint(Vec3(worldX, 0, worldZ));
  const float gx = local.x / _cellSize, gz = local.z / _cellSize;
  if (gx < 0 || gz < 0 || gx > _columns - 1 || gz > _rows - 1) return false;
  // The cap lets a point on the far edge use the last cell: with 5 columns, gx = 4 gives x0 = 3
  // and fx = 1, so x0 + 1 stays in the grid.
  const int x0 = std::min(static_cast<int>(gx), _columns - 2), z0 = std::min(static_cast<int>(gz), _rows - 2);
  const float fx = gx - x0, fz = gz - z0;
  auto h = [&](int x, int z) { return _heights[static_cast<std::size_t>(z) * _columns + x]; };
  // Blends the four corners, first along x and then along z: corners 0, 10, 20 and 30 give 15 in
  // the middle. Inside an uneven cell this can differ slightly from the flat triangles of
  // AppendTrianglesInRect.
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
  // A quaternion and its negative are the same rotation, so w near -1 also counts as unrotated.
  const bool axisAligned = std::fabs(std::fabs(q.w) - 1.0f) < 1e-5f;
  if (axisAligned) {
    const float cx = _cellSize * scale.x, cz = _cellSize * scale.z;
    // Rounding goes outward to whole cells: with origin 0 and cell size 2, the span 3 to 5 takes
    // samples 1 to 3, covering 2 to 6.
    x0 = std::max(0, static_cast<int>(std::floor((minX - origin.x) / cx)));
    x1 = std::min(_columns - 1, static_cast<int>(std::ceil((maxX - origin.x) / cx)));
    z0 = std::max(0, static_cast<int>(std::floor((minZ - origin.z) / cz)));
    z1 = std::min(_rows - 1, static_cast<int>(std::ceil((maxZ - origin.z) / cz)));
  }
  // No overlap, or a single line of samples, makes no cell.
  if (x1 <= x0 || z1 <= z0) return;
  // Samples per row, one more than the cells; it is the index step from one row to the next.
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
