// The transform tweens: moves, rotations, look-at, jumps, scales, punches,
// pulses and shakes, each a tween whose target is the transform's object.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using tween_detail::TweenData;

namespace {

// A transform tween: the object is the target, the transform is looked up
// through it each step so a destroyed object is never touched.
std::shared_ptr<TweenData> ForTransform(double duration) {
  // The target is still unset here; Tweens::Make records it, which happens before begin or apply
  // can run.
  auto d = std::make_shared<TweenData>();
  d->duration = duration;
  return d;
}

// The static cast holds because each maker in this file passes a GameObject as the target. Callers
// skip their step on null.
Transform* TransformOf(const TweenData& d) {
  auto* go = static_cast<GameObject*>(d.target.get());
  return go ? &go->transform() : nullptr;
}

// The last step returns b itself, since a + (b - a) can miss it by rounding. The test on eased
// matters: a yoyo that ends on its way back has eased 0 and must land on a, and the third
// incremental loop ends at 3, so a move from 0 to 2 finishes at 6.
Vec3 Mix(const Vec3& a, const Vec3& b, const TweenFrame& f) {
  if (f.final && f.eased == 1.0f) return b;
  return a + (b - a) * f.eased;
}

// An axis of 0, 1 or 2 moves that component alone; -1 moves all three.
Tween MakeMove(Transform& tr, const Vec3& to, double duration, bool local, int axis) {
  auto d = ForTransform(duration);
  auto from = std::make_shared<Vec3>(0.0f);
  TweenData* raw = d.get();
  // The start is read when the tween begins, after its delay, so earlier movement is taken into
  // account. The lambdas hold a raw pointer because the data owns them: a shared pointer would
  // form a cycle and never be freed.
  d->begin = [raw, from, local] {
    if (Transform* t = TransformOf(*raw)) *from = local ? t->localPosition() : t->position();
  };
  d->apply = [raw, from, to, local, axis](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    Vec3 target = Mix(*from, to, f);
    if (axis >= 0) {
      // The other two components are read afresh at each step, so MoveX and MoveY can run together
      // on one object without undoing each other.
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
  // A quaternion carries no turn count: from yaw 0, a goal of 270 degrees is reached by turning 90
  // the other way, and 360 shows no turn at all.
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

// What a shake needs to take its offset back: the pose before the offset, the pose as written, and
// whether an offset is on the object right now.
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
  // The weights 0.6 and 0.4 add up to 1, which keeps the result in range; the factor 1.73 keeps
  // the two waves from repeating in step.
  const float w = 2.0f * kPi * freq;
  return 0.6f * std::sin(w * t + phase) + 0.4f * std::sin(1.73f * w * t + 2.1f * phase);
}

// A shake never accumulates. The offset of the previous step is taken off first, then a new one is
// added to the pose that other code left, so an animated or player-driven object can move while it
// shakes.
Tween MakeShake(Transform& tr, double duration, const Vec3& strength, float frequency, bool rotation) {
  auto d = ForTransform(duration);
  // With Linear the strength falls evenly: 0.1 s into a 0.4 s shake, 0.75 of it is left. A later
  // SetEase reshapes this fall-off.
  d->ease = Ease::Linear;  // the fall-off of the shake
  auto st = std::make_shared<ShakeState>();
  TweenData* raw = d.get();
  auto undo = [raw, st, rotation] {
    // Makes undo harmless to repeat, which it must be: the frame start, each step and the finish
    // all call it.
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
    // Random phases make each shake look different and keep its axes from moving in step.
    st->phase = Vec3(Random::Range(0.0f, 2.0f * kPi), Random::Range(0.0f, 2.0f * kPi), Random::Range(0.0f, 2.0f * kPi));
  };
  d->frameStart = undo;
  // Finish runs on completion and on a plain Kill alike, so a shake cut short also gives the pose
  // back.
  d->finish = undo;
  d->apply = [raw, st, strength, frequency, rotation, undo](const TweenFrame& f) {
    Transform* t = TransformOf(*raw);
    if (!t) return;
    undo();  // a second step in one frame must not stack
    if (f.final) return;
    // The clamp matters for curves that overshoot: an eased value of 1.1 would otherwise give a
    // negative fade and bring the shake back inverted.
    const float fade = 1.0f - std::clamp(f.eased, 0.0f, 1.0f);
    const float time = static_cast<float>(f.time);
    Vec3 offset(strength.x * Wobble(time, frequency, st->phase.x), strength.y * Wobble(time, frequency * 1.1f, st->phase.y),
                strength.z * Wobble(time, frequency * 0.9f, st->phase.z));
    offset *= fade;
    if (rotation) {
      // Read after undo, so the base does not contain this shake's own previous offset.
      st->baseRot = t->localRotation();
      // Multiplying on the right turns the object about its own axes, whatever way it faces.
      t->SetLocalRotation(st->baseRot * QuatFromEuler(offset));
      st->writtenRot = t->localRotation();  // as stored (the transform normalises)
    } else {
      st->basePos = t->localPosition();
      t->SetLocalPosition(st->basePos + offset);
      // Read back instead of reusing the sum, because undo compares for exact equality with what
      // the transform stores.
      st->writtenPos = t->localPosition();
    }
    st->applied = true;
  };
  return Tweens::Make(std::move(d), &tr.gameObject());
}

}  // namespace

Tween Tweens::Move(Transform& t, const Vec3& to, double duration) { return MakeMove(t, to, duration, false, -1); }
Tween Tweens::MoveLocal(Transform& t, const Vec3& to, double duration) { return MakeMove(t, to, duration, true, -1); }
// MakeMove uses only the chosen component, so the zeros do not pull the object towards the origin.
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

// The goal rotation is worked out once, when the tween begins; an object that moves during the
// turn still ends up facing the way computed from its starting position.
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
    // Both ends default to the current rotation, so a point with no usable direction leaves the
    // object facing as it is for the whole tween.
    st->from = st->to = t->rotation();
    Vec3 dir = point - t->position();
    if (verticalAxisOnly) {
      dir.y = 0;
      if (glm::length2(dir) < 1e-10f) return;
      Vec3 e = t->eulerAngles();
      // Yaw 0 faces +z: a point straight along +x gives atan2(1, 0), which is 90 degrees. Pitch
      // and roll keep their current values.
      const float yaw = std::atan2(dir.x, dir.z) * kRad2Deg;
      st->to = QuatFromEuler(Vec3(e.x, yaw, e.z));
    } else {
      // The squared length corresponds to a distance of 0.00001; normalising anything shorter
      // would give a meaningless direction.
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
  // A count of zero or less still makes one hop.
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
    // The whole part of u is the hop in progress and the fraction is the place within it. With 2
    // hops, eased 0.75 gives u 1.5 and hop 0.5, where the parabola 4 * 0.5 * 0.5 reaches 1, the
    // full height.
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
    // Ends on the starting scale whatever the ease or loop type, so repeated punches that run to
    // their end do not change the size.
    if (f.final) {
      t->SetLocalScale(*from);
      return;
    }
    const float p = std::clamp(f.eased, 0.0f, 1.0f);
    // Each swing is half a sine wave, damped as p grows. With 4 swings, p 0.125 gives 0.875 of the
    // punch; p 0.375 gives -0.625, which an elasticity of 0.5 halves to -0.3125.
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
    // The ease is applied here to each half, since f.eased covers the whole run. At raw 0.25 and
    // 0.75 half is 0.5, which OutQuad turns into 0.75: a factor of 1.2 on scale 1 gives 1.15 both
    // times.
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

}  // namespace engine
