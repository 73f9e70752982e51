// The director's side of the monster's hits, the player's weapon hits on the
// monster, and the end of a game: game over, revive (button or rewarded
// video), "no thanks", play again, victory and the bridge cut-scene's set-up.
#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

using engine::Prefs;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
// True when a hit `delay` seconds of real time after the last accepted one
// may count; the first hit of a scene always does.
bool AcceptHit(double& last, double delay) {
  const double now = engine::Time::realtimeSinceStartup();
  // Zero stands for no hit yet. A refused hit leaves the stored time alone, so steady hits can't
  // extend the pause: with a delay of 2 and a hit accepted at 10, one at 11.5 is dropped and one
  // at 12 counts.
  if (last != 0 && now - last < delay) return false;
  last = now;
  return true;
}
}  // namespace

void GameplayManager::OnPlayerGotDamageTakenOnTrain() {
  if (_gameIsOver || !PlayerIsInsideTrain()) return;
  // Tested last because accepting a hit also stamps its time; a hit that doesn't apply must not
  // use up the pause.
  if (!AcceptHit(_lastTrainDamageTime, _delayToAcceptNewTrainDamage)) return;
  TrainTakesMonsterHit();
  if (_damageTakenMMFPlayer) _damageTakenMMFPlayer->Play();
}

// The counterpart for a player on foot, with its own timer, so a hit taken aboard doesn't shield
// him just after he steps out.
void GameplayManager::OnPlayerGotDamageTakenOnFeets() {
  if (_gameIsOver || PlayerIsInsideTrain()) return;
  if (!AcceptHit(_lastFeetDamageTime, _delayToAcceptNewFeetDamage)) return;
  if (auto* player = _playerMoveController.get()) {
    engine::Vec3 d{0, 0, 0};
    if (auto* monster = _mainMonsterTrainAIController.get()) {
      d = player->transform().position() - monster->transform().position();
    }
    // Points from the monster to the player. Normalizing a zero vector would divide by zero, so
    // two equal positions, or no monster, give a zero direction.
    d = glm::length(d) > 0.00001f ? glm::normalize(d) : engine::Vec3(0, 0, 0);
    player->PlayerHitByMonsterTrainEffect(d);
  }
  if (_damageTakenMMFPlayer) _damageTakenMMFPlayer->Play();
  // From 100 the accepted hits leave 77, 54, 31 and 8; the fifth would give -15 and is clamped to
  // 0.
  _playerHealth = std::clamp(_playerHealth - 23, 0, 100);
}

// Damage counts only while the player is aboard and the monster is hunting him. The bar is filled
// after the damage is applied, on a scale of 100: a health of 40 fills 0.4 of it.
void GameplayManager::OnPlayerHitBigMonsterAIByTrainWeapon(float damage) {
  auto* monster = _mainMonsterTrainAIController.get();
  if (!monster || !PlayerIsInsideTrain() ||
      monster->GetMonsterTrainState() != MonsterTrainAIController::MonsterTrainState::HUNTING_PLAYER) {
    return;
  }
  monster->TakeDamageByPlayerWeapon(damage);
  if (auto* hud = _mobileRigBtnsRefs.get()) {
    if (auto* bar = hud->EnemyHealthBarObj(); bar && !bar->activeSelf()) bar->SetActive(true);
    if (auto* img = hud->EnemyHealthBarImg()) img->SetFillAmount(monster->CurrentMonsterTrainHealth() / 100.0f);
  }
}

void GameplayManager::OnPlayerGameOverOnTrain() {
  if (!_gameIsOver) StartRoutine(GameOverRoutine());
}

void GameplayManager::OnPlayerGameOverOnFeets() {
  if (!_gameIsOver) StartRoutine(GameOverRoutine());
}

// The callers start this only while the game is not over, and the flag is set before the first
// wait, so later game-over events don't take the two plates again.
engine::Routine GameplayManager::GameOverRoutine() {
  TakeMetalPlates(2);
  ControlBGEnvironmentVolumeState(true);
  ControlChasedByTrainMonsterSFXLoop(false);
  if (auto* gun = _playerInWeaponPlatormController.get()) gun->DisableBoolInputsAndFire();
  _gameIsOver = true;
  if (_noThanksBtnObj) _noThanksBtnObj->interactable = false;
  SetShown(_gameIsOverUICanvasObj, true);
  co_await engine::WaitForSeconds(5);
  // Once the screen has been left, the late step has nothing to offer.
  if (_leaveChoice != LeaveChoice::None) co_return;
  if (_noThanksBtnObj) _noThanksBtnObj->interactable = true;
  _requestGameRating.Invoke();
}

// The first button to claim the end screen wins and the rest get false. Nothing here resets the
// choice, so each handler has to claim it before it does anything else.
bool GameplayManager::ClaimLeaveChoice(LeaveChoice choice) {
  if (_leaveChoice != LeaveChoice::None) return false;
  _leaveChoice = choice;
  SetEndButtonsInteractable(false);
  return true;
}

void GameplayManager::SetEndButtonsInteractable(bool interactable) {
  for (auto* b : {_reviveBtnObj.get(), _noThanksBtnObj.get(), _rewardedReviveBtnObj.get(), _playAgainBtnObj.get()}) {
    if (b) b->interactable = interactable;
  }
}

void GameplayManager::OnPlayerClickedReviveAfterGO() {
  if (!ClaimLeaveChoice(LeaveChoice::Revive)) return;
  SetShown(_gameOverTxtObj, false);
  SetShown(_gameOverLoadingObj, true);
  _reviveReloadStarted = true;
  StartRoutine(ReviveAndReloadRoutine());
}

void GameplayManager::OnPlayerClickedRewardedReviveAfterGO() {
  if (!ClaimLeaveChoice(LeaveChoice::RewardedRevive)) return;
  SetShown(_gameOverTxtObj, false);
  SetShown(_gameOverLoadingObj, true);
  // The video may outlast this object, so the callback holds a reference and does nothing once the
  // manager is gone.
  engine::Ref<GameplayManager> self(this);
  auto onResult = [self](bool rewarded) {
    if (auto* gm = self.get()) gm->RewardPlayerForVideoAd(rewarded);
  };
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) {
    ads->ShowRewardedVideoForAReward(onResult);
  } else {
    GameLog::LogInfo("no ads manager in the scene: reviving without a video");
    // Takes the same path as an answered video, so the player is revived here too.
    onResult(false);
  }
}

void GameplayManager::RewardPlayerForVideoAd(bool /*rewarded*/) {
  // Any answer revives, as the plain revive button does for free; scene
  // wiring may also call this without the button.
  if (_leaveChoice == LeaveChoice::None) ClaimLeaveChoice(LeaveChoice::RewardedRevive);
  // Drops an answer that comes after another choice was made, and a second answer for the same
  // video, which would otherwise start a second reload.
  if (_leaveChoice != LeaveChoice::RewardedRevive || _reviveReloadStarted) return;
  _reviveReloadStarted = true;
  StartRoutine(ReviveAndReloadRoutine());
}

// The choice is stored before the reload because the new scene reads it at its start: 1 sends
// RestoreSavedProgress on to the last checkpoint.
engine::Routine GameplayManager::ReviveAndReloadRoutine() {
  co_await engine::WaitForSeconds(10);
  Prefs::SetInt(PREF_REVIVE_OR_NOT, 1);
  ReloadActiveScene();
}

void GameplayManager::OnPlayerClickNoThanksAfterGO() {
  // Offered only from 5 s after the game over.
  if (_noThanksBtnObj && !_noThanksBtnObj->interactable) return;
  if (!ClaimLeaveChoice(LeaveChoice::NoThanks)) return;
  // The 0 makes the reloaded scene start fresh, and that start deletes the saved progress, so
  // nothing has to be deleted here.
  Prefs::SetInt(PREF_REVIVE_OR_NOT, 0);
  ReloadActiveScene();
}

void GameplayManager::OnPlayerClickPlayAgainBtn() {
  if (!ClaimLeaveChoice(LeaveChoice::PlayAgain)) return;
  StartRoutine(RestartFromScratchRoutine());
}

// Reloads 5 seconds after the click. The choice and the deletion are done at 3.5 seconds, well
// before the new scene reads them.
engine::Routine GameplayManager::RestartFromScratchRoutine() {
  SetShown(_textDataObj, false);
  SetShown(_loadingUIObj, true);
  co_await engine::WaitForSeconds(3.5);
  Prefs::SetInt(PREF_REVIVE_OR_NOT, 0);
  DeleteSavedProgressData();
  co_await engine::WaitForSeconds(1.5);
  ReloadActiveScene();
}

void GameplayManager::ReloadActiveScene() {
  // Loads the scene this object lives in once more. What has to outlast the reload must be in
  // Prefs before this call.
  engine::Engine::Current()->scenes().LoadSceneAsync(gameObject().scene().name());
}

void GameplayManager::OnPlayerHasWonTheGame() {
  SetShown(_gameWinUICanvasObj, true);
  _oneTimeProgressionEvent.Invoke(progression::kPlayerWon);
  _requestGameRating.Invoke();
  _showCrossPromoPopUp.Invoke(true);
}

void GameplayManager::PreparePlayerForExplosionCutscene() { StartRoutine(PrepareExplosionCutsceneRoutine()); }

engine::Routine GameplayManager::PrepareExplosionCutsceneRoutine() {
  if (_faderInAndOutMMFPlayer) _faderInAndOutMMFPlayer->Play();
  // The fade gets one second before the controls are blocked and the player is turned.
  co_await engine::WaitForSeconds(1);
  if (auto* hud = _mobileRigBtnsRefs.get()) hud->DeactivateMobileRigUIForAWhile(250);
  if (auto* player = _playerMoveController.get()) {
    player->SetPlayerMovesBlocked(true);
    player->SetPlayerRotationBlocked(true);
    // Blocking his input doesn't stop physics from pushing him; a kinematic body stays where it
    // is.
    if (auto* rb = player->PlayerRigidBody()) rb->SetKinematic(true);
    engine::Vec3 e = player->transform().localEulerAngles();
    // Only the yaw is set, to 180 relative to his parent; pitch and roll stay as they were.
    player->transform().SetLocalEulerAngles({e.x, 180, e.z});
  }
  SwitchTrainOffForCutscene();
  ControlBGEnvironmentVolumeState(true);
}

}  // namespace frostrail
