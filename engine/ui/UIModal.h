#pragma once
// Marks a full-window pop-up, or any screen that needs the mouse over the
// whole window (a test ad, a menu): while it is shown the pointer belongs to
// the UI, so desktop mouse look lets go of it and a click never takes it,
// and Esc presses its close button when it names one.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class UIButton;

class UIModal : public Component {
 public:
  // Empty: nothing but the pop-up's own rules closes it (an ad, a pause screen).
  Ref<UIButton> closeButton;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
