#pragma once
// Keys for the director's screens: Enter presses the cut-scene skip while it
// is shown and usable, and the map key opens the map view (as its HUD button
// does) and closes it again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class GameplayManager;

class TalkAndMapKeys : public engine::Component {
 public:
  engine::Ref<GameplayManager> _gameplayManager;

  void Update() override;
};

}  // namespace frostrail
