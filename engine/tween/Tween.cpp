// The tween handle and the system that steps every tween once a frame; the
// transform tweens are in TransformTweens.cpp.
#include "engine/tween/Tween.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

using tween_detail::TweenData;

namespace {

// Sums of 1/60 s frames drift a little from the exact duration.
constexpr double kTimeSlack = 1e-6;

// Gives null for an object that is neither a GameObject nor a Component; a tween on such a target
// is not tied to a scene and outlives an unload.
Scene* SceneOf(const Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return &go->scene();
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject().scene();
  return nullptr;
}

// Keeps an exception inside the tween that raised it, so the other tweens of the pass still get
// their step.
template <class Fn>
void Guarded(TweenData& d, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("tween: ", what, " threw: ", e.what(), "; tween killed");
    d.killed = true;
  } catch (...) {
    Log::Error("tween: ", what, " threw; tween killed");
    d.killed = true;
  }
}

void RunStart(TweenData& d) {
  if (d.started) return;
  // Set before the callbacks, so that an OnStart which completes its own tween does not start it a
  // second time.
  d.started = true;
  if (d.begin) Guarded(d, "start value", d.begin);
  if (d.onStart && !d.killed) Guarded(d, "OnStart", d.onStart);
}

// Maps a loop number and the time within that loop to the values a setter receives.
TweenFrame FrameAt(const TweenData& d, int loop, double local, bool final) {
  TweenFrame f;
  f.loop = loop;
  f.final = final;
  // A zero duration counts as fully done, which also avoids dividing by it.
  float raw = d.duration > 0 ? static_cast<float>(std::clamp(local / d.duration, 0.0, 1.0)) : 1.0f;
  f.time = local;
  // Odd yoyo loops run backwards: a quarter of the way into loop 1, raw is 0.75.
  if (d.loopType == LoopType::Yoyo && (loop % 2) == 1) raw = 1.0f - raw;
  f.raw = raw;
  f.eased = EaseValue(d.ease, raw);
  // Each incremental loop goes on from where the last one ended: halfway through loop 2 a linear
  // tween has eased 2.5.
  if (d.loopType == LoopType::Incremental) f.eased += static_cast<float>(loop);
  return f;
}

void Apply(TweenData& d, const TweenFrame& f) {
  if (d.apply) Guarded(d, "setter", [&] { d.apply(f); });
  if (d.onUpdate && !d.killed) Guarded(d, "OnUpdate", d.onUpdate);
}

void RunFinish(TweenData& d) {
  if (d.finish && d.live()) Guarded(d, "finish", d.finish);
}

// Jumps to the final frame. Kill can call this while the delay is still running, so the start
// value has to be captured here first.
void Complete(TweenData& d) {
  RunStart(d);
  if (d.killed) return;
  int lastLoop = 0;
  if (d.loops > 0) {
    lastLoop = d.loops - 1;
  } else if (d.duration > 0) {
    // An endless tween has no last loop, so the one in progress is finished: 2.5 s into loops of 1
    // s, that is loop 2.
    lastLoop = static_cast<int>(std::floor(d.progressTime / d.duration));
  }
  Apply(d, FrameAt(d, lastLoop, d.duration, true));
  // Set ahead of the callbacks, so a KillAll made from OnComplete passes over this tween.
  d.complete = true;
  RunFinish(d);
  if (d.onComplete) Guarded(d, "OnComplete", d.onComplete);
}

TweenSystem* System() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  return &e->GetOrAddSystem<TweenSystem>();
}

}  // namespace

// Handle.

Tween& Tween::SetEase(Ease e) {
  if (_d) _d->ease = e;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  // Ignored once the tween has started: progress is measured from creation plus delay, so a late
  // change would make it jump.
  if (_d && !_d->started) _d->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (_d) {
    // Any negative count means endless, and 0 is raised to one loop.
    _d->loops = loops < 0 ? -1 : std::max(1, loops);
    _d->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (_d && !_d->started) _d->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (_d) _d->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (_d) _d->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (_d) _d->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::SetOwner(const Component* owner) {
  if (!_d || _d->ended()) return *this;
  if (!owner || !owner->alive() || owner->destroyRequested()) {
    _d->killed = true;  // its owner is already going: it never runs
    return *this;
  }
  _d->owner = Ref<Component>(const_cast<Component*>(owner));
  // The id is kept beside the reference so that OnComponentDestroyed can find the tween by number
  // alone.
  _d->ownerId = owner->instanceId();
  return *this;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  // With its target or owner gone, the tween ends without running finish or OnComplete, even when
  // completion was asked for.
  if (!_d->live()) {
    _d->killed = true;
    return;
  }
  if (complete) {
    Complete(*_d);
  } else {
    _d->killed = true;
    // A plain kill skips OnComplete but still runs finish, which is how a shake gives back the
    // pose.
    RunFinish(*_d);
  }
}

Wait Tween::WaitForCompletion() const {
  // The wait shares the tween's data, so it stays valid after the system drops the tween. An empty
  // handle is done at once.
  auto d = _d;
  return WaitUntil([d] { return !d || d->ended(); });
}

// System.

TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Add(std::shared_ptr<TweenData> d, Object* target) {
  Engine* e = Engine::Current();
  if (target) {
    d->target = Ref<Object>(target);
    d->targetId = target->instanceId();
    d->hasTarget = true;
  } else if (e) {
    // A tween without a target belongs to the scene active now and is dropped when that scene
    // unloads.
    d->scene = e->scenes().activeScene();
  }
  if (d->duration < 0) {
    Log::Warning("tween: negative duration ", d->duration, ", using 0");
    d->duration = 0;
  }
  if (e) {
    // Both clocks are noted, because SetUnscaled can still choose between them after creation.
    d->createdGame = e->time().time;
    d->createdUnscaled = e->time().unscaledTime;
  }
  _tweens.push_back(d);
  return Tween(std::move(d));
}

int TweenSystem::KillAll(const Object* target, bool complete) {
  if (!target) return 0;
  const std::uint64_t id = target->instanceId();
  int n = 0;
  // Copy: OnComplete may start or kill tweens.
  auto list = _tweens;
  for (auto& d : list) {
    if (d->ended() || d->targetId != id || !d->target) continue;
    Tween(d).Kill(complete);
    ++n;
  }
  return n;
}

int TweenSystem::CountOf(const Object* target) const {
  if (!target) return 0;
  const std::uint64_t id = target->instanceId();
  int n = 0;
  for (auto& d : _tweens) n += !d->ended() && d->targetId == id && d->target;
  return n;
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](auto& d) { return !d->ended(); }));
}

// Lets a tween take back what it wrote last; shakes use this to remove their offset.
void TweenSystem::BeginFrame() {
  for (auto& d : _tweens) {
    if (d->ended() || !d->frameStart) continue;
    if (!d->live()) continue;
    Guarded(*d, "frame start", d->frameStart);
  }
}

void TweenSystem::Step(TweenData& d, double gameNow, double realNow) {
  if (!d.live()) {
    d.killed = true;  // its target or owner was destroyed: the tween goes silently
    return;
  }
  // Progress comes from the creation time, not from adding up frame steps, so a long frame does
  // not delay the end.
  const double since = d.unscaled ? realNow - d.createdUnscaled : gameNow - d.createdGame;
  const double t = since - d.delay;
  if (t < -kTimeSlack) return;
  RunStart(d);
  if (d.killed) return;
  d.progressTime = std::max(0.0, t);
  if (d.duration <= 0) {
    Complete(d);
    return;
  }
  // The loops count as one span: 3 loops of 0.5 s complete at 1.5 s. Endless tweens, with loops at
  // -1, never get here.
  if (d.loops > 0 && t >= d.duration * d.loops - kTimeSlack) {
    Complete(d);
    return;
  }
  // With loops of 0.5 s, a progress of 1.3 s is loop 2 with 0.3 s gone.
  int loop = static_cast<int>(std::floor(d.progressTime / d.duration));
  double local = d.progressTime - loop * d.duration;
  Apply(d, FrameAt(d, loop, local, false));
}

void TweenSystem::TweenStep() {
  Engine* e = Engine::Current();
  if (!e) return;
  const double gameNow = e->time().time;
  const double realNow = e->time().unscaledTime;
  // Tweens made by callbacks during this pass start next pass; they keep
  // their creation time, so they still end on time.
  const std::size_t n = _tweens.size();
  // Goes by index because a callback may add tweens, and growing the vector would invalidate
  // iterators.
  for (std::size_t i = 0; i < n; ++i) {
    auto d = _tweens[i];  // keep alive through its callbacks
    if (d->ended()) continue;
    Step(*d, gameNow, realNow);
  }
  std::erase_if(_tweens, [](const std::shared_ptr<TweenData>& d) { return d->ended(); });
}

void TweenSystem::OnSceneUnloading(Scene& s) {
  for (auto& d : _tweens) {
    if (d->ended()) continue;
    Scene* owner = d->hasTarget ? SceneOf(d->target.get()) : d->scene;
    if (d->hasTarget && !d->target) owner = &s;  // dead target: drop it too
    if (owner == &s) d->killed = true;  // no callbacks: the scene is going
  }
  std::erase_if(_tweens, [](const std::shared_ptr<TweenData>& d) { return d->ended(); });
}

void TweenSystem::OnComponentDestroyed(const Component& c) {
  const std::uint64_t id = c.instanceId();
  for (auto& d : _tweens) {
    // Only marks the tweens; the next pass erases them, so a component destroyed from within a
    // callback does not disturb the loop in TweenStep.
    if (!d->ended() && (d->ownerId == id || d->targetId == id)) d->killed = true;  // no callbacks: it is gone
  }
}

void TweenSystem::DumpState(nlohmann::json& out) const { out["tweens"] = activeCount(); }

// Facade.

Tween Tweens::Make(std::shared_ptr<TweenData> d, Object* target) {
  TweenSystem* sys = System();
  if (!sys) {
    // The caller gets an empty handle, on which the setters do nothing, so chained calls need no
    // check.
    Log::Error("tween: no running engine; tween ignored");
    return Tween();
  }
  return sys->Add(std::move(d), target);
}

// A tween with no setter: it only lets time pass, and OnComplete does the work.
Tween Tweens::Delay(double seconds, Object* owner) {
  auto d = std::make_shared<TweenData>();
  d->duration = seconds;
  d->ease = Ease::Linear;
  return Make(std::move(d), owner);
}

int Tweens::KillAll(const Object* target, bool complete) {
  TweenSystem* sys = System();
  return sys ? sys->KillAll(target, complete) : 0;
}
// Transform tweens are registered under their GameObject, so the lookup has to use that object.
int Tweens::KillAll(Transform& t, bool complete) { return KillAll(&t.gameObject(), complete); }
bool Tweens::IsTweening(const Object* target) {
  TweenSystem* sys = System();
  return sys && sys->CountOf(target) > 0;
}

}  // namespace engine
