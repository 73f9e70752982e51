/*
 * Moves the player on and off the train's gun platform by switching his movement, camera, HUD
 * buttons, centre mark and culler origin together. The flag _playerIsInMachineGunPlatform decides
 * which way InteractWithObject goes, and Update calls that same method when the quit button is
 * pressed. Entering changes the scene at once, but the gun is told about the player after the
 * camera's tween time, through a delayed call. Leaving cancels that call and undoes what entering
 * set, so a change to one half needs its counterpart in the other.
 */
#include "game/train/GetIntoArmsPlatform.h"

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/director/GameplayManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TerrainTilesOccluder.h"

namespace frostrail {

namespace {

// A null object is skipped, so callers can pass a reference or a HUD getter's result without
// testing it first.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void GetIntoArmsPlatform::Start() { Show(_machineGunViewCam.get(), false); }

void GetIntoArmsPlatform::Update() {
  // The platform flag is tested first, so the quit button does nothing elsewhere.
  // CanBeInteractedWith answers false while the player is on the platform, so this path calls
  // InteractWithObject without asking it.
  if (_playerIsInMachineGunPlatform && !MobileRigBtnsRefs::HudKeysOff() &&
      engine::Input::GetButtonDown(_quitPlatformButtonName)) {
    InteractWithObject();
  }
}

bool GetIntoArmsPlatform::CanBeInteractedWith() {
  auto* train = SteamTrainController::instance.get();
  return train && train->PlayerIsInsideTrain() && !_playerIsInMachineGunPlatform;
}

std::string GetIntoArmsPlatform::GetHelpingDescription() {
  return CanBeInteractedWith() ? "Get Into MachineGun Platform!" : std::string();
}

void GetIntoArmsPlatform::InteractWithObject() {
  if (_playerIsInMachineGunPlatform) {
    LeavePlatform();
  } else {
    EnterPlatform();
  }
  // Runs after entering and after leaving alike, so a full visit to the platform reports to the
  // director twice.
  if (auto* director = _gameplayManager.get()) director->OnTutorialStepNineCallbackEvent();
}

void GetIntoArmsPlatform::EnterPlatform() {
  _playerIsInMachineGunPlatform = true;
  engine::SoundManager::Play("itemPick2D");
  // The two blocks stop his own moves and turns, and a kinematic body no longer answers to forces
  // or collisions. LeavePlatform has to lift all three.
  if (auto* player = _playerMoveController.get()) {
    player->SetPlayerMovesBlocked(true);
    player->SetPlayerRotationBlocked(true);
    if (auto* rb = player->PlayerRigidBody()) rb->SetKinematic(true);
  }
  Show(_machineGunViewCam.get(), true);
  // The name is the key by which LeavePlatform cancels this call, so both strings must stay equal.
  // With the default tween time the gun takes over after 0.5 seconds.
  Invoke("MarkPlayerOnPlatform", _cinemachineCamTweenTime, [this] { MarkPlayerOnPlatform(); });
  if (auto* culler = _terrainTilesOccluder.get()) culler->UpdateOriginRaycastingTR(_inMachineGunTerrainRaycasterOrigin.get());
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    Show(hud->QuitPlatformButton(), true);
    Show(hud->FireOneButton(), true);
    Show(hud->RunButton(), false);
    Show(hud->JumpButton(), false);
  }
  SetCenterMark(_crossFormCircleSprite, kCrossMarkSize);
}

void GetIntoArmsPlatform::MarkPlayerOnPlatform() {
  // A leave before the camera settled cancels this; the check is a second guard.
  if (!_playerIsInMachineGunPlatform) return;
  if (auto* gun = _playerInMachineGunController.get()) gun->SetPlayerIsInMachineGunPlatform(true);
}

void GetIntoArmsPlatform::LeavePlatform() {
  _playerIsInMachineGunPlatform = false;
  // Without this, leaving and entering again within the tween time would let the first visit's
  // call reach the gun early, since the flag would be true again.
  CancelInvoke("MarkPlayerOnPlatform");
  if (auto* player = _playerMoveController.get()) {
    player->SetPlayerMovesBlocked(false);
    player->SetPlayerRotationBlocked(false);
    if (auto* rb = player->PlayerRigidBody()) rb->SetKinematic(false);
  }
  Show(_machineGunViewCam.get(), false);
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    Show(hud->QuitPlatformButton(), false);
    Show(hud->FireOneButton(), false);
    Show(hud->RunButton(), true);
    Show(hud->JumpButton(), true);
  }
  auto* gun = _playerInMachineGunController.get();
  if (gun) gun->SetPlayerIsInMachineGunPlatform(false);
  if (auto* culler = _terrainTilesOccluder.get()) culler->UpdateOriginRaycastingTR(_playerTerrainRaycasterOrigin.get());
  SetCenterMark(_normalCenterCircleSprite, kNormalMarkSize);
  // SetCenterMark changes sprite and size but not position, so the mark is put back to zero here.
  if (auto* rect = _centerSpriteRectTransform.get()) {
    rect->anchoredPosition = {0, 0};
    rect->transform().SetLocalPosition({0, 0, 0});
  }
  if (gun) {
    gun->ResetCrossFormPos();
    gun->DisableBoolInputsAndFire();
  }
}

// Width and height get the same value: 75 for the cross on the platform, 13 for the normal mark.
// The sprite may be null, since the normal one is optional in the scene, and is then assigned as
// null.
void GetIntoArmsPlatform::SetCenterMark(const std::shared_ptr<engine::Sprite>& sprite, float size) {
  if (auto* hud = _mobileRigBtnsRefs.get(); hud && hud->CenterCircleSprite()) {
    if (auto* img = hud->CenterCircleSprite()->GetComponent<engine::UIImage>()) img->sprite = sprite;
  }
  if (auto* rect = _centerSpriteRectTransform.get()) rect->sizeDelta = {size, size};
}

void GetIntoArmsPlatform::DumpState(nlohmann::json& out) const { out["onPlatform"] = _playerIsInMachineGunPlatform; }

void GetIntoArmsPlatform::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _playerMoveController);
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _machineGunViewCam);
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _playerInMachineGunController);
  SCENE_NEED(r, _terrainTilesOccluder);
  SCENE_NEED(r, _playerTerrainRaycasterOrigin);
  SCENE_NEED(r, _inMachineGunTerrainRaycasterOrigin);
  SCENE_OPTIONAL(r, _normalCenterCircleSprite);  // none: the HUD's plain dot
  SCENE_NEED(r, _crossFormCircleSprite);
  SCENE_NEED(r, _centerSpriteRectTransform);
}

}  // namespace frostrail
