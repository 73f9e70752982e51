/*
 * Turns a list of effects into tweens and keeps their handles so that the whole run can be ended
 * at once. Play stops the earlier run, starts the effects behind their own delays, and then starts
 * _end, a bare delay as long as the longest effect. That delay alone decides IsPlaying, and its
 * completion drops the handles and invokes onComplete. Fades write to the shared ScreenFade
 * overlay, while shakes move the camera's transform.
 */
#include "engine/tween/FeedbackPlayer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/ScreenFade.h"

namespace engine {

namespace {

// The hold counts only when there is a way back: 0.5 s out, 1 s hold and 0.5 s return make 2 s,
// but with no return the length is 0.5 s. Calls take no time.
float LengthOf(const FeedbackEffect& fx) {
  if (auto* f = std::get_if<ScreenFadeEffect>(&fx.effect)) {
    return f->duration + (f->returnDuration > 0 ? f->holdTime + f->returnDuration : 0.0f);
  }
  if (auto* s = std::get_if<CameraShakeEffect>(&fx.effect)) return s->duration;
  return 0.0f;
}

}  // namespace

float FeedbackPlayer::totalDuration() const {
  float longest = 0;
  for (auto& fx : effects) longest = std::max(longest, std::max(0.0f, fx.delay) + LengthOf(fx));
  return longest;
}

bool FeedbackPlayer::IsPlaying() const { return _end.IsActive(); }

void FeedbackPlayer::Stop() {
  for (auto& t : _running) t.Kill();
  _running.clear();
  _end.Kill();
}

void FeedbackPlayer::Play() {
  Stop();
  ScreenFade* fade = ScreenFade::Get();
  for (const FeedbackEffect& fx : effects) {
    const float delay = std::max(0.0f, fx.delay);
    if (auto* f = std::get_if<ScreenFadeEffect>(&fx.effect)) {
      if (!fade) continue;
      ScreenFadeEffect spec = *f;
      // Shared by the fade and its return, because the starting alpha is known only once the delay
      // has passed.
      auto start = std::make_shared<float>(0.0f);
      Tween out = Tweens::Value<float>(0.0f, 1.0f, spec.duration, [fade, start, spec](float k) {
                    fade->alpha = *start + (spec.toAlpha - *start) * k;
                  }, this)
                      .SetDelay(delay)
                      .SetEase(spec.ease)
                      .SetUnscaled(fx.unscaled)
                      .OnStart([fade, start, spec] {
                        // Runs after the delay and before the first alpha is written, so a
                        // negative fromAlpha picks up what the overlay shows at that moment.
                        fade->color = spec.color;
                        *start = spec.fromAlpha >= 0 ? spec.fromAlpha : fade->alpha;
                        fade->alpha = *start;
                      });
      _running.push_back(out);
      if (spec.returnDuration > 0) {
        Tween back = Tweens::Value<float>(0.0f, 1.0f, spec.returnDuration, [fade, start, spec](float k) {
                       fade->alpha = spec.toAlpha + (*start - spec.toAlpha) * k;
                     }, this)
                         .SetDelay(delay + spec.duration + spec.holdTime)
                         .SetEase(spec.ease)
                         .SetUnscaled(fx.unscaled);
        _running.push_back(back);
      }
    } else if (auto* s = std::get_if<CameraShakeEffect>(&fx.effect)) {
      // A skipped shake still counts in totalDuration, so onComplete comes no earlier for it.
      GameObject* cam = s->camera.get();
      if (!cam) {
        Log::Warning("feedback: camera shake on \"", name(), "\" has no camera; skipped");
        continue;
      }
      if (glm::length2(s->positionStrength) > 0) {
        _running.push_back(Tweens::ShakePosition(cam->transform(), s->duration, s->positionStrength, s->frequency)
                               .SetDelay(delay)
                               .SetUnscaled(fx.unscaled));
      }
      if (glm::length2(s->rotationStrength) > 0) {
        _running.push_back(Tweens::ShakeRotation(cam->transform(), s->duration, s->rotationStrength, s->frequency)
                               .SetDelay(delay)
                               .SetUnscaled(fx.unscaled));
      }
    } else if (auto* c = std::get_if<CallEffect>(&fx.effect)) {
      // The tween holds its own copy of the function, so it does not depend on `effects` staying
      // unchanged during the run.
      auto call = c->call;
      _running.push_back(Tweens::Delay(delay, this).SetUnscaled(fx.unscaled).OnComplete([call] {
        if (call) call();
      }));
    }
  }
  bool anyUnscaled = std::any_of(effects.begin(), effects.end(), [](auto& fx) { return fx.unscaled; });
  // Added after the effects' tweens, and tweens step in the order they were added, so a call due
  // at the very end still runs before onComplete.
  _end = Tweens::Delay(totalDuration(), this).SetUnscaled(anyUnscaled).OnComplete([this] {
    _running.clear();
    onComplete.Invoke();
  });
}

FeedbackPlayer& FeedbackPlayer::AddScreenFade(const ScreenFadeEffect& e, float delay) {
  effects.push_back(FeedbackEffect{delay, e, false});
  return *this;
}
FeedbackPlayer& FeedbackPlayer::AddCameraShake(const CameraShakeEffect& e, float delay) {
  effects.push_back(FeedbackEffect{delay, e, false});
  return *this;
}
FeedbackPlayer& FeedbackPlayer::AddCall(std::function<void()> call, float delay) {
  effects.push_back(FeedbackEffect{delay, CallEffect{std::move(call)}, false});
  return *this;
}

// Points the shakes of a cloned player at the cloned camera where the map has one; whatever a
// CallEffect captured stays as copied.
void FeedbackPlayer::RemapReferences(const CloneMap& map) {
  for (auto& fx : effects) {
    if (auto* s = std::get_if<CameraShakeEffect>(&fx.effect)) s->camera = map.Remap(s->camera);
  }
}

void FeedbackPlayer::DumpState(nlohmann::json& out) const {
  out["effects"] = effects.size();
  out["playing"] = IsPlaying();
}

}  // namespace engine
