/*
 * Copies the scene pointers gathered in a TutorialWorld into a ForcedTutorial's fields, then
 * subscribes the director to the events that report progress. The copying runs with or without a
 * director, while the subscribing needs one. Afterwards control passes from a used control's
 * callback, or from a boundary watch, into a GameplayManager method rather than straight into the
 * tutorial. Listeners are added and not replaced, so the wiring is meant to run once for a given
 * set of scene objects.
 */
#include "scenes/snow/TutorialWiring.h"

#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/director/GameplayManager.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/InteractController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"
#include "game/tutorial/ForcedTutorial.h"
#include "game/tutorial/TutorialVolumes.h"

namespace scenes {

namespace {

// Builds the result through the vector's iterator-range constructor, turning each raw pointer into
// a Ref. Order, length and duplicates are kept, and an empty list gives an empty result.
std::vector<engine::Ref<engine::GameObject>> Refs(const std::vector<engine::GameObject*>& objects) {
  return {objects.begin(), objects.end()};
}

}  // namespace

void WireForcedTutorial(frostrail::ForcedTutorial& t, const TutorialWorld& w) {
  frostrail::GameplayManager* gm = w.director;
  t._gameplayManager = gm;
  t._tutorialsSpeechBlock = w.lines;
  t._desktopSpeechBlock = w.desktopLines;

  t._fakeVignetteUICanvas = w.panel.canvas;
  t._fakeVignettePanelObj = w.panel.vignette;
  t._normalTextBackgroundObj = w.panel.normalBackground;
  t._bigTextBackgroundObj = w.panel.bigBackground;
  t._stepDataTextSpot = w.panel.line;

  t._trainCircleSpriteObj = w.map.trainCircle;
  t._orrinHouseCircleSpriteObj = w.map.orrinHouseCircle;
  t._railSwitchersCirclesList = Refs(w.map.switchCircles);
  t._tutoTempMapRoadImg = w.map.road;
  t._tutoImage = w.map.slide;
  t._tutoSpritesList = w.map.slides;
  t._mapBackBtnObj = w.map.backButton;
  t._arrowSignMapBackBtnObj = w.map.backArrow;

  t._stepZeroArrowSpriteObj = w.stepZeroArrow;
  t._stepZeroCubesList = Refs(w.stepZeroCubes);
  t._stepOneArrowSpriteObj = w.boarding.arrow;
  t._stepOneCubeObj = w.boarding.cube;
  t._stepTwoArrowSpriteObj = w.engines.arrow;
  t._stepTwoCubeObj = w.engines.cube;
  t._stepThreeArrowSpriteObj = w.lever.arrow;
  t._stepThreeCubeObj = w.lever.cube;
  t._stepFiveArrowSpriteObj = w.upgradesCase.arrow;
  t._stepFiveCubeObj = w.upgradesCase.cube;
  t._stepSixArrowSpriteObj = w.gunSpot.arrow;
  t._stepSixCubeObj = w.gunSpot.cube;
  t._stepSevenArrowSpriteObj = w.orrinHouseArrow;
  t._stepNineArrowSpriteObj = w.storageDoor.arrow;
  t._stepNineCubeObj = w.storageDoor.cube;
  t._trainFrontViewTR = w.trainFrontView;
  t._tutoStepNineVirtualCam = w.storageDoorCamera;
  t._lookAtNPCOrrinTR = w.orrinLookAt;
  t._orrinHouseTargetUpdater = w.orrinHouseMarker;
  // Positions and yaws are copied as plain values, so changing the TutorialWorld after this call
  // does not move these spots.
  t._tutorialOneStartPos = w.tutorialOneStart.position;
  t._tutorialOneStartYaw = w.tutorialOneStart.yaw;
  t._beforeOrrinHousePos = w.beforeOrrinHouse.position;
  t._beforeOrrinHouseYaw = w.beforeOrrinHouse.yaw;

  t._steamTrainController = w.train;
  t._trainEnginesCotnroller = w.enginesSwitch;
  t._trainAccelerationLeverController = w.accelerationLever;
  t._playerInWeaponPlatormController = w.gun;
  t._trainUpgradesCase = w.upgradesCaseScript;
  t._trainUpgradesUIManager = w.shop;
  t._getIntoArmsPlatformScript = w.gunSpotScript;
  t._interactController = w.interact;
  // Replaces the whole list, converting each pointer to the field's element type, whereas the
  // listeners added below pile up.
  t._stepOneGetPlayerInTrainList.assign(w.boardingSpots.begin(), w.boardingSpots.end());

  // Without a director the tutorial keeps everything assigned above, but no control or wall
  // reports to anyone.
  if (!gm) return;
  gm->_forcedTutorial = &t;
  gm->_trainCircleSpriteObj = w.map.trainCircle;
  engine::Ref<frostrail::GameplayManager> self(gm);
  // Turns a GameplayManager method into a callback without arguments. Both the Ref and the method
  // pointer are captured by value, because the callback outlives this function. The director is
  // looked up again at the time of the event, and the event is dropped if the Ref no longer yields
  // one.
  auto call = [self](void (frostrail::GameplayManager::*fn)()) {
    return [self, fn] {
      if (auto* g = self.get()) (g->*fn)();
    };
  };
  // Every spot gets the same step-one callback, so boarding through whichever one reports the
  // step. Entries are dereferenced unchecked and must not be null, unlike the single controls
  // below, which may be left out.
  for (frostrail::GetPlayerInTrain* spot : w.boardingSpots) {
    spot->_postInteractCallback.AddPersistentListener(call(&frostrail::GameplayManager::OnTutorialStepOneCallbackEvent));
  }
  if (w.enginesSwitch) {
    w.enginesSwitch->_postInteractCallback.AddPersistentListener(
        call(&frostrail::GameplayManager::OnTutorialStepTwoCallbackEvent));
  }
  if (w.accelerationLever) {
    w.accelerationLever->_postInteractCallback.AddPersistentListener(
        call(&frostrail::GameplayManager::OnTutorialStepThreeCallbackEvent));
  }
  if (w.upgradesCaseScript) {
    w.upgradesCaseScript->_postInteractCallback.AddPersistentListener(
        call(&frostrail::GameplayManager::OnTutorialStepSixCallbackEvent));
  }
  // As with the boarding spots, the list may be empty but must hold no null entries.
  for (frostrail::FirstAreaBoundaryWatch* watch : w.boundaries) {
    watch->_onBoundaryReached.AddPersistentListener(call(&frostrail::GameplayManager::TriggerSpecialTutoStepZero));
  }
}

}  // namespace scenes
