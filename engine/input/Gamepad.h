#pragma once
// A game controller as an input source: stick and trigger values in [-1, 1]
// (triggers [0, 1]) and buttons by SDL's controller names, set by SdlInput
// from controller events (or by tests). Sticks have a dead zone; the right
// stick turns the view at `lookSpeed` facade units per second at full tilt.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"

namespace engine {

class Gamepad final : public InputSource {
 public:
  // Starts with no table: the game gives its own.
  explicit Gamepad(InputBindings bindings = {});

  float deadZone = 0.15f;
  float lookSpeed = 120.0f;

  void SetAxis(std::string_view control, float value);
  void SetButton(std::string_view control, bool down);
  void ReleaseAll();

  InputBindings& bindings() { return _bindings; }
  void Poll(InputState& state) override;

 private:
  float Shaped(float v) const;

  InputBindings _bindings;
  std::map<std::string, float, std::less<>> _axes;
  std::set<std::string, std::less<>> _held, _tapped;
};

}  // namespace engine
