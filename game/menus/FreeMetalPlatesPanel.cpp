/*
 * Runs the free-plates offer as a cycle: claim, video answer, payout, wait, and the button again.
 * The deadline is kept in FreeRewardTimer, so the panel can be hidden and shown without losing the
 * wait; OnEnable rebuilds the view from it and a routine counts it down. A claim is open from the
 * click until ProcessFreeMpVideoAdCallback, with the game paused between the two, and
 * _claimPending ties one payout to one claim.
 */
#include "game/menus/FreeMetalPlatesPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/menus/AdsCalls.h"
#include "game/menus/FreeRewardTimer.h"
#include "game/menus/MenuText.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

namespace {

// Held from a claim until the video answers.
constexpr const char* kClaimPauseHold = "free plates";

constexpr float kDefaultWait = 150;

void SetShown(const engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

// The length of the next wait comes from the upgrade shop; the default keeps the wait going in a
// scene that has no shop.
float WaitSeconds() {
  auto* shop = TrainUpgradesUIManager::instance.get();
  if (!shop) GameLog::LogError("FreeMetalPlatesPanel: no upgrade shop in the scene; waiting the default 150 s");
  return shop ? shop->ThresholdToGetFreeRwrdAgain() : kDefaultWait;
}

}  // namespace

void FreeMetalPlatesPanel::WritePlatesLine() {
  auto* text = _platesCounterTxtSpot.get();
  if (!text) return;
  auto* train = SteamTrainController::instance.get();
  text->text = train ? FormatText("YOU HAVE: {0}", {std::to_string(train->PlayerMetalPlatesCount())}) : "YOU HAVE: ";
}

void FreeMetalPlatesPanel::WriteWaitLine(int secondsLeft) {
  if (auto* text = _remainingTimeTxtSpot.get()) {
    text->text = FormatText("Wait Time To Get Free Metal Plates: {0} seconds", {std::to_string(secondsLeft)});
  }
}

void FreeMetalPlatesPanel::OnEnable() {
  WritePlatesLine();
  const int left = FreeRewardTimer::SecondsLeft();
  // The line is written here because the routine skips it on its first pass.
  if (left >= 1) {
    _freeRewardAvailable = false;
    WriteWaitLine(left);
    _countdownRoutine = StartRoutine(FreeRewardCountdownRoutine());
  }
  auto* shop = TrainUpgradesUIManager::instance.get();
  // A player who has never had free plates may claim even while a wait is running: with 80 seconds
  // left and that flag set, the button shows and the wait text is hidden.
  if (left <= 0 || (shop && shop->NeverGotFreeMpBefore())) _freeRewardAvailable = true;
  SetShown(_remainingTimeTxtSpot.get(), !_freeRewardAvailable);
  auto* button = _getFreePlatesBtn.get();
  SetShown(button, _freeRewardAvailable);
  if (!button) return;
  // The panel can be shown again while a claim is still open; the button must not start a second
  // one.
  button->interactable = _freeRewardAvailable && !_claimPending;
  if (!RewardedVideoReady() && _freeRewardAvailable) button->interactable = false;
  auto* director = GameplayManager::instance.get();
  if (director && director->PlayerIsHuntedByMonsterTrain()) button->interactable = false;
}

void FreeMetalPlatesPanel::OnDisable() { _countdownRoutine.Stop(); }

void FreeMetalPlatesPanel::OnPlayerClickedGetFreeMpBtn() {
  if (_claimPending) {
    GameLog::LogInfo("FreeMetalPlatesPanel: a free-plates claim is already waiting for its answer");
    return;
  }
  if (auto* button = _getFreePlatesBtn.get()) button->interactable = false;
  // The pending flag and the pause come before the request, since the answer may arrive inside
  // ShowRewardedVideo itself and would be ignored without the flag.
  _claimPending = true;
  engine::Time::HoldPause(kClaimPauseHold, this);
  if (RewardedVideoReady()) {
    // The answer may come after the panel is gone, so the callback goes through a reference and
    // checks it.
    engine::Ref<FreeMetalPlatesPanel> self(this);
    ShowRewardedVideo([self](bool rewarded) {
      if (auto* panel = self.get()) panel->ProcessFreeMpVideoAdCallback(rewarded);
    });
  } else {
    ProcessFreeMpVideoAdCallback(false);
  }
}

void FreeMetalPlatesPanel::ProcessFreeMpVideoAdCallback(bool rewarded) {
  if (!_claimPending) {
    GameLog::LogError("FreeMetalPlatesPanel: a free-plates answer with no claim waiting; ignored");
    return;
  }
  // Cleared before the payout, so a repeated answer stops at the check above and adds no plates.
  _claimPending = false;
  engine::Time::ReleasePause(kClaimPauseHold, this);
  _freeRewardAvailable = false;
  SetShown(_getFreePlatesBtn.get(), false);
  // Left set, this flag would let OnEnable offer the plates again in spite of the new wait.
  if (auto* shop = TrainUpgradesUIManager::instance.get()) shop->SetNeverGotFreeMpBefore(false);
  // The plates come whether or not the video was watched.
  if (auto* train = SteamTrainController::instance.get()) {
    train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() + TrainUpgradesUIManager::kFreePlates);
  }
  WritePlatesLine();
  // The deadline must be set before the wait line and the routine below read it.
  FreeRewardTimer::StartWait(WaitSeconds());
  SetShown(_remainingTimeTxtSpot.get(), true);
  WriteWaitLine(FreeRewardTimer::SecondsLeft());
  // Ends a countdown still running from OnEnable, so two do not write the same text.
  _countdownRoutine.Stop();
  // Counts only while the panel is shown; showing it again recomputes from the deadline.
  if (isActiveAndEnabled()) _countdownRoutine = StartRoutine(FreeRewardCountdownRoutine());
  if (!rewarded) ShowInterstitial();
}

// Reads the deadline anew on each pass instead of counting down a number, so late wake-ups do not
// add up. It ends itself at zero; hiding the panel stops it earlier.
engine::Routine FreeMetalPlatesPanel::FreeRewardCountdownRoutine() {
  bool first = true;
  while (true) {
    const int left = FreeRewardTimer::SecondsLeft();
    if (!first) WriteWaitLine(left);
    first = false;
    if (left <= 0) {
      _freeRewardAvailable = true;
      SetShown(_remainingTimeTxtSpot.get(), false);
      SetShown(_getFreePlatesBtn.get(), true);
      if (auto* button = _getFreePlatesBtn.get()) button->interactable = true;
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
}

void FreeMetalPlatesPanel::DumpState(nlohmann::json& out) const {
  out["freeRewardAvailable"] = _freeRewardAvailable;
  out["claimPending"] = _claimPending;
  out["secondsLeft"] = FreeRewardTimer::SecondsLeft();
}

void FreeMetalPlatesPanel::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _platesCounterTxtSpot);
  SCENE_NEED(r, _remainingTimeTxtSpot);
  SCENE_NEED(r, _getFreePlatesBtn);
}

}  // namespace frostrail
