/*
 * Plays Tobiah's two speeches and applies what follows from them. One routine waits out a hunt,
 * reads the milestone once and, at 12 or 14, waits for the player, speaks line by line and runs
 * the outcome; at other milestones it simply ends. Each skip stops that routine and runs the same
 * outcome code, so story changes belong in the outcome methods. Speech one moves the milestone to
 * 13, speech two to 15. The gameplay manager holds the milestone, the talk canvas and the
 * progression event.
 */
#include "game/story/CrazyManNPCManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

using engine::WaitForSeconds;
using Weapon = TrainWeaponsManager::TrainWeaponKind;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

void ShowMarker(const engine::Ref<NextTargetPosUpdater>& marker) {
  if (auto* m = marker.get()) m->ControlCrossPosCanvasUI(true);
}

}  // namespace

void CrazyManNPCManager::Start() {
  // Stays hidden until the outcome of speech one shows it.
  SetShown(_crazyManHiddenHouseObj, false);
  _playerMoveController = PlayerMoveController::instance;
}

void CrazyManNPCManager::DumpState(nlohmann::json& out) const { out["waitRunning"] = waitRunning(); }

// The handle is kept because the skips stop the routine through it and waitRunning reports it.
void CrazyManNPCManager::TriggerWaitForNextMilestoneRoutine() {
  _waitForNextMilestoneRoutine = StartRoutine(WaitForNextMilestoneRoutine());
}

void CrazyManNPCManager::SkipCrazyManSpeechOne() { StartRoutine(SkipSpeechOneRoutine()); }
void CrazyManNPCManager::SkipCrazyManSpeechTwo() { StartRoutine(SkipSpeechTwoRoutine()); }

void CrazyManNPCManager::StopRoutineIfRunning(const engine::RoutineHandle& routine) {
  if (routine) StopRoutine(routine);
}

// Tests for overlap with a 5 m sphere around him, so the edge of a player's collider is enough,
// not its centre.
bool CrazyManNPCManager::PlayerIsNear() const {
  // The player's own colliders only; trigger volumes around him do not count.
  return !engine::Physics::OverlapSphere(transform().position(), kNearRadius, _playerLayer, engine::QueryTriggers::Ignore)
              .empty();
}

// Opens either speech. What it changes is undone in the outcomes or just before them: ShowHudNow
// brings the controls back and Ambience(false) lifts the mute.
void CrazyManNPCManager::Greet() {
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->DeactivateMobileRigUIForAWhile(250);
  Ambience(true);
  if (auto* p = _playerMoveController.get()) p->ForcePlayerOrientationTowardsATarget(_lookAtNPCTargetTR.get(), false, 0);
}

void CrazyManNPCManager::FacePlayer() {
  if (auto* target = _lookAtPlayerTargetTR.get()) {
    engine::Tweens::LookAt(transform(), target->transform().position(), 0.5, true);
  }
}

// Starts one line and returns the seconds to wait before the next: a 3.5 s clip gives 4.5, a
// missing clip gives 1. The index must lie within the clips, and it also picks the text, so clips
// and block must be in the same order. Without a block the text is only the speaker's name and a
// colon.
double CrazyManNPCManager::SpeakLine(const std::vector<engine::AudioClipPtr>& clips, const SpeechBlockPtr& block,
                                     int index, const char* key) {
  const engine::AudioClipPtr& clip = clips[index];
  if (auto* voice = _speechSFXPlayer.get()) {
    voice->clip = clip;
    voice->Play();
  }
  if (auto* gm = _gameplayManager.get()) {
    gm->ShowAndUpdateTalkingUICanvas(block ? block->GetSpeakerLine(index, _speakerName) : _speakerName + ": ", key);
  }
  return (clip ? clip->length() : 0.0) + 1.0;
}

void CrazyManNPCManager::ReleasePlayer() {
  if (auto* p = _playerMoveController.get()) {
    p->SetPlayerMovesBlocked(false);
    p->SetPlayerRotationBlocked(false);
  }
}

void CrazyManNPCManager::ShowHudNow() {
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->ReactivateMobileRigUIImmediately();
}

// True mutes, false restores. Every way out of a speech has to restore: speech one does it before
// its outcome, speech two inside it.
void CrazyManNPCManager::Ambience(bool mute) {
  if (auto* gm = _gameplayManager.get()) gm->ControlBGEnvironmentVolumeState(mute);
}

void CrazyManNPCManager::HideTalk() {
  if (auto* gm = _gameplayManager.get()) gm->HideCinematicsAndTalksCanvas();
}

engine::Routine CrazyManNPCManager::WaitForNextMilestoneRoutine() {
  // Started during a hunt, it waits the hunt out before it reads the milestone.
  for (;;) {
    auto* gm = _gameplayManager.get();
    if (!gm) co_return;
    if (!gm->PlayerIsHuntedByMonsterTrain()) break;
    co_await engine::NextFrame();
  }
  // The loop above leaves only with a live manager and does not suspend afterwards, so this access
  // needs no check. The value is read once; a milestone reached later needs the routine started
  // again.
  const int milestone = _gameplayManager->CurrentGameplayMilestone();
  if (milestone == 12) {
    while (!PlayerIsNear()) co_await WaitForSeconds(kNearPoll);
    Greet();
    FacePlayer();
    co_await WaitForSeconds(1);
    for (std::size_t i = 0; i < _firstSpeechClips.size(); ++i) {
      // The wait lasts as long as the line just started, so lines do not overlap.
      co_await WaitForSeconds(SpeakLine(_firstSpeechClips, _firstSpeechBlock, static_cast<int>(i), PREF_LISTENED_SPEECH_ONE));
    }
    // Written only after the last line has been heard to its end.
    engine::Prefs::SetInt(PREF_LISTENED_SPEECH_ONE, 1);
    Ambience(false);
    SpeechOneOutcome();
    co_return;
  }
  if (milestone == 14) {
    auto* inventory = PlayerSimpleInventory::instance.get();
    // Read once: a box picked up later needs the wait started again.
    const bool carriesTheBox = inventory && inventory->IsItemInInventory(_metalBoxItemId);
    while (!(PlayerIsNear() && carriesTheBox)) co_await WaitForSeconds(kNearPoll);
    // Looked up again because the routine has waited since the first look. The box goes before the
    // first line, so the outcome, which the skip shares, need not take it.
    if (auto* inv = PlayerSimpleInventory::instance.get()) inv->removeItemFromInventory(_metalBoxItemId);
    Greet();
    co_await WaitForSeconds(0.75);
    FacePlayer();
    for (std::size_t i = 0; i < _secondSpeechClips.size(); ++i) {
      co_await WaitForSeconds(SpeakLine(_secondSpeechClips, _secondSpeechBlock, static_cast<int>(i), PREF_LISTENED_SPEECH_TWO));
    }
    engine::Prefs::SetInt(PREF_LISTENED_SPEECH_TWO, 1);
    // Awaited rather than started apart, so waitRunning stays true until the outcome is done.
    co_await SpeechTwoOutcomeRoutine();
  }
}

// Shared by the full speech and its skip. It runs without waiting, so the house, the box, the
// marker and the milestone change in one go.
void CrazyManNPCManager::SpeechOneOutcome() {
  HideTalk();
  SetShown(_crazyManHiddenHouseObj, true);
  SetShown(_hiddenHouseBoxObj, true);
  ShowMarker(_hiddenHousePosUpdater);
  ReleasePlayer();
  ShowHudNow();
  engine::Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 5);
  if (auto* gm = _gameplayManager.get()) {
    gm->SetCurrentGameplayMilestone(13);
    // Comes last, so listeners find milestone 13 and the saved progress already in place.
    gm->_oneTimeProgressionEvent.Invoke(progression::kTobiahSpeechOneDone);
  }
}

// Shared by the full speech and its skip. The player is released at once, while the rewards and
// the new milestone follow after the waits.
engine::Routine CrazyManNPCManager::SpeechTwoOutcomeRoutine() {
  HideTalk();
  ReleasePlayer();
  if (auto* gm = _gameplayManager.get()) {
    if (auto* fade = gm->FaderInAndOutMMFPlayer()) fade->Play();
  }
  // Gives the fade one second before the fire thrower leaves the table and the house fire stops.
  co_await WaitForSeconds(1);
  if (_onTableFireThrowerObj) engine::Destroy(_onTableFireThrowerObj.get());
  if (auto* weapons = TrainWeaponsManager::instance.get()) {
    weapons->AddWeaponToTrainArsenal(Weapon::SUPER_MACHINE_GUN);
    weapons->AddWeaponToTrainArsenal(Weapon::FIRE_THROWER);
  }
  if (auto* train = SteamTrainController::instance.get()) {
    // Adds to what the player has: 12 plates become 42.
    train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() + 30);
  }
  if (auto* fire = _houseFireVFXSystem.get()) fire->Stop();
  co_await WaitForSeconds(0.5);
  Ambience(false);
  ShowHudNow();
  ShowMarker(_orrinHousePosUpdater);
  // Set before the guide's wait starts and before the event fires, so both find 15.
  if (auto* gm = _gameplayManager.get()) gm->SetCurrentGameplayMilestone(15);
  if (auto* wendel = _wendelNPcController.get()) wendel->TriggerWaitForNextMilestoneRoutine();
  if (auto* gm = _gameplayManager.get()) gm->_oneTimeProgressionEvent.Invoke(progression::kTobiahSpeechTwoDone);
}

engine::Routine CrazyManNPCManager::SkipSpeechOneRoutine() {
  // Must come first: a wait left running would speak the next line and apply the outcome a second
  // time.
  StopRoutineIfRunning(_waitForNextMilestoneRoutine);
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
  Ambience(false);
  SpeechOneOutcome();
  co_return;
}

// Does not restore the ambience itself, because the outcome routine does so after its waits.
engine::Routine CrazyManNPCManager::SkipSpeechTwoRoutine() {
  StopRoutineIfRunning(_waitForNextMilestoneRoutine);
  if (auto* voice = _speechSFXPlayer.get()) voice->Stop();
  co_await SpeechTwoOutcomeRoutine();
}

// The player's move controller is not listed, since Start takes it from its own instance.
void CrazyManNPCManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _crazyManHiddenHouseObj);
  SCENE_NEED(r, _hiddenHouseBoxObj);
  SCENE_NEED(r, _hiddenHousePosUpdater);
  SCENE_NEED(r, _orrinHousePosUpdater);
  SCENE_NEED(r, _lookAtNPCTargetTR);
  SCENE_NEED(r, _lookAtPlayerTargetTR);
  SCENE_NEED(r, _speechSFXPlayer);
  SCENE_NEED(r, _houseFireVFXSystem);
  SCENE_NEED(r, _onTableFireThrowerObj);
  SCENE_NEED(r, _wendelNPcController);
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _firstSpeechClips);
  SCENE_NEED(r, _firstSpeechBlock);
  SCENE_NEED(r, _secondSpeechClips);
  SCENE_NEED(r, _secondSpeechBlock);
}

}  // namespace frostrail
