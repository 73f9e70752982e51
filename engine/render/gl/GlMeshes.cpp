// The renderer's copies of meshes: uploaded on first draw and after a change,
// large ones cut into chunks for culling, given back once nobody holds them.
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Meshes larger than this across (batched rails, sleepers, forests, terrain
// tiles) are cut into square cells of this size for culling.
constexpr float kChunkSize = 20.0f;
constexpr std::size_t kMinChunkedTriangles = 256;

}  // namespace

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  if (auto it = _meshes.find(mesh->id()); it != _meshes.end() && it->second.vao && it->second.version == mesh->version()) {
    return &it->second;
  }
  if (mesh->indices.empty()) return nullptr;  // nothing to draw, or released into another window's copy
  GpuMesh& g = _meshes[mesh->id()];
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.source = mesh;
  g.version = mesh->version();
  const std::size_t n = mesh->positions.size();
  // 20 bytes a vertex: position as floats, the normal in 10-bit steps, the
  // colour in 8-bit ones (half of all floats, in memory and in what each
  // vertex fetch reads). A mesh all in white (most of the world's bytes)
  // leaves the colour out: 16 bytes, and the shader reads the constant white.
  struct Vertex {
    float x, y, z;
    std::uint32_t normal;
    std::uint8_t color[4];
  };
  static_assert(sizeof(Vertex) == 20);
  constexpr std::size_t kPlain = offsetof(Vertex, color);
  auto snorm10 = [](float v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f))) &
           0x3FFu;
  };
  auto unorm8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  bool white = true;
  for (std::size_t i = 0; i < n && white; ++i) {
    const Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
    white = unorm8(c.x) == 255 && unorm8(c.y) == 255 && unorm8(c.z) == 255 && unorm8(c.w) == 255;
  }
  const std::size_t stride = white ? kPlain : sizeof(Vertex);
  std::vector<std::uint8_t> data(n * stride);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = mesh->positions[i];
    const Vec3 nr = i < mesh->normals.size() ? mesh->normals[i] : kVecUp;
    const Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
    const Vertex v{p.x, p.y, p.z, snorm10(nr.x) | snorm10(nr.y) << 10 | snorm10(nr.z) << 20,
                   {unorm8(c.x), unorm8(c.y), unorm8(c.z), unorm8(c.w)}};
    std::memcpy(data.data() + i * stride, &v, stride);
  }
  std::vector<std::uint32_t> indices = mesh->indices;
  BuildChunks(*mesh, indices, g);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // Two-byte indices where the mesh is small enough for them.
  g.indexType = n <= 0x10000 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  g.indexSize = n <= 0x10000 ? 2 : 4;
  if (g.indexSize == 2) {
    std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * 2), shorts.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  }
  const auto gs = static_cast<GLsizei>(stride);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, gs, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, gs, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  if (white) {
    // The VAO may be an earlier upload's with colours.
    glDisableVertexAttribArray(2);
  } else {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, gs, reinterpret_cast<void*>(offsetof(Vertex, color)));
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.maxVertex = n > 0 ? static_cast<GLuint>(n - 1) : 0;
  // Batching grows the arrays by doubling: what they hold past their size goes back.
  if (mesh->releaseAfterUpload) {
    mesh->ReleaseArrays();
  } else {
    mesh->ShrinkToFit();
  }
  return &g;
}

void GlRenderer::BuildChunks(const Mesh& mesh, std::vector<std::uint32_t>& indices, GpuMesh& g) {
  g.chunks.clear();
  const MeshBounds& b = mesh.bounds();
  const Vec3 size = b.max - b.min;
  const std::size_t tris = indices.size() / 3;
  if (tris < kMinChunkedTriangles || std::max(size.x, size.z) < 2 * kChunkSize) return;
  // Triangles go to the cell of their centre, cells in rows, so the cells of
  // one view often sit side by side in the buffer and draw as one range.
  const int cx = std::max(1, static_cast<int>(std::ceil(size.x / kChunkSize)));
  const int cz = std::max(1, static_cast<int>(std::ceil(size.z / kChunkSize)));
  const auto& pos = mesh.positions;
  std::vector<int> cellOf(tris);
  std::vector<std::size_t> start(static_cast<std::size_t>(cx) * cz + 1, 0);
  for (std::size_t t = 0; t < tris; ++t) {
    const Vec3 c = (pos[indices[t * 3]] + pos[indices[t * 3 + 1]] + pos[indices[t * 3 + 2]]) / 3.0f;
    const int x = std::clamp(static_cast<int>((c.x - b.min.x) / kChunkSize), 0, cx - 1);
    const int z = std::clamp(static_cast<int>((c.z - b.min.z) / kChunkSize), 0, cz - 1);
    cellOf[t] = z * cx + x;
    ++start[cellOf[t] + 1];
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::uint32_t> sorted(indices.size());
  std::vector<std::size_t> fill(start.begin(), start.end() - 1);
  for (std::size_t t = 0; t < tris; ++t) {
    const std::size_t at = fill[cellOf[t]]++ * 3;
    sorted[at] = indices[t * 3];
    sorted[at + 1] = indices[t * 3 + 1];
    sorted[at + 2] = indices[t * 3 + 2];
  }
  indices.swap(sorted);
  for (std::size_t cell = 0; cell + 1 < start.size(); ++cell) {
    if (start[cell] == start[cell + 1]) continue;
    Chunk ch;
    ch.first = static_cast<GLuint>(start[cell] * 3);
    ch.count = static_cast<GLsizei>((start[cell + 1] - start[cell]) * 3);
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    ch.minVertex = std::numeric_limits<GLuint>::max();
    for (GLuint i = ch.first; i < ch.first + static_cast<GLuint>(ch.count); ++i) {
      lo = glm::min(lo, pos[indices[i]]);
      hi = glm::max(hi, pos[indices[i]]);
      ch.minVertex = std::min(ch.minVertex, indices[i]);
      ch.maxVertex = std::max(ch.maxVertex, indices[i]);
    }
    ch.center = (lo + hi) * 0.5f;
    ch.radius = glm::length(hi - lo) * 0.5f;
    g.chunks.push_back(ch);
  }
}

void GlRenderer::SweepMeshes() {
  // Meshes nobody holds any more give their buffers back.
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
