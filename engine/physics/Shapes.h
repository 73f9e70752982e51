#pragma once
// The collider shapes: box, sphere, upright capsule, static triangle mesh and
// terrain height field.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace engine {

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

}  // namespace engine
