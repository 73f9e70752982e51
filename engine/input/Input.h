#pragma once
// The input facade: named axes and buttons, as the game reads them. Devices
// (keyboard and mouse, gamepad, on-screen touch controls) and scripted input
// all write into the one InputState; the game only reads.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

// The look axes the pointer devices (mouse, look pad, right stick) write:
// unclamped, in view degrees-ish per frame. Every other name is the game's.
namespace input_names {
inline constexpr const char* kMouseX = "Mouse X";
inline constexpr const char* kMouseY = "Mouse Y";
}  // namespace input_names

// One source of input (a device or a script). Each frame the state combines
// every source: an axis is the sum (clamped to [-1, 1] for move axes; look
// axes are not clamped), a button is held if any source holds it.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of each frame; write this frame's values.
  virtual void Poll(class InputState& state) = 0;
  // On-screen touch widgets: the state keeps their share of each axis apart.
  virtual bool fromTouch() const { return false; }
};

class InputState final : public EngineSystem {
 public:
  int order() const override { return Engine::SystemOrder::Input; }
  void BeginFrame() override;

  // Writers (sources call these from Poll, tests may call them directly).
  void AddAxis(std::string_view name, float value);
  void HoldButton(std::string_view name);
  // Value that stays until changed (tests and scripts). A button override set
  // between frames takes effect at the next frame.
  void SetAxisOverride(std::string_view name, float value);
  void SetButtonOverride(std::string_view name, bool held);
  void ClearOverrides();

  // Readers.
  float GetAxis(std::string_view name) const;
  // The part of GetAxis written by touch widgets this frame.
  float GetTouchAxis(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;  // went down this frame
  bool GetButtonUp(std::string_view name) const;    // went up this frame

  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);

 private:
  std::map<std::string, float, std::less<>> _axes, _touchAxes;
  std::map<std::string, bool, std::less<>> _held, _prevHeld;
  std::map<std::string, float, std::less<>> _axisOverrides;
  std::map<std::string, bool, std::less<>> _buttonOverrides;
  std::vector<InputSource*> _sources;
  bool _polling = false;
  bool _pollingTouch = false;
};

// Static facade on the current engine's input state (empty input when none).
class Input {
 public:
  static float GetAxis(std::string_view name);
  static float GetTouchAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static InputState* state();
};

}  // namespace engine
