// The director's first frame: a fresh game or a checkpoint restore by the
// stored revive choice and checkpoint, what each restore puts back, the
// monster's patrol timers and the wait for the remote gameplay flags.
#include <gtest/gtest.h>

#include "engine/render/Particles.h"
#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;
using frostrail::GameplayManager;
using frostrail::RemoteGameplayFlags;
using Weapon = frostrail::TrainWeaponsManager::TrainWeaponKind;

constexpr const char* kRevive = "PREF_ReviveNextTime";
// In the cases below, stored values 2 to 6 restore a checkpoint, while 1 or a missing key gives a
// fresh game. Values such as 0 and 7 are logged and end in a fresh game too.
constexpr const char* kCheckpoint = "PREF_LastSavedMilestone";
// Stands for a key that is not stored at all, which the director must tell apart from a stored 0;
// WithProps leaves such keys unset.
constexpr int kAbsent = -1;

// The props a restore may remove, the start light and the second character's
// house door and fire, recorded for the checks.
struct Props {
  // Plain pointers will do here, because these objects are still read after every restore.
  GameObject *light = nullptr, *tobiahDoor = nullptr, *wendel = nullptr;
  // Weak: the restores destroy them.
  engine::Ref<GameObject> door, box, rockets, launcher;
  // Has playOnAwake switched off, so a playing emitter proves that a restore started it.
  engine::ParticleEmitter* fire = nullptr;
  // The levers the two routes' junction controls arm, both locked at the start.
  frostrail::RailShifterController *a4 = nullptr, *b4 = nullptr;
  // Item ids and progression steps in the order the director's events deliver them; an event
  // raised twice leaves two entries.
  std::vector<std::string> items;
  std::vector<int> events;
};

// The setup lambda and both listeners keep a reference to `p`, so the Props must be declared
// before the World and outlive it.
WorldOptions WithProps(Props& p, std::map<std::string, int> prefs) {
  WorldOptions o;
  o.train = true;
  o.playerSpawn = {0, 0, 0};
  for (auto& [k, v] : prefs) {
    if (v != kAbsent) o.prefs[k] = v;
  }
  o.extra = [&p](engine::Scene& s, World& w) {
    auto make = [&](const char* name, bool active) {
      GameObject* go = s.CreateObject(name);
      // The active flag is part of the scene state under test: the light begins hidden, so finding
      // it shown means the start-up turned it on.
      go->SetActive(active);
      return go;
    };
    auto* d = w.director;
    d->_gameStartTempLightObj = p.light = make("GameStartTempLight", false);
    d->_targetDoorToDestroy = p.door = make("StorageHouseDoor", true);
    d->_targetMetalBoxObj = p.box = make("MetalPlatesBoxOne", true);
    d->_r65RocketsBoxObj = p.rockets = make("R65RocketsBox", true);
    d->_onTableR65RocketsLauncherObj = p.launcher = make("OnTableR65RocketsLauncher", true);
    d->_crazyManHouseDoor = p.tobiahDoor = make("TobiahHouseDoor", true);
    GameObject* fireObj = make("TobiahHouseFire", true);
    p.fire = fireObj->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Fire);
    p.fire->playOnAwake = false;
    d->_bigManHouseBigFireVFX = p.fire;
    GameObject* parent = make("Train2", true);
    // Wendel begins as a child of the train, so the later check for a null parent proves that the
    // restore detached him.
    p.wendel = s.CreateObject("Wendel", &parent->transform());
    p.wendel->AddComponent<engine::NavAgent>()->SetEnabled(false);
    d->_firstNPCObj = p.wendel;
    // A lever starts locked in two ways, off the interactable layer and with its sign showing, and
    // arming it has to change both.
    auto lever = [&](const char* name) {
      GameObject* go = make(name, true);
      go->SetLayer(0);
      auto* l = go->AddComponent<frostrail::RailShifterController>();
      l->_cantBeChangeUICanvasObj = s.CreateObject("CantBeChangedSign", &go->transform());
      return l;
    };
    p.a4 = lever("Lever_A4");
    p.b4 = lever("Lever_B4");
    auto* registry = make("RailSwitchersManager", true)->AddComponent<frostrail::RailSwitchersManager>();
    // The levers and the zone names are parallel lists in the same order, A4 then B4. The names
    // must also match the target names given to the two switches, or a junction control would have
    // no lever to arm.
    registry->_railShiftersControllersList = {p.a4, p.b4};
    registry->_shiftersZonesNames = {"A4", "B4"};
    w.a2Switch->_nextTargetEndZoneName = "A4";
    w.bInvSwitch->_nextTargetEndZoneName = "B4";
    d->_itemGivenByRestore.AddPersistentListener([&p](std::string id) { p.items.push_back(id); });
    d->_oneTimeProgressionEvent.AddPersistentListener([&p](int i) { p.events.push_back(i); });
  };
  return o;
}

// One pair of stored values and the start expected from it; kAbsent in either of the first two
// fields means the key is missing.
struct StartCase {
  int revive, checkpoint;
  int startedFrom;      // 1: fresh game
  bool lightShown;      // the start light ends shown
  bool freePlatesShown;
  bool logsBadValue;
};

TEST(DirectorStartUp, TheStoredChoiceAndCheckpointDecideTheStart) {
  // A restore needs a checkpoint from 2 to 6 and a revive choice that is 1 or missing: {1, 4} and
  // {kAbsent, 6} restore, {0, 4} starts fresh without a complaint, and {5, 3} starts fresh with
  // the log line because 5 is no valid choice.
  const StartCase cases[] = {
      {kAbsent, kAbsent, 1, true, false, false},  // first play after a new game
      {kAbsent, 1, 1, true, false, false},
      {1, 4, 4, false, true, false},
      {kAbsent, 6, 6, false, true, false},
      {0, 4, 1, false, true, false},  // "no thanks": fresh, the light keeps its scene state
      {1, 7, 1, true, true, true},
      {1, 0, 1, true, true, true},
      {5, 3, 1, false, true, true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE("revive " + std::to_string(c.revive) + " checkpoint " + std::to_string(c.checkpoint));
    Props p;
    World w(WithProps(p, {{kRevive, c.revive}, {kCheckpoint, c.checkpoint}}));
    // Stored before the first frame runs, so that the fresh-game branch below has a real key to
    // see erased; without it that check would pass trivially.
    w.eng.prefs().SetInt(frostrail::SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 40);
    w.Run(0.1);
    EXPECT_EQ(w.director->startedFromCheckpoint(), c.startedFrom);
    EXPECT_EQ(w.Shown(p.light), c.lightShown);
    EXPECT_EQ(w.Shown(w.rig.hud.refs->GetFreeMetalPlatesBtnObj()), c.freePlatesShown);
    // The log line separates a bad stored value from an ordinary fresh start: {0, 4} and {1, 7}
    // both begin at 1, but the second must be logged.
    EXPECT_EQ(w.Logged("a fresh game starts"), c.logsBadValue);
    // A used-up "start fresh" choice does not wipe a checkpoint stored later.
    if (c.revive != 1 && c.revive != kAbsent) {
      EXPECT_FALSE(w.eng.prefs().HasKey(kRevive));
    }
    // A fresh game erases the old progress and raises step 0 exactly once. A restore keeps its
    // checkpoint key and raises no step, since the player has already been through the opening.
    if (c.startedFrom == 1) {
      EXPECT_EQ(w.director->CurrentGameplayMilestone(), 1);
      EXPECT_FALSE(w.eng.prefs().HasKey(kCheckpoint));
      EXPECT_FALSE(w.eng.prefs().HasKey(frostrail::SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES));
      EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HIDDEN);
      EXPECT_FALSE(w.Shown(w.rig.hud.refs->MapButton()));
      EXPECT_EQ(p.events, std::vector<int>{0});
    } else {
      EXPECT_EQ(w.eng.prefs().GetInt(kCheckpoint), c.checkpoint);
      EXPECT_TRUE(p.events.empty());
    }
  }
}

// What one checkpoint puts back. The yaw is in degrees, the distance is measured along the chosen
// route, and `bInv` picks which of the two routes is expected.
struct RestoreCase {
  int checkpoint, milestone;
  Vec3 player;
  float yaw;
  bool bInv;
  float distance;
  std::vector<std::string> items;
  bool doorGone, boxGone, rocketsGone, launcherGone;
  bool rocketsOwned, fireOwned, superOwned;
  bool patrolsAtOnce;
};

TEST(DirectorStartUp, EachCheckpointPutsTheWorldBackAsItWasBeforeItsSpeech) {
  // The two places a restore can put the player. Checkpoint 5 alone uses the second, together with
  // its own route, yaw and distance.
  const Vec3 orrin{332.351f, 16.96f, -280.737f}, tobiah{-213.927f, 40.534f, -324.44f};
  const RestoreCase cases[] = {
      {2, 7, orrin, 285, false, 89.5f, {}, false, false, false, false, false, false, false, false},
      {3, 9, orrin, 285, false, 89.5f, {"MetalBoxPlates1"}, true, true, false, false, false, false, false, true},
      {4, 11, orrin, 285, false, 89.5f, {"R65RocketsBoxAmnu1"}, true, true, true, false, false, false, false, true},
      {5, 12, tobiah, -33, true, 20, {}, true, true, true, true, true, false, false, true},
      {6, 15, orrin, 285, false, 89.5f, {}, true, true, true, true, true, true, true, true},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE("checkpoint " + std::to_string(c.checkpoint));
    Props p;
    World w(WithProps(p, {{kRevive, 1}, {kCheckpoint, c.checkpoint}}));
    // Every weapon stored as owned: checkpoint 4 must take them away again.
    for (const char* k : {frostrail::TrainWeaponsManager::PREF_R65_ROCKETS_LAUNCHER,
                          frostrail::TrainWeaponsManager::PREF_FIRE_THROWER,
                          frostrail::TrainWeaponsManager::PREF_SUPER_MACHINE_GUN}) {
      if (c.checkpoint == 4) w.eng.prefs().SetInt(k, 1);
    }
    w.Run(0.1);
    EXPECT_EQ(w.director->startedFromCheckpoint(), c.checkpoint);
    EXPECT_EQ(w.director->CurrentGameplayMilestone(), c.milestone);
    EXPECT_LT(engine::Distance(w.PlayerPos(), c.player), 0.2f);
    // Both sides are wrapped because the same heading can be read in two ways: 285 becomes -75,
    // and a yaw of -33 read back as 327 becomes -33 again.
    EXPECT_NEAR(engine::WrapAngle180(w.rig.root->transform().eulerAngles().y), engine::WrapAngle180(c.yaw), 0.5f);
    // Must be an ASSERT, since the next check indexes the first route and would read past the end
    // of an empty list.
    ASSERT_EQ(w.loco->routes.size(), 1u);
    EXPECT_EQ(w.loco->routes[0].get(), c.bInv ? w.bInv : w.a2);
    EXPECT_NEAR(w.loco->distance(), c.distance, 0.01f);
    // The route's junction control has run: the lever ahead of the train is armed, the other not.
    auto armed = [](frostrail::RailShifterController* l) {
      return l->gameObject().layer() == frostrail::SimpleInteractable::kInteractableLayer &&
             !l->_cantBeChangeUICanvasObj->activeSelf();
    };
    EXPECT_EQ(armed(p.a4), !c.bInv);
    EXPECT_EQ(armed(p.b4), c.bInv);
    EXPECT_TRUE(w.Shown(w.canvases.blackCanvas));
    EXPECT_TRUE(w.Shown(w.rig.hud.refs->MapButton()));
    EXPECT_EQ(p.items, c.items);
    // A weak reference tests false once its object is destroyed, so `!p.door` means gone and not
    // merely hidden.
    EXPECT_EQ(!p.door, c.doorGone);
    EXPECT_EQ(!p.box, c.boxGone);
    EXPECT_EQ(!p.rockets, c.rocketsGone);
    EXPECT_EQ(!p.launcher, c.launcherGone);
    EXPECT_EQ(w.weapons->TrainHasWeaponMounted(Weapon::R65_ROCKETS_LAUNCHER), c.rocketsOwned);
    EXPECT_EQ(w.weapons->TrainHasWeaponMounted(Weapon::FIRE_THROWER), c.fireOwned);
    EXPECT_EQ(w.weapons->TrainHasWeaponMounted(Weapon::SUPER_MACHINE_GUN), c.superOwned);
    // This gun is mounted after every restore, including checkpoint 4, where the other weapons are
    // taken away.
    EXPECT_TRUE(w.weapons->TrainHasWeaponMounted(Weapon::MACHINE_GUN_ONE));
    EXPECT_EQ(w.ai().GetMonsterTrainState(), c.patrolsAtOnce ? State::PATROLING : State::IDLE);
    EXPECT_TRUE(w.director->bgLoopsStarted());
    // The fire belongs to checkpoint 5 alone; at 6 the house door is still hidden but the fire no
    // longer plays.
    EXPECT_EQ(p.fire->isPlaying(), c.checkpoint == 5);
    EXPECT_EQ(w.Shown(p.tobiahDoor), c.checkpoint < 5);
    // Wendel waits at Orrin's, on his own.
    EXPECT_EQ(p.wendel->transform().parent(), nullptr);
    EXPECT_LT(engine::Distance(p.wendel->transform().position(), {326.91f, 16.064f, -276.921f}), 0.01f);
    EXPECT_FALSE(p.wendel->GetComponent<engine::NavAgent>()->canMove());
    EXPECT_TRUE(w.eng.prefs().HasKey(kCheckpoint));
    // Brings the time to 2.2 seconds, by when the black screen seen at 0.1 must have gone.
    w.Run(2.1);
    EXPECT_FALSE(w.Shown(w.canvases.blackCanvas));
  }
}

TEST(DirectorStartUp, ThePatrolTimersWaitAndThenOnlyActEarlyInTheStory) {
  // The milestone is read when the timer fires, not when it is set. The two timers have different
  // limits: the one from a fresh start does nothing at milestone 7, while the one from checkpoint
  // 2, which restores to 7, still acts there and gives up at 8.
  struct Case {
    int checkpoint;
    double wait;
    int milestoneBefore;  // set before the timer fires; 0: left alone
    bool patrols;
  } cases[] = {{1, 780, 0, true}, {1, 780, 7, false}, {2, 45, 0, true}, {2, 45, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("checkpoint " + std::to_string(c.checkpoint) + " milestone " + std::to_string(c.milestoneBefore));
    WorldOptions o;
    o.playerSpawn = {150, 0, -150};
    o.navMesh = false;
    o.prefs = {{kCheckpoint, c.checkpoint}};
    World w(o);
    w.Run(0.1);
    const State before = w.ai().GetMonsterTrainState();
    if (c.milestoneBefore) w.director->SetCurrentGameplayMilestone(c.milestoneBefore);
    // Brackets the firing time: for the 780 second timer the first run ends at 779.1 and the next
    // at 780.6, so a timer that is early or late fails one of the two checks.
    w.Run(c.wait - 1, 0.25);
    EXPECT_EQ(w.ai().GetMonsterTrainState(), before);
    w.Run(1.5, 0.25);
    EXPECT_EQ(w.ai().GetMonsterTrainState() == State::PATROLING, c.patrols);
  }
}

TEST(DirectorStartUp, TheMonsterModelIsChosenOnceWhenTheFlagsArriveOrTheWaitRunsOut) {
  {
    // Flags that arrive after 29.5 seconds of waiting are picked up within the next 1.1 seconds.
    WorldOptions o;
    o.navMesh = false;
    World w(o);
    w.Run(29.5, 0.25);
    EXPECT_FALSE(w.director->monsterModelChosen());
    RemoteGameplayFlags::ApplyRemoteFlags(true, false, false, true);
    w.Run(1.1, 0.25);
    EXPECT_TRUE(w.director->monsterModelChosen());
    EXPECT_TRUE(w.ai().usesRedModel());
    // Later flags change nothing: the choice is made once.
    RemoteGameplayFlags::ApplyRemoteFlags(false, false, false, true);
    w.Run(3, 0.25);
    EXPECT_TRUE(w.ai().usesRedModel());
  }
  WorldOptions o;
  o.navMesh = false;
  World w(o);
  // A failed fetch does not end the wait. The director still holds out past 240.5 seconds and
  // falls back to the standard model by 241.5.
  RemoteGameplayFlags::OnRemoteFlagsGrabFail();
  w.Run(240.5, 0.25);
  EXPECT_FALSE(w.director->monsterModelChosen());
  w.Run(1.0, 0.25);
  EXPECT_TRUE(w.director->monsterModelChosen());
  EXPECT_FALSE(w.ai().usesRedModel());
  EXPECT_TRUE(w.monster.standard->activeSelf());
  // The fresh game's hidden monster stays hidden with its chosen model.
  EXPECT_EQ(w.ai().GetMonsterTrainState(), State::HIDDEN);
  EXPECT_FALSE(w.ai().visible());
}

TEST(DirectorStartUp, TheDeferredObjectsShowFiveSecondsIn) {
  WorldOptions o;
  o.navMesh = false;
  GameObject* house = nullptr;
  GameObject* bridge = nullptr;
  // The pointers are captured by reference because the objects do not exist until the world runs
  // this setup.
  o.extra = [&](engine::Scene& s, World& w) {
    house = s.CreateObject("BigTrainHouse");
    bridge = s.CreateObject("FinalBridge");
    house->SetActive(false);
    bridge->SetActive(false);
    w.director->_trainBigHouseObj = house;
    w.director->_finalBridgeObj = bridge;
  };
  World w(o);
  // The two runs stop at 4.9 and 5.1 seconds, on either side of the five second mark.
  w.Run(4.9);
  EXPECT_FALSE(house->activeSelf());
  w.Run(0.2);
  EXPECT_TRUE(house->activeSelf());
  EXPECT_TRUE(bridge->activeSelf());
}

}  // namespace
