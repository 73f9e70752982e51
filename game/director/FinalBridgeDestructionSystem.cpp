/*
 * Writes the component's single flag into the JSON object the caller passes in.
 */
#include "game/director/FinalBridgeDestructionSystem.h"

#include <nlohmann/json.hpp>

namespace frostrail {

void FinalBridgeDestructionSystem::DumpState(nlohmann::json& out) const {
  out["bridgeCanBeDestroyed"] = _bridgeCanBeDestroyed;
}

}  // namespace frostrail
