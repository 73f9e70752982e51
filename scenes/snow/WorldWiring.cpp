/*
 * Fills the bridge system's fields from a BridgeWorld and sets the back references through which
 * the director and the pillars reach it.
 */
#include "scenes/snow/WorldWiring.h"

#include "engine/audio/AudioSource.h"
#include "engine/destruction/Destructible.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/train/CabControls.h"
#include "game/world/FinalBridgeDestructionSystem.h"

namespace scenes {

void WireBridge(frostrail::FinalBridgeDestructionSystem& b, const BridgeWorld& w) {
  b._gameplayManager = w.director;
  if (w.director) w.director->_finalBridgeDestructionSys = &b;
  for (const BridgePillar& p : w.pillars) {
    if (p.pillar) {
      p.pillar->_finalBridgeDestructionSystem = &b;
      p.pillar->_explosModelObj = p.bomb;
      b._destructiblePillarsController.emplace_back(p.pillar);
    }
    // Added even for an entry without a pillar script, so this list can be longer than the list of
    // controllers.
    b._pillarsRayFireRigids.emplace_back(p.body);
    // Blast and sound go in as a pair, which keeps both lists on the same index. A sound without a
    // blast is left out. Four pillars, two of them with blasts, give four bodies and two effects.
    if (p.blast) {
      b._pillarsExploVFXs.emplace_back(p.blast);
      b._pillarsExploSFXs.emplace_back(p.blastSound);
    }
  }
  // Appended after the loop so that the deck is the last body in the list.
  if (w.deck) b._pillarsRayFireRigids.emplace_back(w.deck);
  b._exploViewVirtualCamera = w.blastCamera;
  b._monsterTrainAiController = w.monster;
  b._lastPtToTeleportMonster = w.monsterFrom;
  b._lastTargetForMonster = w.monsterTo;
  b._rocksParentTR = w.rocks;
  b._bigRocksFallSFXPlayer = w.rocksSound;
  b._firstNPCManager = w.wendel;
  b._beforeGettingInTrainTR = w.wendelSpot;
  b._firstNPCFrontVCam = w.wendelCamera;
  b._vibrationMmfPlayer = w.shake;
  b._trainEmergencyBrakesLever = w.brakes;
}

}  // namespace scenes
