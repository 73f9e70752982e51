#pragma once
// The sun (a directional light along its object's forward) and the scene's
// look: fog, sky gradient and ambient light. Without them the renderer uses
// the defaults below, a snowy overcast day.
#include "engine/render/RenderComponent.h"
#include "engine/core/Math.h"

namespace engine {

class SunLight : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::SunLight; }
  Vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 0.6f;
};

struct RenderLook {
  Vec3 skyZenith{0.52f, 0.62f, 0.76f};
  Vec3 skyHorizon{0.84f, 0.87f, 0.91f};
  Vec3 ambientSky{0.46f, 0.5f, 0.58f};
  Vec3 ambientGround{0.3f, 0.3f, 0.34f};
  bool fog = true;
  Vec3 fogColor{0.84f, 0.87f, 0.91f};
  float fogDensity = 0.0035f;  // exponential-squared
  Vec3 highlightColor{1.0f, 0.78f, 0.25f};
};

class RenderSettings : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::RenderSettings; }
  RenderLook look;
};

}  // namespace engine
