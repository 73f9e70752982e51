/*
 * Draws the running scenes into whichever framebuffer is bound when RenderScene is called. A frame
 * gathers the active render components, sends up meshes marked for release, draws the sun's shadow
 * map if there is one, then goes through the cameras in depth order. For each camera the visible
 * renderers become draw items in an opaque, a transparent or an overlay list, whose index ranges
 * all sit in the shared _ranges. They are drawn as opaque, sky, transparent, particles, overlay.
 * Init must have succeeded first, and Shutdown needs the GL context still current.
 */
#include "engine/render/gl/GlRenderer.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <malloc.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/gl/GlFrustum.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

using gl::Frustum;
using gl::SetMat4;
using gl::SetVec3;

namespace {

// Beyond this many fog lengths a surface is within 1/512 of the fog colour,
// less than one step of an 8-bit channel.
constexpr float kFogOpaqueLengths = 2.4977f;  // sqrt(ln 512)

// Borrowed pointers into the scenes' components, good for one frame: nothing may destroy a
// component while RenderScene uses them. A null sun or settings makes RenderScene fall back on its
// defaults.
struct Gathered {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleEmitter*> emitters;
  std::vector<const PointLight*> lamps;
  SunLight* sun = nullptr;
  RenderSettings* settings = nullptr;
};

// One dynamic_cast finds the render components, and renderKind() then picks the static_cast, so a
// component must report the kind it really is. Where several suns or settings are enabled, the
// first in scene order wins.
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
          case RenderKind::PointLight: g.lamps.push_back(static_cast<const PointLight*>(rc)); break;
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
  // Lowest depth first: that camera also places the shadow map, and later ones draw over it. The
  // stable sort keeps cameras of equal depth in scene order, so they don't swap between frames.
  std::stable_sort(g.cameras.begin(), g.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return g;
}

}  // namespace

// Looks a uniform up once and remembers it. A missing one is remembered as -1, which glUniform
// calls ignore, so callers can set uniforms that a variant doesn't have.
GLint GlRenderer::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(std::string* error) {
  // The index is a bit mask: 1 for shadows, 2 for lamps, 3 for both. RenderScene builds it from
  // kShadowed and kLamplit, so this order must agree with those constants.
  static const char* const kVariants[4] = {"", "#define SHADOWS\n", "#define LAMPS\n",
                                          "#define SHADOWS\n#define LAMPS\n"};
  for (int v = 0; v < 4; ++v) {
    _mesh[v].id = gl::Link(gl::kMeshVs, gl::kMeshFs, error, kVariants[v]);
    if (!_mesh[v].id) return false;
  }
  _sky.id = gl::Link(gl::kSkyVs, gl::kSkyFs, error);
  _particle.id = gl::Link(gl::kParticleVs, gl::kParticleFs, error);
  _depth.id = gl::Link(gl::kDepthVs, gl::kDepthFs, error);
  if (!_sky.id || !_particle.id || !_depth.id) return false;
  // A sampler's unit stays with its program, so setting it once is enough. Unit 0 is where
  // RenderScene binds the shadow texture.
  for (int v : {kShadowed, kShadowed | kLamplit}) {
    glUseProgram(_mesh[v].id);
    glUniform1i(_mesh[v].U("uShadowMap"), 0);
  }
  glUseProgram(0);
  // What a mesh without colours reads in their place (see Upload).
  glVertexAttrib4f(2, 1, 1, 1, 1);
  glGenVertexArrays(1, &_emptyVao);
  static const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &_particleVao);
  glBindVertexArray(_particleVao);
  glGenBuffers(1, &_quadVbo);
  // An attribute pointer keeps the buffer bound when it is set: attribute 0 reads the quad's
  // corners, and 1 and 2 read the instance buffer bound further down.
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &_instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  // A divisor of 1 steps the attribute once per instance instead of once per vertex. An instance
  // is eight floats, two vec4 at bytes 0 and 16.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  _ready = true;
  return true;
}

// The _ready test makes a second call harmless, such as the destructor's after an explicit
// Shutdown.
void GlRenderer::Shutdown() {
  if (!_ready) return;
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  _meshes.clear();
  for (Program& p : _mesh) {
    glDeleteProgram(p.id);
    // Clears the remembered uniform locations too, as they belong to the deleted program.
    p = {};
  }
  glDeleteProgram(_sky.id);
  glDeleteProgram(_particle.id);
  glDeleteProgram(_depth.id);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteVertexArrays(1, &_particleVao);
  glDeleteBuffers(1, &_quadVbo);
  glDeleteBuffers(1, &_instanceVbo);
  if (_shadowFbo) {
    glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteTextures(1, &_shadowTex);
    // Size, caster keys and stamps describe the deleted shadow texture, so they are reset along
    // with it.
    _shadowFbo = _shadowTex = 0;
    _shadowSize = 0;
    for (auto& keys : _drawnCasterKeys) keys.clear();
    for (auto& st : _shadowStamps) st.valid = false;
  }
  _ready = false;
}

// Appends the index ranges of the mesh's visible chunks to _ranges and returns false if there are
// none. A mesh without chunks goes in whole and untested, since RenderScene has already tested its
// bounds. A null circle means no test against the shadow's circle.
bool GlRenderer::PickRanges(GpuMesh& gpu, const Mat4& model, float scale, const Frustum& frustum, const Vec3& eye,
                            float maxDistance, const Circle* circle) {
  // Ranges before this one belong to earlier draw items, perhaps of other meshes, so merging must
  // not reach back past it.
  const std::size_t firstRange = _ranges.size();
  if (gpu.chunks.empty()) {
    _ranges.push_back({0, gpu.indexCount, 0, gpu.maxVertex});
    return true;
  }
  for (const Chunk& ch : gpu.chunks) {
    const Vec3 c = Vec3(model * Vec4(ch.center, 1));
    // The scale is that of the most stretched axis, so the sphere still covers the chunk under
    // uneven scaling.
    const float r = ch.radius * scale;
    if (!frustum.SphereVisible(c, r) || glm::distance(c, eye) - r >= maxDistance) continue;
    // Both passes ask the same question and keep opposite answers, so a chunk lands in exactly one
    // of them. With a circle of radius 60, a chunk 65 away with radius 10 gives 55 and counts as
    // inside.
    if (circle && (glm::length(Vec2(c.x - circle->centre.x, c.z - circle->centre.z)) - r < circle->radius) !=
                      circle->inside) {
      continue;
    }
    // Neighbours in the buffer draw as one range.
    if (_ranges.size() > firstRange && _ranges.back().first + _ranges.back().count == ch.first) {
      // A range of 300 indices from 0 and a chunk of 150 from 300 become one of 450. The vertex
      // limits widen with it, because glDrawRangeElements requires each index to lie between them.
      Range& last = _ranges.back();
      last.count += ch.count;
      last.minVertex = std::min(last.minVertex, ch.minVertex);
      last.maxVertex = std::max(last.maxVertex, ch.maxVertex);
    } else {
      _ranges.push_back({ch.first, ch.count, ch.minVertex, ch.maxVertex});
    }
  }
  return _ranges.size() > firstRange;
}

void GlRenderer::DrawRanges(const DrawItem& d) {
  glBindVertexArray(d.gpu->vao);
  if (d.rangeCount == 1) {
    const Range& rg = _ranges[d.firstRange];
    // Offsets are in bytes: first index 300 with two-byte indices starts at byte 600.
    glDrawRangeElements(GL_TRIANGLES, rg.minVertex, rg.maxVertex, rg.count, d.gpu->indexType,
                        reinterpret_cast<void*>(static_cast<std::uintptr_t>(rg.first) * d.gpu->indexSize));
    _stats.triangles += rg.count / 3;
  } else {
    // The visible chunks of one mesh go down as one draw.
    _multiCounts.clear();
    _multiOffsets.clear();
    for (std::size_t i = d.firstRange; i < d.firstRange + d.rangeCount; ++i) {
      _multiCounts.push_back(_ranges[i].count);
      _multiOffsets.push_back(
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(_ranges[i].first) * d.gpu->indexSize));
      _stats.triangles += _ranges[i].count / 3;
    }
    glMultiDrawElements(GL_TRIANGLES, _multiCounts.data(), d.gpu->indexType, _multiOffsets.data(),
                        static_cast<GLsizei>(_multiCounts.size()));
  }
  ++_stats.drawCalls;
}

// Fills _lampPos, _lampColor and _lampRange for one object and returns how many lamps it got, at
// most kMaxLamps. The lamps must be the list _lampSpheres was built from, in the same order, as
// one index serves both.
int GlRenderer::PickLamps(const DrawItem& d, const std::vector<const PointLight*>& lamps, const Vec3& eye) {
  // The lamps nearest the eye whose range reaches the object's bounds.
  struct Near {
    float distance;
    std::size_t index;
  };
  Near chosen[kMaxLamps];
  int count = 0;
  for (std::size_t i = 0; i < _lampSpheres.size(); ++i) {
    const Vec4& l = _lampSpheres[i];
    // A lamp lights things about its own size: a terrain tile or a batched
    // forest would pay for it over every pixel it draws for a corner it reaches.
    if (l.w <= 0 || d.radius > l.w * 3.0f) continue;
    if (glm::distance(Vec3(l), d.center) > l.w + d.radius) continue;
    // What a lamp lights far away is a small patch seen through a door.
    const float dist = glm::distance(Vec3(l), eye);
    // Measured to the near edge of the lamp's range, not to the lamp itself.
    if (dist - l.w > kLampReach) continue;
    int at = count;
    if (count < kMaxLamps) {
      ++count;
    } else if (dist < chosen[kMaxLamps - 1].distance) {
      // When the array is full, a nearer lamp takes the place of the farthest one kept.
      at = kMaxLamps - 1;
    } else {
      continue;
    }
    // Keeps the array sorted by moving farther lamps up a place: 4 arriving at 3, 5, 9 shifts 9
    // and 5 and gives 3, 4, 5, 9.
    while (at > 0 && chosen[at - 1].distance > dist) {
      chosen[at] = chosen[at - 1];
      --at;
    }
    chosen[at] = {dist, i};
  }
  for (int i = 0; i < count; ++i) {
    const Vec4& l = _lampSpheres[chosen[i].index];
    const PointLight& lamp = *lamps[chosen[i].index];
    const Vec3 c = lamp.color * lamp.intensity;
    for (int k = 0; k < 3; ++k) {
      _lampPos[i * 3 + k] = l[k];
      _lampColor[i * 3 + k] = c[k];
    }
    _lampRange[i] = l.w;
  }
  return count;
}

void GlRenderer::RenderScene(Engine& engine, int width, int height) {
  // Cleared before the early return, so a skipped frame reports zeros and not the last frame's
  // counts.
  _stats = {};
  if (!_ready || width <= 0 || height <= 0) return;
  if (++_framesSinceSweep >= 120) {
    _framesSinceSweep = 0;
    SweepMeshes();
  }
  Gathered g = Gather(engine);
  // Big static meshes live on the GPU only: sent up at once, in view or not,
  // so their arrays go now instead of when the player first looks their way.
  bool released = false;
  for (MeshRenderer* r : g.renderers) {
    if (r->mesh && r->mesh->releaseAfterUpload && !r->mesh->released()) {
      Upload(r->mesh);
      released = true;
    }
  }
  // Their arrays were made by the load's worker threads: what they held goes
  // back to the system now, before this frame's first shader compiles and
  // shadow map take their share.
  if (released) malloc_trim(0);
  RenderLook look = g.settings ? g.settings->look : RenderLook{};
  static const SunLight kDefaultSun;
  const SunLight& sun = g.sun ? *g.sun : kDefaultSun;
  Vec3 sunDir = g.sun ? SafeNormalize(g.sun->transform().forward()) : SafeNormalize(Vec3(-0.45f, -0.6f, 0.65f));
  Vec3 sunColor = sun.color * sun.intensity;
  // The glow of sky and fog towards the sun.
  const Vec3 fogSun = sunColor * 0.14f;

  _lampSpheres.clear();
  for (const PointLight* lamp : g.lamps) {
    // A lamp without intensity gets radius 0, which PickLamps skips. It still takes an entry, so
    // that the indices match g.lamps.
    _lampSpheres.push_back(Vec4(lamp->transform().position(), std::max(lamp->range, 0.0f) * (lamp->intensity > 0)));
  }

  GLint outFbo = 0;
  // The target need not be framebuffer 0, so it is remembered here and bound again after the
  // shadow pass.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outFbo);
  _shadow.on = false;
  // sunDir points away from the sun. At y = -0.05 it stands about 3 degrees above the horizon and
  // shadows are some 20 times as long as their casters are high; lower than that, none are drawn.
  if (sun.shadows && !g.cameras.empty() && sunDir.y < -0.05f) {
    RenderShadowMap(g.renderers, sun, sunDir, *g.cameras.front());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outFbo));
  }

  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise here, the reverse of GL's default, which is put back at the end.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // glClear obeys the scissor box and the depth mask, so both must be set before it or parts of
  // the old frame could stay.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glClearColor(look.fogColor.x, look.fogColor.y, look.fogColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _shadowTex);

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

    constexpr float kAnyDistance = std::numeric_limits<float>::infinity();
    _opaque.clear();
    _transparent.clear();
    _overlay.clear();
    // Draw items refer to _ranges by index and not by pointer, because it may move as it grows. It
    // can be emptied for each camera, since the previous one's lists are already drawn.
    _ranges.clear();
    for (MeshRenderer* r : g.renderers) {
      if (!(cam->viewCullingMask() & LayerBit(r->gameObject().layer()))) continue;
      if (!r->mesh || !r->mesh->hasTriangles()) continue;
      Mat4 model = r->transform().localToWorldMatrix();
      const MeshBounds& b = r->mesh->bounds();
      Vec3 c = Vec3(model * Vec4(b.center(), 1));
      // The longest column is the largest axis scale: a scale of 1, 3, 2 gives 3, and the sphere
      // covers the stretched mesh whichever way it points.
      float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
      float radius = glm::length(b.extents()) * scale;
      const bool overlay = r->material && r->material->overlay;
      // Overlays show through the fog, so only the view's edges cull them.
      const float maxDistance = overlay ? kAnyDistance : std::min(fogCull, r->drawDistance);
      // Distance counts to the sphere's near side. With fog density 0.01 and a longer drawDistance
      // the limit is about 250, so an object of radius 20 at 265 is still drawn.
      if (!frustum.SphereVisible(c, radius) || glm::distance(c, camPos) - radius >= maxDistance) {
        ++_stats.culled;
        continue;
      }
      GpuMesh* gpu = Upload(r->mesh);
      if (!gpu) continue;
      const bool transparent = r->material && r->material->blend != BlendMode::Opaque;
      // The overlay flag comes before the blend mode, so a blended overlay goes to the overlay
      // list.
      auto& list = overlay ? _overlay : transparent ? _transparent : _opaque;
      const bool receives = _shadow.on && !overlay && !(r->material && r->material->unlit);
      const bool reaches = receives && glm::length(Vec2(c.x - _shadow.focus.x, c.z - _shadow.focus.z)) - radius <
                                           _shadow.radius[1];
      auto add = [&](const Circle* circle, bool shadowed) {
        const std::size_t firstRange = _ranges.size();
        if (!PickRanges(*gpu, model, scale, frustum, camPos, maxDistance, circle)) return false;
        // The sort key is the squared distance, which orders items just as the distance would. The
        // item keeps the gpu pointer while later uploads add meshes, so _meshes must not move its
        // elements.
        list.push_back({r, gpu, model, glm::length2(c - camPos), firstRange, _ranges.size() - firstRange, c, radius,
                        shadowed});
        return true;
      };
      bool drawn = false;
      if (reaches && !gpu->chunks.empty()) {
        // A big mesh's chunks out of the shadow's circle skip its look-up.
        const Circle near{_shadow.focus, _shadow.radius[1], true}, far{_shadow.focus, _shadow.radius[1], false};
        drawn = add(&near, true);
        // add must stand on the left: with drawn first, the || would skip the far chunks whenever
        // near ones were found.
        drawn = add(&far, false) || drawn;
      } else {
        drawn = add(nullptr, reaches);
      }
      if (!drawn) ++_stats.culled;
    }
    // Opaque front to back (cheaper on a software rasteriser), blended back to front.
    std::sort(_opaque.begin(), _opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
    auto backToFront = [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; };
    std::sort(_transparent.begin(), _transparent.end(), backToFront);
    std::sort(_overlay.begin(), _overlay.end(), backToFront);

    // Uniforms belong to a program, so all four variants need the camera's values before drawList
    // switches between them.
    for (Program& p : _mesh) {
      glUseProgram(p.id);
      SetMat4(p.U("uViewProj"), viewProj);
      SetVec3(p.U("uSunDir"), sunDir);
      SetVec3(p.U("uSunColor"), sunColor);
      SetVec3(p.U("uAmbientSky"), look.ambientSky);
      SetVec3(p.U("uAmbientGround"), look.ambientGround);
      SetVec3(p.U("uFogColor"), look.fogColor);
      SetVec3(p.U("uFogSun"), look.fog ? fogSun : Vec3(0));
      glUniform1f(p.U("uFogDensity"), look.fog ? look.fogDensity : 0.0f);
      SetVec3(p.U("uCamPos"), camPos);
      SetVec3(p.U("uHighlightColor"), look.highlightColor);
      SetMat4(p.U("uNearShadowMatrix"), _shadow.lookUp[0]);
      SetMat4(p.U("uShadowMatrix"), _shadow.lookUp[1]);
      SetVec3(p.U("uShadowFocus"), _shadow.focus);
      glUniform1f(p.U("uShadowRadius"), _shadow.radius[1]);
      glUniform1f(p.U("uNearShadowOffset"), _shadow.texel[0] * 1.5f);
      glUniform1f(p.U("uShadowOffset"), _shadow.texel[1] * 1.5f);
    }
    static const Material kDefault(Vec4(0.7f, 0.7f, 0.7f, 1));
    // The variant drawList last bound. It must go back to -1 after other code has bound a program,
    // or drawList would set uniforms on the wrong one.
    int current = -1;
    auto drawList = [&](std::vector<DrawItem>& items) {
      for (const DrawItem& d : items) {
        const Material& m = d.renderer->material ? *d.renderer->material : kDefault;
        const int lampCount = m.unlit ? 0 : PickLamps(d, g.lamps, camPos);
        const bool shadowed = d.inShadowCircle;
        const int variant = (shadowed ? kShadowed : 0) | (lampCount > 0 ? kLamplit : 0);
        Program& p = _mesh[variant];
        if (variant != current) {
          glUseProgram(p.id);
          current = variant;
        }
        if (m.doubleSided) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
        }
        if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        if (m.blend == BlendMode::Transparent) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The inverse transpose keeps normals square to a stretched surface: with x scaled by 2, a
        // normal of (1, 1, 0) becomes (0.5, 1, 0).
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        SetMat4(p.U("uModel"), d.model);
        glUniformMatrix3fv(p.U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4f(p.U("uColor"), m.color.x, m.color.y, m.color.z, m.color.w);
        SetVec3(p.U("uEmission"), m.emissionEnabled() ? m.emissionColor : Vec3(0));
        glUniform1f(p.U("uHighlight"), d.renderer->highlighted ? 1.0f : 0.0f);
        glUniform1i(p.U("uUnlit"), m.unlit ? 1 : 0);
        glUniform1i(p.U("uDoubleSided"), m.doubleSided ? 1 : 0);
        // The arrays hold what PickLamps wrote for this very item; the next call overwrites them.
        if (lampCount > 0) {
          glUniform1i(p.U("uLampCount"), lampCount);
          glUniform3fv(p.U("uLampPos"), lampCount, _lampPos);
          glUniform3fv(p.U("uLampColor"), lampCount, _lampColor);
          glUniform1fv(p.U("uLampRange"), lampCount, _lampRange);
        }
        DrawRanges(d);
      }
    };
    drawList(_opaque);
    glBindVertexArray(0);
    // Blended surfaces mix with what is already in the colour buffer, so the sky has to be there
    // before them.
    if (cam->clearWithSky) DrawSky(glm::inverse(viewProj), camPos, look, sunDir, sunColor, fogSun);
    current = -1;
    if (!_transparent.empty()) {
      glEnable(GL_BLEND);
      // Blended surfaces are still hidden by opaque ones but write no depth, so they don't hide
      // what is drawn after them. Writing must come back on, as the next camera's depth clear
      // needs it.
      glDepthMask(GL_FALSE);
      drawList(_transparent);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    DrawParticles(g.emitters, *cam, viewProj, look, camPos);
    if (!_overlay.empty()) {
      // Over walls and roofs, and clear of the fog, wherever they stand.
      current = -1;
      // Lasts for this camera's overlays; the next camera sets the fog density again.
      for (Program& p : _mesh) {
        glUseProgram(p.id);
        glUniform1f(p.U("uFogDensity"), 0.0f);
      }
      glDisable(GL_DEPTH_TEST);
      drawList(_overlay);
      glEnable(GL_DEPTH_TEST);
      glBindVertexArray(0);
    }
  }
  // Culling and winding return to GL's defaults for whatever draws next. The depth test stays on,
  // and GlImGui::Render switches it off for itself.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace engine
