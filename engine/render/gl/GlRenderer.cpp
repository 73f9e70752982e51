#include "engine/render/gl/GlRenderer.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"

namespace engine {

namespace {

// Lighting and fog are worked out per vertex: the software rasteriser the
// tests and benchmarks run on pays per pixel, and snow lit per vertex looks
// the same at the terrain's cell size.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uHighlight;
uniform vec3 uHighlightColor;
uniform int uUnlit;
uniform int uDoubleSided;
uniform vec3 uSunDir;      // direction the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toCam = uCamPos - w.xyz;
  float dist = length(toCam);
  vec3 v = toCam / max(dist, 1e-4);
  // A two-sided surface seen from behind is lit as its other face.
  if (uDoubleSided != 0 && dot(n, v) < 0.0) n = -n;
  vec4 base = uColor * aColor;
  vec3 col;
  if (uUnlit != 0) {
    col = base.rgb;
  } else {
    float diff = max(dot(n, -uSunDir), 0.0);
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    col = base.rgb * (amb + uSunColor * diff);
  }
  col += uEmission;
  if (uHighlight > 0.0) {
    float rim = 1.0 - max(dot(n, v), 0.0);
    col = mix(col, uHighlightColor, 0.22 * uHighlight) + uHighlightColor * rim * rim * 0.9 * uHighlight;
  }
  float fd = uFogDensity * dist;
  // Fogged here, so one colour is all a triangle carries to its pixels.
  vColor = vec4(mix(uFogColor, col, clamp(exp(-fd * fd), 0.0, 1.0)), base.a);
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The far-plane point is linear across the screen before its divide: worked
  // out here once per corner instead of once per pixel.
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only uncovered pixels pass
}
)";

const char* kSkyFs = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
  float up = dir.y;
  vec3 col = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6))
                       : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  col += uSunColor * (pow(sun, 800.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(col, 1.0);
}
)";

const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 w = aPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aPosSize.w;
  vUv = aCorner;
  vColor = aColor;
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kParticleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float r = length(vUv);
  if (r > 1.0) discard;
  float a = vColor.a * smoothstep(1.0, 0.35, r);
  float f = clamp(exp(-pow(uFogDensity * length(uCamPos - vWorld), 2.0)), 0.0, 1.0);
  vec3 col = uAdditive != 0 ? vColor.rgb * f : mix(uFogColor, vColor.rgb, f);
  fragColor = vec4(col, a);
}
)";

GLuint Compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Frustum planes (normals inward) from a view-projection matrix.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  bool SphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

// Meshes larger than this across (batched rails, sleepers, forests, terrain
// tiles) are cut into square cells of this size for culling.
constexpr float kChunkSize = 20.0f;
constexpr std::size_t kMinChunkedTriangles = 256;

// Beyond this many fog lengths a surface is within 1/512 of the fog colour,
// less than one step of an 8-bit channel.
constexpr float kFogOpaqueLengths = 2.4977f;  // sqrt(ln 512)

struct Gathered {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleEmitter*> emitters;
  SunLight* sun = nullptr;
  RenderSettings* settings = nullptr;
};

Gathered Gather(Engine& engine) {
  Gathered g;
  for (Scene* s : engine.runningScenes()) {
    for (const auto& go : s->objects()) {
      if (go->destroyRequested() || !go->activeInHierarchy()) continue;
      for (const auto& c : go->components()) {
        auto* rc = dynamic_cast<RenderComponent*>(c.get());
        if (!rc || !rc->enabled()) continue;
        switch (rc->renderKind()) {
          case RenderKind::MeshRenderer: g.renderers.push_back(static_cast<MeshRenderer*>(rc)); break;
          case RenderKind::Camera: g.cameras.push_back(static_cast<Camera*>(rc)); break;
          case RenderKind::ParticleEmitter: g.emitters.push_back(static_cast<ParticleEmitter*>(rc)); break;
          case RenderKind::SunLight:
            if (!g.sun) g.sun = static_cast<SunLight*>(rc);
            break;
          case RenderKind::RenderSettings:
            if (!g.settings) g.settings = static_cast<RenderSettings*>(rc);
            break;
          default: break;
        }
      }
    }
  }
  std::stable_sort(g.cameras.begin(), g.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return g;
}

}  // namespace

GLint GlRenderer::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(std::string* error) {
  _mesh.id = Link(kMeshVs, kMeshFs, error);
  _sky.id = Link(kSkyVs, kSkyFs, error);
  _particle.id = Link(kParticleVs, kParticleFs, error);
  if (!_mesh.id || !_sky.id || !_particle.id) return false;
  glGenVertexArrays(1, &_emptyVao);
  static const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &_particleVao);
  glBindVertexArray(_particleVao);
  glGenBuffers(1, &_quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &_instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  _ready = true;
  return true;
}

void GlRenderer::Shutdown() {
  if (!_ready) return;
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  _meshes.clear();
  glDeleteProgram(_mesh.id);
  glDeleteProgram(_sky.id);
  glDeleteProgram(_particle.id);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteVertexArrays(1, &_particleVao);
  glDeleteBuffers(1, &_quadVbo);
  glDeleteBuffers(1, &_instanceVbo);
  _ready = false;
}

GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  GpuMesh& g = _meshes[mesh->id()];
  if (g.vao && g.version == mesh->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.source = mesh;
  g.version = mesh->version();
  const std::size_t n = mesh->positions.size();
  std::vector<float> data;
  data.reserve(n * 10);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = mesh->positions[i];
    Vec3 nr = i < mesh->normals.size() ? mesh->normals[i] : kVecUp;
    Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
    data.insert(data.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, c.x, c.y, c.z, c.w});
  }
  std::vector<std::uint32_t> indices = mesh->indices;
  BuildChunks(*mesh, indices, g);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.maxVertex = n > 0 ? static_cast<GLuint>(n - 1) : 0;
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

void GlRenderer::DrawSky(const Mat4& invViewProj, const Vec3& camPos, const RenderLook& look, const Vec3& sunDir) {
  glUseProgram(_sky.id);
  glUniformMatrix4fv(_sky.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
  SetVec3(_sky.U("uCamPos"), camPos);
  SetVec3(_sky.U("uZenith"), look.skyZenith);
  SetVec3(_sky.U("uHorizon"), look.fog ? look.fogColor : look.skyHorizon);
  SetVec3(_sky.U("uGround"), look.ambientGround);
  SetVec3(_sky.U("uSunDir"), sunDir);
  SetVec3(_sky.U("uSunColor"), Vec3(1.0f, 0.95f, 0.85f));
  // Drawn after the opaque meshes with the depth test on, so the sky is only
  // shaded where nothing covers it.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const std::vector<ParticleEmitter*>& emitters, const Camera& cam,
                               const Mat4& viewProj, const RenderLook& look, const Vec3& camPos) {
  Quat q = cam.viewRotation();
  Vec3 right = q * kVecRight, up = q * kVecUp;
  for (int pass = 0; pass < 2; ++pass) {
    bool additive = pass == 1;
    _instanceData.clear();
    for (ParticleEmitter* e : emitters) {
      if (e->settings.additive != additive) continue;
      if (!(cam.viewCullingMask() & LayerBit(e->gameObject().layer()))) continue;
      for (const Particle& p : e->particles()) {
        Vec4 c = e->ColorOf(p);
        float s = e->SizeOf(p);
        _instanceData.insert(_instanceData.end(), {p.position.x, p.position.y, p.position.z, s, c.x, c.y, c.z, c.w});
      }
    }
    const std::size_t count = _instanceData.size() / 8;
    if (count == 0) continue;
    glUseProgram(_particle.id);
    glUniformMatrix4fv(_particle.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetVec3(_particle.U("uCamRight"), right);
    SetVec3(_particle.U("uCamUp"), up);
    SetVec3(_particle.U("uCamPos"), camPos);
    SetVec3(_particle.U("uFogColor"), look.fogColor);
    glUniform1f(_particle.U("uFogDensity"), look.fog ? look.fogDensity : 0.0f);
    glUniform1i(_particle.U("uAdditive"), additive ? 1 : 0);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    if (count > _instanceCapacity) {
      _instanceCapacity = count * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * 8 * sizeof(float)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)),
                    _instanceData.data());
    glEnable(GL_BLEND);
    if (additive) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++_stats.drawCalls;
    _stats.particles += static_cast<int>(count);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

void GlRenderer::RenderScene(Engine& engine, int width, int height) {
  _stats = {};
  if (!_ready || width <= 0 || height <= 0) return;
  if (++_framesSinceSweep >= 120) {
    _framesSinceSweep = 0;
    SweepMeshes();
  }
  Gathered g = Gather(engine);
  RenderLook look = g.settings ? g.settings->look : RenderLook{};
  Vec3 sunDir = g.sun ? SafeNormalize(g.sun->transform().forward()) : SafeNormalize(Vec3(-0.35f, -0.8f, 0.45f));
  Vec3 sunColor = g.sun ? g.sun->color * g.sun->intensity : Vec3(0.6f, 0.58f, 0.54f);

  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(look.fogColor.x, look.fogColor.y, look.fogColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  for (Camera* cam : g.cameras) {
    ++_stats.cameras;
    Mat4 view = cam->viewMatrix();
    Mat4 proj = cam->projectionMatrix(aspect);
    Mat4 viewProj = proj * view;
    Vec3 camPos = cam->viewPosition();
    if (_stats.cameras > 1) glClear(GL_DEPTH_BUFFER_BIT);  // the first starts on the frame's clear

    Frustum frustum(viewProj);
    // Past the fog's opaque distance nothing shows but the fog colour, which
    // the clear colour and the sky's horizon already are.
    const float fogCull = look.fog && look.fogDensity > 0 ? kFogOpaqueLengths / look.fogDensity
                                                          : std::numeric_limits<float>::infinity();
    auto visible = [&](const Vec3& c, float r) {
      return frustum.SphereVisible(c, r) && glm::distance(c, camPos) - r < fogCull;
    };
    _opaque.clear();
    _transparent.clear();
    _ranges.clear();
    for (MeshRenderer* r : g.renderers) {
      if (!(cam->viewCullingMask() & LayerBit(r->gameObject().layer()))) continue;
      if (!r->mesh || r->mesh->indices.empty()) continue;
      Mat4 model = r->transform().localToWorldMatrix();
      const MeshBounds& b = r->mesh->bounds();
      Vec3 c = Vec3(model * Vec4(b.center(), 1));
      float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
      float radius = glm::length(b.extents()) * scale;
      if (!visible(c, radius)) {
        ++_stats.culled;
        continue;
      }
      GpuMesh* gpu = Upload(r->mesh);
      if (!gpu) continue;
      const std::size_t firstRange = _ranges.size();
      if (gpu->chunks.empty()) {
        _ranges.push_back({0, gpu->indexCount, 0, gpu->maxVertex});
      } else {
        for (const Chunk& ch : gpu->chunks) {
          if (!visible(Vec3(model * Vec4(ch.center, 1)), ch.radius * scale)) continue;
          // Neighbours in the buffer draw as one range.
          if (_ranges.size() > firstRange && _ranges.back().first + _ranges.back().count == ch.first) {
            Range& last = _ranges.back();
            last.count += ch.count;
            last.minVertex = std::min(last.minVertex, ch.minVertex);
            last.maxVertex = std::max(last.maxVertex, ch.maxVertex);
          } else {
            _ranges.push_back({ch.first, ch.count, ch.minVertex, ch.maxVertex});
          }
        }
        if (_ranges.size() == firstRange) {
          ++_stats.culled;
          continue;
        }
      }
      bool transparent = r->material && r->material->blend != BlendMode::Opaque;
      (transparent ? _transparent : _opaque)
          .push_back({r, gpu, model, glm::length2(c - camPos), firstRange, _ranges.size() - firstRange});
    }
    // Opaque front to back (cheaper on a software rasteriser), blended back to front.
    std::sort(_opaque.begin(), _opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });

    glUseProgram(_mesh.id);
    glUniformMatrix4fv(_mesh.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetVec3(_mesh.U("uSunDir"), sunDir);
    SetVec3(_mesh.U("uSunColor"), sunColor);
    SetVec3(_mesh.U("uAmbientSky"), look.ambientSky);
    SetVec3(_mesh.U("uAmbientGround"), look.ambientGround);
    SetVec3(_mesh.U("uFogColor"), look.fogColor);
    glUniform1f(_mesh.U("uFogDensity"), look.fog ? look.fogDensity : 0.0f);
    SetVec3(_mesh.U("uCamPos"), camPos);
    SetVec3(_mesh.U("uHighlightColor"), look.highlightColor);
    const GLint uModel = _mesh.U("uModel"), uNormal = _mesh.U("uNormalMat"), uColor = _mesh.U("uColor"),
                uEmission = _mesh.U("uEmission"), uHighlight = _mesh.U("uHighlight"), uUnlit = _mesh.U("uUnlit"),
                uDoubleSided = _mesh.U("uDoubleSided");
    static const Material kDefault(Vec4(0.7f, 0.7f, 0.7f, 1));
    auto drawList = [&](std::vector<DrawItem>& items) {
      for (const DrawItem& d : items) {
        const Material& m = d.renderer->material ? *d.renderer->material : kDefault;
        if (m.doubleSided) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
        }
        if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        if (m.blend == BlendMode::Transparent) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4f(uColor, m.color.x, m.color.y, m.color.z, m.color.w);
        Vec3 em = m.emissionEnabled() ? m.emissionColor : Vec3(0);
        SetVec3(uEmission, em);
        glUniform1f(uHighlight, d.renderer->highlighted ? 1.0f : 0.0f);
        glUniform1i(uUnlit, m.unlit ? 1 : 0);
        glUniform1i(uDoubleSided, m.doubleSided ? 1 : 0);
        glBindVertexArray(d.gpu->vao);
        if (d.rangeCount == 1) {
          const Range& rg = _ranges[d.firstRange];
          glDrawRangeElements(GL_TRIANGLES, rg.minVertex, rg.maxVertex, rg.count, GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(rg.first) * sizeof(std::uint32_t)));
          _stats.triangles += rg.count / 3;
        } else {
          // The visible chunks of one mesh go down as one draw.
          _multiCounts.clear();
          _multiOffsets.clear();
          for (std::size_t i = d.firstRange; i < d.firstRange + d.rangeCount; ++i) {
            _multiCounts.push_back(_ranges[i].count);
            _multiOffsets.push_back(
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(_ranges[i].first) * sizeof(std::uint32_t)));
            _stats.triangles += _ranges[i].count / 3;
          }
          glMultiDrawElements(GL_TRIANGLES, _multiCounts.data(), GL_UNSIGNED_INT, _multiOffsets.data(),
                              static_cast<GLsizei>(_multiCounts.size()));
        }
        ++_stats.drawCalls;
      }
    };
    drawList(_opaque);
    glBindVertexArray(0);
    if (cam->clearWithSky) DrawSky(glm::inverse(viewProj), camPos, look, sunDir);
    glUseProgram(_mesh.id);
    if (!_transparent.empty()) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      drawList(_transparent);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    DrawParticles(g.emitters, *cam, viewProj, look, camPos);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
}

}  // namespace engine
