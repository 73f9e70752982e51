// Wendel's milestone wait: at one story milestone he waits for the player to
// come near (at some milestones carrying an item, or with the train made
// ready), then starts what comes next. It reads the milestone once, after any
// hunt the player is in has ended, and runs that milestone's branch to its end.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/common/SimpleInteractable.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

using engine::WaitForSeconds;
using Weapon = TrainWeaponsManager::TrainWeaponKind;

namespace {

// With no weapons manager, the answer is that the weapon is not mounted.
bool WeaponMounted(Weapon kind) {
  auto* weapons = TrainWeaponsManager::instance.get();
  return weapons && weapons->TrainHasWeaponMounted(kind);
}

// With no train controller the level reads as 0, so callers can compare it without a null check of
// their own.
int DamageLevel() {
  auto* train = SteamTrainController::instance.get();
  return train ? train->TrainDamageLevel() : 0;
}

int ArmorLevel() {
  auto* train = SteamTrainController::instance.get();
  return train ? train->TrainArmorLevel() : 0;
}

}  // namespace

// The sphere is centred on the NPC and tested against colliders on _playerLayer. The player counts
// as near once one of his colliders reaches into it, which can be slightly before his own position
// is inside the radius.
bool FirstStoryNPCController::PlayerIsWithin(float radius) const {
  // The player's own colliders only; trigger volumes around him do not count.
  return !engine::Physics::OverlapSphere(transform().position(), radius, _playerLayer, engine::QueryTriggers::Ignore)
              .empty();
}

// No inventory counts as not carrying the item, so a branch waiting for it goes on polling.
bool FirstStoryNPCController::PlayerCarries(const std::string& itemID) const {
  auto* inventory = PlayerSimpleInventory::instance.get();
  return inventory && inventory->IsItemInInventory(itemID);
}

// One run serves one milestone. A branch that stores a new milestone still finishes its own steps
// and ends, and the new milestone's branch needs another start of this routine. Singletons and
// scene references are fetched again after waits, because the objects behind them can disappear
// while the routine is suspended.
engine::Routine FirstStoryNPCController::WaitForNextMilestoneRoutine() {
  // Started during a hunt, it waits the hunt out before it reads the milestone.
  for (;;) {
    auto* gm = _gameplayManager.get();
    if (!gm) co_return;
    if (!gm->PlayerIsHuntedByMonsterTrain()) break;
    co_await engine::NextFrame();
  }
  // Kept for the whole run: the switch and the later test for 9 use this value even if the stored
  // milestone changes during a wait.
  const int milestone = Milestone();
  // Holds the radius, the poll interval and the item of this milestone. Nearness is sampled once
  // per poll, so with a poll of 0.5 the player can be noticed up to half a second after he
  // arrives.
  const MilestoneWait& wait = WaitAt(milestone);
  switch (milestone) {
    case 2: {
      // If the player is already near, the loop below never suspends, and the indicator goes on
      // and off within the same step.
      SetShown(_downIndicatorSpriteObj, true);
      while (!PlayerIsWithin(wait.radius)) co_await WaitForSeconds(wait.poll);
      SetShown(_downIndicatorSpriteObj, false);
      PlayNPCSecondSpeechSeries();
      co_return;
    }

    case 3: {
      // These first readings decide whether the loop below is entered at all. If the player is
      // near with the key now, the handover follows straight after the opening wait.
      bool near = PlayerIsWithin(wait.radius);
      bool isKeyItemWithPlayer = PlayerCarries(_houseKeyID);
      co_await WaitForSeconds(kKeyReminderSeconds);
      SetShown(_downIndicatorSpriteObj, true);
      // Starts above the reminder time (the real time since start-up), so the first poll that
      // finds the player near without the key reminds them at once.
      double littleTimer = engine::Time::realtimeSinceStartup();
      while (!(near && isKeyItemWithPlayer)) {
        co_await WaitForSeconds(wait.poll);
        // Adds up poll intervals and keeps counting while the player is away, so one who returns
        // without the key after a long absence is reminded at the first poll that finds him near.
        littleTimer += wait.poll;
        near = PlayerIsWithin(wait.radius);
        isKeyItemWithPlayer = PlayerCarries(_houseKeyID);
        if (near && littleTimer >= kKeyReminderSeconds && !isKeyItemWithPlayer) {
          ++_keyReminders;
          // SpeakLine returns the seconds to wait, so the marker appears and the talk is hidden
          // only after the line has had its time.
          co_await WaitForSeconds(SpeakLine(_goGrabKeyClip, _goGrabKeySpeechBlock, 0, _npcName, ""));
          // Reset after the line, not before it, so the pause between reminders excludes the
          // speech. With a reminder time of 20 and a poll of 0.5, the next one is due 40 polls
          // later.
          littleTimer = 0;
          ShowMarker(_secondTargetUpdater, true);
          HideTalk();
        }
      }
      if (auto* inventory = PlayerSimpleInventory::instance.get()) inventory->removeItemFromInventory(_houseKeyID);
      SetShown(_downIndicatorSpriteObj, false);
      TurnPlayerToMe();
      // The HUD comes back through ShowHudNow in the branch of milestone 4.
      HideHudFor(50);
      FacePlayer(0.5);
      co_await WaitForSeconds(1);
      co_await WaitForSeconds(SpeakLine(_endOfScndSpeechClip, _thanksForKeySpeechBlock, 0, _npcName, ""));
      // Stored before the run and the progression event, so whatever reacts to either of them
      // already reads 4.
      SetMilestone(4);
      RunToTargetPosition(_secondMoveTargetTR.get());
      co_await WaitForSeconds(1.5);
      TurnPlayerToMe();
      SendProgressionEvent(progression::kHouseKeyHandedToWendel);
      co_return;
    }

    // This branch goes by time alone and does not test where the player is. Milestone 5 is stored
    // last, once the player is released and the HUD is back.
    case 4: {
      TurnPlayerToMe();
      TurnDoor(true);
      co_await WaitForSeconds(5);
      SetShown(_downIndicatorSpriteObj, true);
      RunToTargetPosition(_secondBisMoveTargetTR.get());
      co_await WaitForSeconds(1);
      ReleasePlayer();
      HideTalk();
      ShowHudNow();
      SetMilestone(5);
      co_return;
    }

    case 5: {
      while (!PlayerIsWithin(wait.radius)) co_await WaitForSeconds(wait.poll);
      // Takes down the indicator that the branch of milestone 4 put up.
      SetShown(_downIndicatorSpriteObj, false);
      HideHudFor(50);
      TurnPlayerToMe();
      FacePlayer(0.5);
      co_await WaitForSeconds(0.75);
      PlayNPCThirdSpeechSeries();
      co_return;
    }

    case 7: {
      // Done before the wait, so the lever can be used without coming near the NPC first.
      if (auto* lever = _b4EndZoneRailShifter.get()) lever->MakeObjectInteractable();
      while (!PlayerIsWithin(wait.radius)) co_await WaitForSeconds(wait.poll);
      // Fetched after the wait and used only up to the next one; the speech call further down
      // looks the manager up again.
      auto* gm = _gameplayManager.get();
      if (gm) gm->ControlBGEnvironmentVolumeState(true);
      HideHudFor(75);
      if (gm) gm->SetTrainAIForOrrinMissionOneAttack();
      TurnPlayerToMe();
      FacePlayer(0.5);
      co_await WaitForSeconds(0.75);
      co_await WaitForSeconds(SpeakLine(_orrinIntroClip, _orrinIntroSpeechBlock, 0, _npcName, "PREF_ListenedToOrrinOne"));
      if (auto* p = _playerController.get()) p->ForcePlayerOrientationTowardsATarget(_lookAtOrrinNPC.get(), false, 0);
      co_await WaitForSeconds(1);
      if (auto* g = _gameplayManager.get()) g->PlayerOrrinNPCSpeechOne();
      SendProgressionEvent(progression::kOrrinSpeechOneBegun);
      co_return;
    }

    case 9:
    case 11: {
      // A copy held by the routine itself, so the item's name stays valid across the waits below.
      const std::string item = wait.item;
      for (;;) {
        auto* inventory = PlayerSimpleInventory::instance.get();
        ItemPtr carried = inventory ? inventory->CheckIfItemInInventory(item) : nullptr;
        // The item must be carried and the player near in the same poll. No wait lies between the
        // lookup and the removal, so both pointers are still good, and a non-null item implies a
        // non-null inventory.
        if (carried && PlayerIsWithin(wait.radius)) {
          inventory->removeItemFromInventory(carried);
          break;
        }
        co_await WaitForSeconds(wait.poll);
      }
      auto* gm = _gameplayManager.get();
      if (!gm) co_return;
      gm->ControlBGEnvironmentVolumeState(true);
      HideHudFor(75);
      if (milestone == 9) {
        gm->PlayOrrinNPCSpeechTwo();
      } else {
        gm->PlayerOrrinNPCSpeechThree();
      }
      co_return;
    }

    case 15: {
      for (;;) {
        bool near = PlayerIsWithin(wait.radius);
        bool isKeyItemWithPlayer = WeaponMounted(Weapon::FIRE_THROWER);
        bool hasSMGweaponMounted = WeaponMounted(Weapon::SUPER_MACHINE_GUN);
        int trainDamageLvl = DamageLevel();
        int trainArmorLvl = ArmorLevel();
        // One low level is enough: if kReadyTrainLevel were 3, damage 3 with armor 2 would count
        // as not ready. A missing weapon does not bring this message; the outer loop just keeps
        // polling.
        if (near && (trainDamageLvl < kReadyTrainLevel || trainArmorLvl < kReadyTrainLevel)) {
          // Not ready: Orrin says so, then the marker waits for the player to
          // leave or the train to be upgraded.
          if (auto* gm = _gameplayManager.get()) {
            gm->SetPlayerIsReadyForFinalBattle(false);
            HideHudFor(10);
            gm->PlayerOrrinPlayerNotReadyYetMsg();
            ShowLine(_orrinTrainNotReadySpeechBlock, 0, "Orrin", "");
          }
          co_await WaitForSeconds(10);
          HideTalk();
          auto* marker = _thirdTargetUpdater.get();
          // The marker reports away once the player is beyond its hiding distance. Without a
          // marker this stays false, and only the upgrades can end the wait.
          bool away = marker && marker->IsReadyToShowAgain();
          while (!away && !(trainDamageLvl >= kReadyTrainLevel && trainArmorLvl >= kReadyTrainLevel)) {
            co_await WaitForSeconds(1);
            marker = _thirdTargetUpdater.get();
            away = marker && marker->IsReadyToShowAgain();
            // Read again on each pass so that upgrades made during the wait are seen, both by this
            // loop and by the readiness test after it.
            trainDamageLvl = DamageLevel();
            trainArmorLvl = ArmorLevel();
          }
          ShowMarker(_thirdTargetUpdater, true);
        }
        if (near && hasSMGweaponMounted && isKeyItemWithPlayer && trainDamageLvl >= kReadyTrainLevel &&
            trainArmorLvl >= kReadyTrainLevel) {
          // The marker is hidden before the speech starts, since the player has reached his goal.
          ShowMarker(_thirdTargetUpdater, false);
          auto* gm = _gameplayManager.get();
          if (!gm) co_return;
          gm->SetPlayerIsReadyForFinalBattle(true);
          gm->ControlBGEnvironmentVolumeState(true);
          HideHudFor(275);
          gm->PlayOrrinNPCSpeechFour();
          co_return;
        }
        co_await WaitForSeconds(wait.poll);
      }
    }

    case 17: {
      while (!PlayerIsWithin(wait.radius)) co_await WaitForSeconds(wait.poll);
      // The win is reported only after the last line has had its full time.
      co_await WaitForSeconds(SpeakLine(_lastSpeechClip, _lastSpeechBlock, 0, _npcName, ""));
      if (auto* gm = _gameplayManager.get()) gm->OnPlayerHasWonTheGame();
      co_return;
    }

    // Milestones without a branch have nothing to wait for, so the routine ends at once.
    default:
      co_return;
  }
}

}  // namespace frostrail
