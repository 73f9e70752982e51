/*
 * Turns presses of the skip and map buttons into the actions of their on-screen counterparts,
 * polled once a frame through the gameplay manager. The map's open state picks one branch per
 * frame, so a single press cannot both close the map and open it again.
 */
#include "game/director/TalkAndMapKeys.h"

#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"

namespace frostrail {

namespace {
// The button as a tap would find it: shown and usable.
bool PressIfUsable(engine::UIButton* b) { return b && b->gameObject().activeInHierarchy() && b->Click(); }
}  // namespace

void TalkAndMapKeys::Update() {
  auto* gm = _gameplayManager.get();
  if (!gm) return;
  if (engine::Input::GetButtonDown(input_names::kSkipCutscene)) PressIfUsable(gm->_skipCutsceneButton.get());
  const bool mapKey = engine::Input::GetButtonDown(input_names::kMap);
  if (gm->MapViewIsOpen()) {
    auto* back = _mapBackBtnObj.get();
    // A missing back button object does not block closing; one that exists but is inactive does.
    const bool backShown = !back || back->activeInHierarchy();
    if (backShown && mapKey) gm->OnCloseMapBtnClicked();
  } else if (mapKey) {
    PressIfUsable(gm->_mapBtn.get());
  }
}

void TalkAndMapKeys::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _mapBackBtnObj);
}

}  // namespace frostrail
