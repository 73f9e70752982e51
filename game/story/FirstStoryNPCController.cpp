/*
 * Runs the guide's part of the story as a chain of routines. A speech series plays its clips with
 * subtitles, and its end, heard or skipped, moves the milestone on and sends him running, starts
 * his milestone wait or boards him on the train. The milestone itself lives in the
 * GameplayManager, so it has to be set before a wait reads it. A skip stops the speech through its
 * stored handle and then carries on to the same result. Scene references are tested before use,
 * and a step whose object is gone is passed over.
 */
#include "game/story/FirstStoryNPCController.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/nav/Nav.h"
#include "engine/tween/Tween.h"
#include "game/common/SimpleInteractable.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"

namespace frostrail {

using engine::Tweens;
using engine::WaitForSeconds;

// The indicator stays hidden until the first speech ends and the key until the second does. The
// player comes from the static instance, which must be set by now: it is not fetched again here,
// and without it turning and releasing the player do nothing.
void FirstStoryNPCController::Start() {
  SetShown(_downIndicatorSpriteObj, false);
  SetShown(_houseKeyObj, false);
  _playerController = PlayerMoveController::instance;
}

void FirstStoryNPCController::DumpState(nlohmann::json& out) const {
  out["insideTrain"] = _isInsideTrain;
  out["boardingJumps"] = _boardingJumps;
  out["doorOpenings"] = _doorOpenings;
  out["mapButtonPulses"] = _mapButtonPulses;
  out["keyReminders"] = _keyReminders;
  out["waitRunning"] = waitRunning();
  out["speechRunning"] = speechRunning();
}

// ---- small shared steps ----

void FirstStoryNPCController::SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void FirstStoryNPCController::ShowMarker(const engine::Ref<NextTargetPosUpdater>& marker, bool on) {
  if (auto* m = marker.get()) m->ControlCrossPosCanvasUI(on);
}

void FirstStoryNPCController::SetRun(bool run) {
  if (auto* a = _npcAnimator.get()) a->SetBool("RUN", run);
}

int FirstStoryNPCController::Milestone() const {
  auto* gm = _gameplayManager.get();
  // 0 stands for no manager.
  return gm ? gm->CurrentGameplayMilestone() : 0;
}

void FirstStoryNPCController::SetMilestone(int milestone) {
  if (auto* gm = _gameplayManager.get()) gm->SetCurrentGameplayMilestone(milestone);
}

void FirstStoryNPCController::SendProgressionEvent(int index) {
  if (auto* gm = _gameplayManager.get()) gm->_oneTimeProgressionEvent.Invoke(index);
}

void FirstStoryNPCController::ShowLine(const SpeechBlockPtr& block, int index, const std::string& speaker,
                                       const std::string& key) {
  auto* gm = _gameplayManager.get();
  if (!gm) return;
  // Without a block the subtitle is just the speaker's name and a colon, so a missing text does
  // not stop the series.
  gm->ShowAndUpdateTalkingUICanvas(block ? block->GetSpeakerLine(index, speaker) : speaker + ": ", key);
}

void FirstStoryNPCController::HideTalk() {
  if (auto* gm = _gameplayManager.get()) gm->HideCinematicsAndTalksCanvas();
}

void FirstStoryNPCController::TurnPlayerToMe() {
  if (auto* p = _playerController.get()) p->ForcePlayerOrientationTowardsATarget(_lookAtNPCTargetTR.get(), false, 0);
}

void FirstStoryNPCController::FacePlayer(double seconds) {
  if (auto* target = _lookAtPlayerTargetTR.get()) {
    Tweens::LookAt(transform(), target->transform().position(), seconds, true);
  }
}

void FirstStoryNPCController::HideHudFor(float seconds) {
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->DeactivateMobileRigUIForAWhile(seconds);
}

void FirstStoryNPCController::ShowHudNow() {
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
}

void FirstStoryNPCController::ReleasePlayer() {
  if (auto* p = _playerController.get()) {
    p->SetPlayerMovesBlocked(false);
    p->SetPlayerRotationBlocked(false);
  }
}

// Starts the line and returns at once; the caller does the waiting. A 3.5 s clip gives 4.5 s, and
// a missing clip still leaves its subtitle up for 1 s.
double FirstStoryNPCController::SpeakLine(const engine::AudioClipPtr& clip, const SpeechBlockPtr& block, int index,
                                          const std::string& speaker, const std::string& key) {
  if (auto* voice = _speechSFXPlayer.get()) {
    voice->clip = clip;
    voice->Play();
  }
  ShowLine(block, index, speaker, key);
  return (clip ? clip->length() : 0.0) + 1.0;
}

// ---- running ----

void FirstStoryNPCController::RunToTargetPosition(const engine::GameObject* target) {
  // No target means no run, and so no arrival and no milestone wait after it.
  if (!target) return;
  RunToTargetPosition(target->transform().position());
}

void FirstStoryNPCController::RunToTargetPosition(engine::Vec3 position) {
  // In the cab he stays put: no run, no arrival.
  if (_isInsideTrain) return;
  if (auto* agent = _richAIController.get()) {
    agent->SetCanMove(true);
    agent->SetMaxSpeed(_runSpeed);
  }
  if (auto* dest = _npcAIDestinationTR.get()) dest->transform().SetPosition(position);
  SetRun(true);
  // This handle is not kept. KillWaitForNextTriggerMilestone ends a wait that has begun, but not a
  // run, whose arrival will still start one.
  StartRoutine(WaitUntilArrivedRoutine());
}

engine::Routine FirstStoryNPCController::WaitUntilArrivedRoutine() {
  // The agent gets a second to take up the new destination before its remaining distance is read.
  // No arrival can therefore come sooner than this, which the first speech's skip relies on.
  co_await WaitForSeconds(1);
  for (;;) {
    auto* agent = _richAIController.get();
    // A lost agent counts as arrived, so the story does not hang on it. With a look every 0.25 s,
    // arrival is noticed up to that much late.
    if (!agent || agent->remainingDistance() < 0.35f) break;
    co_await WaitForSeconds(0.25);
  }
  SetRun(false);
  // A step that sets the next milestone in this very frame (the door's
  // branch) comes first, so the wait reads the milestone it left.
  co_await engine::NextFrame();
  _waitForNextMilestoneRoutine = StartRoutine(WaitForNextMilestoneRoutine());
}

void FirstStoryNPCController::TeleportToPoint(engine::Vec3 position) {
  auto* agent = _richAIController.get();
  if (agent) agent->SetCanMove(true);
  // The destination moves along with him; otherwise the agent would walk him back to the old one.
  if (auto* dest = _npcAIDestinationTR.get()) dest->transform().SetPosition(position);
  // A switched-off agent moves nothing: the body is put there too.
  transform().SetPosition(position);
  if (agent && agent->isActiveAndEnabled()) agent->Teleport(position, true);
}

void FirstStoryNPCController::TriggerWaitForNextMilestoneRoutine() {
  // The handle now names the new wait only, so a later kill reaches this one and not one started
  // before it.
  _waitForNextMilestoneRoutine = StartRoutine(WaitForNextMilestoneRoutine());
}

void FirstStoryNPCController::KillWaitForNextTriggerMilestone() {
  if (_waitForNextMilestoneRoutine) StopRoutine(_waitForNextMilestoneRoutine);
  _waitForNextMilestoneRoutine = {};
  // The voice is stopped as well, since a clip already started plays on without the routine.
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
}

// ---- the big door ----

void FirstStoryNPCController::TurnDoor(bool withSound) {
  auto* door = _bigTrainHouseDoorTR.get();
  if (!door) return;
  ++_doorOpenings;
  auto tween = Tweens::RotateLocal(door->transform(), {0, 20, 0}, 4.8);
  tween.SetEase(engine::Ease::Linear);
  if (withSound) {
    engine::Ref<FirstStoryNPCController> self(this);
    tween.OnStart([self] {
      if (auto* w = self.get()) w->PlayBigTrainHouseDoorSFX();
    });
  }
}

void FirstStoryNPCController::OpenTheBigTrainHouseDoor() { TurnDoor(false); }

void FirstStoryNPCController::PlayBigTrainHouseDoorSFX() {
  if (auto* sfx = _bigTrainHouseDoorOpenSFX.get()) sfx->Play();
}

// ---- the three speech series ----

void FirstStoryNPCController::PlayNPCFirstSpeechSeries() { _speechRoutine = StartRoutine(NPCFirstSpeechSeriesRoutine()); }
void FirstStoryNPCController::PlayNPCSecondSpeechSeries() { _speechRoutine = StartRoutine(NPCSecondSpeechSeriesRoutine()); }
void FirstStoryNPCController::PlayNPCThirdSpeechSeries() { _speechRoutine = StartRoutine(NPCThirdSpeechSeriesRoutine()); }
// The skips' handles are not stored in _speechRoutine, because each skip begins by stopping
// whatever that handle names.
void FirstStoryNPCController::SkipNPCFirstSpeechCustScene() { StartRoutine(SkipNPCFirstSpeechRoutine()); }
void FirstStoryNPCController::SkipNPCSecondSpeechCustScene() { StartRoutine(SkipNPCSecondSpeechRoutine()); }
void FirstStoryNPCController::SkipNPCThirdSpeechSeries() { StartRoutine(SkipNPCThirdSpeechRoutine()); }

engine::Routine FirstStoryNPCController::NPCFirstSpeechSeriesRoutine() {
  HideHudFor(62);
  // Lines inline, not in a child routine: a skip's stop must end them too.
  for (std::size_t i = 0; i < _firstSpeechClips.size(); ++i) {
    co_await WaitForSeconds(SpeakLine(_firstSpeechClips[i], _speechBlockOneData, static_cast<int>(i), _npcName, PREF_SEEN_SPEECH_ONE));
  }
  // Written only once the last line has had its full time; the skip routine does not write it.
  engine::Prefs::SetInt(PREF_SEEN_SPEECH_ONE, 1);
  HideTalk();
  co_await WaitForSeconds(1);
  // The run may start before the milestone is set, because the wait it leads to begins more than a
  // second later and will read 2.
  RunToTargetPosition(_firstMoveTargetTR.get());
  ShowMarker(_firstPosUICanvasUpdater, true);
  SetMilestone(2);
  SetShown(_downIndicatorSpriteObj, true);
}

engine::Routine FirstStoryNPCController::SkipNPCFirstSpeechRoutine() {
  // The series must stop first, or it would go on to its own ending and start the run a second
  // time.
  if (_speechRoutine) StopRoutine(_speechRoutine);
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
  HideTalk();
  co_await WaitForSeconds(0.5);
  RunToTargetPosition(_firstMoveTargetTR.get());
  ShowMarker(_firstPosUICanvasUpdater, true);
  // Half a second is still inside the run's first second, so milestone 2 is in place before the
  // arrival wait can read it.
  co_await WaitForSeconds(0.5);
  // The speech hid the HUD for a fixed 62 s, most of which may remain after an early skip, so it
  // is brought back by hand.
  ShowHudNow();
  SetMilestone(2);
  SetShown(_downIndicatorSpriteObj, true);
}

engine::Routine FirstStoryNPCController::NPCSecondSpeechSeriesRoutine() {
  TurnPlayerToMe();
  HideHudFor(50);
  FacePlayer(0.5);
  // His half-second turn toward the player is over before the first line starts.
  co_await WaitForSeconds(1);
  // Lines inline, not in a child routine: a skip's stop must end them too.
  for (std::size_t i = 0; i < _secondSpeechClips.size(); ++i) {
    co_await WaitForSeconds(SpeakLine(_secondSpeechClips[i], _speechBlockTwoData, static_cast<int>(i), _npcName, PREF_SEEN_SPEECH_TWO));
  }
  engine::Prefs::SetInt(PREF_SEEN_SPEECH_TWO, 1);
  HideTalk();
  SecondSpeechOutcome();
}

engine::Routine FirstStoryNPCController::SkipNPCSecondSpeechRoutine() {
  if (_speechRoutine) StopRoutine(_speechRoutine);
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
  HideTalk();
  co_await WaitForSeconds(0.5);
  SecondSpeechOutcome();
}

// The second speech's end, heard or skipped: the key is out and the quest for it begins.
void FirstStoryNPCController::SecondSpeechOutcome() {
  SetShown(_houseKeyObj, true);
  // Set before the wait below starts, because the wait picks what to do by the current milestone.
  SetMilestone(3);
  ShowMarker(_secondTargetUpdater, true);
  // He does not run anywhere here, so no arrival will start the wait and it is started directly.
  _waitForNextMilestoneRoutine = StartRoutine(WaitForNextMilestoneRoutine());
  ReleasePlayer();
  ShowHudNow();
  SendProgressionEvent(progression::kWendelSpeechTwoDone);
}

engine::Routine FirstStoryNPCController::NPCThirdSpeechSeriesRoutine() {
  // Lines inline, not in a child routine: a skip's stop must end them too.
  for (std::size_t i = 0; i < _thirdSpeechClips.size(); ++i) {
    co_await WaitForSeconds(SpeakLine(_thirdSpeechClips[i], _speechBlockThreeData, static_cast<int>(i), _npcName, PREF_SEEN_SPEECH_THREE));
  }
  engine::Prefs::SetInt(PREF_SEEN_SPEECH_THREE, 1);
  ShowMarker(_thirdTargetUpdater, true);
  // Boarding runs as its own routine beside this one. The pauses below add up to 4.5 s before the
  // outcome, against 3 s when skipped.
  BoardTheTrain(false);
  // The last subtitle stays while he runs for the cab.
  co_await WaitForSeconds(1);
  TurnPlayerToMe();
  co_await WaitForSeconds(0.5);
  // He has been moving since the first turn, so the player is turned again to where he is now.
  TurnPlayerToMe();
  co_await WaitForSeconds(3);
  ThirdSeriesOutcome();
}

engine::Routine FirstStoryNPCController::SkipNPCThirdSpeechRoutine() {
  if (_speechRoutine) StopRoutine(_speechRoutine);
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
  ShowMarker(_thirdTargetUpdater, true);
  // Does nothing if the series had already got as far as boarding; the boarding under way carries
  // on.
  BoardTheTrain(false);
  co_await WaitForSeconds(1);
  TurnPlayerToMe();
  co_await WaitForSeconds(0.5);
  TurnPlayerToMe();
  co_await WaitForSeconds(1.5);
  ThirdSeriesOutcome();
}

void FirstStoryNPCController::ThirdSeriesOutcome() {
  SendProgressionEvent(progression::kWendelSpeechThreeDone);
  if (auto* lever = _b4EndZoneRailShifter.get()) lever->MakeObjectUnInteractable();
  SetMilestone(6);
  auto* gm = _gameplayManager.get();
  if (RemoteGameplayFlags::TutorialsSystemIsOn()) {
    if (gm) gm->StartForcedTutorialOne();
    // With tutorials on, the rest is left to the forced tutorial: nothing below runs, so the
    // player is not released, the HUD not shown and the last subtitle not hidden from here.
    return;
  }
  ReleasePlayer();
  ShowHudNow();
  PulseMapButton();
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    if (auto* map = hud->MapButton()) map->SetActive(true);
  }
  HideTalk();
  if (gm) {
    if (auto* bounds = gm->FirstTutorialBoundaries()) bounds->SetActive(false);
    gm->PlayBGEnvironmentLoops();
    if (auto* arrow = gm->OrrinArrowIndicatorObj()) arrow->SetActive(true);
  }
}

// ---- boarding ----

void FirstStoryNPCController::BoardTheTrain(bool fromRightSide) {
  // Once: a skip late in the third series finds him already on his way.
  if (_boardingStarted) return;
  // Nothing here clears this again, not even StopBoardingTheTrain, so a boarding that was called
  // off does not restart.
  _boardingStarted = true;
  _boardTheTrainRoutine = StartRoutine(BoardTheTrainRoutine(fromRightSide));
}

void FirstStoryNPCController::StopBoardingTheTrain() {
  if (!_boardTheTrainRoutine.running()) return;
  StopRoutine(_boardTheTrainRoutine);
  // Stopping the routine does not stop the tweens it started, and they would go on dragging him
  // from wherever he is placed next. A killed stride may not reach its end callback, so the run
  // animation is switched off by hand. Both boarding flags keep their values.
  Tweens::KillAll(transform());
  SetRun(false);
}

engine::Routine FirstStoryNPCController::BoardTheTrainRoutine(bool fromRightSide) {
  auto* before = (fromRightSide ? _beforeJumpRightSide : _beforeJumpLeftSide).get();
  auto* landing = (fromRightSide ? _jumpTargetRightSide : _jumpTargetLeftSide).get();
  if (auto* agent = _richAIController.get()) {
    agent->SetCanMove(true);
    agent->SetMaxSpeed(_runSpeed);
  }
  // Set up by hand and not through RunToTargetPosition, whose arrival would start a milestone wait
  // in the middle of boarding.
  if (auto* dest = _npcAIDestinationTR.get(); dest && before) dest->transform().SetPosition(before->transform().position());
  SetRun(true);
  co_await WaitForSeconds(1);
  for (;;) {
    auto* agent = _richAIController.get();
    // A tighter stop than the 0.35 of an ordinary run, looked at more often, since the jump starts
    // from wherever he halts.
    if (!agent || agent->remainingDistance() < 0.25f) break;
    co_await WaitForSeconds(0.15);
  }
  SetRun(false);
  co_await WaitForSeconds(1);

  // From here on RunToTargetPosition returns at once, so no run can switch the agent's movement
  // back on while tweens carry him.
  _isInsideTrain = true;
  if (auto* agent = _richAIController.get()) {
    agent->SetCanMove(false);
    // An enabled agent could still steer the body against the jump and the strides.
    agent->SetEnabled(false);
  }
  ++_boardingJumps;
  if (landing) {
    auto jump = Tweens::Jump(transform(), landing->transform().position(), 1.0f, 1, 0.5);
    jump.SetEase(engine::Ease::Linear);
    co_await jump.WaitForCompletion();
  }
  auto* parent = _insideTrainParentTR.get();
  auto* seat = _inTrainPosOne.get();
  // He then stays where the jump left him, not parented to the cab, though he already counts as
  // inside.
  if (!parent || !seat) co_return;
  // His place in the world is kept while he becomes the cab's child; from now on he moves with the
  // train, and the moves below are in its coordinates.
  transform().SetParent(&parent->transform(), true);
  // These numbers fit his own local position only if the seat is a direct child of the same
  // parent.
  const engine::Vec3 seatLocal = seat->transform().localPosition();
  // His seat is in the cab's own coordinates; he turns toward its x, then its z.
  engine::Vec3 local = transform().localPosition();
  co_await Tweens::LookAt(transform(), parent->transform().TransformPoint({seatLocal.x, local.y, local.z}), 0.25, true)
      .WaitForCompletion();
  engine::Ref<FirstStoryNPCController> self(this);
  using Handler = void (FirstStoryNPCController::*)();
  // Wraps a move so that the run animation starts and ends with it. The handlers go through a Ref,
  // because the tween can fire after he is gone.
  auto stride = [self](engine::Tween move, Handler started, Handler done) {
    move.SetEase(engine::Ease::Linear)
        .OnStart([self, started] {
          if (auto* w = self.get()) (w->*started)();
        })
        .OnComplete([self, done] {
          if (auto* w = self.get()) (w->*done)();
        });
    return move;
  };
  auto moveX = stride(Tweens::MoveLocalX(transform(), seatLocal.x, 1.0), &FirstStoryNPCController::OnMoveXStart,
                      &FirstStoryNPCController::OnMoveXDone);
  co_await moveX.WaitForCompletion();
  // Read again after the first stride. From (3, 0, 1) to a seat at (1, 0, 4) he turns to (1, 0, 1)
  // and slides there, then turns to (1, 0, 4) and slides along z. His height is left alone
  // throughout.
  local = transform().localPosition();
  co_await Tweens::LookAt(transform(), parent->transform().TransformPoint({local.x, local.y, seatLocal.z}), 0.25, true)
      .WaitForCompletion();
  auto moveZ = stride(Tweens::MoveLocalZ(transform(), seatLocal.z, 1.0), &FirstStoryNPCController::OnMoveZStart,
                      &FirstStoryNPCController::OnMoveZDone);
  co_await moveZ.WaitForCompletion();
  // Not awaited, so the boarding routine counts as finished while this last turn still plays, and
  // StopBoardingTheTrain no longer touches it.
  Tweens::RotateLocal(transform(), {0, 30, 0}, 0.5).SetEase(engine::Ease::Linear);
}

// ---- the map button's pulse ----

void FirstStoryNPCController::PulseMapButton() { StartRoutine(PulseMapButtonRoutine()); }

engine::Routine FirstStoryNPCController::PulseMapButtonRoutine() {
  auto* hud = _mobileRigBtnsRefs.get();
  engine::GameObject* img = hud ? hud->MapBtnShowImgObj() : nullptr;
  if (!img) co_return;
  // The image can be destroyed during any of the waits below, so it is held by a Ref and tested
  // again after each one.
  engine::Ref<engine::GameObject> imgRef(img);
  img->SetActive(true);
  engine::Tween last;
  // Eight pulses of half a second up and half a second down, 8 s in all. Each ends at scale 1, so
  // the image is hidden at its normal size.
  for (int i = 0; i < 8; ++i) {
    if (!imgRef) co_return;
    last = Tweens::Scale(imgRef->transform(), 1.15f, 0.5);
    last.SetEase(engine::Ease::Linear);
    co_await last.WaitForCompletion();
    if (!imgRef) co_return;
    last = Tweens::Scale(imgRef->transform(), 1.0f, 0.5);
    last.SetEase(engine::Ease::Linear);
    co_await last.WaitForCompletion();
    ++_mapButtonPulses;
  }
  last.Kill();
  if (imgRef) imgRef->SetActive(false);
}

void FirstStoryNPCController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _npcAnimator);
  SCENE_NEED(r, _lookAtNPCTargetTR);
  SCENE_NEED(r, _lookAtPlayerTargetTR);
  SCENE_NEED(r, _npcAIDestinationTR);
  SCENE_NEED(r, _richAIController);
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _speechSFXPlayer);
  SCENE_NEED(r, _downIndicatorSpriteObj);
  SCENE_NEED(r, _insideTrainParentTR);
  SCENE_NEED(r, _beforeJumpLeftSide);
  SCENE_NEED(r, _jumpTargetLeftSide);
  SCENE_NEED(r, _beforeJumpRightSide);
  SCENE_NEED(r, _jumpTargetRightSide);
  SCENE_NEED(r, _inTrainPosOne);
  SCENE_NEED(r, _firstSpeechClips);
  SCENE_NEED(r, _speechBlockOneData);
  SCENE_NEED(r, _firstMoveTargetTR);
  // The one reference the scene may leave empty; ShowMarker skips it. The player is not listed at
  // all, since Start fetches it.
  SCENE_OPTIONAL(r, _firstPosUICanvasUpdater);
  SCENE_NEED(r, _goGrabKeyClip);
  SCENE_NEED(r, _goGrabKeySpeechBlock);
  SCENE_NEED(r, _secondSpeechClips);
  SCENE_NEED(r, _speechBlockTwoData);
  SCENE_NEED(r, _secondMoveTargetTR);
  SCENE_NEED(r, _secondBisMoveTargetTR);
  SCENE_NEED(r, _bigTrainHouseDoorTR);
  SCENE_NEED(r, _bigTrainHouseDoorOpenSFX);
  SCENE_NEED(r, _houseKeyObj);
  SCENE_NEED(r, _endOfScndSpeechClip);
  SCENE_NEED(r, _secondTargetUpdater);
  SCENE_NEED(r, _thanksForKeySpeechBlock);
  SCENE_NEED(r, _thirdSpeechClips);
  SCENE_NEED(r, _speechBlockThreeData);
  SCENE_NEED(r, _thirdTargetUpdater);
  SCENE_NEED(r, _orrinIntroClip);
  SCENE_NEED(r, _lookAtOrrinNPC);
  SCENE_NEED(r, _b4EndZoneRailShifter);
  SCENE_NEED(r, _orrinIntroSpeechBlock);
  SCENE_NEED(r, _orrinTrainNotReadySpeechBlock);
  SCENE_NEED(r, _lastSpeechClip);
  SCENE_NEED(r, _lastSpeechBlock);
}

}  // namespace frostrail
