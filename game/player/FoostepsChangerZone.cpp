/*
 * Swaps the footstep set after the player enters a trigger and restores the normal set on exit.
 * The applied flag goes up on entry, before the delayed swap runs, so it means the swap was
 * requested, not that it has happened.
 */
#include "game/player/FoostepsChangerZone.h"

#include "engine/physics/Physics.h"

namespace frostrail {

void FoostepsChangerZone::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(_playerTag)) return;
  _isPlayerInsideChangeZone = true;
  // A repeated enter without an exit between schedules no second swap.
  if (_zoneSettingsApplied) return;
  _zoneSettingsApplied = true;
  // Not cancelled by leaving early: the zone's set then lands after the exit.
  Invoke("ApplyZoneSettings", _delayToUpdate, [this] { ApplyZoneSettings(); });
}

void FoostepsChangerZone::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(_playerTag)) return;
  _isPlayerInsideChangeZone = false;
  if (!_zoneSettingsApplied) return;
  _zoneSettingsApplied = false;
  if (auto* steps = FootStepsPlayer::instance.get()) steps->UpdateFootStepsPlayerSettings(steps->NormalFootstepsSettings());
}

void FoostepsChangerZone::ApplyZoneSettings() {
  // Looked up when the delay ends, since the footsteps player may have changed or gone by then.
  auto* steps = FootStepsPlayer::instance.get();
  if (!steps) return;
  steps->UpdateFootStepsPlayerSettings(_changeToTheMarbeFootstepsSettings ? steps->MarbleFootstepsSettings()
                                                                          : _insideZoneFootstepsSettings);
}

}  // namespace frostrail
