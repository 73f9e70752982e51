#pragma once
// The full-screen fade overlay: a colour and an alpha that the renderer or the
// UI draws over everything. Plain data; fades drive it through tweens.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class ScreenFade : public EngineSystem {
 public:
  Vec3 color{0.0f, 0.0f, 0.0f};
  float alpha = 0.0f;  // 0: clear, 1: covered

  // The overlay of the running engine (created on first use); null without one.
  static ScreenFade* Get();

  // A fade left half-way by an unloaded scene must not cover the next one.
  void OnSceneUnloading(Scene&) override { alpha = 0.0f; }
  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
