/*
 * Keeps a flag that contact with the player's tag raises and the player's exit lowers; other
 * objects leave it unchanged.
 */
#include "game/player/IsInTriggerStayWithPlayer.h"

#include "engine/physics/Physics.h"

namespace frostrail {

void IsInTriggerStayWithPlayer::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().CompareTag(_playerTag)) _isInTriggerStayWithPlayer = true;
}

void IsInTriggerStayWithPlayer::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(_playerTag)) _isInTriggerStayWithPlayer = false;
}

}  // namespace frostrail
