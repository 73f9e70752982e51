#pragma once
// The scene's holder of the on-screen controls and the small HUD pieces around
// them. Cut-scenes, talks and the monster's attack hide the touch buttons for
// a while through it and show them again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {

class MobileRigBtnsRefs : public engine::Component {
 public:
  static inline engine::Ref<MobileRigBtnsRefs> instance;

  // Scene references.
  std::vector<engine::Ref<engine::GameObject>> _buttonsObjectsList;
  engine::Ref<engine::GameObject> _centerCircleSprite;
  engine::Ref<engine::GameObject> _interactButton;
  engine::Ref<engine::GameObject> _jumpButton;
  engine::Ref<engine::GameObject> _sprintButton;
  engine::Ref<engine::GameObject> _runPowerObj;
  engine::Ref<engine::GameObject> _quitPlatformButton;
  engine::Ref<engine::GameObject> _fireOneButton;
  engine::Ref<engine::GameObject> _mapButton;
  engine::Ref<engine::GameObject> _enemyHealthBarObj;
  engine::Ref<engine::UIImage> _enemyHealthBarImg;
  engine::Ref<engine::GameObject> _mapBtnShowImgObj;
  engine::Ref<engine::GameObject> _getFreeMpBtnObj;
  engine::Ref<engine::UIText> _helpingDescription;
  engine::Ref<engine::GameObject> _freeMpGiftPanel;

  // True while a temporary hiding is in force.
  bool SpritesMomentarilyDeactivated = false;

  void Awake() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Hides the touch buttons that are shown now for `duration` game seconds.
  // A hiding already in force is neither extended nor shortened.
  void DeactivateMobileRigUIForAWhile(float duration);
  void ReactivateMobileRigUIImmediately();
  void ShowFreeMpGiftsPanelClicked();
  void CloseFreeMpGiftsPanelClicked();

  engine::GameObject* CenterCircleSprite() const { return _centerCircleSprite.get(); }
  engine::GameObject* InteractButton() const { return _interactButton.get(); }
  engine::GameObject* JumpButton() const { return _jumpButton.get(); }
  engine::GameObject* RunButton() const { return _sprintButton.get(); }
  engine::GameObject* RunPowerObj() const { return _runPowerObj.get(); }
  engine::GameObject* QuitPlatformButton() const { return _quitPlatformButton.get(); }
  engine::GameObject* FireOneButton() const { return _fireOneButton.get(); }
  engine::GameObject* MapButton() const { return _mapButton.get(); }
  engine::GameObject* EnemyHealthBarObj() const { return _enemyHealthBarObj.get(); }
  engine::UIImage* EnemyHealthBarImg() const { return _enemyHealthBarImg.get(); }
  engine::GameObject* MapBtnShowImgObj() const { return _mapBtnShowImgObj.get(); }
  engine::GameObject* GetFreeMetalPlatesBtnObj() const { return _getFreeMpBtnObj.get(); }
  engine::UIText* HelpingDescription() const { return _helpingDescription.get(); }

  bool hidingActive() const { return _hidingActive; }
  // While the buttons are hidden for a while their keys do nothing either, as
  // the hidden buttons would not (the skip's Enter is not one of them).
  static bool HudKeysOff() {
    auto* hud = instance.get();
    return hud && hud->_hidingActive;
  }
  const std::vector<engine::Ref<engine::GameObject>>& hiddenButtons() const { return _hiddenButtons; }

 private:
  engine::Routine ReactivateRoutine(float duration);
  void ShowHiddenButtons();

  bool _hidingActive = false;
  std::vector<engine::Ref<engine::GameObject>> _hiddenButtons;
  engine::RoutineHandle _reactivateRoutine;
};

}  // namespace frostrail
