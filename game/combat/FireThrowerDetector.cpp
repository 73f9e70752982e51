/*
 * Turns trigger contacts into one flag that the flame damage code polls.
 */
#include "game/combat/FireThrowerDetector.h"

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"

namespace frostrail {

void FireThrowerDetector::OnTriggerStay(engine::Collider& other) {
  if (other.CompareTag(_monsterTrainTag)) _isBurningMonsterTrain = true;
}

void FireThrowerDetector::OnTriggerExit(engine::Collider& other) {
  // Another tagged collider still inside sets the flag again on its next stay.
  if (other.CompareTag(_monsterTrainTag)) _isBurningMonsterTrain = false;
}

void FireThrowerDetector::DumpState(nlohmann::json& out) const { out["burning"] = _isBurningMonsterTrain; }

}  // namespace frostrail
