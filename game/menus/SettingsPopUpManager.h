#pragma once
// The settings pop-up. So far only the look-sensitivity defaults and keys that
// the player controller reads; the sliders and render scale come later.
#include "engine/core/Component.h"

namespace frostrail {

class SettingsPopUpManager : public engine::Component {
 public:
  static inline float DefaultXRotSensitivity = 55;  // vertical look
  static inline float DefaultYRotSensitivity = 85;  // horizontal look
  static inline float DefaultGraphicsQuality = 60;  // percent

  static constexpr const char* PREF_LAST_SAVED_X_ROT_SENS = "last_Saved_X_Rot";
  static constexpr const char* PREF_LAST_SAVED_Y_ROT_SENS = "last_Saved_Y_Rot";
};

}  // namespace frostrail
