/*
 * Looks the overlay up among the engine's systems on each call and writes its colour and alpha to
 * state dumps.
 */
#include "engine/tween/ScreenFade.h"

#include <nlohmann/json.hpp>

namespace engine {

ScreenFade* ScreenFade::Get() {
  Engine* e = Engine::Current();
  return e ? &e->GetOrAddSystem<ScreenFade>() : nullptr;
}

void ScreenFade::DumpState(nlohmann::json& out) const {
  out["screenFade"] = {{"color", {color.x, color.y, color.z}}, {"alpha", alpha}};
}

}  // namespace engine
