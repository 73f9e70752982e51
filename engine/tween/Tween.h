#pragma once
// Tweens: values, transforms and fades eased over time. A tween belongs to a
// target (an object or component): it dies with it, with its scene's unload,
// or by Kill. Tweens run in the engine's tween phase (after routines and
// delayed calls) on game time unless made unscaled; a tween made during a
// frame starts in that frame's tween phase and finishes exactly `duration`
// later. Several tweens may drive one target at once; each writes only what it
// animates (MoveY touches y alone). The default ease is OutQuad.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class Scene;

enum class LoopType {
  Restart,      // each loop plays from the start again
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop carries on from where the last ended
};

// What a tween's setter sees each step.
struct TweenFrame {
  float eased = 0;      // eased progress in this loop (back/elastic can leave [0, 1])
  float raw = 0;        // linear progress in this loop, 0..1
  int loop = 0;         // loop index
  double time = 0;      // seconds into this loop
  bool final = false;   // the last step: values should land exactly
};

namespace tween_detail {

struct TweenData {
  Ref<Object> target;
  std::uint64_t targetId = 0;  // never reused, unlike the address
  bool hasTarget = false;
  // The component whose callbacks these are: the tween ends with it.
  Ref<Component> owner;
  std::uint64_t ownerId = 0;
  Scene* scene = nullptr;  // scene of a target-less tween
  double duration = 0;
  double delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  double createdGame = 0;
  double createdUnscaled = 0;
  bool started = false;
  bool complete = false;
  bool killed = false;
  double progressTime = 0;  // seconds since start (after the delay), last step

  std::function<void()> begin;                     // reads start values
  std::function<void(const TweenFrame&)> apply;    // writes the animated value
  std::function<void()> frameStart;                // undoes last frame's offsets (shakes)
  std::function<void()> finish;                    // on complete or kill (shakes restore)
  std::function<void()> onStart, onUpdate, onComplete;

  bool ended() const { return complete || killed; }
  // Its target and owner (where it has them) are still there.
  bool live() const { return (!hasTarget || target) && (!ownerId || owner); }
};

}  // namespace tween_detail

// Handle to a tween. Cheap to copy; an empty or ended handle ignores calls.
// Settings apply until the tween starts (ease and loops also later).
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::TweenData> d) : _d(std::move(d)) {}

  Tween& SetEase(Ease e);
  Tween& SetDelay(double seconds);
  // loops: number of plays (1 = once), -1 for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Real time: goes on while the time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // Names the component its callbacks capture (`this`): the tween ends,
  // silently, when that component is destroyed, even if its target lives on.
  // Set it where the tween is made: `Tweens::Move(...).SetOwner(this).OnComplete(...)`.
  Tween& SetOwner(const Component* owner);

  // Stops the tween. complete: jump to the end value and run OnComplete first.
  void Kill(bool complete = false);
  // Waiting for its delay or playing.
  bool IsActive() const { return _d && !_d->ended(); }
  bool IsPlaying() const { return IsActive() && _d->started; }
  bool IsComplete() const { return _d && _d->complete; }
  double duration() const { return _d ? _d->duration : 0.0; }
  // For routines: `co_await tween.WaitForCompletion();` goes on the frame after
  // the tween completes or is killed.
  Wait WaitForCompletion() const;

  explicit operator bool() const { return _d != nullptr; }
  bool operator==(const Tween& o) const { return _d == o._d; }

 private:
  std::shared_ptr<tween_detail::TweenData> _d;
};

// Runs every tween of the engine; joins the frame in the tween phase.
class TweenSystem : public EngineSystem {
 public:
  TweenSystem() = default;
  ~TweenSystem() override;

  Tween Add(std::shared_ptr<tween_detail::TweenData> d, Object* target);
  int KillAll(const Object* target, bool complete);
  int CountOf(const Object* target) const;
  std::size_t activeCount() const;

  void BeginFrame() override;
  void TweenStep() override;
  void OnSceneUnloading(Scene& s) override;
  void OnComponentDestroyed(const Component& c) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  void Step(tween_detail::TweenData& d, double gameNow, double realNow);
  std::vector<std::shared_ptr<tween_detail::TweenData>> _tweens;
};

class Tweens {
 public:
  // Position, world or local; the single-axis forms change only that axis.
  static Tween Move(Transform& t, const Vec3& to, double duration);
  static Tween MoveLocal(Transform& t, const Vec3& to, double duration);
  static Tween MoveX(Transform& t, float to, double duration);
  static Tween MoveY(Transform& t, float to, double duration);
  static Tween MoveZ(Transform& t, float to, double duration);
  static Tween MoveLocalX(Transform& t, float to, double duration);
  static Tween MoveLocalY(Transform& t, float to, double duration);
  static Tween MoveLocalZ(Transform& t, float to, double duration);

  // Rotation to Euler angles along the shortest path; lands exactly on `euler`.
  static Tween Rotate(Transform& t, const Vec3& euler, double duration);
  static Tween RotateLocal(Transform& t, const Vec3& euler, double duration);
  // Turn (world rotation) to face `point`, read when the tween starts.
  // verticalAxisOnly: only the yaw changes; pitch and roll stay.
  static Tween LookAt(Transform& t, const Vec3& point, double duration, bool verticalAxisOnly = false);

  // Jump to a world position in `count` hops of `height` metres.
  static Tween Jump(Transform& t, const Vec3& dest, float height, int count, double duration);

  // Local scale.
  static Tween Scale(Transform& t, const Vec3& to, double duration);
  static Tween Scale(Transform& t, float uniform, double duration);
  // Springs out by `punch` and back to the start scale, `vibrato` swings.
  static Tween PunchScale(Transform& t, const Vec3& punch, double duration, int vibrato = 10,
                          float elasticity = 1.0f);
  // Grows to start × factor and back once per loop.
  static Tween PulseScale(Transform& t, float factor, double duration);

  // Local offsets that fade out over the duration and are undone at the start
  // of each frame, so code that sets the pose itself is not fought.
  static Tween ShakePosition(Transform& t, double duration, const Vec3& strength, float frequency = 25.0f);
  static Tween ShakeRotation(Transform& t, double duration, const Vec3& strengthDegrees, float frequency = 25.0f);

  // Generic: drives `setter` from `from` to `to`. UI alpha and audio volume
  // fades go through these. `owner` (optional) ties the tween to an object.
  template <class T>
  static Tween Value(T from, T to, double duration, std::function<void(T)> setter, Object* owner = nullptr);
  // As Value, starting from `getter()` when the tween starts.
  template <class T>
  static Tween To(std::function<T()> getter, std::function<void(T)> setter, T to, double duration,
                  Object* owner = nullptr);
  // Does nothing for `seconds`; chain OnComplete for a delayed call.
  static Tween Delay(double seconds, Object* owner = nullptr);

  // Kills every tween of a target (an object, a component, or a transform's
  // object); returns how many.
  static int KillAll(const Object* target, bool complete = false);
  static int KillAll(Transform& t, bool complete = false);
  static bool IsTweening(const Object* target);

  // Low level: registers a prepared tween with the running engine.
  static Tween Make(std::shared_ptr<tween_detail::TweenData> d, Object* target);
};

template <class T>
Tween Tweens::Value(T from, T to, double duration, std::function<void(T)> setter, Object* owner) {
  auto d = std::make_shared<tween_detail::TweenData>();
  d->duration = duration;
  d->apply = [from, to, setter = std::move(setter)](const TweenFrame& f) {
    if (!setter) return;
    setter(f.final && f.eased == 1.0f ? to : T(from + (to - from) * f.eased));
  };
  return Make(std::move(d), owner);
}

template <class T>
Tween Tweens::To(std::function<T()> getter, std::function<void(T)> setter, T to, double duration, Object* owner) {
  auto d = std::make_shared<tween_detail::TweenData>();
  d->duration = duration;
  auto from = std::make_shared<T>(to);
  d->begin = [from, getter = std::move(getter)] {
    if (getter) *from = getter();
  };
  d->apply = [from, to, setter = std::move(setter)](const TweenFrame& f) {
    if (!setter) return;
    setter(f.final && f.eased == 1.0f ? to : T(*from + (to - *from) * f.eased));
  };
  return Make(std::move(d), owner);
}

}  // namespace engine
