#pragma once
// Triangle meshes on the CPU, built procedurally (no art files). The renderer
// uploads a mesh the first time it draws it and again after MarkChanged().
//
// Winding: a triangle (a, b, c) faces the side of cross(b - a, c - a); seen
// from that side it runs clockwise on screen, which is what the renderer
// treats as the front.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshBounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh&);
  Mesh& operator=(const Mesh&);

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<Vec4> colors;   // optional, one per position; multiplied with the material colour
  std::vector<std::uint32_t> indices;
  // For big static meshes nothing reads again (terrain tiles, batched rails,
  // sleepers and forests): the renderer sends them up on the first frame that
  // has them, in view or not, then the arrays go and only the bounds stay.
  // Such a mesh is drawn by the first window that uploads it.
  bool releaseAfterUpload = false;

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  const MeshBounds& bounds() const { return _bounds; }
  // Identity and version, for the renderer's upload cache.
  std::uint64_t id() const { return _id; }
  std::uint64_t version() const { return _version; }

  // After editing the arrays: recompute bounds, fill missing normals/colours
  // and make the renderer upload again.
  void MarkChanged();
  void RecalculateNormals();
  // Gives back the spare capacity of the arrays (batching grows them by doubling).
  void ShrinkToFit();
  // Lets the arrays go, keeping bounds and identity (releaseAfterUpload).
  void ReleaseArrays();
  bool released() const { return _released; }
  // Whether it has triangles, here or in the copy it was released into.
  bool hasTriangles() const { return !indices.empty() || _released; }
  // Adds another mesh transformed by `m` (static batching of props).
  void Append(const Mesh& other, const Mat4& m = Mat4(1.0f), const Vec4* tint = nullptr);

  // Builders. All are centred on the origin unless said otherwise.
  static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1));
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 16);
  // Height is the full height including both caps, along Y.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
  // Flat in XZ, facing +Y.
  static std::shared_ptr<Mesh> Plane(float sizeX = 10, float sizeZ = 10, int subdivisions = 1);
  // A closed 2D profile (x right, y up, counter-clockwise as seen looking
  // along the path) swept along a polyline; the frame's up stays close to world
  // up, as rails on sleepers want. Ends are capped.
  static std::shared_ptr<Mesh> Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path);
  // One terrain tile: `cells` x `cells` quads covering [0, size] in local X and
  // Z from the tile corner `corner` (world x, z). Heights and normals come from
  // the world height function, so neighbouring tiles meet without seams.
  using HeightFunction = std::function<float(float x, float z)>;
  static std::shared_ptr<Mesh> HeightfieldTile(const HeightFunction& height, const Vec2& corner, float size,
                                               int cells);

 private:
  void ComputeBounds();
  MeshBounds _bounds;
  std::uint64_t _id;
  std::uint64_t _version = 1;
  bool _released = false;
};

}  // namespace engine
