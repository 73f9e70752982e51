/*
 * Leads the player through the first tasks as a chain of timed routines joined by callbacks. A
 * step's routine hides the HUD, shows its line and arrows, waits, clears the panel, and then arms
 * the next step by setting its _waiting flag and, where an object has to report, that object's
 * callback. The matching callback event disarms the step and starts the next routine.
 * ResetTutorialUI clears the _waiting flags along with the pictures, so a routine has to arm its
 * step after that call, not before.
 */
#include "game/tutorial/ForcedTutorial.h"

#include <nlohmann/json.hpp>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/ui/TextCase.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/CabControls.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"

namespace frostrail {

using engine::Prefs;
using engine::Tweens;
using engine::WaitForSeconds;

namespace {

// The language's number is the index into the table, so the codes must stay in the order of the
// enum. There is no range check: the value has to lie between 0 and kLanguageCount - 1.
const char* IcuLocale(SpeechBlock::GameLanguage language) {
  static const char* const kLocales[SpeechBlock::kLanguageCount] = {"en", "zh", "ja", "ko", "de",
                                                                    "fr", "es", "it", "ru"};
  return kLocales[static_cast<int>(language)];
}

}  // namespace

// ---- references ----

void ForcedTutorial::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _stepDataTextSpot);
  SCENE_NEED(r, _tutorialsSpeechBlock);
  SCENE_NEED(r, _desktopSpeechBlock);
  SCENE_NEED(r, _fakeVignetteUICanvas);
  SCENE_NEED(r, _fakeVignettePanelObj);
  SCENE_NEED(r, _bigTextBackgroundObj);
  SCENE_NEED(r, _normalTextBackgroundObj);
  SCENE_NEED(r, _stepZeroArrowSpriteObj);
  SCENE_NEED(r, _stepZeroCubesList);
  SCENE_NEED(r, _stepOneArrowSpriteObj);
  SCENE_NEED(r, _stepOneCubeObj);
  SCENE_NEED(r, _stepOneGetPlayerInTrainList);
  SCENE_NEED(r, _stepTwoArrowSpriteObj);
  SCENE_NEED(r, _stepTwoCubeObj);
  SCENE_NEED(r, _stepThreeArrowSpriteObj);
  SCENE_NEED(r, _stepThreeCubeObj);
  SCENE_NEED(r, _trainEnginesCotnroller);
  SCENE_NEED(r, _trainAccelerationLeverController);
  SCENE_NEED(r, _trainUpgradesCase);
  SCENE_NEED(r, _interactController);
  SCENE_NEED(r, _trainFrontViewTR);
  SCENE_NEED(r, _mapBackBtnObj);
  SCENE_NEED(r, _arrowSignMapBackBtnObj);
  SCENE_NEED(r, _trainCircleSpriteObj);
  SCENE_NEED(r, _orrinHouseCircleSpriteObj);
  SCENE_NEED(r, _tutoTempMapRoadImg);
  SCENE_NEED(r, _railSwitchersCirclesList);
  SCENE_NEED(r, _tutoImage);
  SCENE_NEED(r, _stepFiveArrowSpriteObj);
  SCENE_NEED(r, _stepFiveCubeObj);
  SCENE_NEED(r, _stepSixArrowSpriteObj);
  SCENE_NEED(r, _stepSixCubeObj);
  SCENE_NEED(r, _stepSevenArrowSpriteObj);
  SCENE_NEED(r, _stepNineArrowSpriteObj);
  SCENE_NEED(r, _stepNineCubeObj);
  SCENE_NEED(r, _tutoStepNineVirtualCam);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _trainUpgradesUIManager);
  SCENE_NEED(r, _getIntoArmsPlatformScript);
  SCENE_NEED(r, _playerInWeaponPlatormController);
  SCENE_NEED(r, _orrinHouseTargetUpdater);
  SCENE_NEED(r, _lookAtNPCOrrinTR);
}

// Cuts an overlong slide list down to kMaxSlides before the panel is put into its resting state.
void ForcedTutorial::SetUpPanel() {
  if (_tutoSpritesList.size() > static_cast<std::size_t>(kMaxSlides)) {
    GameLog::LogError("ForcedTutorial: " + std::to_string(_tutoSpritesList.size()) +
                      " map slides; only the first four are shown");
    _tutoSpritesList.resize(kMaxSlides);
  }
  ResetTutorialUI();
}

void ForcedTutorial::DumpState(nlohmann::json& out) const {
  auto& waiting = out["waiting"] = nlohmann::json::array();
  // Slot 0 is left out, so the first entry of the dumped array is step 1.
  for (int s = 1; s <= 9; ++s) waiting.push_back(_waiting[s]);
  out["stepFourDone"] = _stepFourDone;
  out["stepFiveDone"] = _stepFiveDone;
  out["stepSixDone"] = _stepSixDone;
  out["lastLine"] = _lastLineShown;
  out["text"] = _stepDataTextSpot ? _stepDataTextSpot->text : std::string();
}

void ForcedTutorial::SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void ForcedTutorial::SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// ---- when it runs ----

bool ForcedTutorial::TutorialIsOn() { return RemoteGameplayFlags::TutorialsSystemIsOn(); }

// The key's presence alone counts; its stored value is not read.
bool ForcedTutorial::TutorialFinished() { return Prefs::HasKey(GameplayManager::PREF_FORCE_TUTO_Finished); }

// The range test comes before the look-up, so a step such as 0 or 10 gives false instead of
// reading past the steps.
bool ForcedTutorial::WaitingStep(int step) const { return step >= 1 && step <= 9 && _waiting[step]; }

// ---- shared pieces ----

PlayerMoveController* ForcedTutorial::Player() const {
  // Looked up through the director on each call and not cached. Null comes back when the director
  // or its player reference is missing, so callers test the result.
  auto* gm = Director();
  return gm ? gm->_playerMoveController.get() : nullptr;
}

MobileRigBtnsRefs* ForcedTutorial::Hud() const {
  auto* gm = Director();
  return gm ? gm->_mobileRigBtnsRefs.get() : nullptr;
}

std::string ForcedTutorial::UpperCaseFor(std::string_view text, SpeechBlock::GameLanguage language) {
  return engine::UpperCaseUtf8(text, IcuLocale(language));
}

const SpeechBlock* ForcedTutorial::LinesForPlayer() const {
  const engine::UISystem* ui = gameObject().scene().engine().GetSystem<engine::UISystem>();
  // A missing UI system counts as no touch input, which selects the desktop lines when that block
  // is set. Otherwise the shared block is used, and it may be null.
  const bool touch = ui && ui->touchInput();
  if (!touch && _desktopSpeechBlock) return _desktopSpeechBlock.get();
  return _tutorialsSpeechBlock.get();
}

std::string ForcedTutorial::TutorialLineText(int index) const {
  const SpeechBlock* lines = LinesForPlayer();
  if (!lines) return {};
  // Reads the tutorial lines, while SlideLineText reads the block's other list through GetLine;
  // the same index means a different text in each.
  return UpperCaseFor(lines->GetTutorialLine(index), SpeechBlock::CurrentLanguage());
}

std::string ForcedTutorial::SlideLineText(int index) const {
  const SpeechBlock* lines = LinesForPlayer();
  if (!lines) return {};
  return UpperCaseFor(lines->GetLine(index), SpeechBlock::CurrentLanguage());
}

void ForcedTutorial::ShowLine(int index) {
  // Recorded even when there is no text object, so DumpState still reports which line was asked
  // for.
  _lastLineShown = index;
  if (auto* t = _stepDataTextSpot.get()) t->text = TutorialLineText(index);
}

void ForcedTutorial::SetColor(const engine::Color& c) {
  // The colour outlives ResetTutorialUI, which clears only the text. A line shown without a call
  // to this keeps the colour of the one before.
  if (auto* t = _stepDataTextSpot.get()) t->color = c;
}

void ForcedTutorial::HideHudFor(float seconds) {
  // The step routines pass a time longer than their own waits, for example 75 against 0.75 + 10
  // after boarding, so the HUD is meant to come back through ShowHud and not through this timer.
  if (auto* hud = Hud()) hud->DeactivateMobileRigUIForAWhile(seconds);
}

void ForcedTutorial::ShowHud() {
  if (auto* hud = Hud()) hud->ReactivateMobileRigUIImmediately();
}

void ForcedTutorial::TurnPlayerToward(engine::GameObject* target) {
  auto* p = Player();
  if (p && target) p->ForcePlayerOrientationTowardsATarget(target, false, 0);
}

void ForcedTutorial::BlockPlayer(bool blocked) {
  if (auto* p = Player()) {
    // Moving and turning are blocked as a pair; the kinematic state of the body is separate and is
    // set by SetPlayerKinematic.
    p->SetPlayerMovesBlocked(blocked);
    p->SetPlayerRotationBlocked(blocked);
  }
}

void ForcedTutorial::SetPlayerKinematic(bool kinematic) {
  auto* p = Player();
  if (auto* rb = p ? p->PlayerRigidBody() : nullptr) rb->SetKinematic(kinematic);
}

void ForcedTutorial::ReleasePlayer() {
  // Undoes both holds at once, so a routine that set just one of them can call this too.
  SetPlayerKinematic(false);
  BlockPlayer(false);
}

bool ForcedTutorial::PlayerIsInsideTrain() const {
  auto* train = _steamTrainController.get();
  return train && train->PlayerIsInsideTrain();
}

void ForcedTutorial::PutPlayerAtCabSpot() {
  auto* p = Player();
  auto* train = _steamTrainController.get();
  if (!p || !train) return;
  // The parent is set before the local position because kCabSpot is measured from the train. In
  // the other order the spot would be taken relative to the old parent.
  p->transform().SetParent(&train->transform(), true);
  p->transform().SetLocalPosition(kCabSpot);
  // Aboard from this frame on, not from the next trigger contact.
  train->RegisterPlayerAboardNow(true);
}

void ForcedTutorial::PutPlayerBeforeOrrinHouse() {
  auto* p = Player();
  if (!p) return;
  // Leaves the train first, so the player is no longer carried by its transform once the world
  // position is set.
  p->transform().SetParent(nullptr, true);
  p->transform().SetPosition(_beforeOrrinHousePos);
  p->transform().SetEulerAngles({0, _beforeOrrinHouseYaw, 0});
  // Clears the aboard state in this same frame, so PlayerIsInsideTrain does not go on answering
  // true at the house.
  if (auto* train = _steamTrainController.get()) train->RegisterPlayerAboardNow(false);
}

void ForcedTutorial::SendProgressionEvent(int index) {
  if (auto* gm = Director()) gm->_oneTimeProgressionEvent.Invoke(index);
}

void ForcedTutorial::SetBoardingSpotsCallback(bool on) {
  // Switches every boarding spot together, since the player may board at any of them. Empty
  // references are skipped.
  for (const auto& spot : _stepOneGetPlayerInTrainList) {
    if (auto* s = spot.get()) s->SetTriggerPostInteractCallback(on);
  }
}

void ForcedTutorial::SetInteractionRay(bool on) {
  if (auto* ray = _interactController.get()) ray->SetCanRayCastCheck(on);
}

void ForcedTutorial::ShowInteractButton(bool shown) {
  if (auto* hud = Hud()) SetShown(hud->InteractButton(), shown);
}

void ForcedTutorial::StartStep(engine::RoutineHandle& handle, engine::Routine routine) {
  // A second event while the routine still runs must not start it twice.
  if (handle.running()) return;
  // The handle belongs to one step, so different steps may overlap, and a step whose routine has
  // finished can be started again.
  handle = StartRoutine(std::move(routine));
}

// ---- the panel ----

void ForcedTutorial::ResetTutorialUI() {
  SetShown(_fakeVignetteUICanvas, false);
  // Switched on, unlike its neighbours, because the map step hides this panel while leaving the
  // canvas shown. The normal text background below is restored in the same way after step zero.
  SetShown(_fakeVignettePanelObj, true);
  SetShown(_stepOneArrowSpriteObj, false);
  SetShown(_tutoTempMapRoadImg, false);
  SetShown(_stepOneCubeObj, false);
  if (auto* img = _tutoImage.get()) img->gameObject().SetActive(false);
  SetShown(_arrowSignMapBackBtnObj, false);
  SetShown(_stepFiveCubeObj, false);
  SetShown(_stepFiveArrowSpriteObj, false);
  SetShown(_stepSixCubeObj, false);
  SetShown(_stepSixArrowSpriteObj, false);
  SetShown(_stepSevenArrowSpriteObj, false);
  SetShown(_bigTextBackgroundObj, false);
  SetShown(_stepZeroArrowSpriteObj, false);
  for (const auto& cube : _stepZeroCubesList) SetShown(cube, false);
  SetShown(_normalTextBackgroundObj, true);
  if (auto* t = _stepDataTextSpot.get()) t->text.clear();
  SetShown(_stepTwoArrowSpriteObj, false);
  SetShown(_stepTwoCubeObj, false);
  SetShown(_stepThreeArrowSpriteObj, false);
  SetShown(_stepThreeCubeObj, false);
  for (const auto& circle : _railSwitchersCirclesList) SetShown(circle, false);
  // Disarms every step. A routine that sets its flag before calling this would lose it, and the
  // matching callback event would then be ignored.
  for (bool& w : _waiting) w = false;
  if (auto* gm = Director()) gm->SetIsWaitingStepSixCallback(false);
  // Step six's done flag is cleared here; those of steps four and five keep their values through a
  // reset.
  _stepSixDone = false;
  // The boarding spots keep theirs: step one stays armed through other messages.
  if (auto* c = _trainUpgradesCase.get()) c->SetTriggerPostInteractCallback(false);
  if (auto* e = _trainEnginesCotnroller.get()) e->SetTriggerPostInteractCallback(false);
  if (auto* l = _trainAccelerationLeverController.get()) l->SetTriggerPostInteractCallback(false);
  SetShown(_stepNineArrowSpriteObj, false);
  SetShown(_stepNineCubeObj, false);
  SetShown(_tutoStepNineVirtualCam, false);
}

void ForcedTutorial::ShowTutorialMessage(int msgIndex, float duration) {
  // Starts directly and not through StartStep, so a message is not refused because an earlier one
  // is still up.
  _messageRoutine = StartRoutine(ShowTutorialMessageRoutine(msgIndex, duration));
}

engine::Routine ForcedTutorial::ShowTutorialMessageRoutine(int msgIndex, float duration) {
  // A duration of more than 75 seconds would outlast this hiding time.
  HideHudFor(75);
  SetShown(_fakeVignetteUICanvas, true);
  ShowLine(msgIndex);
  co_await WaitForSeconds(duration);
  // Kept as the game always had it: a step armed meanwhile is disarmed here.
  ResetTutorialUI();
  ShowHud();
}

// ---- pulses ----

engine::Routine ForcedTutorial::PulseRoutine(engine::Ref<engine::GameObject> obj, int slot) {
  // An empty reference ends the routine at once, so callers may pass a missing HUD picture.
  if (!obj) co_return;
  obj->SetActive(true);
  // One round takes 0.5 s up to 1.15 and 0.5 s back to 1, so 999 rounds last about 16.6 minutes
  // unless StopPulse ends them sooner.
  for (int i = 0; i < 999; ++i) {
    if (!obj) co_return;
    // The tween is stored in the slot so that StopPulse can reach it. The object is tested again
    // after each wait because it may be destroyed while the routine is suspended.
    _pulseTweens[slot] = Tweens::Scale(obj->transform(), 1.15f, 0.5);
    _pulseTweens[slot].SetEase(engine::Ease::Linear);
    co_await _pulseTweens[slot].WaitForCompletion();
    if (!obj) co_return;
    _pulseTweens[slot] = Tweens::Scale(obj->transform(), 1.0f, 0.5);
    _pulseTweens[slot].SetEase(engine::Ease::Linear);
    co_await _pulseTweens[slot].WaitForCompletion();
  }
  _pulseTweens[slot].Kill();
  if (obj) obj->SetActive(false);
}

void ForcedTutorial::StopPulse(int slot, engine::GameObject* obj) {
  // The routine stops before its tween is killed; otherwise it could resume from the ended tween
  // and start the next one. The object is left active, so a caller that wants it gone has to hide
  // it.
  _pulseRoutines[slot].Stop();
  // A stopped pulse must not leave the picture enlarged.
  _pulseTweens[slot].Kill();
  if (obj) obj->transform().SetLocalScale({1, 1, 1});
}

// ---- step zero ----

void ForcedTutorial::TriggerSpecialTutoStepZero() {
  if (!LateTutorialIsOn()) return;
  StartStep(_stepRoutines[kStepZero], TutorialStepZeroRoutine());
}

engine::Routine ForcedTutorial::TutorialStepZeroRoutine() {
  ++_stepZeroRuns;
  HideHudFor(75);
  // The block goes on before the first wait and is lifted after the reset, so the player cannot
  // walk or turn away for the whole 0.75 + 11.7 seconds.
  BlockPlayer(true);
  if (!_stepZeroCubesList.empty()) TurnPlayerToward(_stepZeroCubesList.front().get());
  co_await WaitForSeconds(0.75);
  SetShown(_fakeVignetteUICanvas, true);
  // This line uses the big background in place of the normal one; ResetTutorialUI swaps them back.
  SetShown(_bigTextBackgroundObj, true);
  SetShown(_normalTextBackgroundObj, false);
  for (const auto& cube : _stepZeroCubesList) SetShown(cube, true);
  SetShown(_stepZeroArrowSpriteObj, true);
  SetColor(_colorThree);
  ShowLine(22);
  co_await WaitForSeconds(11.7);
  ResetTutorialUI();
  BlockPlayer(false);
  ShowHud();
}

// ---- forced tutorial one and steps one to three ----

void ForcedTutorial::StartForcedTutorialOne() {
  // Once per scene: a repeated call (a second skip) must not restart the chain.
  if (_forcedTutorialOneStarted) return;
  // Set before the routine starts and kept afterwards, which is what makes the guard hold even
  // when the routine has finished and StartStep would accept it again.
  _forcedTutorialOneStarted = true;
  StartStep(_stepRoutines[kTutorialOne], ForcedTutorialOneRoutine());
}

engine::Routine ForcedTutorial::ForcedTutorialOneRoutine() {
  ++_forcedTutorialOneStarts;
  auto* gm = Director();
  if (gm) gm->HideCinematicsAndTalksCanvas();
  // Kinematic while the player is placed and the line is read, so forces and gravity do not shift
  // the body from the start position. ReleasePlayer ends it after the wait.
  SetPlayerKinematic(true);
  if (auto* p = Player()) {
    // Detached from any parent first, so that a moving parent cannot carry the player off during
    // the ten seconds.
    p->transform().SetParent(nullptr, true);
    p->transform().SetPosition(_tutorialOneStartPos);
    p->transform().SetEulerAngles({0, _tutorialOneStartYaw, 0});
  }
  HideHudFor(25);
  SetShown(_fakeVignetteUICanvas, true);
  SetShown(_stepOneArrowSpriteObj, true);
  SetShown(_stepOneCubeObj, true);
  ShowLine(0);
  co_await WaitForSeconds(10);
  ResetTutorialUI();
  ReleasePlayer();
  ShowHud();
  // Fetched again because the pointer from before the ten-second wait may no longer be valid.
  gm = Director();
  if (gm) {
    // Never back: the send-off may have moved the story on already.
    if (gm->CurrentGameplayMilestone() < 6) gm->SetCurrentGameplayMilestone(6);
    SetShown(gm->FirstTutorialBoundaries(), false);
    gm->PlayBGEnvironmentLoops();
    SetShown(gm->OrrinArrowIndicatorObj(), true);
  }
  // Comes after ResetTutorialUI, which would clear it. The flag lets the event handler act, and
  // the callback makes the boarding spots report.
  _waiting[1] = true;
  SetBoardingSpotsCallback(true);
  SendProgressionEvent(progression::kTutorialStepOneBegun);
}

void ForcedTutorial::OnTutorialStepOneCallbackEvent() {
  // Events outside the waiting period are dropped. Clearing the flag before the next routine
  // starts makes a second boarding event do nothing.
  if (!_waiting[1]) return;
  _waiting[1] = false;
  StartStep(_stepRoutines[kAfterOne], AfterTutorialStepOneRoutine());
  SetBoardingSpotsCallback(false);
}

engine::Routine ForcedTutorial::AfterTutorialStepOneRoutine() {
  HideHudFor(75);
  TurnPlayerToward(_stepTwoCubeObj.get());
  co_await WaitForSeconds(0.75);
  SetShown(_fakeVignetteUICanvas, true);
  SetShown(_stepTwoArrowSpriteObj, true);
  SetShown(_stepTwoCubeObj, true);
  ShowLine(1);
  co_await WaitForSeconds(10);
  ResetTutorialUI();
  // Nothing in this routine blocks the player, so this lifts a block set elsewhere.
  BlockPlayer(false);
  ShowHud();
  // From here the engine controls' callback moves the chain on. Both the flag and the callback are
  // needed, and both are cleared by ResetTutorialUI, hence their place after it.
  _waiting[2] = true;
  if (auto* e = _trainEnginesCotnroller.get()) e->SetTriggerPostInteractCallback(true);
  SendProgressionEvent(progression::kTutorialBoardedTrain);
}

void ForcedTutorial::OnTutorialStepTwoCallbackEvent() {
  if (!_waiting[2]) return;
  _waiting[2] = false;
  // The callback is switched off as well as the flag, so later use of the engine controls no
  // longer reports to the tutorial.
  if (auto* e = _trainEnginesCotnroller.get()) e->SetTriggerPostInteractCallback(false);
  StartStep(_stepRoutines[kAfterTwo], AfterTutorialStepTwoRoutine());
}

engine::Routine ForcedTutorial::AfterTutorialStepTwoRoutine() {
  HideHudFor(75);
  SetPlayerKinematic(true);
  // Relies on the player already being a child of the train, as PutPlayerAtCabSpot arranges for
  // itself. Without a parent these local coordinates would be world coordinates.
  if (auto* p = Player()) p->transform().SetLocalPosition(kCabSpot);
  TurnPlayerToward(_stepThreeCubeObj.get());
  co_await WaitForSeconds(0.75);
  SetShown(_fakeVignetteUICanvas, true);
  SetShown(_stepThreeArrowSpriteObj, true);
  SetShown(_stepThreeCubeObj, true);
  // Three lines follow one another on the same open panel, each in its own colour. With the first
  // pause they take 0.75 + 3 * 7.7 = 23.85 seconds, and the player stays kinematic throughout.
  SetColor(_colorOne);
  ShowLine(2);
  co_await WaitForSeconds(7.7);
  SetColor(_colorTwo);
  ShowLine(3);
  co_await WaitForSeconds(7.7);
  SetColor(_colorThree);
  ShowLine(4);
  co_await WaitForSeconds(7.7);
  ResetTutorialUI();
  ReleasePlayer();
  ShowHud();
  // Armed after the reset, like the steps before it; the acceleration lever is now the object that
  // reports.
  _waiting[3] = true;
  if (auto* l = _trainAccelerationLeverController.get()) l->SetTriggerPostInteractCallback(true);
  SendProgressionEvent(progression::kTutorialEnginesStarted);
}

void ForcedTutorial::OnTutorialStepThreeCallbackEvent() {
  if (!_waiting[3]) return;
  _waiting[3] = false;
  // Disarmed before the next routine starts, so moving the lever again during it does not report a
  // second time.
  if (auto* l = _trainAccelerationLeverController.get()) l->SetTriggerPostInteractCallback(false);
  StartStep(_stepRoutines[kAfterThree], AfterTutorialStepThreeRoutine());
}

engine::Routine ForcedTutorial::AfterTutorialStepThreeRoutine() {
  HideHudFor(75);
  // Unlike the earlier steps, this routine ends without a reset or a release: the block, the
  // disabled ray, the hidden interact button and the open panel all outlast it. Whatever completes
  // step four has to undo them.
  BlockPlayer(true);
  TurnPlayerToward(_trainFrontViewTR.get());
  SetInteractionRay(false);
  ShowInteractButton(false);
  co_await WaitForSeconds(9.7);
  // Taken after the wait, since a pointer from before it could be out of date. It may be null, and
  // its uses below allow for that.
  MobileRigBtnsRefs* hud = Hud();
  if (hud) SetShown(hud->MapButton(), true);
  SetShown(_fakeVignetteUICanvas, true);
  // The canvas is on but its vignette panel is off for the map line; ResetTutorialUI turns the
  // panel on again.
  SetShown(_fakeVignettePanelObj, false);
  SetColor(_colorOne);
  ShowLine(5);
  // The same slot number holds the routine and its tween, so a single StopPulse(kMapButtonPulse)
  // ends both. Without a HUD the reference is empty and the pulse ends at once.
  _pulseRoutines[kMapButtonPulse] =
      StartRoutine(PulseRoutine(engine::Ref<engine::GameObject>(hud ? hud->MapBtnShowImgObj() : nullptr), kMapButtonPulse));
  // Armed before the wait, so a map opened by the player within the seven seconds already counts
  // for step four.
  _waiting[4] = true;
  co_await WaitForSeconds(7);
  // A player who has not finished step four after seven seconds gets the map opened for them. The
  // flag is read after the wait, so a map the player has already dealt with is not opened again.
  if (!_stepFourDone) {
    if (auto* gm = Director()) gm->OpenMapView();
  }
}

void ForcedTutorial::DeleteTutosFinishedPlayerPref() {
  // With the key gone TutorialFinished answers false again. The tutorial state held in memory is
  // not touched, so flags such as _forcedTutorialOneStarted keep their values in this scene.
  if (Prefs::HasKey(GameplayManager::PREF_FORCE_TUTO_Finished)) Prefs::DeleteKey(GameplayManager::PREF_FORCE_TUTO_Finished);
}

}  // namespace frostrail
