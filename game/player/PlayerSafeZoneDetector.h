#pragma once
// A trigger volume where the monster cannot detect the player: it tells the
// director while the player is inside.
#include <string>

#include "engine/core/Component.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class PlayerSafeZoneDetector : public engine::Component {
 public:
  std::string _playerTag = tags::kPlayer;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool IsPlayerInSafeZone() const { return _isPlayerInSafeZone; }
  bool SafeZoneReported() const { return _safeZoneReported; }

 private:
  bool _isPlayerInSafeZone = false;
  bool _safeZoneReported = false;
};

}  // namespace frostrail
