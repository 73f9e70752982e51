#pragma once
// The GL 3.3 core scene renderer: the sun's shadow map, then for each camera
// lit meshes with shadows, lamps, fog, emission and the hover highlight, the
// sky, blended meshes, particles and last the overlays (objective markers).
// Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/render/Lighting.h"
#include "engine/render/WindowSystem.h"
#include "engine/render/gl/GlFrustum.h"

namespace engine {

class Mesh;
class MeshRenderer;
class Camera;
class ParticleEmitter;
class PointLight;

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
    GLenum indexType = GL_UNSIGNED_INT;
    std::size_t indexSize = 4;  // bytes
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
    Vec3 center;                         // world bounding sphere
    float radius;
    bool inShadowCircle = false;         // may take the sun's shadow
  };

  // The sun's view of what stands around the camera, for this frame: a near
  // square and a wide one, side by side in one texture.
  static constexpr int kShadowCascades = 2;
  struct ShadowView {
    bool on = false;
    Mat4 lookUp[kShadowCascades] = {Mat4(1.0f), Mat4(1.0f)};  // world to each square's texture space
    Vec3 focus{0};
    float radius[kShadowCascades] = {};  // where each counts, around the focus
    float texel[kShadowCascades] = {};   // metres
  };
  // Up to this many lamps light one draw (the nearest that reach it).
  static constexpr int kMaxLamps = 4;
  // A lamp lights the room it hangs in for who is in it: lamps whose light
  // ends farther than this from the eye are left out, metres.
  static constexpr float kLampReach = 2.0f;

  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  // Picks the chunk ranges of a renderer's mesh that lie in the frustum and
  // nearer than `maxDistance` to `eye` into _ranges; false when none does.
  // With a circle (world x, z, radius), only the chunks that reach into it
  // (inside) or that lie wholly out of it (!inside).
  struct Circle {
    Vec3 centre;
    float radius;
    bool inside;
  };
  bool PickRanges(GpuMesh& gpu, const Mat4& model, float scale, const gl::Frustum& frustum, const Vec3& eye,
                  float maxDistance, const Circle* circle = nullptr);
  void DrawRanges(const DrawItem& d);
  void RenderShadowMap(const std::vector<MeshRenderer*>& renderers, const SunLight& sun, const Vec3& sunDir,
                       const Camera& cam);
  void DrawShadowSquare(const std::vector<MeshRenderer*>& renderers, const Camera& cam, int square,
                        const Mat4& viewProj);
  void EnsureShadowTarget(int size);
  // Chooses the lamps that reach a draw into _lampPos/_lampColor/_lampRange;
  // returns how many.
  int PickLamps(const DrawItem& d, const std::vector<const PointLight*>& lamps, const Vec3& eye);
  // Cuts a large mesh into chunks, reordering `indices` to match.
  static void BuildChunks(const Mesh& mesh, std::vector<std::uint32_t>& indices, GpuMesh& g);
  void SweepMeshes();
  void DrawSky(const Mat4& invViewProj, const Vec3& camPos, const RenderLook& look, const Vec3& sunDir,
               const Vec3& sunColor, const Vec3& fogSun);
  void DrawParticles(const std::vector<ParticleEmitter*>& emitters, const Camera& cam, const Mat4& viewProj,
                     const RenderLook& look, const Vec3& camPos);

  bool _ready = false;
  // The mesh program's variants, by what a draw needs: 1 the sun's shadow, 2 lamps.
  static constexpr int kShadowed = 1, kLamplit = 2;
  Program _mesh[4];
  Program _sky, _particle, _depth;
  GLuint _shadowFbo = 0, _shadowTex = 0;
  int _shadowSize = 0;
  ShadowView _shadow;
  // What the shadow map holds: the sun's view and every caster's mesh and
  // pose. A frame that would draw the same map keeps the last one.
  struct CasterKey {
    const void* renderer;
    std::uint64_t mesh, version;
    Mat4 model;
  };
  std::vector<CasterKey> _casterKeys, _drawnCasterKeys[kShadowCascades];
  struct ShadowStamp {
    std::uint64_t transforms, renderers;
    Mat4 viewProj;
  };
  struct {
    bool valid = false;
    ShadowStamp stamp{};
  } _shadowStamps[kShadowCascades];
  std::vector<Vec4> _lampSpheres;  // per gathered lamp: world centre, range
  float _lampPos[kMaxLamps * 3] = {}, _lampColor[kMaxLamps * 3] = {}, _lampRange[kMaxLamps] = {};
  GLuint _emptyVao = 0;
  GLuint _quadVbo = 0, _particleVao = 0, _instanceVbo = 0;
  std::size_t _instanceCapacity = 0;
  std::unordered_map<std::uint64_t, GpuMesh> _meshes;
  int _framesSinceSweep = 0;
  RenderStats _stats;
  std::vector<DrawItem> _opaque, _transparent, _overlay, _casters;
  std::vector<Range> _ranges;
  std::vector<GLsizei> _multiCounts;
  std::vector<const void*> _multiOffsets;
  std::vector<float> _instanceData;
};

}  // namespace engine
