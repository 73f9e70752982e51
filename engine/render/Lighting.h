#pragma once
// The sun (a directional light along its object's forward) with its shadows,
// lamps (point lights that light what stands within their range: cabs and
// rooms the sun does not reach), and the scene's look: fog, sky gradient and
// ambient light. Without them the renderer uses the defaults below, a snowy
// day with a low sun.
#include "engine/render/RenderComponent.h"
#include "engine/core/Math.h"

namespace engine {

class SunLight : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::SunLight; }
  Vec3 color{1.0f, 0.94f, 0.84f};
  float intensity = 0.85f;
  // Shadows are cast within a square of this half-size around the first
  // camera, and fade out towards its edge.
  bool shadows = true;
  float shadowDistance = 40.0f;
};

class PointLight : public RenderComponent {
 public:
  PointLight() { MarkWithoutFrameHandlers(); }
  RenderKind renderKind() const override { return RenderKind::PointLight; }
  Vec3 color{1.0f, 0.8f, 0.55f};
  float intensity = 1.0f;
  float range = 6.0f;  // metres; nothing beyond is lit
};

struct RenderLook {
  Vec3 skyZenith{0.42f, 0.56f, 0.76f};
  Vec3 skyHorizon{0.8f, 0.85f, 0.91f};
  Vec3 ambientSky{0.5f, 0.55f, 0.66f};
  Vec3 ambientGround{0.36f, 0.35f, 0.36f};
  bool fog = true;
  Vec3 fogColor{0.8f, 0.85f, 0.91f};
  float fogDensity = 0.0035f;  // exponential-squared
  Vec3 highlightColor{1.0f, 0.78f, 0.25f};
};

class RenderSettings : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::RenderSettings; }
  RenderLook look;
};

}  // namespace engine
