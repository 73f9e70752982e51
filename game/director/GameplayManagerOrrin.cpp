// Orrin, the second story character: no component of his own, only a voice
// source and a point the player faces. His four speeches are the director's
// routines; each moves the story on, stores a checkpoint and, heard to the
// end, lets a later hearing be skipped by a routine that does its work
// without the lines. Speech one also starts the first hunt.
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/world/FinalBridgeDestructionSystem.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

using engine::Prefs;
using engine::WaitForSeconds;
using State = MonsterTrainAIController::MonsterTrainState;
using Weapon = TrainWeaponsManager::TrainWeaponKind;

namespace {

// Does nothing on an empty reference, so scene objects passed here may be left unassigned.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

constexpr const char* kOrrin = "Orrin";

}  // namespace

// ---- shared steps ----

double GameplayManager::OrrinLine(const std::vector<engine::AudioClipPtr>& clips, const SpeechBlockPtr& block,
                                  int index, const char* key) {
  // The index is not checked, so it must lie inside the clip list; the speech loops ensure that by
  // counting up to the list's size. The returned time is the clip's length plus one second, so a
  // clip of 4.2 seconds holds its subtitle for 5.2, and an empty clip entry still shows its line
  // for one second.
  const engine::AudioClipPtr& clip = clips[index];
  if (auto* voice = _orrinNPCSpeechSFXPlayer.get()) {
    voice->clip = clip;
    voice->Play();
  }
  // Without a speech block the subtitle is just "Orrin: ". The key goes along with each line
  // because the talk canvas decides anew, line by line, whether to offer the skip.
  ShowAndUpdateTalkingUICanvas(block ? block->GetSpeakerLine(index, kOrrin) : std::string(kOrrin) + ": ", key);
  return (clip ? clip->length() : 0.0) + 1.0;
}

void GameplayManager::FaceOrrin() {
  if (auto* p = _playerMoveController.get()) p->ForcePlayerOrientationTowardsATarget(_lookAtNPCOrrinTR.get(), false, 0);
}

void GameplayManager::ReleasePlayerMoves() {
  if (auto* p = _playerMoveController.get()) {
    p->SetPlayerMovesBlocked(false);
    p->SetPlayerRotationBlocked(false);
  }
}

// Speeches two and four give everything back in one go here. Speech one has its own order, and
// speech three returns the buttons and the ambience only after its one-second wait.
void GameplayManager::ReleaseAfterOrrin() {
  HideCinematicsAndTalksCanvas();
  ReleasePlayerMoves();
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
  ControlBGEnvironmentVolumeState(false);
}

void GameplayManager::ShowMarker(const engine::Ref<NextTargetPosUpdater>& marker) {
  if (auto* m = marker.get()) m->ControlCrossPosCanvasUI(true);
}

void GameplayManager::ShowFreePlatesButtonAndPulse() {
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    if (engine::GameObject* btn = hud->GetFreeMetalPlatesBtnObj()) btn->SetActive(true);
  }
  PulseFreeMpButton();
}

// Both parts are needed: with only the voice stopped, the routine would go on to play the next
// line and finally run the speech's outcome a second time, on top of the skip's.
void GameplayManager::StopOrrinSpeech() {
  if (_orrinSpeechRoutine) StopRoutine(_orrinSpeechRoutine);
  if (auto* voice = _orrinNPCSpeechSFXPlayer.get()) voice->Stop();
}

// TakeMetalPlates subtracts its argument, so a negated count adds: AddPlates(15) takes -15, which
// raises the train's count by 15.
void GameplayManager::AddPlates(int count) { TakeMetalPlates(-count); }

// ---- the send-off to Orrin's house ----

void GameplayManager::OnMilestoneProgressTriggered() {
  // Once per scene: the train's colliders enter together.
  if (_milestoneSixTriggered || _currentGameplayMilestone > 6) return;
  // Set before either branch, so colliders entering while the send-off is still waiting for
  // milestone 6 cannot start a second one.
  _milestoneSixTriggered = true;
  if (_currentGameplayMilestone == 6) {
    SendFirstNPCToOrrinHouse();
    return;
  }
  // The train got here before Wendel was aboard (the player drove off at
  // milestone 5). No track leads back onto this route, so the send-off
  // follows milestone 6 wherever the train is by then.
  StartRoutine(SendOffAtMilestoneSixRoutine());
}

void GameplayManager::SendFirstNPCToOrrinHouse() {
  if (_faderInAndOutMMFPlayer) _faderInAndOutMMFPlayer->Play();
  StartRoutine(SendFirstNPCToOrrinHouseRoutine());
}

engine::Routine GameplayManager::SendOffAtMilestoneSixRoutine() {
  // The wait ends at 6 or anything above, so it cannot hang if the story has moved past 6 between
  // two checks. The send-off itself still happens only at exactly 6.
  auto reached = [this] { return _currentGameplayMilestone >= 6; };
  co_await engine::WaitUntil(reached);
  if (_currentGameplayMilestone == 6) SendFirstNPCToOrrinHouse();
}

engine::Routine GameplayManager::SendFirstNPCToOrrinHouseRoutine() {
  // The fade was started by the caller; the move follows 1.25 seconds later. Milestone 7 is what
  // makes a skip pressed during the introduction lead to SkipOrrinSpeechOne.
  if (_currentGameplayMilestone != 6) co_return;
  co_await WaitForSeconds(1.25);
  // Out of the cab, at Orrin's door; he starts his wait there himself.
  _currentGameplayMilestone = 7;
  PlaceWendel();
}

// Parks the monster train for the first hunt: idle, moved to the hiding point if one is assigned,
// and invisible. FirstHuntRoutine later undoes this by making it visible and setting it hunting.
void GameplayManager::SetTrainAIForOrrinMissionOneAttack() {
  auto* monster = _mainMonsterTrainAIController.get();
  if (!monster) return;
  // The state change has to come before the ambience call below, since the change itself brings
  // the ambience back and would undo an earlier mute.
  monster->ControlMonsterTrainState(State::IDLE, true);
  // Resetting the chase audio brings the ambience back, which the guide has
  // just muted for the introduction and Orrin's speech.
  ControlBGEnvironmentVolumeState(true);
  if (auto* hide = _aiTrainHidePosOne.get()) monster->TeleportToPoint(hide->transform().position());
  monster->ControlMonsterTrainVisibility(false);
}

// ---- speech one and the first hunt ----

void GameplayManager::PlayerOrrinNPCSpeechOne() { _orrinSpeechRoutine = StartRoutine(OrrinSpeechOneRoutine()); }

// The same routine runs the speech and then the first hunt, so _orrinSpeechRoutine stands for
// both: stopping it after the last line ends the hunt's sequence too.
engine::Routine GameplayManager::OrrinSpeechOneRoutine() {
  SetShown(_orrinArrowIndicatorObj, false);
  // Set at the start, unlike in the other speeches, which move the milestone on only in their
  // outcome. The skip therefore accepts both 7 and 8 for this speech.
  _currentGameplayMilestone = 8;
  // Stored as the speech begins: a game over from here revives at Orrin's introduction.
  Prefs::SetInt(PREF_PROGRESS_SAVING, 2);
  FaceOrrin();
  for (std::size_t i = 0; i < _orrinNPCSpeechOneClips.size(); ++i) {
    co_await WaitForSeconds(OrrinLine(_orrinNPCSpeechOneClips, _orrinNPCSpeechBlockOne, static_cast<int>(i),
                                      PREF_LISTENED_ORRIN_ONE));
  }
  // Written only after the last line, so a speech broken off halfway does not count as heard. The
  // canvas asks only whether the key exists, not for its value.
  Prefs::SetInt(PREF_LISTENED_ORRIN_ONE, 1);
  ShowMarker(_orrinMissionOneTargetUpdater);
  HideCinematicsAndTalksCanvas();
  ControlBGEnvironmentVolumeState(false);
  _requestGameRating.Invoke();
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
  ReleasePlayerMoves();
  ShowFreePlatesButtonAndPulse();
  // After the full speech the player gets up to 175 seconds to board, and the monster's run-away
  // setting is left alone. The skipped speech passes 120 and true instead.
  co_await FirstHuntRoutine(175, false);
}

// Runs the hunt by the clock: wait for boarding or the time limit, 3.5 seconds of grace, the
// monster appears and hunts, another 3.5 seconds, wait until it is near, 50 seconds of chase, then
// call it off. The monster is fetched again after each wait because it may be gone by then.
engine::Routine GameplayManager::FirstHuntRoutine(double maxWaitTime, bool holdRunAway) {
  _firstHuntRunning = true;
  double timer = 0;
  // Boarding ends the wait early, but staying outside only delays the hunt. With a limit of 175
  // the monster appears about 178.5 seconds after the wait began, even if the player never boards.
  while (!PlayerIsInsideTrain() && timer <= maxWaitTime) {
    timer += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  co_await WaitForSeconds(3.5);
  if (auto* monster = _mainMonsterTrainAIController.get()) {
    monster->ControlMonsterTrainVisibility(true);
    monster->ControlMonsterTrainState(State::HUNTING_PLAYER, true);
  }
  co_await WaitForSeconds(3.5);
  // A path still being searched says nothing of the distance: it is not near.
  for (;;) {
    auto* monster = _mainMonsterTrainAIController.get();
    engine::NavAgent* agent = monster ? monster->RicheAIController() : nullptr;
    // A missing monster or agent ends the wait as well; otherwise the loop would never finish and
    // _firstHuntRunning would stay true. With an agent, the path must be ready and less than 35
    // units long.
    if (!agent || (!agent->pathPending() && agent->remainingDistance() < 35.0f)) break;
    co_await engine::NextFrame();
  }
  // For the 50 seconds of close chase the monster is kept from running away over heavy damage. The
  // setting is turned on again below, after the chase has been stopped.
  if (holdRunAway) {
    if (auto* monster = _mainMonsterTrainAIController.get()) monster->SetRunAwayIfHeaveDamageTakenOnChase(false);
  }
  co_await WaitForSeconds(50);
  if (auto* monster = _mainMonsterTrainAIController.get()) {
    monster->StopChasingPlayerInTrain();
    if (holdRunAway) monster->SetRunAwayIfHeaveDamageTakenOnChase(true);
  }
  _firstHuntRunning = false;
}

// ---- speech two ----

void GameplayManager::PlayOrrinNPCSpeechTwo() { _orrinSpeechRoutine = StartRoutine(OrrinSpeechTwoRoutine()); }

engine::Routine GameplayManager::OrrinSpeechTwoRoutine() {
  FaceOrrin();
  // An empty clip list skips the loop, and the speech then counts as heard and its outcome follows
  // at once. The other speeches behave alike.
  for (std::size_t i = 0; i < _orrinNPCSpeechTwoClips.size(); ++i) {
    co_await WaitForSeconds(OrrinLine(_orrinNPCSpeechTwoClips, _orrinNPCSpeechBlockTwo, static_cast<int>(i),
                                      PREF_LISTENED_ORRIN_TWO));
  }
  Prefs::SetInt(PREF_LISTENED_ORRIN_TWO, 1);
  SpeechTwoOutcome();
}

// Shared by the spoken and the skipped speech, so both leave the same checkpoint, milestone, key,
// plates and event. It must run once per speech, because every call adds another 15 plates.
void GameplayManager::SpeechTwoOutcome() {
  ShowMarker(_rocketsAmnutionsTargetUpdater);
  ReleaseAfterOrrin();
  // The stored number counts checkpoints, not milestones: the four speeches store 2, 3, 4 and 6
  // while the milestone becomes 8, 10, 12 and 16.
  Prefs::SetInt(PREF_PROGRESS_SAVING, 3);
  _currentGameplayMilestone = 10;
  GiveItem("R65RocketsBoxKey");
  AddPlates(15);
  _oneTimeProgressionEvent.Invoke(progression::kOrrinSpeechTwoDone);
}

// ---- speech three ----

void GameplayManager::PlayerOrrinNPCSpeechThree() { _orrinSpeechRoutine = StartRoutine(OrrinSpeechThreeRoutine()); }

engine::Routine GameplayManager::OrrinSpeechThreeRoutine() {
  FaceOrrin();
  for (std::size_t i = 0; i < _orrinNPCSpeechThreeClips.size(); ++i) {
    co_await WaitForSeconds(OrrinLine(_orrinNPCSpeechThreeClips, _orrinNPCSpeechBlockThree, static_cast<int>(i),
                                      PREF_LISTENED_ORRIN_THREE));
  }
  Prefs::SetInt(PREF_LISTENED_ORRIN_THREE, 1);
  // The outcome comes in two halves around a one-second wait. This half starts the fade, and the
  // change of props and weapons follows a second into it. The skip keeps the same split.
  SpeechThreeRelease();
  co_await WaitForSeconds(1);
  MountRocketsAndOpenTobiahsHouse();
}

void GameplayManager::SpeechThreeRelease() {
  ShowMarker(_crazyManHousePosUpdater);
  HideCinematicsAndTalksCanvas();
  ReleasePlayerMoves();
  if (_faderInAndOutMMFPlayer) _faderInAndOutMMFPlayer->Play();
}

void GameplayManager::MountRocketsAndOpenTobiahsHouse() {
  // The launcher leaves the table in the same step that adds it to the train's arsenal, so it is
  // not seen in both places.
  RemoveProp(_onTableR65RocketsLauncherObj);
  ChangeArsenal({static_cast<int>(Weapon::R65_ROCKETS_LAUNCHER)}, {});
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
  ControlBGEnvironmentVolumeState(false);
  Prefs::SetInt(PREF_PROGRESS_SAVING, 4);
  _currentGameplayMilestone = 12;
  if (auto* fire = _bigManHouseBigFireVFX.get()) {
    fire->gameObject().SetActive(true);
    fire->Play();
  }
  SetShown(_crazyManHouseDoor, false);
  // Called after the milestone has become 12 and the house door has been hidden, so whatever the
  // routine started here reads is already up to date.
  if (auto* tobiah = _crazyManNPCManager.get()) tobiah->TriggerWaitForNextMilestoneRoutine();
  _oneTimeProgressionEvent.Invoke(progression::kOrrinSpeechThreeDone);
}

// ---- speech four ----

void GameplayManager::PlayOrrinNPCSpeechFour() { _orrinSpeechRoutine = StartRoutine(OrrinSpeechFourRoutine()); }

// Sound only: no subtitle, no routine and no change of milestone, so nothing has to be released
// afterwards. It uses the same voice source as the speeches and replaces the clip set there.
void GameplayManager::PlayerOrrinPlayerNotReadyYetMsg() {
  if (auto* voice = _orrinNPCSpeechSFXPlayer.get()) {
    voice->clip = _playerNotReadyYetClip;
    voice->Play();
  }
}

engine::Routine GameplayManager::OrrinSpeechFourRoutine() {
  if (_faderInAndOutMMFPlayer) _faderInAndOutMMFPlayer->Play();
  co_await WaitForSeconds(1);
  // The devices appear one second into the fade and before the first line. The skip is offered
  // only as a line is shown, so its routine can rely on them being there and does not show them
  // itself.
  for (auto& device : _exploDevicesObjects) SetShown(device, true);
  FaceOrrin();
  co_await WaitForSeconds(1);
  for (std::size_t i = 0; i < _orrinNPCSpeechFourClips.size(); ++i) {
    co_await WaitForSeconds(OrrinLine(_orrinNPCSpeechFourClips, _orrinNPCSpeechBlockFour, static_cast<int>(i),
                                      PREF_LISTENED_ORRIN_FOUR));
  }
  Prefs::SetInt(PREF_LISTENED_ORRIN_FOUR, 1);
  SpeechFourOutcome();
}

// Run by both the spoken and the skipped speech. The bridge can be destroyed only from here on,
// and that is set before the event tells listeners that the speech is done.
void GameplayManager::SpeechFourOutcome() {
  ShowMarker(_heavyRocksPlatformPosUpdater);
  ReleaseAfterOrrin();
  if (auto* bridge = _finalBridgeDestructionSys.get()) bridge->SetBridgeCanBeDestroyed(true);
  Prefs::SetInt(PREF_PROGRESS_SAVING, 6);
  _currentGameplayMilestone = 16;
  _oneTimeProgressionEvent.Invoke(progression::kOrrinSpeechFourDone);
}

// ---- the skips ----

void GameplayManager::SkipOrrinSpeechOne() { StartRoutine(SkipOrrinSpeechOneRoutine()); }
void GameplayManager::SkipOrrinSpeechTwo() { StartRoutine(SkipOrrinSpeechTwoRoutine()); }
void GameplayManager::SkipOrrinSpeechThree() { StartRoutine(SkipOrrinSpeechThreeRoutine()); }
void GameplayManager::SkipOrrinSpeechFour() { StartRoutine(SkipOrrinSpeechFourRoutine()); }

// Runs as a routine of its own and does not take over _orrinSpeechRoutine, so the hunt it leads
// into is not ended by stopping that handle. The heard mark is not written, since the skip is
// offered only when it already exists.
engine::Routine GameplayManager::SkipOrrinSpeechOneRoutine() {
  SetShown(_orrinArrowIndicatorObj, false);
  // The skip is also accepted at milestone 7, before the speech has begun, so the handle may be
  // empty here.
  if (_orrinSpeechRoutine) StopRoutine(_orrinSpeechRoutine);
  _currentGameplayMilestone = 8;
  Prefs::SetInt(PREF_PROGRESS_SAVING, 2);
  // Skipped during the introduction: Wendel's line ends with it.
  if (auto* wendel = _firstStoryNPCController.get()) wendel->KillWaitForNextTriggerMilestone();
  if (auto* voice = _orrinNPCSpeechSFXPlayer.get()) voice->Stop();
  ShowMarker(_orrinMissionOneTargetUpdater);
  HideCinematicsAndTalksCanvas();
  co_await WaitForSeconds(0.5);
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
  ControlBGEnvironmentVolumeState(false);
  ReleasePlayerMoves();
  ShowFreePlatesButtonAndPulse();
  co_await FirstHuntRoutine(120, true);
}

// Nothing is waited for; the co_return is what makes this function a coroutine, so that it can be
// started like the other skips.
engine::Routine GameplayManager::SkipOrrinSpeechTwoRoutine() {
  StopOrrinSpeech();
  SpeechTwoOutcome();
  co_return;
}

// Same two halves and the same one-second gap as the spoken ending; only the lines and the heard
// mark are left out.
engine::Routine GameplayManager::SkipOrrinSpeechThreeRoutine() {
  StopOrrinSpeech();
  SpeechThreeRelease();
  co_await WaitForSeconds(1);
  MountRocketsAndOpenTobiahsHouse();
}

engine::Routine GameplayManager::SkipOrrinSpeechFourRoutine() {
  StopOrrinSpeech();
  co_await WaitForSeconds(1);
  SpeechFourOutcome();
}

// ---- the free-plates button's pulse ----

void GameplayManager::PulseFreeMpButton() {
  auto* hud = _mobileRigBtnsRefs.get();
  engine::GameObject* btn = hud ? hud->GetFreeMetalPlatesBtnObj() : nullptr;
  if (!btn) return;
  // From the authored scale, not the one a running pulse has reached, which
  // would leave the button enlarged for good.
  if (!_freeMpButtonScaleTaken) {
    _freeMpButtonScale = btn->transform().localScale();
    _freeMpButtonScaleTaken = true;
  }
  if (_freeMpButtonPulseRoutine) StopRoutine(_freeMpButtonPulseRoutine);
  // Stopping the routine does not stop a tween it has already started. Such a tween would go on
  // writing the scale and override the reset below, so it is killed first.
  engine::Tweens::KillAll(btn->transform());
  btn->transform().SetLocalScale(_freeMpButtonScale);
  _freeMpButtonPulseRoutine = StartRoutine(PulseFreeMpButtonRoutine());
}

// Five pulses, each growing to 1.2 times the authored scale in 1 second and shrinking back in
// 0.45, so about 7.25 seconds in all. A scale of 0.5 swings between 0.5 and 0.6.
engine::Routine GameplayManager::PulseFreeMpButtonRoutine() {
  auto* hud = _mobileRigBtnsRefs.get();
  engine::Ref<engine::GameObject> btn(hud ? hud->GetFreeMetalPlatesBtnObj() : nullptr);
  if (!btn) co_return;
  const engine::Vec3 s = _freeMpButtonScale;
  for (int i = 0; i < 5; ++i) {
    // The button can be destroyed during any of the waits, so the reference is tested again before
    // each tween touches its transform.
    if (!btn) co_return;
    auto grow = engine::Tweens::Scale(btn->transform(), s * 1.2f, 1.0);
    grow.SetEase(engine::Ease::Linear);
    co_await grow.WaitForCompletion();
    if (!btn) co_return;
    auto back = engine::Tweens::Scale(btn->transform(), s, 0.45);
    back.SetEase(engine::Ease::Linear);
    co_await back.WaitForCompletion();
    ++_freeMpButtonPulses;
  }
  if (btn) engine::Tweens::Scale(btn->transform(), s, 1.0).SetEase(engine::Ease::Linear);
}

}  // namespace frostrail
