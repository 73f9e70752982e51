#pragma once
// A trigger volume that moves the story on when the player, or the steam
// train's locomotive, enters it: it calls the operations wired to it in the
// scene. Only entries count; staying or leaving does nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/common/LayersAndTags.h"

namespace frostrail {

class ProgressMilestoneTrigger : public engine::Component {
 public:
  bool _isATrainTrigger = false;  // else the player sets it off
  bool _triggerOnlyOnce = true;
  bool _deactivateAfterTrigger = false;  // its own collider goes off after firing
  std::string _playerTag = tags::kPlayer;
  engine::VoidEvent _callbackFunction;

  engine::VoidEvent& CallBackFunction() { return _callbackFunction; }
  void SetCallBackFunction(engine::VoidEvent e) { _callbackFunction = std::move(e); }

  void OnTriggerEnter(engine::Collider& other) override;
  void DumpState(nlohmann::json& out) const override;

  bool callbackInvoked() const { return _callbackInvoked; }
  int firings() const { return _firings; }

 private:
  bool HasCallback() const;
  void TriggerMilestone();
  void DisableColliderIfNeeded();

  bool _callbackInvoked = false;
  int _firings = 0;
};

}  // namespace frostrail
