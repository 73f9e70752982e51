#pragma once
// A trigger volume that knows whether the player stands in it (the train uses
// a few to tell that the player rides it).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class IsInTriggerStayWithPlayer : public engine::Component {
 public:
  std::string _playerTag = tags::kPlayer;

  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool IsPlayerInTriggerStay() const { return _isInTriggerStayWithPlayer; }
  // A teleport in or out: the next contact confirms or corrects it.
  void SetPlayerInTriggerStay(bool in) { _isInTriggerStayWithPlayer = in; }

 private:
  bool _isInTriggerStayWithPlayer = false;
};

// A plain record kept for the scene data; nothing reads it.
struct CapsuleColliderParameters {
  engine::Vec3 theCenter{0, 0, 0};
  float theRadius = 0;
  float theHeight = 0;
  int theDirection = 0;
};

}  // namespace frostrail
