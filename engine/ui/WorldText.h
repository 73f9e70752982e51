#pragma once
// Text standing at a point in the world (markers, distances), drawn on top of
// the 3D view where the camera sees that point. The projection comes from the
// renderer's camera through UISystem::SetProjector.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UITypes.h"

namespace engine {

class WorldText : public Component {
 public:
  WorldText() = default;
  explicit WorldText(std::string t) : text(std::move(t)) {}

  std::string text;
  Color color = kColorWhite;
  float worldSize = 0.5f;     // height of a line in metres
  float minPixelSize = 12.0f; // stays readable far away
  float maxPixelSize = 96.0f;
  float maxDistance = 0;      // 0: no limit

  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
