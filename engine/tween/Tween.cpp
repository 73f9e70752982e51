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

Scene* SceneOf(const Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return &go->scene();
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject().scene();
  return nullptr;
}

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
  d.started = true;
  if (d.begin) Guarded(d, "start value", d.begin);
  if (d.onStart && !d.killed) Guarded(d, "OnStart", d.onStart);
}

TweenFrame FrameAt(const TweenData& d, int loop, double local, bool final) {
  TweenFrame f;
  f.loop = loop;
  f.final = final;
  float raw = d.duration > 0 ? static_cast<float>(std::clamp(local / d.duration, 0.0, 1.0)) : 1.0f;
  f.time = local;
  if (d.loopType == LoopType::Yoyo && (loop % 2) == 1) raw = 1.0f - raw;
  f.raw = raw;
  f.eased = EaseValue(d.ease, raw);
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

void Complete(TweenData& d) {
  RunStart(d);
  if (d.killed) return;
  int lastLoop = 0;
  if (d.loops > 0) {
    lastLoop = d.loops - 1;
  } else if (d.duration > 0) {
    lastLoop = static_cast<int>(std::floor(d.progressTime / d.duration));
  }
  Apply(d, FrameAt(d, lastLoop, d.duration, true));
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
  if (_d && !_d->started) _d->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (_d) {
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
  _d->ownerId = owner->instanceId();
  return *this;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (!_d->live()) {
    _d->killed = true;
    return;
  }
  if (complete) {
    Complete(*_d);
  } else {
    _d->killed = true;
    RunFinish(*_d);
  }
}

Wait Tween::WaitForCompletion() const {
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
    d->scene = e->scenes().activeScene();
  }
  if (d->duration < 0) {
    Log::Warning("tween: negative duration ", d->duration, ", using 0");
    d->duration = 0;
  }
  if (e) {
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
  if (d.loops > 0 && t >= d.duration * d.loops - kTimeSlack) {
    Complete(d);
    return;
  }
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
    if (!d->ended() && (d->ownerId == id || d->targetId == id)) d->killed = true;  // no callbacks: it is gone
  }
}

void TweenSystem::DumpState(nlohmann::json& out) const { out["tweens"] = activeCount(); }

// Facade.

Tween Tweens::Make(std::shared_ptr<TweenData> d, Object* target) {
  TweenSystem* sys = System();
  if (!sys) {
    Log::Error("tween: no running engine; tween ignored");
    return Tween();
  }
  return sys->Add(std::move(d), target);
}

namespace {

// A transform tween: the object is the target, the transform is looked up
// through it each step so a destroyed object is never touched.
std::shared_ptr<TweenData> ForTransform(double duration) {
  auto d = std::make_shared<TweenData>();
  d->duration = duration;
  return d;
}

Transform* TransformOf(const TweenData& d) {
  auto* go = static_cast<GameObject*>(d.target.get());
  return go ? &go->transform() : nullptr;
}

Vec3 Mix(const Vec3& a, const Vec3& b, const TweenFrame& f) {
  if (f.final && f.eased == 1.0f) return b;
  return a + (b - a) * f.eased;
}

Tween MakeMove(Transform& tr, const Vec3& to, double duration, bool local, int axis) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(0.0f);
  TweenData* raw = d.get();
  d->begin = [raw, from, local] {
    if (Transform* t = TransformOf(*raw)) *from = local ? t->localPosition() : t->position();
  };
  d->apply = [raw, from, to, local, axis](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    Vec3 target = Mix(*from, to, f);
    if (axis >= 0) {
      Vec3 cur = local ? t->localPosition() : t->position();
      cur[axis] = target[axis];
      target = cur;
    }
    if (local) {
      t->SetLocalPosition(target);
    } else {
      t->SetPosition(target);
    }
  };
  return Tweens::Make(std::move(d), &tr.gameObject());
}

Tween MakeRotate(Transform& tr, const Vec3& euler, double duration, bool local) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Quat>(kQuatIdentity);
  const Quat to = QuatFromEuler(euler);
  TweenData* raw = d.get();
  d->begin = [raw, from, local] {
    if (Transform* t = TransformOf(*raw)) *from = local ? t->localRotation() : t->rotation();
  };
  d->apply = [raw, from, to, euler, local](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    if (f.final && f.eased == 1.0f) {
      // Land on the Euler angles asked for, so reading them back gives them.
      if (local) {
        t->SetLocalEulerAngles(euler);
      } else {
        t->SetEulerAngles(euler);
      }
      return;
    }
    Quat q = glm::slerp(*from, to, f.eased);  // glm takes the shorter arc
    if (local) {
      t->SetLocalRotation(q);
    } else {
      t->SetRotation(q);
    }
  };
  return Tweens::Make(std::move(d), &tr.gameObject());
}

struct ShakeState {
  bool applied = false;
  Vec3 basePos{0.0f};
  Vec3 writtenPos{0.0f};
  Quat baseRot{kQuatIdentity};
  Quat writtenRot{kQuatIdentity};
  Vec3 phase{0.0f};
};

// Smooth noise-like wobble in [-1, 1] from three detuned sines.
float Wobble(float t, float freq, float phase) {
  const float w = 2.0f * kPi * freq;
  return 0.6f * std::sin(w * t + phase) + 0.4f * std::sin(1.73f * w * t + 2.1f * phase);
}

Tween MakeShake(Transform& tr, double duration, const Vec3& strength, float frequency, bool rotation) {
  auto d = ForTransform(duration);
  d->ease = Ease::Linear;  // the fall-off of the shake
  auto st = std::make_shared<ShakeState>();
  TweenData* raw = d.get();
  auto undo = [raw, st, rotation] {
    if (!st->applied) return;
    st->applied = false;
    Transform* t = TransformOf(*raw);
    if (!t) return;
    // Only undo what is still ours: code that set the pose itself wins.
    if (rotation) {
      if (t->localRotation() == st->writtenRot) t->SetLocalRotation(st->baseRot);
    } else {
      if (t->localPosition() == st->writtenPos) t->SetLocalPosition(st->basePos);
    }
  };
  d->begin = [st] {
    st->phase = Vec3(Random::Range(0.0f, 2.0f * kPi), Random::Range(0.0f, 2.0f * kPi), Random::Range(0.0f, 2.0f * kPi));
  };
  d->frameStart = undo;
  d->finish = undo;
  d->apply = [raw, st, strength, frequency, rotation, undo](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    undo();  // a second step in one frame must not stack
    if (f.final) return;
    const float fade = 1.0f - std::clamp(f.eased, 0.0f, 1.0f);
    const float time = static_cast<float>(f.time);
    Vec3 offset(strength.x * Wobble(time, frequency, st->phase.x), strength.y * Wobble(time, frequency * 1.1f, st->phase.y),
                strength.z * Wobble(time, frequency * 0.9f, st->phase.z));
    offset *= fade;
    if (rotation) {
      st->baseRot = t->localRotation();
      t->SetLocalRotation(st->baseRot * QuatFromEuler(offset));
      st->writtenRot = t->localRotation();  // as stored (the transform normalises)
    } else {
      st->basePos = t->localPosition();
      t->SetLocalPosition(st->basePos + offset);
      st->writtenPos = t->localPosition();
    }
    st->applied = true;
  };
  return Tweens::Make(std::move(d), &tr.gameObject());
}

}  // namespace

Tween Tweens::Move(Transform& t, const Vec3& to, double duration) { return MakeMove(t, to, duration, false, -1); }
Tween Tweens::MoveLocal(Transform& t, const Vec3& to, double duration) { return MakeMove(t, to, duration, true, -1); }
Tween Tweens::MoveX(Transform& t, float to, double duration) { return MakeMove(t, Vec3(to, 0, 0), duration, false, 0); }
Tween Tweens::MoveY(Transform& t, float to, double duration) { return MakeMove(t, Vec3(0, to, 0), duration, false, 1); }
Tween Tweens::MoveZ(Transform& t, float to, double duration) { return MakeMove(t, Vec3(0, 0, to), duration, false, 2); }
Tween Tweens::MoveLocalX(Transform& t, float to, double duration) {
  return MakeMove(t, Vec3(to, 0, 0), duration, true, 0);
}
Tween Tweens::MoveLocalY(Transform& t, float to, double duration) {
  return MakeMove(t, Vec3(0, to, 0), duration, true, 1);
}
Tween Tweens::MoveLocalZ(Transform& t, float to, double duration) {
  return MakeMove(t, Vec3(0, 0, to), duration, true, 2);
}

Tween Tweens::Rotate(Transform& t, const Vec3& euler, double duration) { return MakeRotate(t, euler, duration, false); }
Tween Tweens::RotateLocal(Transform& t, const Vec3& euler, double duration) {
  return MakeRotate(t, euler, duration, true);
}

Tween Tweens::LookAt(Transform& tr, const Vec3& point, double duration, bool verticalAxisOnly) {
  auto d = ForTransform(duration);
  struct State {
    Quat from{kQuatIdentity};
    Quat to{kQuatIdentity};
  };
  auto st = std::make_shared<State>();
  TweenData* raw = d.get();
  d->begin = [raw, st, point, verticalAxisOnly] {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    st->from = st->to = t->rotation();
    Vec3 dir = point - t->position();
    if (verticalAxisOnly) {
      dir.y = 0;
      if (glm::length2(dir) < 1e-10f) return;
      Vec3 e = t->eulerAngles();
      const float yaw = std::atan2(dir.x, dir.z) * kRad2Deg;
      st->to = QuatFromEuler(Vec3(e.x, yaw, e.z));
    } else {
      if (glm::length2(dir) < 1e-10f) return;
      st->to = LookRotation(glm::normalize(dir), kVecUp);
    }
  };
  d->apply = [raw, st](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    t->SetRotation(f.final && f.eased == 1.0f ? st->to : glm::slerp(st->from, st->to, f.eased));
  };
  return Make(std::move(d), &tr.gameObject());
}

Tween Tweens::Jump(Transform& tr, const Vec3& dest, float height, int count, double duration) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(0.0f);
  const int hops = std::max(1, count);
  TweenData* raw = d.get();
  d->begin = [raw, from] {
    if (Transform* t = TransformOf(*raw)) *from = t->position();
  };
  d->apply = [raw, from, dest, height, hops](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    Vec3 p = Mix(*from, dest, f);
    const float u = std::clamp(f.eased, 0.0f, 1.0f) * static_cast<float>(hops);
    const float hop = u - std::floor(u);
    if (!(f.final && f.eased == 1.0f)) p.y += height * 4.0f * hop * (1.0f - hop);
    t->SetPosition(p);
  };
  return Make(std::move(d), &tr.gameObject());
}

Tween Tweens::Scale(Transform& tr, const Vec3& to, double duration) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(1.0f);
  TweenData* raw = d.get();
  d->begin = [raw, from] {
    if (Transform* t = TransformOf(*raw)) *from = t->localScale();
  };
  d->apply = [raw, from, to](const TweenFrame& f) {
    if (Transform* t = TransformOf(*raw)) t->SetLocalScale(Mix(*from, to, f));
  };
  return Make(std::move(d), &tr.gameObject());
}

Tween Tweens::Scale(Transform& t, float uniform, double duration) {
  return Scale(t, Vec3(uniform, uniform, uniform), duration);
}

Tween Tweens::PunchScale(Transform& tr, const Vec3& punch, double duration, int vibrato, float elasticity) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(1.0f);
  const float swings = static_cast<float>(std::max(1, vibrato));
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  TweenData* raw = d.get();
  d->begin = [raw, from] {
    if (Transform* t = TransformOf(*raw)) *from = t->localScale();
  };
  d->apply = [raw, from, punch, swings, back](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    if (f.final) {
      t->SetLocalScale(*from);
      return;
    }
    const float p = std::clamp(f.eased, 0.0f, 1.0f);
    float s = std::sin(p * kPi * swings) * (1.0f - p);
    if (s < 0) s *= back;
    t->SetLocalScale(*from + punch * s);
  };
  return Make(std::move(d), &tr.gameObject());
}

Tween Tweens::PulseScale(Transform& tr, float factor, double duration) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(1.0f);
  TweenData* raw = d.get();
  d->begin = [raw, from] {
    if (Transform* t = TransformOf(*raw)) *from = t->localScale();
  };
  d->apply = [raw, from, factor](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    if (f.final) {
      t->SetLocalScale(*from);
      return;
    }
    // Out on the first half, back on the second, each half eased.
    const float half = f.raw < 0.5f ? f.raw * 2.0f : 2.0f - f.raw * 2.0f;
    const float k = EaseValue(raw->ease, half);
    t->SetLocalScale(*from + (*from * factor - *from) * k);
  };
  return Make(std::move(d), &tr.gameObject());
}

Tween Tweens::ShakePosition(Transform& t, double duration, const Vec3& strength, float frequency) {
  return MakeShake(t, duration, strength, frequency, false);
}
Tween Tweens::ShakeRotation(Transform& t, double duration, const Vec3& strengthDegrees, float frequency) {
  return MakeShake(t, duration, strengthDegrees, frequency, true);
}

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
int Tweens::KillAll(Transform& t, bool complete) { return KillAll(&t.gameObject(), complete); }
bool Tweens::IsTweening(const Object* target) {
  TweenSystem* sys = System();
  return sys && sys->CountOf(target) > 0;
}

}  // namespace engine
