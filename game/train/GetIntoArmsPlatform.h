#pragma once
// The gun-platform spot inside the train: the player mans the platform (its
// own camera, the fire and quit buttons, a cross-shaped centre mark) and
// leaves it through the spot or the quit-platform button.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"

namespace engine {
class Sprite;
class UIRect;
}  // namespace engine

namespace frostrail {

class GameplayManager;
class MobileRigBtnsRefs;
class PlayerInMachineGunController;
class PlayerMoveController;
class TerrainTilesOccluder;

class GetIntoArmsPlatform : public SimpleInteractable {
 public:
  static constexpr float kCrossMarkSize = 75;
  static constexpr float kNormalMarkSize = 13;

  // Scene references and settings.
  engine::Ref<PlayerMoveController> _playerMoveController;
  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<engine::GameObject> _machineGunViewCam;
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  float _cinemachineCamTweenTime = 0.5f;  // seconds before the gun takes over
  engine::Ref<PlayerInMachineGunController> _playerInMachineGunController;
  engine::Ref<TerrainTilesOccluder> _terrainTilesOccluder;
  // The culler's ray-fan origin off and on the platform.
  engine::Ref<engine::GameObject> _playerTerrainRaycasterOrigin, _inMachineGunTerrainRaycasterOrigin;
  std::shared_ptr<engine::Sprite> _normalCenterCircleSprite;
  std::shared_ptr<engine::Sprite> _crossFormCircleSprite;
  engine::Ref<engine::UIRect> _centerSpriteRectTransform;
  std::string _quitPlatformButtonName = "QuitPlatform";

  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  std::string GetHelpingDescription() override;
  bool CanBeInteractedWith() override;
  void InteractWithObject() override;

  bool PlayerIsInMachineGunPlatform() const { return _playerIsInMachineGunPlatform; }

 private:
  void EnterPlatform();
  void LeavePlatform();
  void MarkPlayerOnPlatform();
  void SetCenterMark(const std::shared_ptr<engine::Sprite>& sprite, float size);

  bool _playerIsInMachineGunPlatform = false;
};

}  // namespace frostrail
