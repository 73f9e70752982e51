// Procedural meshes: fronts face outward (the renderer culls back faces, so a
// wrong winding makes a shape vanish), bounds, tiles that meet without seams.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct ShapeCase {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 expectedExtents;
  bool convex;  // every face normal points away from the centre
};

// Each triangle's winding agrees with its vertex normals, and (for convex
// shapes) both point away from the centre.
void ExpectOutwardFronts(const Mesh& m, bool convex, const std::string& name) {
  ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  Vec3 center = m.bounds().center();
  int checked = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &c = m.positions[m.indices[i + 2]];
    Vec3 face = glm::cross(b - a, c - a);
    if (glm::length(face) < 1e-7f) continue;  // degenerate pole triangles
    Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    ASSERT_GT(glm::dot(face, n), 0) << name << ": triangle " << i / 3 << " wound against its normals";
    if (convex) {
      Vec3 mid = (a + b + c) / 3.0f;
      ASSERT_GT(glm::dot(face, mid - center), 0) << name << ": triangle " << i / 3 << " faces inward";
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << name;
}

}  // namespace

TEST(Mesh, BuildersFaceOutwardWithExpectedBounds) {
  const std::vector<ShapeCase> cases = {
      {"box", [] { return Mesh::Box(Vec3(2, 4, 6)); }, Vec3(1, 2, 3), true},
      {"cylinder", [] { return Mesh::Cylinder(0.5f, 3, 12); }, Vec3(0.5f, 1.5f, 0.5f), true},
      {"sphere", [] { return Mesh::Sphere(2, 10, 14); }, Vec3(2, 2, 2), true},
      {"capsule", [] { return Mesh::Capsule(0.5f, 3, 12); }, Vec3(0.5f, 1.5f, 0.5f), true},
      {"plane", [] { return Mesh::Plane(10, 4, 3); }, Vec3(5, 0, 2), false},
  };
  for (const ShapeCase& c : cases) {
    auto m = c.make();
    ExpectOutwardFronts(*m, c.convex, c.name);
    Vec3 e = m->bounds().extents();
    // Round shapes fall a little short between their segments.
    EXPECT_NEAR(e.x, c.expectedExtents.x, 0.03f * c.expectedExtents.x + 1e-4f) << c.name;
    EXPECT_NEAR(e.y, c.expectedExtents.y, 0.03f * c.expectedExtents.y + 1e-4f) << c.name;
    EXPECT_NEAR(e.z, c.expectedExtents.z, 0.03f * c.expectedExtents.z + 1e-4f) << c.name;
  }
  // The plane's front is its top.
  auto plane = Mesh::Plane(1, 1, 1);
  const Vec3 &a = plane->positions[plane->indices[0]], &b = plane->positions[plane->indices[1]],
             &c = plane->positions[plane->indices[2]];
  EXPECT_GT(glm::cross(b - a, c - a).y, 0);
}

TEST(Mesh, ExtrudedRailFollowsItsPathAndFacesOutward) {
  const std::vector<Vec2> profile = {{-0.05f, 0}, {0.05f, 0}, {0.05f, 0.1f}, {-0.05f, 0.1f}};
  // A bend: north, then east, climbing.
  const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 10}, {5, 1, 15}, {15, 2, 15}};
  auto rail = Mesh::Extrude(profile, path);
  ExpectOutwardFronts(*rail, false, "rail");
  const MeshBounds& b = rail->bounds();
  EXPECT_NEAR(b.min.z, 0, 0.06f);
  EXPECT_NEAR(b.max.x, 15, 0.06f);
  EXPECT_NEAR(b.max.y, 2.1f, 0.06f);
  // Profile height stays up: nothing sinks below the start.
  EXPECT_GT(b.min.y, -0.06f);
  // Each vertex lies within the profile's reach of the polyline.
  for (const Vec3& p : rail->positions) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      Vec3 d = path[i + 1] - path[i];
      float t = Clamp01(glm::dot(p - path[i], d) / glm::dot(d, d));
      best = std::min(best, glm::length(p - (path[i] + d * t)));
    }
    EXPECT_LT(best, 0.2f);
  }
  EXPECT_TRUE(Mesh::Extrude(profile, {Vec3(0)})->indices.empty());  // too short a path: nothing
}

TEST(Mesh, NeighbouringTerrainTilesShareTheirEdge) {
  auto height = [](float x, float z) { return 3 * std::sin(x * 0.07f) + 2 * std::cos(z * 0.05f) + 0.01f * x * z; };
  const float size = 50;
  const int cells = 8;
  auto left = Mesh::HeightfieldTile(height, Vec2(0, 0), size, cells);
  auto right = Mesh::HeightfieldTile(height, Vec2(size, 0), size, cells);
  ExpectOutwardFronts(*left, false, "tile");
  const int n = cells + 1;
  ASSERT_EQ(left->positions.size(), static_cast<std::size_t>(n * n));
  for (int z = 0; z < n; ++z) {
    // Left tile's last column and right tile's first column, in world space.
    const Vec3 a = left->positions[z * n + cells] + Vec3(0, 0, 0);
    const Vec3 b = right->positions[z * n] + Vec3(size, 0, 0);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    EXPECT_NEAR(glm::dot(left->normals[z * n + cells], right->normals[z * n]), 1.0f, 1e-5f);
    EXPECT_NEAR(a.y, height(size, a.z), 1e-4f);
  }
  // Normals point up the slope's way round: uphill to +x tilts the normal to -x.
  auto ramp = Mesh::HeightfieldTile([](float x, float) { return x; }, Vec2(0), 10, 2);
  EXPECT_LT(ramp->normals[0].x, -0.5f);
  EXPECT_GT(ramp->normals[0].y, 0.5f);
}

TEST(Mesh, AppendKeepsFrontsUnderMirroringAndEditsAreSanitised) {
  Mesh batch;
  Mat4 mirrored = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
  batch.Append(*Mesh::Box(Vec3(1)), glm::translate(Mat4(1.0f), Vec3(5, 0, 0)));
  batch.Append(*Mesh::Box(Vec3(1)), glm::translate(Mat4(1.0f), Vec3(-5, 0, 0)) * mirrored);
  ASSERT_EQ(batch.triangleCount(), 24u);
  // Both halves face outward from their own box centre.
  for (std::size_t i = 0; i < batch.indices.size(); i += 3) {
    const Vec3 &a = batch.positions[batch.indices[i]], &b = batch.positions[batch.indices[i + 1]],
               &c = batch.positions[batch.indices[i + 2]];
    Vec3 center = a.x > 0 ? Vec3(5, 0, 0) : Vec3(-5, 0, 0);
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center), 0);
  }
  EXPECT_NEAR(batch.bounds().max.x, 5.5f, 1e-5f);

  // Indices past the vertices would read outside the GPU buffer: dropped.
  Mesh m;
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.indices = {0, 1, 7, 0, 1, 2, 2};
  std::uint64_t before = m.version();
  m.MarkChanged();
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.normals.size(), 3u);
  EXPECT_GT(m.version(), before);
}
