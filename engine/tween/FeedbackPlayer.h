#pragma once
// A list of feedback effects played together: screen fades, camera shakes and
// plain calls, each after its own delay. Scenes fill `effects`; game code only
// calls Play. Everything runs on tweens owned by the player, so it stops with
// the player's object and with its scene.
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

// Fades the screen overlay to `toAlpha`; with `returnDuration` > 0 it holds
// for `holdTime` and fades back to where it started ("fade out and in").
struct ScreenFadeEffect {
  Vec3 color{0.0f, 0.0f, 0.0f};
  float fromAlpha = -1.0f;  // below 0: from the overlay's current alpha
  float toAlpha = 1.0f;
  float duration = 0.5f;
  float holdTime = 0.0f;
  float returnDuration = 0.0f;
  Ease ease = Ease::Linear;
};

// Shakes a camera (or any) object's local pose, fading out, then leaves it as it was.
struct CameraShakeEffect {
  Ref<GameObject> camera;
  float duration = 0.4f;
  Vec3 positionStrength{0.08f, 0.08f, 0.0f};
  Vec3 rotationStrength{1.5f, 1.5f, 0.5f};  // degrees
  float frequency = 22.0f;
};

// Runs a call (scene wiring, e.g. an end-of-effect action).
struct CallEffect {
  std::function<void()> call;
};

struct FeedbackEffect {
  float delay = 0.0f;
  std::variant<ScreenFadeEffect, CameraShakeEffect, CallEffect> effect;
  bool unscaled = false;
};

class FeedbackPlayer : public Component {
 public:
  FeedbackPlayer() = default;
  // A copy gets the effects, not the run in progress.
  FeedbackPlayer(const FeedbackPlayer& o) : Component(o), effects(o.effects), onComplete(o.onComplete) {}

  std::vector<FeedbackEffect> effects;
  // Invoked once the longest effect of a Play has ended.
  Event<> onComplete;

  // Starts every effect; a Play while playing stops the previous run first.
  void Play();
  // Ends the run: shakes restore the pose, fades stay where they are.
  void Stop();
  bool IsPlaying() const;
  // Delay plus length of the longest effect.
  float totalDuration() const;

  FeedbackPlayer& AddScreenFade(const ScreenFadeEffect& e, float delay = 0.0f);
  FeedbackPlayer& AddCameraShake(const CameraShakeEffect& e, float delay = 0.0f);
  FeedbackPlayer& AddCall(std::function<void()> call, float delay = 0.0f);

  void OnDisable() override { Stop(); }
  void RemapReferences(const CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<Tween> _running;
  Tween _end;
};

}  // namespace engine
