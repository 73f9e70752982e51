#pragma once
// A trigger volume with its own footstep sound set (or the marble one), used
// while the player is inside.
#include <string>

#include "engine/core/Component.h"
#include "game/common/LayersAndTags.h"
#include "game/player/FootStepsPlayer.h"

namespace frostrail {

class FoostepsChangerZone : public engine::Component {
 public:
  // Scene settings.
  bool _changeToTheMarbeFootstepsSettings = false;
  std::string _playerTag = tags::kPlayer;
  FootStepsPlayerSettings _insideZoneFootstepsSettings;
  float _delayToUpdate = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool IsPlayerInsideChangeZone() const { return _isPlayerInsideChangeZone; }
  bool ZoneSettingsApplied() const { return _zoneSettingsApplied; }

 private:
  void ApplyZoneSettings();

  bool _isPlayerInsideChangeZone = false;
  bool _zoneSettingsApplied = false;
};

}  // namespace frostrail
