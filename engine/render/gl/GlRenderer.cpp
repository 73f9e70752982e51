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
#include "engine/render/gl/GlShaders.h"

namespace engine {

using gl::SetVec3;

namespace {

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
  _mesh.id = gl::Link(gl::kMeshVs, gl::kMeshFs, error);
  _sky.id = gl::Link(gl::kSkyVs, gl::kSkyFs, error);
  _particle.id = gl::Link(gl::kParticleVs, gl::kParticleFs, error);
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
