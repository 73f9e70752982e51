#pragma once
// The settings pop-up of both scenes: horizontal and vertical look
// sensitivity and the render scale, kept in the preferences as whole-number
// texts. The component sits on a child of the settings panel, so showing the
// panel enables it: the game pauses while it is open. On the desktop the
// render scale draws the 3D view at that percent of the current window; the
// HUD stays at full size.
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class UISlider;
class UIText;
}  // namespace engine

namespace frostrail {

class SettingsPopUpManager : public engine::Component {
 public:
  static inline float DefaultXRotSensitivity = 55;  // vertical look
  static inline float DefaultYRotSensitivity = 85;  // horizontal look
  // Percent of the window: 100, since lower leaves every edge of a desktop window jagged.
  static inline float DefaultGraphicsQuality = 100;

  static constexpr const char* PREF_LAST_SAVED_X_ROT_SENS = "last_Saved_X_Rot";
  static constexpr const char* PREF_LAST_SAVED_Y_ROT_SENS = "last_Saved_Y_Rot";
  static constexpr const char* PREF_LAST_SAVED_GRAPH_Q = "last_Saved_Quality";
  static constexpr const char* INFO_ORIGINAL_WIDTH = "originalPhone_width";
  static constexpr const char* INFO_ORIGINAL_HEIGHT = "originalPhone_height";

  // What the sliders offer; a stored value outside is replaced by its default.
  static constexpr float kMinSensitivity = 10, kMaxSensitivity = 250;
  static constexpr float kMinQuality = 25, kMaxQuality = 100;
  static constexpr int kMaxScreenSide = 65535;

  // Scene references.
  engine::Ref<engine::UISlider> horizontalSensitivitySlider;
  engine::Ref<engine::UISlider> verticalSensitivitySlider;
  engine::Ref<engine::UISlider> graphicsQualitySlider;
  engine::Ref<engine::UIText> horizontalSensiTextSpot;
  engine::Ref<engine::UIText> verticalSensiTextSpot;
  engine::Ref<engine::UIText> graphicsQualityTextSpot;

  void OnEnable() override;
  void OnDisable() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Seeds or repairs the stored values, loads the sliders and applies the render scale.
  void MakeTheDefaultChecks();
  void SetUpRenderingResolution();
  // Slider handlers (wired in the scene).
  void OnHorizontalSliderValueChange();
  void OnVerticalSliderValueChange();
  void OnGraphicsQualitySliderValueChanged();
  void CloseSettingsPanel();
  void OnPlayerClickedSettingsBtnInGame();

  // The size last asked of the screen.
  std::pair<int, int> lastResolution() const { return _lastResolution; }

 private:
  std::pair<int, int> _lastResolution{0, 0};
};

}  // namespace frostrail
