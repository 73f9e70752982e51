#include "game/monster/SpiderLegsAnimator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace frostrail {

using engine::Vec3;

void SpiderLegsAnimator::SetBool(std::string_view name, bool value) {
  if (name == "RUN") _run = value;
  if (name == "ATTACK") _attack = value;
}

bool SpiderLegsAnimator::GetBool(std::string_view name) const {
  if (name == "RUN") return _run;
  if (name == "ATTACK") return _attack;
  return false;
}

void SpiderLegsAnimator::Start() {
  _rest.clear();
  for (auto& leg : _legs) _rest.push_back(leg ? leg->transform().localRotation() : engine::kQuatIdentity);
  _kneeRest.clear();
  for (auto& knee : _knees) _kneeRest.push_back(knee ? knee->transform().localRotation() : engine::kQuatIdentity);
}

void SpiderLegsAnimator::LateUpdate() {
  engine::GameObject* body = _body ? _body.get() : &gameObject();
  Vec3 pos = body->transform().position();
  float travelled = 0;
  if (_hasLast) {
    Vec3 d = pos - _lastBodyPos;
    d.y = 0;
    travelled = glm::length(d);
  }
  _lastBodyPos = pos;
  _hasLast = true;
  // A teleport is not a walk.
  if (travelled > 10.0f) travelled = 0;
  float dt = static_cast<float>(engine::Time::deltaTime());
  bool walking = _run && travelled > 1e-4f;
  float target = walking ? 1.0f : 0.0f;
  _gait = engine::MoveTowards(_gait, target, dt * 3.0f);
  if (_strideLength > 0) _phase = std::fmod(_phase + travelled / _strideLength * 2.0f * engine::kPi, 2.0f * engine::kPi);
  Pose();
}

void SpiderLegsAnimator::Pose() {
  for (std::size_t i = 0; i < _legs.size() && i < _rest.size(); ++i) {
    if (!_legs[i]) continue;
    // Alternating tetrapod gait: diagonal legs move together.
    bool group = ((i % 2) ^ ((i / 2) % 2)) != 0;
    float p = _phase + (group ? engine::kPi : 0.0f);
    float swing = std::sin(p) * _swingDegrees * _gait;
    // Legs reach down and out from the hips: a turn about the forward axis
    // raises a right-hand foot when positive, a left-hand one when negative;
    // a turn about up sends a right-hand foot back when positive.
    const float side = i % 2 ? 1.0f : -1.0f;
    float lift = std::max(0.0f, std::cos(p)) * _liftDegrees * _gait * side;
    const engine::Vec3 turn = _sweepAroundUp ? engine::Vec3(0, -swing * side, lift) : engine::Vec3(swing, 0, lift);
    _legs[i]->transform().SetLocalRotation(_rest[i] * engine::QuatFromEuler(turn));
    if (i < _knees.size() && i < _kneeRest.size() && _knees[i]) {
      _knees[i]->transform().SetLocalRotation(_kneeRest[i] * engine::QuatFromEuler({0, 0, -lift * _kneeFold}));
    }
  }
}

void SpiderLegsAnimator::DumpState(nlohmann::json& out) const {
  out["RUN"] = _run;
  out["ATTACK"] = _attack;
  out["gait"] = _gait;
}

void SpiderLegsAnimator::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_OPTIONAL(r, _legs);  // a figure without jointed legs just stands
  SCENE_NEED(r, _body);
}

}  // namespace frostrail
