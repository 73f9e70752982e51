#pragma once
// Common base of the render package's components, so the renderer finds them
// with one cast per component when it walks the scenes.
#include "engine/core/Component.h"

namespace engine {

enum class RenderKind { MeshRenderer, Camera, CameraShot, SunLight, PointLight, RenderSettings, ParticleEmitter,
                        Other };

class RenderComponent : public Component {
 public:
  virtual RenderKind renderKind() const = 0;
};

}  // namespace engine
