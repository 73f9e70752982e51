// The sky behind everything and the particles in front of it.
#include "engine/render/gl/GlRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/render/gl/GlFrustum.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

using gl::SetVec3;

// Paints the sky with a single three-vertex draw; the shader works from the inverse
// view-projection and the camera position, so no sky mesh is needed.
void GlRenderer::DrawSky(const Mat4& invViewProj, const Vec3& camPos, const RenderLook& look, const Vec3& sunDir,
                         const Vec3& sunColor, const Vec3& fogSun) {
  glUseProgram(_sky.id);
  glUniformMatrix4fv(_sky.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
  SetVec3(_sky.U("uCamPos"), camPos);
  SetVec3(_sky.U("uZenith"), look.skyZenith);
  // With fog on, the horizon takes the fog colour, so that distant geometry faded by fog runs into
  // the sky without a visible edge.
  SetVec3(_sky.U("uHorizon"), look.fog ? look.fogColor : look.skyHorizon);
  SetVec3(_sky.U("uGround"), look.ambientGround);
  SetVec3(_sky.U("uSunDir"), sunDir);
  SetVec3(_sky.U("uSunColor"), sunColor);
  SetVec3(_sky.U("uFogSun"), look.fog ? fogSun : Vec3(0));
  // Drawn after the opaque meshes with the depth test on, so the sky is only
  // shaded where nothing covers it.
  glDisable(GL_CULL_FACE);
  // The sky must leave the depth buffer as the meshes left it. The mask goes back on afterwards
  // because it would also block later depth clears.
  glDepthMask(GL_FALSE);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const std::vector<ParticleEmitter*>& emitters, const Camera& cam,
                               const Mat4& viewProj, const RenderLook& look, const Vec3& camPos) {
  const gl::Frustum frustum(viewProj);
  Quat q = cam.viewRotation();
  Vec3 right = q * kVecRight, up = q * kVecUp;
  // Pass 0 gathers the alpha-blended emitters and pass 1 the additive ones, so each kind needs one
  // blend state and at most one draw call.
  for (int pass = 0; pass < 2; ++pass) {
    bool additive = pass == 1;
    _instanceData.clear();
    for (ParticleEmitter* e : emitters) {
      if (e->settings.additive != additive) continue;
      if (!(cam.viewCullingMask() & LayerBit(e->gameObject().layer()))) continue;
      e->PrepareShelters();
      const bool sheltered = !e->shelters.empty();
      for (const Particle& p : e->particles()) {
        // Only what is in view goes down the pipeline (most of the snow around the player is not).
        const float s = e->SizeOf(p);
        // The particle's size serves as the radius of the test sphere. This test precedes the
        // shelter check so that unseen particles skip it.
        if (!frustum.SphereVisible(p.position, s)) continue;
        if (sheltered && !e->Shows(p.position)) continue;
        Vec4 c = e->ColorOf(p);
        // Eight floats per instance: position, size, then colour with alpha. The 8 in the count
        // and in the buffer size depends on this layout; 24 floats mean 3 particles.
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
      // Doubling leaves headroom, so small growth needs no new allocation: 300 particles against a
      // capacity of 200 reserve room for 600.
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
    // Without depth writes, the transparent parts of a near particle cannot blot out particles
    // drawn after it.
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

}  // namespace engine
