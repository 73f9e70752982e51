/*
 * Keeps the sensitivity and graphics sliders, their number texts and the stored preferences in
 * step. MakeTheDefaultChecks goes from the preferences to the sliders, repairing bad values on the
 * way, and the slider handlers go from the sliders back to the preferences. Graphics quality also
 * sets the rendering resolution, which is computed from the slider and not from the stored text.
 * While the panel is shown it holds the game paused.
 */
#include "game/menus/SettingsPopUpManager.h"

#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/menus/AdsCalls.h"
#include "game/menus/MenuText.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/promo/GleyCrossPromoManager.h"

namespace frostrail {

namespace {

using engine::Prefs;

// Names this panel's pause hold; taking and releasing it must use the same text and the same
// owner.
constexpr const char* kPauseHold = "settings";

// A key that holds something other than a text (or an int) answers both defaults.
bool HoldsString(const char* key) { return !(Prefs::GetString(key, "a") == "a" && Prefs::GetString(key, "b") == "b"); }
// Example: a stored 0 answers 0 to both reads and a stored 1 answers 1 to both, so either counts
// as an int; a key of another kind answers 0 and then 1 and does not.
bool HoldsInt(const char* key) { return !(Prefs::GetInt(key, 0) == 0 && Prefs::GetInt(key, 1) == 1); }

// A stored number text within [lo, hi]; nothing when it is absent, and
// nothing (logged) when it is unreadable, non-finite or out of range.
std::optional<float> ReadStoredValue(const char* key, float lo, float hi) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  std::string text = HoldsString(key) ? Prefs::GetString(key) : std::string("(not a text)");
  auto v = engine::ParseNumber(text);
  // The range test also covers values that parse well but that a slider should not get; the caller
  // then stores its default, so the error is not logged again next time.
  if (!v || !std::isfinite(*v) || *v < lo || *v > hi) {
    GameLog::LogError(std::string("SettingsPopUpManager: \"") + key + "\" holds \"" + text + "\"; its default is stored");
    return std::nullopt;
  }
  return static_cast<float>(*v);
}

// Numbers are stored as whole-number text, so 55.5 on a slider is kept as "56" and comes back as
// 56.
void Store(const char* key, float value) { Prefs::SetString(key, FormatWhole(value)); }

void SetSlider(const engine::Ref<engine::UISlider>& s, float v) {
  if (auto* slider = s.get()) slider->SetValue(v);
}
float SliderValue(const engine::Ref<engine::UISlider>& s, float def) {
  auto* slider = s.get();
  return slider ? slider->value() : def;
}
// Shows what the slider holds, not what was asked of it; the default appears only when there is no
// slider.
void SetValueText(const engine::Ref<engine::UIText>& t, const engine::Ref<engine::UISlider>& s, float def) {
  if (auto* text = t.get()) text->text = FormatWhole(SliderValue(s, def));
}

bool ValidScreenSide(const char* key) {
  if (!Prefs::HasKey(key)) return false;
  // A value of the wrong kind becomes 0 and so fails the range check below.
  const int v = HoldsInt(key) ? Prefs::GetInt(key) : 0;
  if (v < 1 || v > SettingsPopUpManager::kMaxScreenSide) {
    GameLog::LogError(std::string("SettingsPopUpManager: \"") + key + "\" is not a screen size; the window's is stored");
    return false;
  }
  return true;
}

}  // namespace

// Can be run again at any time: the main menu calls it at start and OnEnable each time the panel
// is shown. Good stored values are left as they are.
void SettingsPopUpManager::MakeTheDefaultChecks() {
  auto y = ReadStoredValue(PREF_LAST_SAVED_Y_ROT_SENS, kMinSensitivity, kMaxSensitivity);
  auto x = ReadStoredValue(PREF_LAST_SAVED_X_ROT_SENS, kMinSensitivity, kMaxSensitivity);
  // Tests presence only. With one key missing both go back to defaults, even if the other is good;
  // with both present but one unreadable, only that one is replaced, further down.
  const bool bothStored = Prefs::HasKey(PREF_LAST_SAVED_X_ROT_SENS) && Prefs::HasKey(PREF_LAST_SAVED_Y_ROT_SENS);
  if (!bothStored) {
    // Either missing: both start again from the defaults.
    x = DefaultXRotSensitivity;
    y = DefaultYRotSensitivity;
    Store(PREF_LAST_SAVED_X_ROT_SENS, *x);
    Store(PREF_LAST_SAVED_Y_ROT_SENS, *y);
  }
  // The assignment inside the call also fills the optional, so reading *y below is valid.
  if (!y) Store(PREF_LAST_SAVED_Y_ROT_SENS, *(y = DefaultYRotSensitivity));
  if (!x) Store(PREF_LAST_SAVED_X_ROT_SENS, *(x = DefaultXRotSensitivity));
  // The names cross over: the horizontal slider carries the Y rotation sensitivity and the
  // vertical slider the X one, here and in the change handlers. Each slider is set before its
  // text, because the text is read from the slider.
  SetSlider(horizontalSensitivitySlider, *y);
  SetValueText(horizontalSensiTextSpot, horizontalSensitivitySlider, *y);
  SetSlider(verticalSensitivitySlider, *x);
  SetValueText(verticalSensiTextSpot, verticalSensitivitySlider, *x);

  // Width and height are replaced together, so a pair never mixes an old side with a new one.
  if (!ValidScreenSide(INFO_ORIGINAL_WIDTH) || !ValidScreenSide(INFO_ORIGINAL_HEIGHT)) {
    Prefs::SetInt(INFO_ORIGINAL_WIDTH, engine::Screen::nativeWidth());
    Prefs::SetInt(INFO_ORIGINAL_HEIGHT, engine::Screen::nativeHeight());
  }

  auto q = ReadStoredValue(PREF_LAST_SAVED_GRAPH_Q, kMinQuality, kMaxQuality);
  if (!q) Store(PREF_LAST_SAVED_GRAPH_Q, *(q = DefaultGraphicsQuality));
  SetSlider(graphicsQualitySlider, *q);
  SetValueText(graphicsQualityTextSpot, graphicsQualitySlider, *q);
  // Must come after the quality slider is set, since the scale is read from it.
  SetUpRenderingResolution();
}

void SettingsPopUpManager::SetUpRenderingResolution() {
  // 32-bit as the settings were always computed; truncated toward zero.
  const float scale = SliderValue(graphicsQualitySlider, DefaultGraphicsQuality) / 100.0f;
  // A desktop window can change size: the scale applies to the window as it is now.
  const float w = static_cast<float>(engine::Screen::nativeWidth());
  const float h = static_cast<float>(engine::Screen::nativeHeight());
  // Example: quality 75 in a 1366 by 768 window gives 1024.5 by 576, so 1024 by 576 is set.
  _lastResolution = {static_cast<int>(scale * w), static_cast<int>(scale * h)};
  engine::Screen::SetResolution(_lastResolution.first, _lastResolution.second, true);
}

// Stores the new value first and then tells the player controller, if the scene has one, to update
// its sensitivity.
void SettingsPopUpManager::OnHorizontalSliderValueChange() {
  SetValueText(horizontalSensiTextSpot, horizontalSensitivitySlider, DefaultYRotSensitivity);
  Store(PREF_LAST_SAVED_Y_ROT_SENS, SliderValue(horizontalSensitivitySlider, DefaultYRotSensitivity));
  if (auto* player = PlayerMoveController::instance.get()) player->UpdateInputSensitivityData();
}

void SettingsPopUpManager::OnVerticalSliderValueChange() {
  SetValueText(verticalSensiTextSpot, verticalSensitivitySlider, DefaultXRotSensitivity);
  Store(PREF_LAST_SAVED_X_ROT_SENS, SliderValue(verticalSensitivitySlider, DefaultXRotSensitivity));
  if (auto* player = PlayerMoveController::instance.get()) player->UpdateInputSensitivityData();
}

void SettingsPopUpManager::OnGraphicsQualitySliderValueChanged() {
  SetValueText(graphicsQualityTextSpot, graphicsQualitySlider, DefaultGraphicsQuality);
  Store(PREF_LAST_SAVED_GRAPH_Q, SliderValue(graphicsQualitySlider, DefaultGraphicsQuality));
  // Applied on every change of the slider, so the picture follows it while the panel is still
  // open.
  SetUpRenderingResolution();
}

void SettingsPopUpManager::OnEnable() {
  // Reloads the sliders from the preferences, so the panel opens on the stored values.
  MakeTheDefaultChecks();
  engine::Time::HoldPause(kPauseHold, this);
  // Under the cross-promotion package's own rules.
  if (auto* promo = GleyCrossPromoManager::instance.get()) promo->ShowCrossPromoPopUp(false);
}

// Only its own hold: another pop-up still open keeps the game held.
void SettingsPopUpManager::OnDisable() { engine::Time::ReleasePause(kPauseHold, this); }

void SettingsPopUpManager::CloseSettingsPanel() {
  // Hides the parent when there is one, and this object with it; being hidden runs OnDisable,
  // which lets go of the pause.
  engine::Transform* parent = transform().parent();
  (parent ? &parent->gameObject() : &gameObject())->SetActive(false);
}

void SettingsPopUpManager::OnPlayerClickedSettingsBtnInGame() { ShowInterstitial(); }

void SettingsPopUpManager::DumpState(nlohmann::json& out) const {
  out["resolution"] = {_lastResolution.first, _lastResolution.second};
}

void SettingsPopUpManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, horizontalSensitivitySlider);
  SCENE_NEED(r, verticalSensitivitySlider);
  SCENE_NEED(r, graphicsQualitySlider);
  SCENE_NEED(r, horizontalSensiTextSpot);
  SCENE_NEED(r, verticalSensiTextSpot);
  SCENE_NEED(r, graphicsQualityTextSpot);
}

}  // namespace frostrail
