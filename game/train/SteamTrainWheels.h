#pragma once
// The running gear turning with the train: every axle rolls by the distance
// the locomotive runs along its heading over its wheels' radius; the coupling rods ride on the
// drivers' crank pins, and each main rod runs from the middle driver's pin to
// a crosshead sliding in line with its cylinder. Sizes are read from the
// parts' rest poses: an axle's radius from its wheels' height, a crank's
// radius and angle from where its coupling rod rests, a main rod's length from
// where its crosshead rests.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Locomotive;
}

namespace frostrail {

class SteamTrainWheels : public engine::Component {
 public:
  engine::Ref<engine::Locomotive> _locomotive;
  // Axles turning about their local x; the first is the driver whose crank
  // pins carry the rods.
  std::vector<engine::Ref<engine::GameObject>> _axles;
  // One per side, in the same order: coupling rod (at rest on its pin), main
  // rod (its big end on the pin) and crosshead.
  std::vector<engine::Ref<engine::GameObject>> _couplingRods, _mainRods, _crossheads;

  void Start() override;
  void LateUpdate() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Degrees the driver has turned, 0..360.
  float driverAngle() const { return _driverAngle; }
  float radius(std::size_t axle) const { return axle < _radii.size() ? _radii[axle] : 0.0f; }

 private:
  void Pose();

  std::vector<float> _radii, _angles;
  std::vector<engine::Quat> _axleRest;
  struct Side {
    engine::Vec3 pinRest{0}, rodRest{0}, mainRest{0}, crossheadRest{0};
    float crank = 0, phase = 0, mainLength = 0;
  };
  std::vector<Side> _sides;
  engine::Vec3 _driverCentre{0};
  float _driverAngle = 0;
  static constexpr float kMaxRunPerFrame = 5.0f;  // metres
  engine::Vec3 _lastPosition{0};
  bool _hasLast = false;
};

}  // namespace frostrail
