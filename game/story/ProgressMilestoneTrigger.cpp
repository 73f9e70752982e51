/*
 * Fires the wired callbacks when a matching collider enters the volume, at most once if so
 * configured, and can then switch off its own collider.
 */
#include "game/story/ProgressMilestoneTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/rail/Locomotive.h"

namespace frostrail {

bool ProgressMilestoneTrigger::HasCallback() const {
  return _callbackFunction.persistentCount() + _callbackFunction.listenerCount() > 0;
}

void ProgressMilestoneTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  // A train trigger looks for the locomotive on the very object that owns the collider and ignores
  // the player tag.
  const bool counts = _isATrainTrigger ? go.GetComponent<engine::Locomotive>() != nullptr : go.CompareTag(_playerTag);
  if (counts && HasCallback()) TriggerMilestone();
}

void ProgressMilestoneTrigger::TriggerMilestone() {
  // An entry with nothing wired does not use up the one firing.
  if (!HasCallback()) return;
  if (_triggerOnlyOnce) {
    if (_callbackInvoked) return;
    // Set before the callbacks run, so a callback that leads back here does not fire a second
    // time. For a repeating trigger the flag stays false, and only the firing count shows that it
    // went off.
    _callbackInvoked = true;
  }
  ++_firings;
  _callbackFunction.Invoke();
  DisableColliderIfNeeded();
}

void ProgressMilestoneTrigger::DisableColliderIfNeeded() {
  if (!_deactivateAfterTrigger) return;
  if (auto* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

void ProgressMilestoneTrigger::DumpState(nlohmann::json& out) const {
  out["callbackInvoked"] = _callbackInvoked;
  out["firings"] = _firings;
}

}  // namespace frostrail
