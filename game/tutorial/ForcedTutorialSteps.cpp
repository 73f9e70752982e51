// Steps four to nine of the forced tutorial (the map lesson, the upgrade
// case, the trip to Orrin's house, the second stop and the gun platform),
// the two late messages and the finish hint that marks the tutorial done.
#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"
#include "game/tutorial/ForcedTutorial.h"

namespace frostrail {

using engine::Prefs;
using engine::WaitForSeconds;

// Either source is enough: the gun controller or the platform's own script. A missing reference
// counts as a no, so with both missing the player is taken to be off the platform.
bool ForcedTutorial::PlayerIsOnGunPlatform() const {
  auto* gun = _playerInWeaponPlatormController.get();
  auto* spot = _getIntoArmsPlatformScript.get();
  return (gun && gun->PlayerIsInMachineGunPlatform()) || (spot && spot->PlayerIsInMachineGunPlatform());
}

// Locks the lever for a scripted stop. Interacting is conditional because it is only wanted when
// the lever stands at one, and it comes before the lock. AtOrrinHouseRoutine or
// AfterTutorialStepEightRoutine must make the lever interactable again, or the player could not
// drive on.
void ForcedTutorial::PullLeverBackAndLock() {
  auto* lever = _trainAccelerationLeverController.get();
  if (!lever) return;
  if (lever->AccelerationLeverIsOnOne()) lever->InteractWithObject();
  lever->MakeObjectUnInteractable();
}

// ---- step four: the map opens; the lesson ----

void ForcedTutorial::OnTutorialStepFourCallbackEvent() {
  // The wait flag makes the step run once per arming: a map opening at any other time returns
  // here, and clearing the flag first makes a repeated event do nothing.
  if (!_waiting[4]) return;
  _waiting[4] = false;
  _stepFourDone = true;
  MobileRigBtnsRefs* hud = Hud();
  engine::GameObject* mapImg = hud ? hud->MapBtnShowImgObj() : nullptr;
  StopPulse(kMapButtonPulse, mapImg);
  SetShown(mapImg, false);
  if (auto* gm = Director()) SetShown(gm->GameStartTempLightObj(), false);
  StartStep(_stepRoutines[kAfterFour], AfterTutorialStepFourRoutine());
  SendProgressionEvent(progression::kTutorialMapOpened);
}

// Plays the whole map lesson on fixed times, with the back button hidden until the end. With four
// slides that is 10.7 + 13.7 + 13.7 + 4 x 9.7 + 11.7 = 88.6 seconds before the player gets the
// button back.
engine::Routine ForcedTutorial::AfterTutorialStepFourRoutine() {
  SetShown(_mapBackBtnObj, false);
  SetShown(_trainCircleSpriteObj, true);
  SetShown(_orrinHouseCircleSpriteObj, true);
  ShowLine(6);
  co_await WaitForSeconds(10.7);
  SetShown(_tutoTempMapRoadImg, true);
  SetColor(_colorThree);
  ShowLine(7);
  co_await WaitForSeconds(13.7);
  for (const auto& circle : _railSwitchersCirclesList) SetShown(circle, true);
  SetShown(_tutoTempMapRoadImg, false);
  SetColor(_colorTwo);
  ShowLine(8);
  co_await WaitForSeconds(13.7);
  if (auto* img = _tutoImage.get()) img->gameObject().SetActive(true);
  SetColor(_colorOne);
  for (std::size_t i = 0; i < _tutoSpritesList.size() && i < static_cast<std::size_t>(kMaxSlides); ++i) {
    if (auto* img = _tutoImage.get()) img->sprite = _tutoSpritesList[i];
    _lastLineShown = 9 + static_cast<int>(i);
    if (auto* t = _stepDataTextSpot.get()) t->text = SlideLineText(9 + static_cast<int>(i));
    co_await WaitForSeconds(9.7);
  }
  if (auto* img = _tutoImage.get()) img->gameObject().SetActive(false);
  for (const auto& circle : _railSwitchersCirclesList) SetShown(circle, false);
  SetColor(_colorOne);
  ShowLine(13);
  co_await WaitForSeconds(11.7);
  ResetTutorialUI();
  ShowHud();
  ReleasePlayer();
  SetShown(_mapBackBtnObj, true);
  // Shown after the reset, which would otherwise clear it. The canvas is on but its panel object
  // off, so this line stays up without the panel while the player looks for the back button.
  ShowLine(14);
  SetShown(_fakeVignetteUICanvas, true);
  SetShown(_fakeVignettePanelObj, false);
  _pulseRoutines[kMapBackArrowPulse] = StartRoutine(PulseRoutine(_arrowSignMapBackBtnObj, kMapBackArrowPulse));
  SetInteractionRay(false);
  ShowInteractButton(false);
  // Armed before the seven-second wait, so the player can close the map himself during it.
  _waiting[5] = true;
  co_await WaitForSeconds(7);
  // A player who has not closed the map by now has it closed for him. _stepFiveDone keeps this
  // from closing it a second time after he already did.
  if (!_stepFiveDone) {
    if (auto* gm = Director()) gm->OnCloseMapBtnClicked();
  }
}

// ---- step five: the map closes; the case ----

void ForcedTutorial::OnTutorialStepFiveCallbackEvent() {
  if (!_waiting[5]) return;
  // The reset comes after the guard on purpose: an event arriving out of turn must not wipe a line
  // that another step is showing.
  ResetTutorialUI();
  _waiting[5] = false;
  _stepFiveDone = true;
  StopPulse(kMapBackArrowPulse, _arrowSignMapBackBtnObj.get());
  SetShown(_arrowSignMapBackBtnObj, false);
  StartStep(_stepRoutines[kAfterFive], AfterTutorialStepFiveRoutine());
  SendProgressionEvent(progression::kTutorialMapClosed);
}

engine::Routine ForcedTutorial::AfterTutorialStepFiveRoutine() {
  // The 75 seconds only has to outlast the scripted part, which takes about 10.5 here; ShowHud
  // below ends the hiding early. The later steps use the same figure in the same way.
  HideHudFor(75);
  SetPlayerKinematic(true);
  PutPlayerAtCabSpot();
  TurnPlayerToward(_stepFiveCubeObj.get());
  co_await WaitForSeconds(0.75);
  SetShown(_fakeVignetteUICanvas, true);
  SetShown(_stepFiveArrowSpriteObj, true);
  SetShown(_stepFiveCubeObj, true);
  ShowLine(15);
  co_await WaitForSeconds(9.7);
  ResetTutorialUI();
  // The blocks stay: the player stands facing the case.
  SetPlayerKinematic(false);
  // The case's callback and the director's flag below are both switched on for this wait, and the
  // step-six handler switches both off again. Keep the pairs together when changing either side.
  if (auto* c = _trainUpgradesCase.get()) c->SetTriggerPostInteractCallback(true);
  SetInteractionRay(true);
  ShowHud();
  _waiting[6] = true;
  if (auto* gm = Director()) gm->SetIsWaitingStepSixCallback(true);
  co_await WaitForSeconds(7);
  // After seven seconds without a use, the tutorial uses the case for the player so that the chain
  // cannot stall here.
  if (!_stepSixDone) {
    if (auto* c = _trainUpgradesCase.get()) c->InteractWithObject();
  }
}

// ---- step six: the case was used; off to Orrin's house ----

void ForcedTutorial::OnTutorialStepSixCallbackEvent() {
  if (!_waiting[6]) return;
  ResetTutorialUI();
  _waiting[6] = false;
  if (auto* gm = Director()) gm->SetIsWaitingStepSixCallback(false);
  _stepSixDone = true;
  if (auto* c = _trainUpgradesCase.get()) c->SetTriggerPostInteractCallback(false);
  StartStep(_stepRoutines[kAfterSix], AfterTutorialStepSixRoutine());
  SendProgressionEvent(progression::kTutorialUpgradeCaseDone);
}

engine::Routine ForcedTutorial::AfterTutorialStepSixRoutine() {
  HideHudFor(75);
  SetShown(_bigTextBackgroundObj, true);
  SetShown(_normalTextBackgroundObj, false);
  SetShown(_fakeVignetteUICanvas, true);
  SetColor(_colorFour);
  ShowLine(16);
  co_await WaitForSeconds(11.7);
  ResetTutorialUI();
  if (auto* shop = _trainUpgradesUIManager.get()) shop->OnCloseUpgradePanelBtn();
  TurnPlayerToward(_stepSixCubeObj.get());
  co_await WaitForSeconds(1);
  SetShown(_stepSixCubeObj, true);
  SetShown(_stepSixArrowSpriteObj, true);
  SetShown(_fakeVignetteUICanvas, true);
  SetColor(_colorOne);
  ShowLine(17);
  co_await WaitForSeconds(11.7);
  ResetTutorialUI();
  ShowHud();
  ReleasePlayer();
  // This wait has two possible endings: the train's arrival calls the step-seven handler, or the
  // watch below finds the player near the house on foot. Whichever clears the flag first shuts out
  // the other.
  _waiting[7] = true;
  while (PlayerIsInsideTrain()) co_await WaitForSeconds(0.5);
  // On foot: the watch for Orrin's house, until the step ends either way.
  for (;;) {
    const NextTargetPosUpdater* marker = _orrinHouseTargetUpdater.get();
    auto* p = Player();
    // A missing marker or player gives a distance of 1e9, which reads as far away, so the watch
    // keeps polling instead of starting the arrival. At 62 metres on foot it checks again in half
    // a second; at exactly 50 it counts as reached.
    const float d = marker && p ? glm::distance(p->transform().position(), marker->transform().position()) : 1e9f;
    if (d > kOrrinHouseReach && _waiting[7] && !PlayerIsInsideTrain()) {
      co_await WaitForSeconds(0.5);
      continue;
    }
    if (d <= kOrrinHouseReach && _waiting[7] && !PlayerIsInsideTrain()) {
      StartStep(_stepRoutines[kNearOrrin], ArrivedNearOrrinHouseRoutine());
    }
    // Reached after starting the arrival, after the wait has ended, or when the player has climbed
    // back aboard. In the last case the flag is still set, so the watch goes on.
    co_await WaitForSeconds(0.5);
    if (!_waiting[7]) co_return;
  }
}

// Clears the wait before anything else so that a train arriving later cannot start step seven too.
// It sends the same progression event as that handler, so one arrival reports it once.
engine::Routine ForcedTutorial::ArrivedNearOrrinHouseRoutine() {
  _waiting[7] = false;
  SendProgressionEvent(progression::kTutorialReachedOrrinHouse);
  co_await AtOrrinHouseRoutine();
}

// Steps 2 to 4 of the arrival on foot, shared with the train's arrival.
engine::Routine ForcedTutorial::AtOrrinHouseRoutine() {
  HideHudFor(75);
  SetPlayerKinematic(true);
  PutPlayerBeforeOrrinHouse();
  TurnPlayerToward(_lookAtNPCOrrinTR.get());
  co_await WaitForSeconds(0.75);
  if (auto* marker = _orrinHouseTargetUpdater.get()) marker->ControlCrossPosCanvasUI(false);
  SetShown(_stepSevenArrowSpriteObj, true);
  SetShown(_fakeVignetteUICanvas, true);
  ShowLine(19);
  co_await WaitForSeconds(7.77);
  // Undoes the lock that AfterTutorialStepSevenRoutine put on the lever; the arrival on foot did
  // not lock it.
  if (auto* lever = _trainAccelerationLeverController.get()) lever->MakeObjectInteractable();
  ReleasePlayer();
  ResetTutorialUI();
  ShowHud();
  if (auto* marker = _orrinHouseTargetUpdater.get()) marker->ControlCrossPosCanvasUI(true);
  // Both arrivals end by arming step eight, which the second stop will use up.
  _waiting[8] = true;
  if (auto* hud = Hud()) SetShown(hud->GetFreeMetalPlatesBtnObj(), true);
  if (auto* gm = Director()) gm->PulseFreeMpButton();
}

// ---- step seven: the train reached Orrin's house ----

void ForcedTutorial::OnTutorialStepSevenCallbackEvent() {
  if (!_waiting[7]) return;
  ResetTutorialUI();
  _waiting[7] = false;
  StartStep(_stepRoutines[kAfterSeven], AfterTutorialStepSevenRoutine());
  SendProgressionEvent(progression::kTutorialReachedOrrinHouse);
}

engine::Routine ForcedTutorial::AfterTutorialStepSevenRoutine() {
  PullLeverBackAndLock();
  if (auto* gm = Director(); gm && gm->MapViewIsOpen()) gm->OnCloseMapBtnClicked();
  HideHudFor(75);
  SetShown(_fakeVignetteUICanvas, true);
  SetColor(_colorOne);
  ShowLine(18);
  co_await WaitForSeconds(7.7);
  SetShown(_fakeVignetteUICanvas, false);
  ShowHud();
  // About ten seconds to get off; then he is taken to the house anyway.
  for (int counter = 0; PlayerIsInsideTrain() && counter <= 9; ++counter) co_await WaitForSeconds(1);
  // Someone still at the gun is taken off through the platform's own interaction, with a second
  // for it to finish, before AtOrrinHouseRoutine moves him.
  if (PlayerIsOnGunPlatform()) {
    if (auto* spot = _getIntoArmsPlatformScript.get()) spot->InteractWithObject();
    co_await WaitForSeconds(1);
  }
  co_await AtOrrinHouseRoutine();
}

// ---- the second stop and step eight ----

void ForcedTutorial::PrepareForSecondAutoStopTrigger() {
  // Only hides the HUD ahead of the stop. The wait stays armed, so the step-eight handler still
  // has its turn and hides the HUD for longer.
  if (_waiting[8] && !TutorialFinished() && PlayerIsInsideTrain()) HideHudFor(15);
}

void ForcedTutorial::RearmStepEightAfterRestore() {
  // The wait flags start out false, so without this a restored game would have its second stop
  // ignored by the step-eight guard.
  if (LateTutorialIsOn()) _waiting[8] = true;
}

void ForcedTutorial::OnTutorialStepEightCallbackEvent() {
  if (!_waiting[8]) return;
  ResetTutorialUI();
  _waiting[8] = false;
  StartStep(_stepRoutines[kAfterEight], AfterTutorialStepEightRoutine());
}

engine::Routine ForcedTutorial::AfterTutorialStepEightRoutine() {
  PullLeverBackAndLock();
  if (auto* gm = Director(); gm && gm->MapViewIsOpen()) gm->OnCloseMapBtnClicked();
  HideHudFor(75);
  if (PlayerIsOnGunPlatform()) {
    if (auto* spot = _getIntoArmsPlatformScript.get()) spot->InteractWithObject();
    co_await WaitForSeconds(1);
  }
  SetPlayerKinematic(true);
  PutPlayerAtCabSpot();
  TurnPlayerToward(_stepSixCubeObj.get());
  co_await WaitForSeconds(0.75);
  SetShown(_stepSixArrowSpriteObj, true);
  SetShown(_fakeVignetteUICanvas, true);
  SetColor(_colorOne);
  ShowLine(20);
  co_await WaitForSeconds(7.7);
  ResetTutorialUI();
  // The lever comes back before the player is released, so he can drive on as soon as he has
  // control.
  if (auto* lever = _trainAccelerationLeverController.get()) lever->MakeObjectInteractable();
  ReleasePlayer();
  ShowHud();
  _waiting[9] = true;
}

// ---- step nine: the gun platform ----

void ForcedTutorial::OnTutorialStepNineCallbackEvent() {
  if (!_waiting[9]) return;
  ResetTutorialUI();
  _waiting[9] = false;
  StartStep(_stepRoutines[kAfterNine], AfterTutorialStepNineRoutine());
}

engine::Routine ForcedTutorial::AfterTutorialStepNineRoutine() {
  HideHudFor(75);
  co_await WaitForSeconds(0.75);
  SetShown(_stepNineArrowSpriteObj, true);
  SetShown(_stepNineCubeObj, true);
  SetShown(_tutoStepNineVirtualCam, true);
  co_await WaitForSeconds(0.75);
  SetShown(_fakeVignetteUICanvas, true);
  SetColor(_colorOne);
  ShowLine(21);
  co_await WaitForSeconds(7.7);
  SetShown(_tutoStepNineVirtualCam, false);
  co_await WaitForSeconds(0.75);
  ResetTutorialUI();
  ShowHud();
}

// ---- the late messages and the finish ----

void ForcedTutorial::OnStorageFragmentsCleaned() {
  if (LateTutorialIsOn()) ShowTutorialMessage(23, 7.7f);
}

void ForcedTutorial::FinishTutorialsHint() {
  // A repeated call while the hint runs is dropped, since two routines would switch the same map
  // sign on and off against each other.
  if (!_finishHintRoutine.running()) _finishHintRoutine = StartRoutine(FinishTutorialsHintRoutine());
}

engine::Routine ForcedTutorial::FinishTutorialsHintRoutine() {
  co_await WaitForSeconds(1.5);
  ShowHud();
  MobileRigBtnsRefs* hud = Hud();
  SetShown(hud ? hud->MapBtnShowImgObj() : nullptr, true);
  co_await WaitForSeconds(8.5);
  // Fetched again because the HUD may have gone during the 8.5 seconds; the old pointer must not
  // be used after a wait.
  hud = Hud();
  SetShown(hud ? hud->MapBtnShowImgObj() : nullptr, false);
  // Written last, 1.5 + 8.5 = 10 seconds after the hint starts. Leaving the game before then keeps
  // the tutorial unfinished.
  Prefs::SetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 1);
  SetShown(_orrinHouseCircleSpriteObj, true);
}

}  // namespace frostrail
