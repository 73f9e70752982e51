#pragma once
// Small plane geometry the ground, the rails and the forests share.
#include <algorithm>

#include "engine/core/Math.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

inline float Smoothstep(float e0, float e1, float x) {
  if (e0 == e1) return x < e0 ? 0.0f : 1.0f;
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance from p to segment ab, and the parameter of the nearest point.
inline float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b, float* tOut) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (tOut) *tOut = t;
  return glm::length(p - (a + ab * t));
}

}  // namespace scenes
