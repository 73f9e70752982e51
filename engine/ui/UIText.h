#pragma once
// A text label: UTF-8 string, size in canvas units, colour, alignment in its
// rectangle, and word wrap at the rectangle's width.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/UITypes.h"

namespace engine {

class UIText : public Component {
 public:
  UIText() = default;
  explicit UIText(std::string t, float size = 36) : text(std::move(t)), fontSize(size) {}

  std::string text;
  float fontSize = 36;
  Color color = kColorWhite;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool raycastTarget = false;

  // Size of the text in canvas units, wrapped at `wrapWidth` (0: no wrap).
  Vec2 PreferredSize(float wrapWidth = 0) const;
  void DumpState(nlohmann::json& out) const override;
};

}  // namespace engine
