// The train's arsenal and its rack: what is owned, what is mounted, what the
// rack shows, and how it all persists.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/render/Material.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponScriptableObject.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/common/GameLog.h"
#include "TrainTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {

using engine::Prefs;
using frostrail::TrainWeaponsManager;
using Kind = TrainWeaponsManager::TrainWeaponKind;

// The fixture builds a small scene with a gun controller, a weapons manager, four rack items with
// handlers and four platform models, all indexed by weapon kind from 0 to 3. Tests add, mount and
// remove weapons through the manager or the rack handlers, then check that the mounted kind,
// visible model, gun flags, range color, rack and Prefs agree. Load must run before the scene
// pointers are used, and a later Load rebuilds the scene over the same store, which is how
// persistence is tested. The damage lookup is tested on its own at the end.
const std::vector<engine::Vec4> kColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

// The raw pointers refer to objects of the current scene and are refilled by every Load, so a
// pointer copied before a second Load must not be used after it.
class Arsenal : public ::testing::Test {
 protected:
  // The constructor only registers the recipe for the scene. Nothing exists until Load runs it,
  // and the pointers stay null until then.
  Arsenal() {
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("ArsenalTest", [this](engine::Scene& s) {
      gun = s.CreateObject("GunPlatform")->AddComponent<frostrail::PlayerInMachineGunController>();
      manager = s.CreateObject("TrainWeaponsManager")->AddComponent<TrainWeaponsManager>();
      manager->_playerInMachineGunController = gun;
      engine::GameObject* rackRoot = s.CreateObject("WeaponRack");
      engine::GameObject* platformRoot = s.CreateObject("Platform");
      // The loop index serves as array position and as weapon kind at once. The manager's fields
      // below are assigned in the same order, and mixing it up would make a handler mount one
      // weapon while the checks look at another.
      for (int k = 0; k < 4; ++k) {
        rack[k] = s.CreateObject("RackItem" + std::to_string(k), &rackRoot->transform());
        mats[k] = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
        handlers[k] = rack[k]->AddComponent<frostrail::TrainWeaponHandler>();
        handlers[k]->_trainWeaponsManager = manager;
        handlers[k]->_trainWeaponHandler = static_cast<Kind>(k);
        handlers[k]->_matToEmissionatize = mats[k];
        models[k] = s.CreateObject("Model" + std::to_string(k), &platformRoot->transform());
      }
      manager->_onCrochetMachineGunOneObj = rack[0];
      manager->_onCrochetRocketsLauncherObj = rack[1];
      manager->_onCrochetFireThrowerObj = rack[2];
      manager->_onCrochetSuperMachineGunObj = rack[3];
      manager->_onPlatformMachineGunOneObj = models[0];
      manager->_onPlatformRocketsLauncherObj = models[1];
      manager->_onPlatformFirethrowerObj = models[2];
      manager->_onPlatformSuperMachineGunObj = models[3];
      // This material belongs to the fixture and outlives reloads, while the rack materials are
      // created anew. The manager recolors it, so the tests can read the mounted kind from its
      // color.
      manager->_rangeGunMatToModify = rangeMat;
      manager->_weaponRangeGunColors = kColors;
      return true;
    }, engine::SceneManager::References::Unchecked);
  }
  // The sink captures this fixture and writes into logs. It is removed here because members are
  // destroyed in reverse order: logs goes before eng, and a message during engine teardown would
  // hit a dead vector.
  ~Arsenal() override { frostrail::GameLog::SetSink(nullptr); }

  void Load() {
    // A failed ASSERT in a helper leaves only the helper, so the calling test would carry on. The
    // one frame afterwards lets the components do their first-frame set-up.
    ASSERT_TRUE(eng.scenes().LoadNow("ArsenalTest"));
    eng.RunFrames(1);
  }
  // Rack items shown, in kind order.
  std::array<bool, 4> RackShown() const {
    return {rack[0]->activeSelf(), rack[1]->activeSelf(), rack[2]->activeSelf(), rack[3]->activeSelf()};
  }
  // The one platform model shown, or -1.
  int ModelShown() const {
    int shown = -1, count = 0;
    for (int k = 0; k < 4; ++k) {
      if (models[k]->activeSelf()) shown = k, ++count;
    }
    // Both no visible model and several visible models give -1, so a comparison with a kind also
    // proves that the other three are hidden.
    return count == 1 ? shown : -1;
  }
  std::array<bool, 4> GunFlags() const {
    return {gun->CurrentWeaponIsMachineGunOne(), gun->CurrentWeaponIsR65Launcher(), gun->CurrentWeaponIsFireThrower(),
            gun->CurrentWeaponIsSuperMachineGun()};
  }
  // Mounting touches several objects, and this check demands that they all agree on the kind. For
  // kind 2 that means model 2, only the third gun flag, the blue color and an empty place on the
  // rack.
  void ExpectMounted(int k) {
    EXPECT_EQ(static_cast<int>(manager->CurrentTrainWeapon()), k);
    EXPECT_EQ(ModelShown(), k);
    std::array<bool, 4> flags{};
    flags[static_cast<std::size_t>(k)] = true;
    EXPECT_EQ(GunFlags(), flags);
    EXPECT_EQ(rangeMat->color, kColors[static_cast<std::size_t>(k)]);
    EXPECT_FALSE(rack[k]->activeSelf()) << "the mounted weapon is never on the rack";
  }

  testsupport::TestEngine eng;
  std::vector<std::string> logs;
  frostrail::PlayerInMachineGunController* gun = nullptr;
  TrainWeaponsManager* manager = nullptr;
  std::array<engine::GameObject*, 4> rack{}, models{};
  std::array<frostrail::TrainWeaponHandler*, 4> handlers{};
  std::array<std::shared_ptr<engine::Material>, 4> mats{};
  std::shared_ptr<engine::Material> rangeMat = engine::Material::Create({1, 1, 1, 1}, "RangeFinder");
};

TEST_F(Arsenal, AFreshStoreOwnsOnlyTheMountedMachineGun) {
  Load();
  EXPECT_EQ(TrainWeaponsManager::instance.get(), manager);
  // The machine gun is recorded as owned during the very first load, without any call to add it.
  EXPECT_EQ(Prefs::GetInt(TrainWeaponsManager::PREF_MACHINE_GUN_ONE), 1);
  EXPECT_TRUE(manager->TrainHasWeaponMounted(Kind::MACHINE_GUN_ONE));
  for (Kind k : {Kind::R65_ROCKETS_LAUNCHER, Kind::FIRE_THROWER, Kind::SUPER_MACHINE_GUN}) {
    EXPECT_FALSE(manager->TrainHasWeaponMounted(k));
  }
  ExpectMounted(0);
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_TRUE(gun->SparklesPoolInitialized());
  EXPECT_TRUE(logs.empty());
}

TEST_F(Arsenal, TheRackMountsWhatIsUsedAndShowsTheRest) {
  Load();
  manager->AddWeaponToTrainArsenal(Kind::R65_ROCKETS_LAUNCHER);
  ExpectMounted(0);
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{false, true, false, false})) << "the launcher hangs on the rack";
  // Adding a weapon changes ownership and the rack but doesn't mount it, so no last-used choice is
  // written yet.
  EXPECT_FALSE(Prefs::HasKey(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON));

  EXPECT_EQ(handlers[1]->GetHelpingDescription(), "Use Weapon: R65 ROCKETS LAUNCHER");
  EXPECT_TRUE(handlers[1]->HasSpecialEffectsOnHovering());
  handlers[1]->OnHoveringOverObjectStarted();
  EXPECT_TRUE(mats[1]->emissionEnabled());
  handlers[1]->OnHoveringOverObjectEnded();
  EXPECT_FALSE(mats[1]->emissionEnabled());

  handlers[1]->InteractWithObject();
  ExpectMounted(1);
  EXPECT_TRUE(gun->R65LauncherInitialized());
  EXPECT_EQ(Prefs::GetInt(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON), 1);
  // Mounting is a swap: the launcher leaves the rack and the machine gun, still owned, takes its
  // place there. Weapons that aren't owned remain hidden.
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{true, false, false, false})) << "the machine gun goes to the rack";

  // Using the weapon already mounted changes nothing.
  Prefs::DeleteKey(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON);
  handlers[1]->InteractWithObject();
  // The key was deleted just before, so its absence proves that using the mounted weapon didn't
  // save again. Comparing with the old value of 1 could not have shown that.
  EXPECT_FALSE(Prefs::HasKey(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON));
  ExpectMounted(1);
}

TEST_F(Arsenal, RemovingWeaponsFallsBackToTheMachineGun) {
  Load();
  manager->AddWeaponToTrainArsenal(Kind::FIRE_THROWER);
  manager->OnUsedTrainWeaponChangedEvent(Kind::FIRE_THROWER);
  ExpectMounted(2);
  // Removing the mounted weapon must also unmount it. The machine gun takes over, and the rack is
  // left empty because nothing else is owned.
  manager->RemoveWeaponFromTrainArsenal(Kind::FIRE_THROWER);
  EXPECT_FALSE(manager->TrainHasWeaponMounted(Kind::FIRE_THROWER));
  ExpectMounted(0);
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{false, false, false, false}));

  // The normal machine gun cannot be removed; the mounted weapon still resets to it.
  manager->AddWeaponToTrainArsenal(Kind::SUPER_MACHINE_GUN);
  manager->OnUsedTrainWeaponChangedEvent(Kind::SUPER_MACHINE_GUN);
  ExpectMounted(3);
  manager->RemoveWeaponFromTrainArsenal(Kind::MACHINE_GUN_ONE);
  EXPECT_TRUE(manager->TrainHasWeaponMounted(Kind::MACHINE_GUN_ONE));
  EXPECT_TRUE(manager->TrainHasWeaponMounted(Kind::SUPER_MACHINE_GUN));
  ExpectMounted(0);
  EXPECT_EQ(Prefs::GetInt(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON, -1), 0);
  // The super machine gun was unmounted but is still owned, so it returns to the rack. That sets
  // this case apart from the fire thrower above, which was really removed.
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{false, false, false, true}));
}

TEST_F(Arsenal, KindsOutsideTheTableAreIgnoredOrMountTheMachineGun) {
  Load();
  const Kind bogus = static_cast<Kind>(9);
  EXPECT_FALSE(manager->TrainHasWeaponMounted(bogus));
  EXPECT_FALSE(manager->TrainHasWeaponMounted(static_cast<Kind>(-1)));
  EXPECT_EQ(TrainWeaponsManager::GetCorrectWeaponName(bogus), "");
  EXPECT_EQ(TrainWeaponsManager::GetCorrectWeaponName(Kind::FIRE_THROWER), "DRAGON FIRE THROWER");
  EXPECT_EQ(TrainWeaponsManager::GetCorrectWeaponName(Kind::SUPER_MACHINE_GUN), "SUPER MACHINE GUN");
  EXPECT_EQ(TrainWeaponsManager::GetCorrectWeaponName(Kind::MACHINE_GUN_ONE), "NORMAL MACHINE GUN");
  // The number of stored keys is compared, so a write under any new name would be noticed, not
  // only one under a known weapon key.
  const auto keysBefore = eng.prefs().values().size();
  manager->AddWeaponToTrainArsenal(bogus);
  EXPECT_EQ(eng.prefs().values().size(), keysBefore);
  ExpectMounted(0);

  // A stored kind of 7, or of the wrong type, mounts the machine gun with a log line.
  struct Case {
    std::function<void()> store;
    const char* log;
  };
  const Case cases[] = {
      {[] { Prefs::SetInt(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON, 7); }, "fallen in default case"},
      {[] { Prefs::SetString(TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON, "2"); }, "not a weapon kind"},
  };
  for (const Case& c : cases) {
    // Both cases reuse one fixture and one store. The second overwrites the key with another type,
    // and the logs are cleared so that each Load is judged by its own single line.
    c.store();
    logs.clear();
    Load();
    ExpectMounted(0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.log), std::string::npos) << logs[0];
  }
}

TEST_F(Arsenal, ChoicesSurviveAReloadAndAFreshGameKeepsTheMachineGun) {
  Load();
  manager->AddWeaponToTrainArsenal(Kind::FIRE_THROWER);
  manager->AddWeaponToTrainArsenal(Kind::R65_ROCKETS_LAUNCHER);
  handlers[2]->InteractWithObject();
  Load();
  ExpectMounted(2);
  // Kind 2 is mounted and therefore absent from the rack, kinds 0 and 1 are owned and shown, and
  // kind 3 was never added.
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{true, true, false, false}));

  manager->DeletedSavedPrefsData();
  // The machine gun's key is not in this list, because that weapon still counts as owned directly
  // after the wipe.
  for (const char* key : {TrainWeaponsManager::PREF_R65_ROCKETS_LAUNCHER, TrainWeaponsManager::PREF_FIRE_THROWER,
                          TrainWeaponsManager::PREF_SUPER_MACHINE_GUN,
                          TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  }
  EXPECT_TRUE(manager->TrainHasWeaponMounted(Kind::MACHINE_GUN_ONE)) << "owned right after the wipe";
  ExpectMounted(2);  // no refresh until the next load
  // The next load finds no last-used choice and no other owned weapons, so it mounts the machine
  // gun and leaves the rack empty.
  Load();
  ExpectMounted(0);
  EXPECT_EQ(RackShown(), (std::array<bool, 4>{false, false, false, false}));
}

TEST(WeaponData, DamageLookUpsStayInsideTheTable) {
  frostrail::TrainWeaponScriptableObject mg{"MG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  struct Case {
    int level;
    float damage;
  };
  // Levels count from 1, so level 5 reads the fifth entry. Anything below 1 uses the first entry
  // and anything above 10 the last, so -4 gives 1 and 11 gives 10.
  for (Case c : {Case{1, 1}, Case{10, 10}, Case{0, 1}, Case{11, 10}, Case{-4, 1}, Case{5, 5}}) {
    EXPECT_FLOAT_EQ(mg.DamagePerHitAtLevel(c.level), c.damage) << c.level;
  }
  frostrail::TrainWeaponScriptableObject shortTable{"Short", {3, 4}};
  // The upper bound is the table's own length: with two entries, level 7 gets the second one, 4.
  // An empty table gives 0 damage instead of reading an entry.
  EXPECT_FLOAT_EQ(shortTable.DamagePerHitAtLevel(7), 4);
  frostrail::TrainWeaponScriptableObject empty{"Empty", {}};
  EXPECT_FLOAT_EQ(empty.DamagePerHitAtLevel(3), 0);
}

}  // namespace
