/*
 * Copies pointers from two plain structs into the fields of components that already exist, and
 * creates none itself. Absent pieces are skipped, so a partly built train can be wired too. Lever
 * and brakes point at each other, so both must exist before the cab is wired.
 */
#include "scenes/snow/TrainWiring.h"

#include "engine/audio/AudioSource.h"
#include "engine/rail/Locomotive.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TerrainTilesOccluder.h"
#include "scenes/snow/PlayerRig.h"

namespace scenes {

void WireCabControls(const CabControls& c) {
  // Only the control itself is tested: a null handle, sound or locomotive still overwrites the
  // field it goes to.
  if (c.lever) {
    c.lever->_leverToRotate = c.leverHandle;
    c.lever->_steamTrainController = c.locomotive;
    c.lever->_trainEmergencyBrakesLever = c.brakes;
    c.lever->_onLeverSwitchedSFXPlayer = c.leverSound;
  }
  if (c.brakes) {
    c.brakes->_leverToRotate = c.brakesHandle;
    c.brakes->_steamTrainController = c.locomotive;
    c.brakes->_trainAccelerationLever = c.lever;
    c.brakes->_onLeverSwitchedSFXPlayer = c.brakesSound;
  }
  if (c.engines) {
    c.engines->_steamTrainController = c.locomotive;
    c.engines->_trainAccelerationLever = c.lever;
    c.engines->_enginesAreONObj = c.enginesOnLight;
    c.engines->_enginesAreOFFObj = c.enginesOffLight;
    c.engines->_onInteractSFXPlayer = c.switchSound;
  }
  if (c.train) {
    c.train->_steamTrainSystemManager = c.locomotive;
    c.train->_trainAccelerationLever = c.lever;
  }
}

void WireTrainToPlayer(const TrainForPlayer& t, const frostrail::PlayerRig& rig) {
  if (t.train) {
    t.train->_playerMoveController = rig.controller;
    t.train->_playerFootStepsController = rig.footsteps;
  }
  frostrail::GetIntoArmsPlatform* spot = t.gunSpot;
  // All that follows hangs on the spot, so the train's own wiring has to stay above this return.
  if (!spot) return;
  spot->_playerMoveController = rig.controller;
  spot->_mobileRigBtnsRefs = rig.hud.refs;
  // The gun is reached through the spot's own reference, which must be set before this call or the
  // gun gets no HUD.
  if (auto* gun = spot->_playerInMachineGunController.get()) gun->_mobileRigBtnsRefs = rig.hud.refs;
  if (t.culler) {
    spot->_terrainTilesOccluder = t.culler;
    spot->_playerTerrainRaycasterOrigin = t.playerFanOrigin;
    spot->_inMachineGunTerrainRaycasterOrigin = t.gunFanOrigin;
  }
  if (engine::GameObject* mark = rig.hud.refs ? rig.hud.refs->CenterCircleSprite() : nullptr) {
    spot->_centerSpriteRectTransform = mark->GetComponent<engine::UIRect>();
    // The HUD's own look is the normal one, unless one was chosen.
    auto* img = mark->GetComponent<engine::UIImage>();
    // Reads the sprite the image holds at this moment; a second call keeps the first one.
    if (img && !spot->_normalCenterCircleSprite) spot->_normalCenterCircleSprite = img->sprite;
  }
}

}  // namespace scenes
