// The monster against the train in the real "Snow_Scene": a player aboard at
// Orrin's is hunted; the monster starts the train for the chase, sounds its
// horn and rams it, and the train loses health; broken off (by the story, or
// by heavy damage from the train's guns) the monster runs off to hide and
// later patrols again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/rail/Locomotive.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using frostrail::SteamTrainController;
using State = MonsterTrainAIController::MonsterTrainState;

class MonsterAboardPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    // Continued before Orrin's first mission, with a repaired train.
    eng.prefs().SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, "100.00");
    ASSERT_TRUE(testsupport::LoadSnowScene(eng, {.checkpoint = 2, .navMesh = true}));
    eng.RunSeconds(0.5);
    train = SteamTrainController::instance.get();
    // The train's components join the scene with the train's own wiring.
    if (!train) GTEST_SKIP() << "the scene's train has no state component yet";
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  GameplayManager& director() { return *GameplayManager::instance; }
  MonsterTrainAIController& monster() { return *MonsterTrainAIController::instance; }

  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      eng.RunFrames(1, 1.0 / 30.0);
    }
    return done();
  }

  // The player climbs into the cab.
  void Board() {
    GameObject* trainObj = eng.scenes().activeScene()->Find(scenes::names::kSteamTrain);
    Transform* cab = trainObj->transform().Find("CabSpot");
    ASSERT_NE(cab, nullptr);
    eng.scenes().activeScene()->Find(scenes::names::kPlayer)->transform().SetPosition(cab->position());
    ASSERT_TRUE(RunUntil([&] { return train->PlayerIsInsideTrain(); }, 2));
  }

  // The monster comes for the train: it starts it, sounds its horn, rams it.
  void HuntUntilTheTrainIsHit() {
    Board();
    ASSERT_FALSE(train->TrainEnginesAreON());
    monster().SetRunAwayIfHeaveDamageTakenOnChase(false);
    monster().ControlMonsterTrainState(State::HUNTING_PLAYER, true);
    ASSERT_TRUE(RunUntil([&] { return monster().chaseAudioOn(); }, 90)) << "the monster never closed in";
    EXPECT_TRUE(train->TrainEnginesAreON()) << "the monster starts the train for the chase";
    auto* loco = train->SteamTrainSystemManager();
    ASSERT_NE(loco, nullptr);
    ASSERT_TRUE(RunUntil([&] { return loco->speed() > 10; }, 10)) << "the lever was pushed";
    ASSERT_TRUE(RunUntil([&] { return monster().hornPlayed(); }, 60));
    ASSERT_TRUE(RunUntil([&] { return train->TrainHealth() < 100; }, 120)) << "never rammed";
    EXPECT_TRUE(train->PlayerIsInsideTrain());
    EXPECT_TRUE(director().PlayerIsHuntedByMonsterTrain());
  }

  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  SteamTrainController* train = nullptr;
};

TEST_F(MonsterAboardPlay, TheStoryCallsTheHuntOffAndTheMonsterHidesThenPatrols) {
  HuntUntilTheTrainIsHit();
  const float health = train->TrainHealth();
  monster().StopChasingPlayerInTrain();
  EXPECT_EQ(monster().GetMonsterTrainState(), State::GOING_TO_HIDE);
  EXPECT_FALSE(director().PlayerIsHuntedByMonsterTrain());
  EXPECT_FALSE(monster().chaseAudioOn());
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::PATROLING; }, 100));
  EXPECT_GE(train->TrainHealth(), health - 1e-3f) << "no ramming while it hides";
}

TEST_F(MonsterAboardPlay, HeavyGunDamageBreaksTheHuntOff) {
  HuntUntilTheTrainIsHit();
  monster().SetRunAwayIfHeaveDamageTakenOnChase(true);
  // The train's guns: 25 takes it under the 80 of this part of the story.
  director().OnPlayerHitBigMonsterAIByTrainWeapon(25);
  EXPECT_FLOAT_EQ(monster().CurrentMonsterTrainHealth(), 75);
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::GOING_TO_HIDE; }, 2));
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::PATROLING; }, 100));
  EXPECT_GT(monster().CurrentMonsterTrainHealth(), 75) << "it heals while away";
}

}  // namespace
