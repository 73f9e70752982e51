#include "game/player/PlayerSafeZoneDetector.h"

#include "engine/physics/Physics.h"
#include "game/director/GameplayManager.h"

namespace frostrail {

void PlayerSafeZoneDetector::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(_playerTag)) return;
  _isPlayerInSafeZone = true;
  if (!_safeZoneReported) {
    _safeZoneReported = true;
    if (auto* d = GameplayManager::instance.get()) d->SetPlayerIsInSafeUndetectableZone(true);
  }
}

void PlayerSafeZoneDetector::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(_playerTag)) return;
  _isPlayerInSafeZone = false;
  // Each volume withdraws its own report, even if another one still holds the player.
  if (_safeZoneReported) {
    _safeZoneReported = false;
    if (auto* d = GameplayManager::instance.get()) d->SetPlayerIsInSafeUndetectableZone(false);
  }
}

}  // namespace frostrail
