/*
 * Puts the shown text, without size or colour, into state dumps.
 */
#include "engine/ui/WorldText.h"

#include <nlohmann/json.hpp>

namespace engine {

void WorldText::DumpState(nlohmann::json& out) const { out["text"] = text; }

}  // namespace engine
