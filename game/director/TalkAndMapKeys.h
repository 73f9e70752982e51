#pragma once
// Keys for the director's screens, each doing only what a tap could: Enter
// presses the cut-scene skip while it is shown and usable, the map key opens
// the map view while the HUD's map button shows, and the map key closes it
// while its back button shows (the tutorial's lesson hides it). Esc closes
// it too, as the top pop-up (PauseKey).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace frostrail {

class GameplayManager;

class TalkAndMapKeys : public engine::Component {
 public:
  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<engine::GameObject> _mapBackBtnObj;

  void Update() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
};

}  // namespace frostrail
