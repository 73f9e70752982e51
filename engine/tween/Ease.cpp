/*
 * Turns the linear progress of a tween into eased progress and converts eases to and from their
 * names. EaseValue settles both ends itself and hands the values in between to glm's curves. The
 * two name functions share one table indexed by the enum's value, so the enum and the table have
 * to change together. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/easing.hpp>

#include <algorithm>
#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Entry i names the enumerator with value i: index 5 is "OutQuad" and Ease::OutQuad is 5. A curve
// inserted in only one of the two lists would shift the names after it.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",   "InQuad",    "OutQuad",    "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",     "OutQuart",    "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",   "InCirc",      "OutCirc",   "InOutCirc",  "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic",  "InOutElastic", "InBounce", "OutBounce",  "InOutBounce",
};
}  // namespace

// The first test is written as a negation so that NaN, which fails each comparison, also gives 0
// instead of reaching glm.
float EaseValue(Ease ease, float t) {
  // glm's curves assert on input outside [0, 1].
  // Pinned ends: a finished tween lands exactly on its target.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return glm::sineEaseIn(t);
    case Ease::OutSine: return glm::sineEaseOut(t);
    case Ease::InOutSine: return glm::sineEaseInOut(t);
    case Ease::InQuad: return glm::quadraticEaseIn(t);
    case Ease::OutQuad: return glm::quadraticEaseOut(t);
    case Ease::InOutQuad: return glm::quadraticEaseInOut(t);
    case Ease::InCubic: return glm::cubicEaseIn(t);
    case Ease::OutCubic: return glm::cubicEaseOut(t);
    case Ease::InOutCubic: return glm::cubicEaseInOut(t);
    case Ease::InQuart: return glm::quarticEaseIn(t);
    case Ease::OutQuart: return glm::quarticEaseOut(t);
    case Ease::InOutQuart: return glm::quarticEaseInOut(t);
    case Ease::InQuint: return glm::quinticEaseIn(t);
    case Ease::OutQuint: return glm::quinticEaseOut(t);
    case Ease::InOutQuint: return glm::quinticEaseInOut(t);
    // glm's exponential curves stop short of 1 at t = 1; pin the ends.
    case Ease::InExpo: return t >= 1.0f ? 1.0f : glm::exponentialEaseIn(t);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : glm::exponentialEaseOut(t);
    case Ease::InOutExpo: return t >= 1.0f ? 1.0f : t <= 0.0f ? 0.0f : glm::exponentialEaseInOut(t);
    case Ease::InCirc: return glm::circularEaseIn(t);
    case Ease::OutCirc: return glm::circularEaseOut(t);
    case Ease::InOutCirc: return glm::circularEaseInOut(t);
    case Ease::InBack: return glm::backEaseIn(t);
    case Ease::OutBack: return glm::backEaseOut(t);
    case Ease::InOutBack: return glm::backEaseInOut(t);
    case Ease::InElastic: return t >= 1.0f ? 1.0f : glm::elasticEaseIn(t);
    case Ease::OutElastic: return t <= 0.0f ? 0.0f : glm::elasticEaseOut(t);
    case Ease::InOutElastic: return t >= 1.0f ? 1.0f : t <= 0.0f ? 0.0f : glm::elasticEaseInOut(t);
    case Ease::InBounce: return glm::bounceEaseIn(t);
    case Ease::OutBounce: return glm::bounceEaseOut(t);
    case Ease::InOutBounce: return glm::bounceEaseInOut(t);
  }
  // Reached only by a value that matches no enumerator; it then behaves as Linear.
  return t;
}

// The match is exact and case-sensitive, so "outquad" also ends in the warning and the default.
Ease EaseFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  Log::Warning("tween: unknown ease \"", name, "\", using ", EaseName(kDefaultEase));
  return kDefaultEase;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<std::size_t>(ease);
  // The cast to an unsigned type turns a negative value into a huge index, so this one test covers
  // both ends of the range.
  return i < kNames.size() ? kNames[i] : "Linear";
}

}  // namespace engine
