// The train's state: stored health, levels and plates, the speed table on the
// locomotive, riding along, monster hits and the destroyed-train sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "TrainTestWorld.h"

namespace {

using engine::Prefs;
using frostrail::SteamTrainController;
using traintest::TrainWorld;

// Each test builds a TrainWorld, and those that need stored values seed Prefs before calling Load,
// because the train reads its store while loading. The tests then drive the train through hits,
// upgrades, levers or player moves, and compare three places that can differ: the value in memory,
// the value in Prefs and the settings on the locomotive. Run and RunFrames advance the world, so
// effects that need time are checked after them, while checks made straight after a call demand an
// immediate effect. Reload, or a second world on the same folder, shows what was really persisted.
TEST(SteamTrain, AFreshStoreStartsAtHealthTenLevelOneAndNoPlates) {
  TrainWorld w;
  w.Load();
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10) << "the 100 of creation is replaced on the first frame";
  EXPECT_EQ(w.train->TrainSpeedLevel(), 1);
  EXPECT_EQ(w.train->TrainDamageLevel(), 1);
  EXPECT_EQ(w.train->TrainArmorLevel(), 1);
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 35);
  EXPECT_FLOAT_EQ(w.loco->accelerationRate, 5);
  EXPECT_FLOAT_EQ(w.train->TrainMaxSpeed(), 35);
  EXPECT_EQ(Prefs::GetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, -1), 1);
  EXPECT_FALSE(Prefs::HasKey(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH)) << "health is saved on hits only";
  EXPECT_EQ(SteamTrainController::instance.get(), w.train);
  EXPECT_TRUE(w.logs.empty());
}

TEST(SteamTrain, StoredValuesComeBackOnTheNextLoad) {
  TrainWorld w;
  // Health is stored as text while levels and plates are stored as ints, so each key must be
  // seeded with its own type. A value of the wrong type counts as bad and is replaced by the
  // default.
  Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "63.25");
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, 7);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE, 4);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, 9);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 321);
  w.Load();
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 63.25f);
  EXPECT_EQ(w.train->TrainSpeedLevel(), 7);
  EXPECT_EQ(w.train->TrainDamageLevel(), 4);
  EXPECT_EQ(w.train->TrainArmorLevel(), 9);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 321);
  // Level 7 stands for 47 km/h and a rate of 15, so the stored level is also applied to the
  // locomotive during loading, not merely remembered.
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 47);
  EXPECT_FLOAT_EQ(w.loco->accelerationRate, 15);
  // Upgrades save; a reload reads them.
  w.train->SetTrainDamageLevel(5);
  // Each level setter is followed by its upgraded call before the reload. Plates need no such
  // second call, since their setter writes the store by itself.
  w.train->OnTrainDamageLevelUpgraded();
  w.train->SetTrainArmorLevel(10);
  w.train->OnTrainArmorLevelUpgraded();
  w.train->SetTrainSpeedLevel(8);
  w.train->OnTrainSpeedLevelUpgraded();
  // The new top speed is on the locomotive right after the upgrade call, with no frame run and no
  // reload: level 8 gives 48 where level 7 gave 47.
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 48);
  w.train->SetPlayerMetalPlatesCount(12);
  w.Reload();
  EXPECT_EQ(w.train->TrainDamageLevel(), 5);
  EXPECT_EQ(w.train->TrainArmorLevel(), 10);
  EXPECT_EQ(w.train->TrainSpeedLevel(), 8);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 12);
  EXPECT_FLOAT_EQ(w.loco->accelerationRate, 17);
}

TEST(SteamTrain, ValuesSurviveARestartOfTheGame) {
  testsupport::ScratchDir dir("saves");
  {
    // The inner block ends this world's life before the second one opens the same folder, so
    // whatever the second world reads must have come through the saved files.
    TrainWorld w({}, dir.path(), true);
    w.Load();
    w.train->SetPlayerMetalPlatesCount(77);
    w.train->SetTrainArmorLevel(3);
    w.train->OnTrainArmorLevelUpgraded();
    w.train->OnDamageTakenByMonsterAI();  // armor 3: 8 off the 10 of a first play
    w.Run(0.1);
  }
  TrainWorld again({}, dir.path(), true);
  again.Load();
  EXPECT_EQ(again.train->PlayerMetalPlatesCount(), 77);
  EXPECT_EQ(again.train->TrainArmorLevel(), 3);
  // Fresh health is 10 and armor 3 costs 8 per hit, which leaves 2. The damaged value has to win
  // over the starting default of 10 after the restart.
  EXPECT_FLOAT_EQ(again.train->TrainHealth(), 2);
  // The text always carries two decimals here, so 2 is written as 2.00. Other tests compare this
  // exact string, so a change of format would break them too.
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "2.00");
}

TEST(SteamTrain, PlatesAreClampedAndSavedAtOnce) {
  TrainWorld w;
  w.Load();
  struct Case {
    int set, expected;
  };
  // Plates live in the range 0 to 99999. The list has one value beyond each end (-5 becomes 0,
  // 100000 becomes 99999), both limits themselves and one ordinary value that must pass unchanged.
  for (Case c : {Case{-5, 0}, Case{100000, 99999}, Case{99999, 99999}, Case{0, 0}, Case{42, 42}}) {
    w.train->SetPlayerMetalPlatesCount(c.set);
    EXPECT_EQ(w.train->PlayerMetalPlatesCount(), c.expected) << c.set;
    // The fallback of -1 can never be a clamped count, so a key that was not written can't be
    // mistaken for a saved 0.
    EXPECT_EQ(Prefs::GetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, -1), c.expected) << c.set;
  }
}

// Each speed level: the top speed the train settles at (km/h) and how long
// full acceleration takes to reach it from rest (s), against the table.
TEST(SteamTrain, EachSpeedLevelGivesItsTopSpeedAndAcceleration) {
  struct Row {
    int level;
    float maxSpeed, rate;
  };
  // Rates are in km/h per second, so top speed divided by rate gives the time to full speed: 35 /
  // 5 = 7 s at level 1 and 50 / 20 = 2.5 s at level 10.
  const Row table[] = {{1, 35, 5},  {2, 37, 7},  {3, 40, 9},  {4, 42, 11}, {5, 45, 13},
                       {6, 46, 14}, {7, 47, 15}, {8, 48, 17}, {9, 49, 19}, {10, 50, 20}};
  for (const Row& r : table) {
    TrainWorld w({.player = false});
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, r.level);
    w.Load();
    // Engine and throttle are set on the locomotive directly, which keeps the travel time of the
    // switch and the lever out of the measurement.
    w.loco->enginesOn = true;
    w.loco->accelerationInput = 1;
    double t = 0, reached = -1;
    float top = 0;
    const double dt = 1.0 / 60.0;
    // Level 1 is the slowest with 7 s, so 15 s lets every level reach its top speed and then hold
    // it long enough for an overshoot to show up in the maximum.
    while (t < 15) {
      w.eng.RunFrames(1, dt);
      t += dt;
      top = std::max(top, w.loco->speed());
      // Only the first frame at top speed is recorded. The small margin keeps float rounding just
      // under the limit from delaying or losing that moment.
      if (reached < 0 && w.loco->speed() >= r.maxSpeed - 1e-3f) reached = t;
    }
    EXPECT_NEAR(top, r.maxSpeed, 1e-3) << "level " << r.level;
    // The tolerance of 0.05 s is three frames at 60 per second, since the time can only be read at
    // frame ends.
    EXPECT_NEAR(reached, r.maxSpeed / r.rate, 0.05) << "level " << r.level;
  }
}

TEST(SteamTrain, ASpeedLevelOutsideTheTableIsSavedButChangesNothing) {
  for (int level : {0, 11, -3}) {
    TrainWorld w({.player = false});
    w.Load();
    // Level 4 is applied first because its 42 and 11 differ from the locomotive's own 35 and 5. If
    // an invalid level reset the locomotive instead of leaving it alone, the checks below would
    // notice.
    w.train->SetTrainSpeedLevel(4);
    w.train->OnTrainSpeedLevelUpgraded();
    w.train->SetTrainSpeedLevel(level);
    w.train->OnTrainSpeedLevelUpgraded();
    EXPECT_EQ(Prefs::GetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED), level);
    EXPECT_FLOAT_EQ(w.loco->maxSpeed, 42) << level;
    EXPECT_FLOAT_EQ(w.loco->accelerationRate, 11) << level;
    w.Reload();
    EXPECT_EQ(w.train->TrainSpeedLevel(), level) << "kept as stored";
    EXPECT_FLOAT_EQ(w.loco->maxSpeed, 35) << "a fresh locomotive keeps its own settings";
  }
}

TEST(SteamTrain, BadStoredValuesGetTheirDefaultsWithOneLogLine) {
  // A case seeds one bad value through store, inspects the loaded result through check, and names
  // in log a piece of text that the single log line must contain.
  struct Case {
    const char* name;
    std::function<void()> store;
    std::function<void(TrainWorld&)> check;
    const char* log;
  };
  const Case cases[] = {
      {"health stored as a number", [] { Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, 50); },
       [](TrainWorld& w) { EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10); }, "PrefLastSavedTrainHealth"},
      {"health text unreadable", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "lots"); },
       [](TrainWorld& w) { EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10); }, "lots"},
      {"health not finite", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "nan"); },
       [](TrainWorld& w) { EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10); }, "PrefLastSavedTrainHealth"},
      {"health above 100", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "250.00"); },
       [](TrainWorld& w) { EXPECT_FLOAT_EQ(w.train->TrainHealth(), 100); }, "clamped"},
      {"health below 0", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "-3.00"); },
       [](TrainWorld& w) { EXPECT_FLOAT_EQ(w.train->TrainHealth(), 0); }, "clamped"},
      {"plates stored as text", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, "9"); },
       [](TrainWorld& w) { EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0); }, "PrefLastSavedPlayerMPlates"},
      {"plates beyond the limit", [] { Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 250000); },
       [](TrainWorld& w) { EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 99999); }, "clamped"},
      {"negative plates", [] { Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, -8); },
       [](TrainWorld& w) { EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0); }, "clamped"},
      {"speed level stored as a float", [] { Prefs::SetFloat(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, 3.5f); },
       [](TrainWorld& w) {
         EXPECT_EQ(w.train->TrainSpeedLevel(), 1);
         EXPECT_FLOAT_EQ(w.loco->maxSpeed, 35);
       },
       "PrefLastSavedTrainSpeed"},
      {"armor level stored as text", [] { Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, "x"); },
       [](TrainWorld& w) { EXPECT_EQ(w.train->TrainArmorLevel(), 1); }, "PrefLastSavedTrainArmor"},
  };
  for (const Case& c : cases) {
    TrainWorld w({.player = false});
    // The damage level is valid in every case and must load as 6 and stay stored as 6, so a bad
    // key may not drag the others to their defaults.
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE, 6);  // a good neighbour
    c.store();
    w.Load();
    c.check(w);
    EXPECT_EQ(w.train->TrainDamageLevel(), 6) << c.name;
    EXPECT_EQ(Prefs::GetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE), 6) << c.name;
    // Exactly one line is expected, whether the value was replaced by its default or clamped. A
    // second report of the same value, or one about a good key, fails here.
    EXPECT_EQ(w.logs.size(), 1u) << c.name;
    EXPECT_TRUE(w.Logged(c.log)) << c.name;
  }
}

TEST(SteamTrain, ArmorLevelsOutsideTheTableUseTheNearestEntryAndKeepTheStoredLevel) {
  struct Case {
    int armor;
    float damage;
  };
  // Levels above 10 take the last entry, 1, and levels below 1 take the first, 10. Levels 10 and 4
  // lie inside the table and act as controls.
  for (Case c : {Case{15, 1}, Case{0, 10}, Case{-2, 10}, Case{10, 1}, Case{4, 7}}) {
    TrainWorld w({.player = false});
    Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, c.armor);
    Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "50.00");
    w.Load();
    w.train->OnDamageTakenByMonsterAI();
    // The second hit shows that the same entry is used again and that the armor message is not
    // repeated. For armor 4 the health goes 50, 43, 36.
    w.train->OnDamageTakenByMonsterAI();
    EXPECT_FLOAT_EQ(w.train->TrainHealth(), 50 - 2 * c.damage) << c.armor;
    // Only the lookup is limited to the table. The level itself stays as stored, so 15 is still 15
    // in memory and in Prefs after the hits.
    EXPECT_EQ(w.train->TrainArmorLevel(), c.armor);
    EXPECT_EQ(Prefs::GetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR), c.armor);
    const bool outside = c.armor < 1 || c.armor > 10;
    EXPECT_EQ(w.LogCount("armor level"), outside ? 1 : 0) << c.armor;
  }
}

TEST(SteamTrain, AShortDamageTableNeverReadsPastItsEnd) {
  // Armor 7 is a valid level, but this table has just two entries, so the lookup must be bounded
  // by the table's real size and not by the ten levels.
  TrainWorld w({.player = false, .damagePerArmorLevel = {6, 5}});
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, 7);
  Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "50.00");
  w.Load();
  w.train->OnDamageTakenByMonsterAI();
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 45) << "the last entry stands in";
  // With no entries there is nothing to fall back on: the hit costs no health, 50 stays 50, and a
  // log line reports it.
  TrainWorld none({.player = false, .damagePerArmorLevel = {}});
  Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "50.00");
  none.Load();
  none.train->OnDamageTakenByMonsterAI();
  EXPECT_FLOAT_EQ(none.train->TrainHealth(), 50);
  EXPECT_TRUE(none.Logged("no monster damage entry"));
}

TEST(SteamTrain, TheLastHitDestroysTheTrainAndEndsTheGameFiveSecondsLater) {
  // All ten entries are 7, so the armor level doesn't matter. A hit on 4 health would give -3,
  // which must be clamped to 0 in memory and in the store.
  TrainWorld w({.damagePerArmorLevel = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}});
  Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "4.00");
  w.Load();
  // The engines have to be running beforehand, otherwise the later check that the hit stops the
  // locomotive would pass without proving anything.
  w.StartEngines();
  ASSERT_TRUE(w.loco->enginesOn);
  auto* hud = frostrail::MobileRigBtnsRefs::instance.get();
  ASSERT_NE(hud, nullptr);

  w.train->OnDamageTakenByMonsterAI();
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 0);
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "0.00");
  EXPECT_FALSE(w.loco->enginesOn) << "the locomotive stops";
  EXPECT_TRUE(w.engines->EnginesAreOn()) << "the switch is left as it is";
  EXPECT_TRUE(w.train->TrainEnginesAreON());
  EXPECT_TRUE(w.enginesOnObj->activeSelf());
  // The destroyed-train sequence begins inside the hit itself: movement is blocked and the HUD is
  // hiding before any frame has run.
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
  EXPECT_FALSE(w.rig.controller->PlayerRotationBlocked()) << "looking around stays free";
  EXPECT_TRUE(hud->hidingActive());

  // The two runs bracket the five-second delay: 4.9 s is still before the end of the game, and 0.2
  // s more makes 5.1 s, just past it.
  w.Run(4.9);
  EXPECT_FALSE(w.director->GameIsOver());
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "0.00");
  w.Run(0.2);
  EXPECT_TRUE(w.director->GameIsOver());
  // When the delay ends, 10.00 is stored so that the next load doesn't begin with a dead train.
  // Until then the store holds 0.00, and the value in memory is not raised.
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "10.00");
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 0) << "memory keeps 0";

  // A hit on a wreck: stays 0, saved again, and the sequence runs once more.
  w.train->OnDamageTakenByMonsterAI();
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 0);
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "0.00");
  w.Run(5.1);
  EXPECT_EQ(Prefs::GetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH), "10.00");
  EXPECT_TRUE(w.director->GameIsOver());
  w.Reload();
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10) << "the revived train starts at 10";
}

TEST(SteamTrain, TheDestroyedTrainWaitsOnGameTime) {
  // A fresh train has 10 health, so a single hit of 50 destroys it without any stored health being
  // seeded.
  TrainWorld w({.player = false, .damagePerArmorLevel = {50}});
  w.Load();
  w.train->OnDamageTakenByMonsterAI();
  engine::Time::SetTimeScale(0);
  // Ten seconds at time scale 0 is twice the delay, yet none of it may count. After the scale
  // returns to 1 the full five seconds are still to be waited, hence the 5.1 s run.
  w.Run(10);
  EXPECT_FALSE(w.director->GameIsOver());
  engine::Time::SetTimeScale(1);
  w.Run(5.1);
  EXPECT_TRUE(w.director->GameIsOver());
}

TEST(SteamTrain, ThePlayerAboardRidesAlongWithMarbleSteps) {
  TrainWorld w;
  w.Load();
  auto* steps = w.rig.footsteps;
  ASSERT_NE(steps, nullptr);
  // The two footstep sets must differ, or the later comparisons with the active set couldn't tell
  // boarding from leaving.
  ASSERT_NE(steps->MarbleFootstepsSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
  EXPECT_FALSE(w.train->PlayerIsInsideTrain());
  w.PutPlayerAboard();
  EXPECT_TRUE(w.train->PlayerIsInsideTrain());
  // Being aboard makes the player a child of the train, and this parenting is what carries him
  // along when it moves.
  EXPECT_EQ(w.rig.root->transform().parent(), &w.trainObj->transform());
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->MarbleFootstepsSettings().normalFootSteps);

  // The train pulls away; the player stays on the floor with it.
  w.StartEngines();
  w.accel->InteractWithObject();
  // At level 1 the train needs 35 / 5 = 7 s to reach full speed, so after 8 s it must be above 30,
  // with some time to spare for the lever's travel.
  w.Run(8);
  EXPECT_GT(w.loco->speed(), 30);
  // The offset is taken from the train, since both have moved far along z by now. A world position
  // would say nothing about whether he slid.
  const engine::Vec3 offset = w.rig.root->transform().position() - w.trainObj->transform().position();
  EXPECT_LT(std::abs(offset.z), 4.0f) << "the player slid off";
  EXPECT_NEAR(offset.y, traintest::kFloorTop, 0.15f);
  EXPECT_TRUE(w.train->PlayerIsInsideTrain());

  // Stepping off at full acceleration sends the lever back to zero.
  ASSERT_TRUE(w.accel->AccelerationLeverIsOnOne());
  const engine::Vec3 beside = w.trainObj->transform().position() + engine::Vec3(6, 0, 0);
  w.PutPlayerOnGround(beside);
  EXPECT_FALSE(w.train->PlayerIsInsideTrain());
  EXPECT_EQ(w.rig.root->transform().parent(), nullptr);
  // Removing the parent must not move the player: he was put 6 to the side of the train and has to
  // stay there in world space.
  EXPECT_NEAR(w.rig.root->transform().position().x, 6, 0.5f) << "the world position is kept";
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
  // The lever needs time to swing back, so its position and the throttle are read only after 1.5
  // s.
  w.Run(1.5);
  EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
  EXPECT_FLOAT_EQ(w.loco->accelerationInput, 0);
}

// A scripted move into the cab (the tutorial's) counts at once, but only in the
// detector that holds the player: a detector he never touched would hear no
// exit and keep him aboard, and the train's child, wherever he walked.
TEST(SteamTrain, AScriptedMoveAboardLastsOnlyUntilThePlayerWalksOff) {
  TrainWorld w;
  w.Load();
  engine::Scene& scene = *w.eng.scenes().activeScene();
  // This second detector hangs on the train 12 behind the starting point, well away from the cab.
  // It is added to the train's list so that the scripted move has a wrong detector it could mark.
  auto* wagon = traintest::Box(scene, "WagonDetector", {0, 2.2f, traintest::kTrainStart - 12}, {3, 2, 8},
                               &w.trainObj->transform(), true)
                    ->AddComponent<frostrail::IsInTriggerStayWithPlayer>();
  w.train->_playerInsideTrainDetectors.emplace_back(wagon);
  w.Run(0.3);

  w.rig.root->transform().SetPosition(w.trainObj->transform().position() + engine::Vec3(0, traintest::kFloorTop + 0.05f, 0));
  // No frame runs between the move and this call, so the detectors can't have noticed him in the
  // ordinary way. The checks that follow prove that the call counts immediately.
  w.train->RegisterPlayerAboardNow(true);
  EXPECT_TRUE(w.train->PlayerIsInsideTrain());
  EXPECT_EQ(w.rig.root->transform().parent(), &w.trainObj->transform());
  EXPECT_TRUE(w.detector->IsPlayerInTriggerStay());
  EXPECT_FALSE(wagon->IsPlayerInTriggerStay()) << "he is not in the wagon";
  // Now the detectors do their normal work for a few frames. He must remain aboard because the cab
  // detector really holds him, not only because he was registered.
  w.Run(0.3);
  ASSERT_TRUE(w.train->PlayerIsInsideTrain());

  // He walks off the side with the strafe axis.
  auto& input = w.eng.GetOrAddSystem<engine::InputState>();
  input.SetAxisOverride(frostrail::input_names::kHorizontal, 1);
  w.Run(4);
  input.SetAxisOverride(frostrail::input_names::kHorizontal, 0);
  // The short run after releasing the axis lets the exit from the detector be noticed before his
  // state is read.
  w.Run(0.3);
  const engine::Vec3 off = w.rig.root->transform().position() - w.trainObj->transform().position();
  // This guards the checks after it: if he had been stopped inside the cab, a train that still
  // counts him as aboard would be right.
  ASSERT_GT(std::abs(off.x), 5.0f) << "he did not get off";
  EXPECT_FALSE(w.train->PlayerIsInsideTrain());
  EXPECT_EQ(w.rig.root->transform().parent(), nullptr);
  EXPECT_FALSE(w.detector->IsPlayerInTriggerStay());
  EXPECT_FALSE(wagon->IsPlayerInTriggerStay());

  // A claim where no detector holds him changes nothing.
  w.train->RegisterPlayerAboardNow(true);
  EXPECT_FALSE(w.train->PlayerIsInsideTrain());
  EXPECT_EQ(w.rig.root->transform().parent(), nullptr);
}

TEST(SteamTrain, AStandingPassengerStaysPutOnAGradeAndCanStillWalk) {
  TrainWorld w;
  w.Load();
  // The route rises 45 for every 1000 of length, which is the 4.5% grade. The locomotive is placed
  // again afterwards so that it stands on the new route.
  w.route->SetPoints({{0, 0, 0}, {0, 45, 1000}, {0, 90, 2000}, {0, 135, 3000}}, engine::RouteSpline::Space::World);
  w.loco->PlaceAt(0, traintest::kTrainStart);
  w.Run(0.2);
  // The point is given in the train's own space because the train is tilted on the slope. A plain
  // world offset would not follow its floor.
  w.rig.root->transform().SetPosition(w.trainObj->transform().TransformPoint({0, traintest::kFloorTop + 0.05f, 0}));
  w.Run(1);
  ASSERT_TRUE(w.train->PlayerIsInsideTrain());
  // Positions are compared in the train's space, so its travel and tilt drop out and only movement
  // relative to the floor remains.
  auto local = [&] { return w.trainObj->transform().InverseTransformPoint(w.rig.root->transform().position()); };
  const engine::Vec3 before = local();
  w.StartEngines();
  w.accel->InteractWithObject();
  w.Run(6);
  ASSERT_GT(w.loco->speed(), 25);
  EXPECT_NEAR(local().z, before.z, 0.1f) << "a 4.5% grade and the pull of the engine";
  // Walking forward along the cab still works.
  w.eng.GetOrAddSystem<engine::InputState>().SetAxisOverride(frostrail::input_names::kVertical, 1);
  w.Run(0.5);
  w.eng.GetOrAddSystem<engine::InputState>().SetAxisOverride(frostrail::input_names::kVertical, 0);
  w.Run(0.3);
  // Half a second of walking must gain more than 0.8, far above the 0.1 of drift allowed while
  // standing. Holding the passenger in place may not swallow his own steps.
  EXPECT_GT(local().z, before.z + 0.8f);
  // A blow still throws him.
  const engine::Vec3 standing = local();
  // The blow points along the train's right side, so its effect is measured on local x, starting
  // from where he stood just before.
  w.rig.controller->PlayerHitByMonsterTrainEffect(w.trainObj->transform().right());
  w.Run(0.3);
  EXPECT_GT(local().x - standing.x, 1.0f);
}

TEST(SteamTrain, LeavingWithTheLeverAtZeroLeavesTheLeverAlone) {
  TrainWorld w;
  w.Load();
  w.StartEngines();
  w.PutPlayerOnGround({6, 0, traintest::kTrainStart});
  w.Run(1);
  EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
  EXPECT_FALSE(w.accel->LeverIsMoving());
  EXPECT_FLOAT_EQ(w.LeverX(), frostrail::TrainAccelerationLever::kZeroAngleX);
}

TEST(SteamTrain, DeletingTheStoredStatsLeavesPlayAloneUntilTheNextLoad) {
  TrainWorld w({.player = false});
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 40);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, 5);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR, 2);
  Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "80.00");
  // A foreign key shows that the delete removes the train's own five keys one by one and does not
  // clear the whole store.
  Prefs::SetInt("SomebodyElsesKey", 3);
  w.Load();
  w.train->DeleteSavedTrainStatsAndPlatesCountData();
  for (const char* key : {SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES,
                          SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH,
                          SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED,
                          SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE,
                          SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  }
  EXPECT_TRUE(Prefs::HasKey("SomebodyElsesKey"));
  // The delete touches the store only. Plates, level, health and the locomotive's top speed keep
  // their loaded values until the reload reads an empty store and falls back to the defaults.
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 40);
  EXPECT_EQ(w.train->TrainSpeedLevel(), 5);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 80);
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 45);
  w.Reload();
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
  EXPECT_EQ(w.train->TrainSpeedLevel(), 1);
  EXPECT_EQ(w.train->TrainArmorLevel(), 1);
  EXPECT_FLOAT_EQ(w.train->TrainHealth(), 10);
}

// The director's first frame runs before the train's: a fresh game wiping the
// stored stats there means the train never reads the previous game's values.
class WipesOnFirstFrame : public engine::Component {
 public:
  void Start() override {
    // The train's instance is already reachable in this first frame although the train has not
    // read its stats yet. If there were no instance, the wipe would simply be skipped.
    if (auto* t = SteamTrainController::instance.get()) t->DeleteSavedTrainStatsAndPlatesCountData();
  }
};

TEST(SteamTrain, AWipeInAnEarlierFirstFrameIsWhatTheTrainReads) {
  TrainWorld w({.player = false, .first = [](engine::Scene& s) { s.CreateObject("Wiper")->AddComponent<WipesOnFirstFrame>(); }});
  // If the wipe came too late, the train would show 500 plates and level 9 with a top speed of 49.
  // The expected 0, 1 and 35 can only come from an emptied store.
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 500);
  Prefs::SetInt(SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED, 9);
  w.Load();
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
  EXPECT_EQ(w.train->TrainSpeedLevel(), 1);
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 35);
}

}  // namespace
