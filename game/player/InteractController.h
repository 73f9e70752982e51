#pragma once
// The centre ray: every frame it looks for an interactable in front of the
// player, shows its prompt on the HUD, and on the interact button runs its
// action (behind an interstitial while ads are allowed). Doors answer the
// same button through their own component. The ray runs along the forward
// axis of this component's object, from the main camera's centre ray origin.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/LayersAndTags.h"

namespace engine {
class Camera;
class UIText;
}  // namespace engine

namespace frostrail {

class DoorManaging;
class MobileRigBtnsRefs;
class SimpleInteractable;

class InteractController : public engine::Component {
 public:
  static inline engine::Ref<InteractController> instance;

  // Scene settings.
  bool canRayCastCheck = true;
  float rayDistance = 1.5f;
  engine::LayerMask interactLayers = engine::LayerBit(layers::kInteractable);
  std::string interactTag = tags::kInteractable;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  bool CanRayCastCheck() const { return canRayCastCheck; }
  void SetCanRayCastCheck(bool on) { canRayCastCheck = on; }

  engine::GameObject* currentTarget() const { return _currentTargetObj.get(); }
  SimpleInteractable* hoveredInteractable() const { return _hoveredInteractable.get(); }
  bool isHovering() const { return _isHovering; }
  engine::Vec3 screenCenter() const { return _screenCenter; }

 private:
  void Highlight(engine::GameObject* target);
  // The tagged object the ray reports this frame, or none.
  engine::GameObject* CastRay();
  void HandleHoveredObject(engine::GameObject& obj);
  void ClearPrompt();
  void SetPrompt(bool buttonShown, bool dotShown, const std::string& hint);
  void Interact(engine::GameObject& obj);
  // The parts of the object the ray reports, looked up once per target rather
  // than every frame; looked up again if one of them has gone since.
  void ResolveTarget(engine::GameObject& obj);

  engine::Ref<engine::Camera> _mainCamera;
  engine::Vec3 _screenCenter{0, 0, 0};
  engine::Ref<engine::GameObject> _centerCircleSprite;
  engine::Ref<engine::GameObject> _interactButton;
  engine::Ref<engine::UIText> _helpingDescriptionText;
  engine::Ref<engine::GameObject> _currentTargetObj;
  engine::Ref<SimpleInteractable> _hoveredInteractable;
  engine::Ref<engine::GameObject> _highlighted;  // its renderers glow while the button shows
  struct TargetParts {
    engine::Ref<engine::GameObject> object;
    engine::Ref<SimpleInteractable> interactable;
    engine::Ref<DoorManaging> door;
    bool hadInteractable = false, hadDoor = false;
  } _target;
  bool _promptButtonShown = false;
  bool _isHovering = false;
};

}  // namespace frostrail
