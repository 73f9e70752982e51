/*
 * Turns a pointer position into the stick's value, flipping y because screen y grows downwards and
 * reading lengths under deadZone as zero.
 */
#include "engine/ui/UIJoystick.h"

#include <cmath>

namespace engine {

void UIJoystick::Track(const PointerEvent& e) {
  const float radius = 0.5f * std::min(e.rect.w, e.rect.h);
  if (radius <= 0) {
    _value = {0, 0};
    return;
  }
  const Vec2 c = e.rect.center();
  Vec2 v{(e.position.x - c.x) / radius, (c.y - e.position.y) / radius};
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  if (len < deadZone) v = {0, 0};
  _value = v;
}

}  // namespace engine
