#pragma once
// The GL 3.3 core scene renderer: sky, lit meshes with fog, emission and the
// hover highlight, then particles. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/render/Lighting.h"
#include "engine/render/WindowSystem.h"

namespace engine {

class Mesh;
class MeshRenderer;
class Camera;
class ParticleEmitter;

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;

  bool Init(std::string* error);
  void Shutdown();
  // Draws every camera of the running scenes into the bound framebuffer.
  void RenderScene(Engine& engine, int width, int height);
  const RenderStats& stats() const { return _stats; }

 private:
  // A part of a large mesh's triangles, contiguous in its index buffer, with
  // its own bounds (mesh space), so what is off screen or lost in the fog is
  // never sent down the pipeline.
  struct Chunk {
    Vec3 center{0};
    float radius = 0;
    GLuint first = 0;  // first index
    GLsizei count = 0;
    GLuint minVertex = 0, maxVertex = 0;
  };
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLuint maxVertex = 0;
    std::vector<Chunk> chunks;  // empty: drawn whole
  };
  struct Range {
    GLuint first;
    GLsizei count;
    GLuint minVertex, maxVertex;
  };
  struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
  };
  struct DrawItem {
    const MeshRenderer* renderer;
    GpuMesh* gpu;
    Mat4 model;
    float sortKey;
    std::size_t firstRange, rangeCount;  // into _ranges
  };

  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  // Cuts a large mesh into chunks, reordering `indices` to match.
  static void BuildChunks(const Mesh& mesh, std::vector<std::uint32_t>& indices, GpuMesh& g);
  void SweepMeshes();
  void DrawSky(const Mat4& invViewProj, const Vec3& camPos, const RenderLook& look, const Vec3& sunDir);
  void DrawParticles(const std::vector<ParticleEmitter*>& emitters, const Camera& cam, const Mat4& viewProj,
                     const RenderLook& look, const Vec3& camPos);

  bool _ready = false;
  Program _mesh, _sky, _particle;
  GLuint _emptyVao = 0;
  GLuint _quadVbo = 0, _particleVao = 0, _instanceVbo = 0;
  std::size_t _instanceCapacity = 0;
  std::unordered_map<std::uint64_t, GpuMesh> _meshes;
  int _framesSinceSweep = 0;
  RenderStats _stats;
  std::vector<DrawItem> _opaque, _transparent;
  std::vector<Range> _ranges;
  std::vector<GLsizei> _multiCounts;
  std::vector<const void*> _multiOffsets;
  std::vector<float> _instanceData;
};

}  // namespace engine
