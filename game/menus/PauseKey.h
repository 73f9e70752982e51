#pragma once
// Esc in play, the desktop's stand-in for the phone's back and pause: the
// pop-up on top (the map view too) closes as its close button would, one
// without a close button keeps it; with none open, the HUD's pause button is
// pressed as a tap would press it (the settings, after what comes before).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class UIButton;
}

namespace frostrail {

class PauseKey : public engine::Component {
 public:
  engine::Ref<engine::UIButton> _pauseButton;

  void Update() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
};

}  // namespace frostrail
