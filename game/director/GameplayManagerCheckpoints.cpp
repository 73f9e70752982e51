// The director's start-up: a fresh game or the restore of a stored
// checkpoint, the monster's patrol timers and the wait for the remote flags.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/director/ProgressionEvents.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/player/MetalPlates.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/RailSwitchLevers.h"
#include "game/train/SteamTrainController.h"
#include "game/tutorial/ForcedTutorial.h"

namespace frostrail {

using engine::Prefs;
using State = MonsterTrainAIController::MonsterTrainState;
using Weapon = TrainWeaponsManager::TrainWeaponKind;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// Checkpoints 2 to 6 map to milestones 7, 9, 11, 12 and 15; all but the
// fifth restart at Orrin's house on the A2 route.
const GameplayManager::CheckpointPose kPoses[] = {
    {2, 7, {332.351f, 16.96f, -280.737f}, 285, false, 89.5f, "A1 to A2"},
    {3, 9, {332.351f, 16.96f, -280.737f}, 285, false, 89.5f, "A1 to A2"},
    {4, 11, {332.351f, 16.96f, -280.737f}, 285, false, 89.5f, "A1 to A2"},
    {5, 12, {-213.927f, 40.534f, -324.44f}, -33, true, 20.0f, "B6-INV to B1-INV"},
    {6, 15, {332.351f, 16.96f, -280.737f}, 285, false, 89.5f, "A1 to A2"},
};

const engine::Vec3 kWendelAtOrrin{326.91f, 16.064f, -276.921f};
constexpr float kWendelAtOrrinYaw = -167;

}  // namespace

// Returns a pointer into the constant table, or null for a number without a row. Checkpoint 1 has
// no row either, so callers must deal with it before they take a null as a bad number.
const GameplayManager::CheckpointPose* GameplayManager::PoseForCheckpoint(int checkpoint) {
  for (const auto& p : kPoses) {
    if (p.checkpoint == checkpoint) return &p;
  }
  return nullptr;
}

// Two stored values decide the start. The revive choice comes first: anything but 1 leads to a
// fresh game whatever checkpoint is stored. Only then is the checkpoint read: 1 starts fresh, 2 to
// 6 are restored, and another number is logged and starts fresh.
void GameplayManager::RestoreSavedProgress() {
  // A missing key counts as 1, so a launch without a pending choice goes on to the stored
  // checkpoint.
  const int revive = Prefs::HasKey(PREF_REVIVE_OR_NOT) ? Prefs::GetInt(PREF_REVIVE_OR_NOT) : 1;
  if (revive != 1) {
    if (revive != 0) {
      GameLog::LogError("stored revive choice " + std::to_string(revive) + " is neither 0 nor 1: a fresh game starts");
    }
    // The choice is used up here, so a checkpoint stored later in this game is
    // restored by a continue from the main menu instead of being wiped again.
    Prefs::DeleteKey(PREF_REVIVE_OR_NOT);
    StartFreshGame();
    return;
  }
  const int checkpoint = Prefs::HasKey(PREF_PROGRESS_SAVING) ? Prefs::GetInt(PREF_PROGRESS_SAVING) : 1;
  if (checkpoint == 1) {
    SetShown(_gameStartTempLightObj.get(), true);
    if (_mobileRigBtnsRefs) SetShown(_mobileRigBtnsRefs->GetFreeMetalPlatesBtnObj(), false);
    StartFreshGame();
    return;
  }
  // This lookup is the range check that RestoreCheckpoint relies on. A stored 7, for example,
  // finds no row and ends here instead of being dereferenced there.
  if (!PoseForCheckpoint(checkpoint)) {
    GameLog::LogError("stored checkpoint " + std::to_string(checkpoint) + " is outside 1..6: a fresh game starts");
    SetShown(_gameStartTempLightObj.get(), true);
    StartFreshGame();
    return;
  }
  SetShown(_gameStartTempLightObj.get(), false);
  RestoreCheckpoint(checkpoint);
}

// Shared by all the fresh starts above. The two routines run on after this returns: one watches
// the tutorial walls, the other sends the monster on patrol much later.
void GameplayManager::StartFreshGame() {
  MonsterEnters(static_cast<int>(State::HIDDEN));
  SetShown(_firstTutorialBoundaries.get(), true);
  StartRoutine(OpenBoundariesToAPlayerOutsideRoutine());
  if (_mobileRigBtnsRefs) SetShown(_mobileRigBtnsRefs->MapButton(), false);
  _currentGameplayMilestone = 1;
  if (auto* wendel = _firstStoryNPCController.get()) wendel->PlayNPCFirstSpeechSeries();
  StartRoutine(PatrolAfterLongDelayRoutine());
  // With the checkpoint key gone, the next launch reads checkpoint 1 again unless a new one has
  // been stored by then.
  DeleteSavedProgressData();
  _oneTimeProgressionEvent.Invoke(progression::kFreshGameStarted);
  _startedFromCheckpoint = 1;
}

// Train stats, plates and weapons are stored apart from the checkpoint number, so they have to go
// together with it, or a new game would begin with the old game's equipment. A manager that is
// absent is skipped, while the checkpoint key is deleted in any case.
void GameplayManager::DeleteSavedProgressData() {
  if (auto* train = _steamTrainController.get()) train->DeleteSavedTrainStatsAndPlatesCountData();
  if (auto* plates = _inGameMetalPlatesManager.get()) plates->DeletePreviouslySavedData();
  if (auto* weapons = _trainWeaponsManager.get()) weapons->DeletedSavedPrefsData();
  Prefs::DeleteKey(PREF_PROGRESS_SAVING);
}

// Additions run before removals, so a kind named in both lists ends up removed. The numbers must
// be values of the weapon enum, as they are cast without a check.
void GameplayManager::ChangeArsenal(std::initializer_list<int> add, std::initializer_list<int> remove) {
  auto* weapons = _trainWeaponsManager.get();
  if (!weapons) return;
  for (int k : add) weapons->AddWeaponToTrainArsenal(static_cast<Weapon>(k));
  for (int k : remove) weapons->RemoveWeaponFromTrainArsenal(static_cast<Weapon>(k));
}

void GameplayManager::MonsterEnters(int state) {
  if (auto* monster = _mainMonsterTrainAIController.get()) monster->ControlMonsterTrainState(static_cast<State>(state), true);
}

// The checkpoint must have a row in the table, since the lookup is dereferenced unchecked. The
// common part sets the milestone and the places of player, train and Wendel; the switch then
// rebuilds what differs: props, items, arsenal and the monster.
void GameplayManager::RestoreCheckpoint(int checkpoint) {
  const CheckpointPose& pose = *PoseForCheckpoint(checkpoint);
  if (auto* wendel = _firstStoryNPCController.get()) wendel->OpenTheBigTrainHouseDoor();
  SetShown(_blackCanvasUI.get(), true);
  // The black canvas covers the screen for two seconds while everything jumps to its place.
  Invoke("HideBlackCanvas", 2.0, [this] { HideBlackCanvas(); });
  if (_faderInAndOutMMFPlayer) _faderInAndOutMMFPlayer->Play();
  _currentGameplayMilestone = pose.milestone;
  PlacePlayer(pose.playerPosition, pose.playerYaw);
  if (checkpoint != 5) PlaceTrain(pose);
  PlaceWendel();
  if (checkpoint == 5) PlaceTrain(pose);
  if (_mobileRigBtnsRefs) SetShown(_mobileRigBtnsRefs->MapButton(), true);

  const int patrol = static_cast<int>(State::PATROLING);
  const int rockets = static_cast<int>(Weapon::R65_ROCKETS_LAUNCHER);
  const int fire = static_cast<int>(Weapon::FIRE_THROWER);
  const int super = static_cast<int>(Weapon::SUPER_MACHINE_GUN);
  switch (checkpoint) {
    case 2:
      SetShown(_orrinArrowIndicatorObj.get(), true);
      // Unlike the later checkpoints, this one gives the player 45 seconds before the patrol
      // starts.
      StartRoutine(PatrolAfterShortDelayRoutine());
      PlayBGEnvironmentLoops();
      if (auto* tutorial = _forcedTutorial.get()) tutorial->RearmStepEightAfterRestore();
      break;
    case 3:
      MonsterEnters(patrol);
      // The item is handed back by event and the box it came from is removed below, so the same
      // box can't be collected a second time.
      GiveItem("MetalBoxPlates1");
      PlayBGEnvironmentLoops();
      RemoveProp(_targetDoorToDestroy);
      RemoveProp(_targetMetalBoxObj);
      break;
    case 4:
      MonsterEnters(patrol);
      PlayBGEnvironmentLoops();
      GiveItem("R65RocketsBoxAmnu1");
      RemoveProp(_targetDoorToDestroy);
      RemoveProp(_targetMetalBoxObj);
      RemoveProp(_r65RocketsBoxObj);
      // Here the rockets box item is given back, but none of the three special weapons is on the
      // train yet. Checkpoint 5 adds the launcher, and checkpoint 6 has all three.
      ChangeArsenal({}, {rockets, fire, super});
      break;
    case 5:
      RemoveProp(_targetDoorToDestroy);
      RemoveProp(_targetMetalBoxObj);
      RemoveProp(_r65RocketsBoxObj);
      RemoveProp(_onTableR65RocketsLauncherObj);
      ChangeArsenal({rockets}, {fire, super});
      PlayBGEnvironmentLoops();
      if (auto* fire = _bigManHouseBigFireVFX.get()) {
        fire->gameObject().SetActive(true);
        fire->Play();
      }
      SetShown(_crazyManHouseDoor.get(), false);
      if (auto* tobiah = _crazyManNPCManager.get()) tobiah->TriggerWaitForNextMilestoneRoutine();
      MonsterEnters(patrol);
      break;
    case 6:
      MonsterEnters(patrol);
      PlayBGEnvironmentLoops();
      SetShown(_crazyManHouseDoor.get(), false);
      RemoveProp(_targetDoorToDestroy);
      RemoveProp(_targetMetalBoxObj);
      RemoveProp(_r65RocketsBoxObj);
      RemoveProp(_onTableR65RocketsLauncherObj);
      ChangeArsenal({rockets, fire, super}, {});
      break;
    default:
      break;
  }
  _startedFromCheckpoint = checkpoint;
}

void GameplayManager::PlacePlayer(engine::Vec3 position, float yaw) {
  auto* player = _playerMoveController.get();
  if (!player) return;
  engine::Rigidbody* rb = player->PlayerRigidBody();
  // Kinematic during the jump, so that physics doesn't act on the body while the transform is set
  // directly. It is made dynamic again afterwards, whatever it was before.
  if (rb) rb->SetKinematic(true);
  player->transform().SetPosition(position);
  player->transform().SetEulerAngles({0, yaw, 0});
  if (rb) rb->SetKinematic(false);
}

void GameplayManager::PlaceTrain(const CheckpointPose& pose) {
  auto* loco = _seamTrainSplineController.get();
  engine::RouteSpline* route = pose.bInvRoute ? _bInvRouteSpline.get() : _ATwoRouteSpline.get();
  if (!loco || !route) return;
  // The old routes have to go first: the custom start below names its route by index 0, which must
  // be the one added here. For checkpoint 2 that is the A2 route at distance 285.
  loco->routes.clear();
  loco->routes.emplace_back(route);
  loco->SetCustomStart(0, pose.startDistance);
  loco->MoveToStart();
  auto* control = pose.bInvRoute ? _afterBInvSwitchControl.get() : _afterAOneToATwoSwitchControl.get();
  // The switch control is told the name of the turn that leads onto this route, as if the train
  // had just passed it, because a train that is placed there never crosses the switch.
  if (control) control->OnSwitchEventDetected(pose.switchName);
}

// Wendel goes to the same spot by Orrin's house for every checkpoint, even for the fifth, where
// player and train start elsewhere. Boarding and navigation are stopped first, since either could
// move him away again, and his wait for the next milestone starts once he stands there.
void GameplayManager::PlaceWendel() {
  engine::GameObject* wendel = _firstNPCObj.get();
  if (!wendel) return;
  // Still running for a train that left without him: he stays here.
  if (auto* guide = _firstStoryNPCController.get()) guide->StopBoardingTheTrain();
  if (auto* agent = wendel->GetComponent<engine::NavAgent>()) agent->SetCanMove(false);
  // Detached before he is moved, so that a parent which moves later doesn't carry him along.
  wendel->transform().SetParent(nullptr, true);
  wendel->transform().SetPosition(kWendelAtOrrin);
  wendel->transform().SetEulerAngles({0, kWendelAtOrrinYaw, 0});
  if (auto* guide = _firstStoryNPCController.get()) guide->TriggerWaitForNextMilestoneRoutine();
}

void GameplayManager::GiveItem(const std::string& itemUniqueID) { _itemGivenByRestore.Invoke(itemUniqueID); }

void GameplayManager::RemoveProp(engine::Ref<engine::GameObject>& prop) {
  if (prop) engine::Destroy(prop.get());
}

// The first area's walls keep a new player by Wendel, but not one aboard: the
// train carries him through them (boarded before Wendel was done) instead of
// the walls sweeping him out of the cab, and as he must be able to walk back
// to Wendel they open once he stands outside.
engine::Routine GameplayManager::OpenBoundariesToAPlayerOutsideRoutine() {
  engine::GameObject* walls = _firstTutorialBoundaries.get();
  if (!walls) co_return;
  bool any = false;
  engine::Vec3 low{0}, high{0};
  for (const engine::Collider* c : walls->GetComponentsInChildren<engine::Collider>(true)) {
    const engine::Bounds b = c->bounds();
    // The first collider sets the box and the others widen it. Starting from the zero vectors
    // instead would stretch the box to the world's origin.
    low = any ? glm::min(low, b.min()) : b.min();
    high = any ? glm::max(high, b.max()) : b.max();
    any = true;
  }
  if (!any) co_return;
  // The raw pointer may dangle after a wait, so the loop goes through this reference and checks it
  // after each frame.
  const engine::Ref<engine::GameObject> ref(walls);
  bool solid = true;
  double sinceLook = 0;
  for (;;) {
    co_await engine::NextFrame();
    if (!ref || !ref->activeSelf() || !_playerTR) co_return;
    // True only when the walls are in the wrong state. Aboard with solid walls, both sides are
    // true and the colliders go off; once he steps out, both are false and they come back on. The
    // colliders are thus touched on a change, not in each frame.
    if (PlayerIsInsideTrain() == solid) {
      solid = !solid;
      for (engine::Collider* c : ref->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(solid);
    }
    sinceLook += engine::Time::deltaTime();
    // The train test above runs in each frame, but the position is compared only about twice a
    // second.
    if (sinceLook < 0.5) continue;
    sinceLook = 0;
    const engine::Vec3 p = _playerTR->transform().position();
    // Height is ignored: leaving the box along x or z is enough. The walls are then switched off
    // for good and the routine ends.
    if (p.x < low.x || p.x > high.x || p.z < low.z || p.z > high.z) {
      ref->SetActive(false);
      co_return;
    }
  }
}

// Thirteen minutes after a fresh start the monster begins to patrol, but only if the story has not
// passed milestone 6 by then; otherwise the timer ends without effect.
engine::Routine GameplayManager::PatrolAfterLongDelayRoutine() {
  co_await engine::WaitForSeconds(780);
  if (_currentGameplayMilestone <= 6) MonsterEnters(static_cast<int>(State::PATROLING));
}

engine::Routine GameplayManager::PatrolAfterShortDelayRoutine() {
  co_await engine::WaitForSeconds(45);
  // Checkpoint 2 restores milestone 7, so this holds only while the player has made no further
  // progress since the restore.
  if (_currentGameplayMilestone <= 7) MonsterEnters(static_cast<int>(State::PATROLING));
}

engine::Routine GameplayManager::WaitForRemoteConfigRoutine() {
  const int maxWaitTrials = 240;
  int trialsCounter = 0;
  for (;;) {
    // Checked before waiting, so flags that are already here cost no delay. Without them the loop
    // gives up when the counter reaches 241, after about four minutes.
    if (RemoteGameplayFlags::flagsReceived || trialsCounter > maxWaitTrials) {
      if (auto* monster = _mainMonsterTrainAIController.get()) {
        // After a timeout the first operand is false, so the model is chosen with false whatever
        // the other flag holds.
        monster->SetUpAIMonsterModel(RemoteGameplayFlags::flagsReceived && RemoteGameplayFlags::useRedScaryTrainSpider);
      }
      _monsterModelChosen = true;
      co_return;
    }
    co_await engine::WaitForSeconds(1);
    ++trialsCounter;
  }
}

}  // namespace frostrail
