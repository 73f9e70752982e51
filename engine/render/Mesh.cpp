/*
 * Keeps a mesh's arrays in step with its bounds, identity and version, and fills those arrays for
 * a handful of basic shapes. The shape functions write vertices and triangles through a small
 * builder that can turn a triangle toward a wanted side, then finish with MarkChanged, which
 * repairs counts, drops triangles with bad indices, recomputes the bounds and raises the version.
 * Append does the same work for the added part alone when the mesh was consistent before. Ids come
 * from one counter shared by the whole program.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Atomic, so meshes made on different threads still get different ids. Counting starts at 1, which
// leaves 0 free to mean no mesh.
std::atomic<std::uint64_t> g_nextMeshId{1};

// Appends to a mesh it refers to but does not own. Vertex pushes a position and its normal
// together, so the two arrays stay equal in length; colours are left to the caller.
struct Builder {
  Mesh& m;
  std::uint32_t Vertex(const Vec3& p, const Vec3& n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // Quad a-b-c-d, its front on the side of cross(b - a, d - a).
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The quad is split along b-d, and both halves keep the same turning order, so they face the
    // same way when the corners lie in a plane.
    Tri(a, b, d);
    Tri(b, c, d);
  }
  // Keeps the front toward `outward` whatever order the corners came in.
  void TriFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    // A triangle without area gives a zero cross product: it keeps its order and is added all the
    // same.
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    Tri(a, b, c);
  }
};

// A ring of `segments` points around Y at height y; angle 0 on +X.
Vec3 Around(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// Latitude-longitude patch used by the sphere and the capsule's caps.
void AddSphereBand(Builder& b, float radius, int rings, int segments, float yOffsetTop, float yOffsetBottom,
                   bool splitAtEquator) {
  // Rows run from the top pole down. With 16 rings and a split there are 18 rows: rows 8 and 9
  // both lie on the equator, one moved by the top offset and one by the bottom, and the band
  // between them becomes the capsule's straight wall.
  std::uint32_t base = static_cast<std::uint32_t>(b.m.positions.size());
  int rows = rings + 1 + (splitAtEquator ? 1 : 0);
  int equator = rings / 2;
  std::vector<std::uint32_t> rowStart;
  for (int r = 0, ring = 0; r < rows; ++r) {
    float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the top
    float y = radius * std::cos(phi);
    float rr = radius * std::sin(phi);
    // With a split the test must use r, because both equator rows have the same ring and only r
    // tells the upper from the lower.
    bool upper = splitAtEquator ? (r <= equator) : (ring <= equator);
    float offset = upper ? yOffsetTop : yOffsetBottom;
    rowStart.push_back(static_cast<std::uint32_t>(b.m.positions.size()));
    // One vertex more than there are segments: the last column repeats the first, so s + 1 below
    // needs no wrap back to the start of the row.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      b.Vertex(Vec3(rr * std::cos(theta), y + offset, rr * std::sin(theta)), n);
    }
    // The capsule repeats the equator row once for each half.
    if (!(splitAtEquator && r == equator)) ++ring;
  }
  (void)base;
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = rowStart[r] + s, c = rowStart[r] + s + 1;
      std::uint32_t d = rowStart[r + 1] + s, e = rowStart[r + 1] + s + 1;
      // The normals at two opposite corners add up to a direction out of the patch. Should they
      // cancel, the horizontal direction away from the Y axis takes their place.
      Vec3 out = b.m.normals[a] + b.m.normals[e];
      if (glm::length2(out) < 1e-8f) out = b.m.positions[a] - Vec3(0, b.m.positions[a].y, 0);
      b.TriFacing(a, c, e, out);
      b.TriFacing(a, e, d, out);
    }
  }
}
}  // namespace

Mesh::Mesh() : _id(g_nextMeshId++) {}
// A copy is a new mesh to the upload cache: it takes a fresh id and its version starts at 1 again.
// The release flags are not copied either and begin as false.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), colors(o.colors), indices(o.indices),
      _bounds(o._bounds), _id(g_nextMeshId++) {}
// Unlike the copy constructor this keeps the id, so the higher version is what tells the renderer
// that the contents differ.
Mesh& Mesh::operator=(const Mesh& o) {
  name = o.name;
  positions = o.positions;
  normals = o.normals;
  colors = o.colors;
  indices = o.indices;
  _bounds = o._bounds;
  ++_version;
  return *this;
}

void Mesh::ComputeBounds() {
  if (positions.empty()) {
    _bounds = {};
    return;
  }
  // Starts from a real vertex and not from zero: a mesh reaching from x = 5 to x = 7 must not get
  // a box that stretches back to the origin.
  _bounds.min = _bounds.max = positions[0];
  for (const Vec3& p : positions) {
    _bounds.min = glm::min(_bounds.min, p);
    _bounds.max = glm::max(_bounds.max, p);
  }
}

void Mesh::MarkChanged() {
  _released = false;  // filled again
  // A difference in count is the only trigger. Moving vertices without changing their number keeps
  // the old normals, so call RecalculateNormals first when the shape has changed. This runs before
  // the bad triangles are dropped, which is why RecalculateNormals checks indices itself.
  if (normals.size() != positions.size()) RecalculateNormals();
  // White fills the gap because colours are multiplied: it leaves the material colour as it is. An
  // empty array stays empty.
  if (!colors.empty() && colors.size() != positions.size()) colors.resize(positions.size(), Vec4(1));
  // Indices past the end would read outside the vertex buffer on the GPU.
  // Whole triangles go, so the ones after a bad one keep their corners.
  const auto n = static_cast<std::uint32_t>(positions.size());
  // Compacts in place; the write position cannot overtake the read position. With 4 vertices,
  // {0,1,2, 0,1,9, 1,2,3} becomes {0,1,2, 1,2,3}. One or two indices left over at the end go as
  // well.
  std::size_t kept = 0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
    indices[kept++] = indices[i];
    indices[kept++] = indices[i + 1];
    indices[kept++] = indices[i + 2];
  }
  indices.resize(kept);
  ComputeBounds();
  ++_version;
}

// The contents do not change, so the version stays and nothing is uploaded again.
void Mesh::ShrinkToFit() {
  positions.shrink_to_fit();
  normals.shrink_to_fit();
  colors.shrink_to_fit();
  indices.shrink_to_fit();
}

void Mesh::ReleaseArrays() {
  // Swapping with an empty vector hands the memory back, where clear() would keep the capacity.
  // The version is left alone, so the copy already uploaded still counts as current.
  std::vector<Vec3>().swap(positions);
  std::vector<Vec3>().swap(normals);
  std::vector<Vec4>().swap(colors);
  std::vector<std::uint32_t>().swap(indices);
  _released = true;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised on purpose: its length is twice the triangle's area, so large faces weigh
    // more in the normal of a shared vertex.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A sum can be zero, for a vertex no triangle uses or where opposite faces cancel, hence
  // SafeNormalize.
  for (Vec3& n : normals) n = SafeNormalize(n, 1e-12f);
}

void Mesh::Append(const Mesh& other, const Mat4& m, const Vec4* tint) {
  // Batching appends thousands of parts: only the new part is checked and
  // grows the bounds, unless the mesh was left inconsistent before.
  const bool consistent = normals.size() == positions.size() && (colors.empty() || colors.size() == positions.size());
  // Taken before anything is added: it shifts the other mesh's indices past the vertices already
  // here.
  const auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals at right angles to a surface under uneven scale. Scaling x
  // by 2 turns the slope (1,-1,0) into (2,-1,0), and the normal (1,1,0) into (0.5,1,0), still
  // perpendicular. The matrix must have an inverse.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  bool wantColors = !colors.empty() || !other.colors.empty() || tint;
  // Vertices already here become white before new colours are pushed; otherwise the new colours
  // would land on the old vertices.
  if (wantColors && colors.size() < positions.size()) colors.resize(positions.size(), Vec4(1));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(other.positions[i], 1)));
    normals.push_back(i < other.normals.size() ? SafeNormalize(nm * other.normals[i]) : Vec3(0, 1, 0));
    if (wantColors) {
      Vec4 c = i < other.colors.size() ? other.colors[i] : Vec4(1);
      colors.push_back(tint ? c * *tint : c);
    }
  }
  // A mirroring matrix turns the winding inside out; swap to keep fronts outside.
  bool flip = glm::determinant(glm::mat3(m)) < 0;
  // Checked against the other mesh's own count, before the shift. Afterwards a bad index could not
  // be told from a good one by its value alone.
  const auto count = static_cast<std::uint32_t>(other.positions.size());
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    if (other.indices[i] >= count || other.indices[i + 1] >= count || other.indices[i + 2] >= count) continue;
    std::uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
    if (flip) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // The mesh had mismatched arrays before the call, so the whole of it goes through the full
  // repair.
  if (!consistent) {
    MarkChanged();
    return;
  }
  // An empty mesh has a zero box at the origin. Growing that box would take in the origin, so the
  // first vertex replaces it.
  if (base == 0 && !positions.empty()) _bounds.min = _bounds.max = positions[0];
  for (std::size_t i = base; i < positions.size(); ++i) {
    _bounds.min = glm::min(_bounds.min, positions[i]);
    _bounds.max = glm::max(_bounds.max, positions[i]);
  }
  ++_version;
}

// Each face has four vertices of its own, 24 in all, so the normals stay flat and the edges sharp.
std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  Builder b{*mesh};
  Vec3 h = size * 0.5f;
  // Each face: normal, and two in-plane axes u, v with cross(u, v) = normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    // The product works per component. For size (2,4,6) h is (1,2,3), and the first corner of the
    // +X face is (1,-1,-1) * h = (1,-2,-3).
    auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
    std::uint32_t a = b.Vertex(corner(-1, -1), n);
    std::uint32_t c1 = b.Vertex(corner(1, -1), n);
    std::uint32_t c2 = b.Vertex(corner(1, 1), n);
    std::uint32_t d = b.Vertex(corner(-1, 1), n);
    // cross(u, v) = n, so a -> (a+u) -> (a+u+v) faces n.
    b.Tri(a, c1, c2);
    b.Tri(a, c2, d);
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  // Three is the least that encloses a volume. With two, the neighbouring normals summed below
  // would point opposite ways and cancel.
  segments = std::max(segments, 3);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cylinder";
  Builder b{*mesh};
  float hy = height * 0.5f;
  for (int s = 0; s < segments; ++s) {
    // The multiplication by kPi comes first, so s / segments is not cut to a whole number.
    float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
    // Normals point away from the axis, and neighbouring segments use the same one along their
    // common edge, so the side shades as round.
    Vec3 n0 = Around(1, a0, 0), n1 = Around(1, a1, 0);
    std::uint32_t p0 = b.Vertex(Around(radius, a0, -hy), n0);
    std::uint32_t p1 = b.Vertex(Around(radius, a1, -hy), n1);
    std::uint32_t p2 = b.Vertex(Around(radius, a1, hy), n1);
    std::uint32_t p3 = b.Vertex(Around(radius, a0, hy), n0);
    Vec3 out = n0 + n1;
    b.TriFacing(p0, p1, p2, out);
    b.TriFacing(p0, p2, p3, out);
  }
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? hy : -hy;
    Vec3 n(0, cap ? 1.f : -1.f, 0);
    // The caps repeat the rim with vertical normals, which keeps the edge to the side hard. The
    // modulo closes the fan from the last rim vertex to the first.
    std::uint32_t center = b.Vertex(Vec3(0, y, 0), n);
    std::uint32_t first = static_cast<std::uint32_t>(mesh->positions.size());
    for (int s = 0; s < segments; ++s) b.Vertex(Around(radius, 2 * kPi * s / segments, y), n);
    for (int s = 0; s < segments; ++s) {
      b.TriFacing(center, first + s, first + (s + 1) % segments, n);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Sphere";
  Builder b{*mesh};
  // Two rings at least, so that a row of vertices lies between the poles.
  AddSphereBand(b, radius, std::max(rings, 2), std::max(segments, 3), 0, 0, false);
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Capsule";
  Builder b{*mesh};
  // Half the length of the straight part. Height 2 with radius 0.5 gives 0.5, and the top ends at
  // 0.5 + 0.5 = 1. A height below twice the radius gives 0 and so a plain sphere of that radius.
  float half = std::max(height * 0.5f - radius, 0.0f);
  int rings = std::max(segments / 2, 2) * 2;  // even, so the equator is a row
  AddSphereBand(b, radius, rings, std::max(segments, 3), half, -half, true);
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float sizeX, float sizeZ, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  Builder b{*mesh};
  // Vertices per side: 2 subdivisions need 3, at -0.5, 0 and 0.5 of the size. They are stored row
  // by row, which makes z * n + x the index used below.
  int n = subdivisions + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      b.Vertex(Vec3(sizeX * (static_cast<float>(x) / subdivisions - 0.5f), 0,
                    sizeZ * (static_cast<float>(z) / subdivisions - 0.5f)),
               kVecUp);
    }
  }
  for (int z = 0; z < subdivisions; ++z) {
    for (int x = 0; x < subdivisions; ++x) {
      std::uint32_t a = z * n + x;
      // Corners in the order a, +Z, +X+Z, +X: cross(+Z, +X) = +Y.
      b.Quad(a, a + n, a + n + 1, a + 1);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Extrusion";
  // Too few points give an empty mesh, not a null pointer.
  if (profile.size() < 2 || path.size() < 2) return mesh;
  Builder b{*mesh};
  const std::size_t np = path.size(), nq = profile.size();
  // Frame at each path point: forward = averaged tangent, up near world up.
  std::vector<Vec3> fw(np), right(np), up(np);
  for (std::size_t i = 0; i < np; ++i) {
    // The ends take the direction of their one segment. Points between add two unit directions, so
    // a long segment does not outweigh a short one at the bend.
    Vec3 t = i + 1 < np ? path[i + 1] - path[i] : path[i] - path[i - 1];
    if (i > 0 && i + 1 < np) t = SafeNormalize(path[i + 1] - path[i]) + SafeNormalize(path[i] - path[i - 1]);
    fw[i] = SafeNormalize(t);
    Vec3 r = glm::cross(kVecUp, fw[i]);  // +X when going +Z
    // A path going straight up or down has no sideways direction against world up, so +X is used.
    if (glm::length2(r) < 1e-8f) r = kVecRight;
    right[i] = glm::normalize(r);
    up[i] = glm::cross(fw[i], right[i]);
  }
  // Centroid of the profile decides which way its edges face outward.
  Vec2 centroid(0);
  for (const Vec2& p : profile) centroid += p;
  centroid /= static_cast<float>(nq);
  // Each profile edge gets its own two rows of vertices, so corners of the profile stay sharp
  // while bends along the path shade smoothly.
  for (std::size_t k = 0; k < nq; ++k) {
    Vec2 p0 = profile[k], p1 = profile[(k + 1) % nq];
    Vec2 edge = p1 - p0;
    // The edge turned by a quarter. For the edge (1,-1) to (1,1) this gives (1,0). The tiny offset
    // avoids normalising a zero vector when two profile points coincide.
    Vec2 n2 = glm::normalize(Vec2(edge.y, -edge.x) + Vec2(1e-9f, 0));
    if (glm::dot(n2, (p0 + p1) * 0.5f - centroid) < 0) n2 = -n2;
    std::vector<std::uint32_t> row0, row1;
    for (std::size_t i = 0; i < np; ++i) {
      Vec3 n = SafeNormalize(right[i] * n2.x + up[i] * n2.y);
      row0.push_back(b.Vertex(path[i] + right[i] * p0.x + up[i] * p0.y, n));
      row1.push_back(b.Vertex(path[i] + right[i] * p1.x + up[i] * p1.y, n));
    }
    for (std::size_t i = 0; i + 1 < np; ++i) {
      Vec3 out = mesh->normals[row0[i]];
      b.TriFacing(row0[i], row0[i + 1], row1[i + 1], out);
      b.TriFacing(row0[i], row1[i + 1], row1[i], out);
    }
  }
  for (int end = 0; end < 2; ++end) {
    std::size_t i = end ? np - 1 : 0;
    // The start cap looks back along the path and the end cap forward. Both are fans around the
    // centroid with their own vertices, so their normals do not mix with the sides.
    Vec3 n = end ? fw[i] : -fw[i];
    Vec3 c = path[i] + right[i] * centroid.x + up[i] * centroid.y;
    std::uint32_t center = b.Vertex(c, n);
    std::uint32_t first = static_cast<std::uint32_t>(mesh->positions.size());
    for (const Vec2& p : profile) b.Vertex(path[i] + right[i] * p.x + up[i] * p.y, n);
    for (std::size_t k = 0; k < nq; ++k) {
      b.TriFacing(center, first + static_cast<std::uint32_t>(k), first + static_cast<std::uint32_t>((k + 1) % nq), n);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::HeightfieldTile(const HeightFunction& height, const Vec2& corner, float size,
                                            int cells) {
  // The upper limit keeps a tile to at most 1025 x 1025 vertices.
  cells = std::clamp(cells, 1, 1024);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "TerrainTile";
  Builder b{*mesh};
  const int n = cells + 1;
  const float step = size / static_cast<float>(cells);
  mesh->colors.reserve(static_cast<std::size_t>(n) * n);
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      float lx = x * step, lz = z * step;
      // Heights are asked for in world coordinates, while the vertex below is stored relative to
      // the tile's corner. Without a height function the tile is flat.
      float wx = corner.x + lx, wz = corner.y + lz;
      float h = height ? height(wx, wz) : 0.0f;
      // Central differences on the world function: identical at shared edges.
      float e = std::max(step * 0.5f, 0.05f);
      float dx = height ? (height(wx + e, wz) - height(wx - e, wz)) : 0.0f;
      float dz = height ? (height(wx, wz + e) - height(wx, wz - e)) : 0.0f;
      // For a height that rises as fast as x, with e = 0.5, dx is 1 and the normal is (-1,1,0)
      // normalised, with y about 0.71.
      Vec3 nrm = glm::normalize(Vec3(-dx, 2 * e, -dz));
      b.Vertex(Vec3(lx, h, lz), nrm);
      // Snow on the flats, grey-blue rock where it is too steep to hold.
      float steep = Clamp01((0.82f - nrm.y) * 4.0f);
      mesh->colors.push_back(glm::mix(Vec4(0.96f, 0.97f, 1.0f, 1), Vec4(0.45f, 0.47f, 0.52f, 1), steep));
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      std::uint32_t a = z * n + x;
      b.Quad(a, a + n, a + n + 1, a + 1);
    }
  }
  // Counts already match here, so the normals from the height function are kept and not replaced
  // by face averages, which would differ at tile borders.
  mesh->MarkChanged();
  return mesh;
}

}  // namespace engine
