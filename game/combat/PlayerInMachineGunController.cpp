#include "game/combat/PlayerInMachineGunController.h"

#include "engine/core/Singleton.h"

namespace frostrail {

void PlayerInMachineGunController::Awake() { engine::ClaimFirst(instance, this); }

}  // namespace frostrail
