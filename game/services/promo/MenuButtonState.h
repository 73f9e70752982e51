#pragma once
// The menu buttons of the services (rate us, social media) share one rule:
// hidden until their manager knows its state, then shown when it says so,
// re-checking every 7.5 s of game time meanwhile.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"

namespace frostrail {

class ServiceMenuButton : public engine::Component {
 public:
  static constexpr double kRecheckSeconds = 7.5;

  bool _activateAutoCheck = true;
  engine::Ref<engine::UIImage> _imgCmp;
  engine::Ref<engine::UIButton> _btnCmp;

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  // Shows or hides the button; when shown, its one click action is set again.
  void ControlBtnState(bool on);
  void RefreshButtonState();

 protected:
  // Null manager: no service in the scenes.
  virtual bool HasManager() const = 0;
  virtual bool StateHasBeenDetected() const = 0;
  virtual bool ServiceIsOn() const = 0;
  virtual std::function<void()> ClickAction() const = 0;
};

// A button's label shows only while the button's plate does: the service
// buttons switch their image and button, not their children.
class ServiceButtonLabel : public engine::Component {
 public:
  engine::Ref<engine::UIImage> _plate;
  void LateUpdate() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
};

}  // namespace frostrail
