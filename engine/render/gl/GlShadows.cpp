// The sun's shadow map: what stands around the camera seen from the sun, depth
// only, in two squares side by side in one texture: a near one, sharp, and a
// wide one around it. Each square turns with nothing and moves in whole
// texels, so shadow edges stay put while the player walks and looks around;
// it follows the camera in steps, and while neither it nor any of its casters
// moves, what it drew last is used again.
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlFrustum.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

namespace {

// 8 cm texels over the default 40 m in the wide square: the software
// rasteriser fills a larger map at a price the frame cannot pay.
constexpr int kShadowMapSize = 1024;  // each square
// The near square's half-size (2.3 cm texels) and the steps each square's
// centre takes after the camera, metres.
constexpr float kNearShadowRadius = 12.0f;
constexpr float kShadowSteps[] = {1.0f, 4.0f};
// How far towards and away from the sun casters are looked for, metres.
constexpr float kShadowDepthRange = 120.0f;

}  // namespace

void GlRenderer::EnsureShadowTarget(int size) {
  if (_shadowFbo && _shadowSize == size) return;
  if (!_shadowFbo) {
    glGenFramebuffers(1, &_shadowFbo);
    glGenTextures(1, &_shadowTex);
  }
  glBindTexture(GL_TEXTURE_2D, _shadowTex);
  // 16 bits over the depth range are 4 mm steps: plenty, at half the memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size * kShadowCascades, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering of a compare look-up blends four texels' answers: soft edges for one tap.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: the ", size, "x", size, " shadow map is incomplete; no shadows");
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  _shadowSize = size;
  for (auto& keys : _drawnCasterKeys) keys.clear();  // a new map holds nothing yet
  for (auto& st : _shadowStamps) st.valid = false;
}

void GlRenderer::RenderShadowMap(const std::vector<MeshRenderer*>& renderers, const SunLight& sun, const Vec3& sunDir,
                                 const Camera& cam) {
  static_assert(std::size(kShadowSteps) == kShadowCascades);
  EnsureShadowTarget(kShadowMapSize);
  const float wide = std::max(sun.shadowDistance, 1.0f);
  const float radii[kShadowCascades] = {std::min(kNearShadowRadius, wide * 0.5f), wide};
  const Mat4 lightView = glm::lookAt(Vec3(0), sunDir, std::abs(sunDir.y) > 0.99f ? kVecForward : kVecUp);
  const Vec3 eye = cam.viewPosition();
  _stats.shadowDraws = 0;
  for (int k = 0; k < kShadowCascades; ++k) {
    const float radius = radii[k];
    const float texel = 2.0f * radius / static_cast<float>(_shadowSize);
    const Vec3 focus = glm::floor(eye / kShadowSteps[k] + Vec3(0.5f)) * kShadowSteps[k];
    Vec3 ls = Vec3(lightView * Vec4(focus, 1));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    const Mat4 proj = glm::ortho(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                 -ls.z - kShadowDepthRange, -ls.z + kShadowDepthRange);
    const Mat4 viewProj = proj * lightView;
    // Clip space to this square's part of the texture.
    const float part = 1.0f / kShadowCascades;
    const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(part * (k + 0.5f), 0.5f, 0.5f)) *
                           glm::scale(Mat4(1.0f), Vec3(part * 0.5f, 0.5f, 0.5f));
    // Where shadows count: around the eye, inside the square wherever the eye
    // is in its grid cell.
    _shadow.lookUp[k] = toTexture * viewProj;
    _shadow.radius[k] = radius - kShadowSteps[k];
    _shadow.texel[k] = texel;
    DrawShadowSquare(renderers, cam, k, viewProj);
  }
  _shadow.on = true;
  _shadow.focus = eye;
}

void GlRenderer::DrawShadowSquare(const std::vector<MeshRenderer*>& renderers, const Camera& cam, int k,
                                  const Mat4& viewProj) {
  // When no transform anywhere moved, the square did not, and the same
  // renderers with the same meshes and looks stand in the scene, what it drew
  // last still holds: not even its casters are looked at again.
  std::uint64_t seen = 1469598103934665603ull;
  auto mix = [&seen](std::uint64_t v) { seen = (seen ^ v) * 1099511628211ull; };
  for (const MeshRenderer* r : renderers) {
    mix(reinterpret_cast<std::uintptr_t>(r));
    mix(r->mesh ? r->mesh->id() << 20 ^ r->mesh->version() : 0);
    const Material* m = r->material.get();
    mix(static_cast<std::uint64_t>(r->castShadows) | (m && m->unlit) << 1 | (m && m->overlay) << 2 |
        static_cast<std::uint64_t>(m ? m->blend : BlendMode::Opaque) << 3 | cam.viewCullingMask() << 8);
  }
  ShadowStamp stamp{Transform::lastWorldVersion(), seen, viewProj};
  if (_shadowStamps[k].valid && std::memcmp(&_shadowStamps[k].stamp, &stamp, sizeof stamp) == 0) return;
  _shadowStamps[k] = {true, stamp};

  gl::Frustum frustum(viewProj);
  constexpr float kAnyDistance = std::numeric_limits<float>::infinity();
  _casters.clear();
  _ranges.clear();
  _casterKeys.clear();
  _casterKeys.push_back({nullptr, static_cast<std::uint64_t>(_shadowSize), 0, viewProj});
  for (MeshRenderer* r : renderers) {
    if (!r->castShadows || !r->mesh || !r->mesh->hasTriangles()) continue;
    if (!(cam.viewCullingMask() & LayerBit(r->gameObject().layer()))) continue;
    // Light itself (markers, flames) and see-through things cast nothing.
    if (r->material && (r->material->unlit || r->material->overlay || r->material->blend != BlendMode::Opaque)) continue;
    const Mat4 model = r->transform().localToWorldMatrix();
    const MeshBounds& b = r->mesh->bounds();
    const Vec3 c = Vec3(model * Vec4(b.center(), 1));
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float rad = glm::length(b.extents()) * scale;
    if (!frustum.SphereVisible(c, rad)) continue;
    GpuMesh* gpu = Upload(r->mesh);
    if (!gpu) continue;
    const std::size_t firstRange = _ranges.size();
    if (!PickRanges(*gpu, model, scale, frustum, c, kAnyDistance)) continue;
    _casters.push_back({r, gpu, model, 0, firstRange, _ranges.size() - firstRange, c, rad});
    _casterKeys.push_back({r, r->mesh->id(), r->mesh->version(), model});
  }
  std::vector<CasterKey>& drawn = _drawnCasterKeys[k];
  const bool same = _casterKeys.size() == drawn.size() &&
                    std::memcmp(_casterKeys.data(), drawn.data(), _casterKeys.size() * sizeof(CasterKey)) == 0;
  if (same) return;
  drawn.swap(_casterKeys);

  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glViewport(k * _shadowSize, 0, _shadowSize, _shadowSize);
  glScissor(k * _shadowSize, 0, _shadowSize, _shadowSize);
  glEnable(GL_SCISSOR_TEST);  // the clear takes this square only
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushed away from the sun by the slope, against acne on lit faces.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(_depth.id);
  gl::SetMat4(_depth.U("uViewProj"), viewProj);
  const GLint uModel = _depth.U("uModel");
  const int drawsBefore = _stats.drawCalls;
  const long long trianglesBefore = _stats.triangles;
  for (const DrawItem& d : _casters) {
    gl::SetMat4(uModel, d.model);
    DrawRanges(d);
  }
  _stats.shadowDraws += _stats.drawCalls - drawsBefore;
  _stats.drawCalls = drawsBefore;
  _stats.triangles = trianglesBefore;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine
