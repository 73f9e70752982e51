/*
 * Adds the image's colour, fill and, when it has one, sprite name to a state dump.
 */
#include "engine/ui/UIImage.h"

#include <nlohmann/json.hpp>

namespace engine {

void UIImage::DumpState(nlohmann::json& out) const {
  out["color"] = {color.x, color.y, color.z, color.w};
  out["fillAmount"] = _fillAmount;
  if (sprite) out["sprite"] = sprite->name();
}

}  // namespace engine
