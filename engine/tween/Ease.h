#pragma once
// Easing curves for tweens. The default ease of every tween is OutQuad: quick
// start, soft landing, which reads well for doors, levers and UI.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (clamped). Back and elastic curves leave
// [0, 1] in between; every curve gives 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad, for scene data; unknown names give the default and a warning.
Ease EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
