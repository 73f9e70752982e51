/*
 * Measures a label with the shared UIFonts and writes its text and colour to the state dump.
 */
#include "engine/ui/UIText.h"

#include <nlohmann/json.hpp>

namespace engine {

Vec2 UIText::PreferredSize(float wrapWidth) const { return UIFonts::Get().Measure(text, fontSize, wrapWidth); }

void UIText::DumpState(nlohmann::json& out) const {
  out["text"] = text;
  out["color"] = {color.x, color.y, color.z, color.w};
}

}  // namespace engine
