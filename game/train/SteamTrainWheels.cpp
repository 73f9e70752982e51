#include "game/train/SteamTrainWheels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/rail/Locomotive.h"
#include "engine/render/MeshRenderer.h"

namespace frostrail {

using engine::Vec3;

namespace {

// Half the height of what an axle draws: its wheels' radius.
float WheelRadius(engine::GameObject& axle) {
  float r = 0;
  for (engine::MeshRenderer* m : axle.GetComponents<engine::MeshRenderer>()) {
    if (m->mesh) r = std::max(r, m->mesh->bounds().extents().y * axle.transform().localScale().y);
  }
  return r;
}

}  // namespace

void SteamTrainWheels::Start() {
  _radii.clear();
  _angles.assign(_axles.size(), 0.0f);
  _axleRest.clear();
  for (auto& a : _axles) {
    _radii.push_back(a ? WheelRadius(*a) : 0.0f);
    _axleRest.push_back(a ? a->transform().localRotation() : engine::kQuatIdentity);
  }
  _driverCentre = !_axles.empty() && _axles[0] ? _axles[0]->transform().localPosition() : Vec3(0);
  _sides.clear();
  for (std::size_t i = 0; i < _couplingRods.size(); ++i) {
    Side s;
    if (auto* rod = _couplingRods[i].get()) s.rodRest = rod->transform().localPosition();
    // The pin rests where the rod does, at the driver's side: its radius and
    // angle about the axle (0 straight ahead, turning the way the wheels roll).
    const Vec3 pin = s.rodRest - _driverCentre;
    s.crank = std::sqrt(pin.y * pin.y + pin.z * pin.z);
    s.phase = std::atan2(-pin.y, pin.z);
    if (i < _mainRods.size() && _mainRods[i]) s.mainRest = _mainRods[i]->transform().localPosition();
    if (i < _crossheads.size() && _crossheads[i]) s.crossheadRest = _crossheads[i]->transform().localPosition();
    s.mainLength = glm::length(s.crossheadRest - s.mainRest);
    _sides.push_back(s);
  }
  Pose();
}

void SteamTrainWheels::LateUpdate() {
  auto* loco = _locomotive.get();
  if (!loco) return;
  // The way the train really went since the last frame, ahead or back; a
  // jump of many metres is a restore putting it elsewhere, not a run.
  const Vec3 at = loco->transform().position();
  float travelled = _hasLast ? glm::dot(at - _lastPosition, loco->transform().forward()) : 0.0f;
  _lastPosition = at;
  _hasLast = true;
  if (std::abs(travelled) > kMaxRunPerFrame) travelled = 0;
  if (travelled == 0.0f) return;
  for (std::size_t i = 0; i < _angles.size(); ++i) {
    if (_radii[i] > 0) _angles[i] = engine::WrapAngle360(_angles[i] + travelled / _radii[i] * engine::kRad2Deg);
  }
  if (!_angles.empty()) _driverAngle = _angles[0];
  Pose();
}

void SteamTrainWheels::Pose() {
  for (std::size_t i = 0; i < _axles.size(); ++i) {
    if (auto* a = _axles[i].get()) a->transform().SetLocalRotation(_axleRest[i] * engine::QuatFromEuler({_angles[i], 0, 0}));
  }
  const float turn = _driverAngle * engine::kDeg2Rad;
  for (std::size_t i = 0; i < _sides.size(); ++i) {
    const Side& s = _sides[i];
    // Rolling ahead, a wheel's top goes forward and a point ahead of its axle down.
    const float a = s.phase + turn;
    const Vec3 pin(0, -s.crank * std::sin(a), s.crank * std::cos(a));
    const Vec3 restPin(0, -s.crank * std::sin(s.phase), s.crank * std::cos(s.phase));
    if (auto* rod = _couplingRods[i].get()) rod->transform().SetLocalPosition(s.rodRest + pin - restPin);
    if (i >= _mainRods.size() || s.mainLength <= 0) continue;
    // The big end follows the pin; the crosshead keeps its height and slides
    // so the rod keeps its length.
    const Vec3 big = s.mainRest + pin - restPin;
    const float dy = s.crossheadRest.y - big.y;
    const float dz = std::sqrt(std::max(0.0f, s.mainLength * s.mainLength - dy * dy));
    if (auto* main = _mainRods[i].get()) {
      main->transform().SetLocalPosition(big);
      main->transform().SetLocalEulerAngles({std::atan2(-dy, dz) * engine::kRad2Deg, 0, 0});
    }
    if (i < _crossheads.size()) {
      if (auto* head = _crossheads[i].get()) head->transform().SetLocalPosition({s.crossheadRest.x, s.crossheadRest.y, big.z + dz});
    }
  }
}

void SteamTrainWheels::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _locomotive);
  SCENE_NEED(r, _axles);
  // A model without its rods turns its wheels alone.
  SCENE_OPTIONAL(r, _couplingRods);
  SCENE_OPTIONAL(r, _mainRods);
  SCENE_OPTIONAL(r, _crossheads);
}

}  // namespace frostrail
