#pragma once
// The gun platform on the train. For now only the look sensitivities that the
// player controller copies in; aiming and firing come later.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class PlayerInMachineGunController : public engine::Component {
 public:
  static inline engine::Ref<PlayerInMachineGunController> instance;

  void Awake() override;

  float HorizontalSensitivity() const { return _horizontalSensitivity; }
  float VerticalSensitivity() const { return _verticalSensitivity; }
  void SetSensitivities(float horizontal, float vertical) {
    _horizontalSensitivity = horizontal;
    _verticalSensitivity = vertical;
  }

 protected:
  float _horizontalSensitivity = 0;
  float _verticalSensitivity = 0;
};

}  // namespace frostrail
