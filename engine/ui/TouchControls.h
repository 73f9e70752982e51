#pragma once
// On-screen controls for touch screens: a move stick, a look pad and buttons,
// built as ordinary UI objects (the game lays them out). While a finger holds
// them they feed the input facade like any other device.
//
// Two looks: until a touch screen is used (UISystem::touchInput) the stick
// and the look pad are off and each button shows its compact hint (smaller,
// with its key, "E  USE", or its pad button, "X  USE", after a pad was
// used); with touch, the full touch controls. Only the
// rectangles and labels change (and whether a look draws the control at all),
// never which objects are active, so the game's show/hide rules decide what
// is seen in either look.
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

  // Where a control sits and what its "Label" child says, in one look.
  struct Look {
    Vec2 anchor{1, 1};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    std::string label;
    float fontSize = 20;
    // False: in this look the control is neither drawn nor pressed (its image,
    // button and label are switched off; the object's active state is left to
    // the game).
    bool drawn = true;
  };

  void Bind(UIButton* button, std::string inputName);
  // Gives `control` (an object of this canvas) its looks; applied at once.
  // `padHintLabel` replaces the hint's label while a pad is in use (empty: the same).
  void AddLooks(GameObject* control, Look touch, Look hint, std::string padHintLabel = {});
  // Shows the touch look or the hints, with the pad's labels or the keys'
  // (the UI system calls this as the devices change).
  void ShowLook(bool touch, bool pad);
  bool touchLook() const { return _touchLook; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Poll(InputState& state) override;
  bool fromTouch() const override { return true; }

 private:
  struct Looks {
    Ref<GameObject> control;
    Look touch, hint;
    std::string padHintLabel;
  };
  InputState* State() const;
  void Apply(const Looks& l) const;
  std::vector<Looks> _looks;
  bool _touchLook = false;
  bool _padLook = false;
  bool _registered = false;
};

}  // namespace engine
