#pragma once
// On-screen controls for touch screens: a move stick, a look pad and buttons,
// built as ordinary UI objects (the game lays them out). While a finger holds
// them they feed the input facade like any other device.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIJoystick.h"

namespace engine {

class Scene;

class TouchControls : public Component, public InputSource {
 public:
  struct Binding {
    Ref<UIButton> button;
    std::string inputName;
    unsigned seenPresses = 0;
  };

  Ref<UIJoystick> joystick;
  Ref<UITouchPad> lookPad;
  std::vector<Binding> buttons;
  // The facade axes the stick writes; the game names them (none: unused).
  std::string horizontalAxis, verticalAxis;
  // "Mouse X"/"Mouse Y" per pixel of finger movement (as the mouse's).
  float lookSensitivity = 0.1f;

  void Bind(UIButton* button, std::string inputName);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Poll(InputState& state) override;

 private:
  InputState* State() const;
  bool _registered = false;
};

}  // namespace engine
