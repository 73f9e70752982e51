// The monster in the real "Snow_Scene": a game restored at checkpoint 3 has
// it patrolling; a player on foot in the open is found, hunted and, after
// five bites, eaten; the game-over screen shows, and revive brings the game
// back at the checkpoint.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UISystem.h"
#include "game/director/GameplayManager.h"
#include "game/content/InputNames.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using State = MonsterTrainAIController::MonsterTrainState;

class MonsterHuntPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    frostrail::RemoteGameplayFlags::ResetToDefaults();
    // A game saved before Orrin's second speech, revived into.
    ASSERT_TRUE(testsupport::LoadSnowScene(eng, {.checkpoint = 3, .revive = true, .navMesh = true}));
    input = &eng.GetOrAddSystem<InputState>();
    eng.RunSeconds(0.5);
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  GameplayManager& director() { return *GameplayManager::instance; }
  MonsterTrainAIController& monster() { return *MonsterTrainAIController::instance; }
  GameObject* player() { return eng.scenes().activeScene()->Find(scenes::names::kPlayer); }

  Vec3 Ground(float x, float z) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({x, 300, z}, {0, -1, 0}, &hit, 600,
                                 scenes::layers::kTerrainLayers | LayerBit(scenes::layers::kDefault),
                                 QueryTriggers::Ignore));
    return hit.point;
  }

  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      eng.RunFrames(1, 1.0 / 30.0);
    }
    return done();
  }

  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  InputState* input = nullptr;
};

TEST_F(MonsterHuntPlay, APlayerInTheOpenIsFoundHuntedAndEatenThenRevivedAtTheCheckpoint) {
  ASSERT_EQ(director().startedFromCheckpoint(), 3);
  ASSERT_EQ(director().CurrentGameplayMilestone(), 9);
  ASSERT_EQ(monster().GetMonsterTrainState(), State::PATROLING);
  auto* legs = monster().gameObject().GetComponentInChildren<frostrail::SpiderLegsAnimator>();
  ASSERT_NE(legs, nullptr);
  eng.RunSeconds(3);
  EXPECT_GT(legs->gait(), 0.5f) << "the patrolling monster walks on its legs";

  // The player steps out into the snow 60 m ahead of the monster.
  const Vec3 m = monster().transform().position();
  const Vec3 dir = glm::normalize(Vec3(-m.x, 0, -m.z));
  const Vec3 spot = Ground(m.x + dir.x * 60, m.z + dir.z * 60);
  player()->transform().SetPosition(spot + Vec3(0, 0.1f, 0));
  player()->transform().SetEulerAngles({0, std::atan2(dir.x, dir.z) * kRad2Deg, 0});
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 8))
      << "the patrol watches for the player every 2.5 s";
  EXPECT_TRUE(director().PlayerIsHuntedByMonsterTrain());

  // It runs away from the monster; the monster is faster.
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  ASSERT_TRUE(RunUntil([&] { return director().PlayerHealth() < 100; }, 30));
  EXPECT_TRUE(monster().chaseAudioOn());
  EXPECT_TRUE(monster().hornPlayed());
  ASSERT_TRUE(RunUntil([&] { return director().PlayerHealth() == 0; }, 120)) << director().PlayerHealth();
  input->SetAxisOverride(frostrail::input_names::kVertical, 0);
  EXPECT_TRUE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked()) << "caught in the jaws";
  ASSERT_TRUE(RunUntil([&] { return director().GameIsOver(); }, 30));
  auto& ui = eng.GetOrAddSystem<UISystem>();
  EXPECT_TRUE(ui.IsShown(*eng.scenes().activeScene()->Find("GameOverCanvas")));
  EXPECT_TRUE(ui.IsTextShown("THE MONSTER GOT YOU"));

  // Revive: ten seconds of loading, then the checkpoint again.
  Scene* before = eng.scenes().activeScene();
  ASSERT_TRUE(ui.Press("ReviveButton"));
  EXPECT_TRUE(ui.IsTextShown("Back to your last checkpoint..."));
  ASSERT_TRUE(RunUntil([&] { return eng.scenes().activeScene() != before; }, 12));
  eng.RunSeconds(0.5);
  EXPECT_EQ(director().startedFromCheckpoint(), 3);
  EXPECT_EQ(director().CurrentGameplayMilestone(), 9);
  EXPECT_EQ(director().PlayerHealth(), 100);
  EXPECT_FALSE(director().GameIsOver());
  EXPECT_LT(Distance(player()->transform().position(), {332.351f, 16.96f, -280.737f}), 1.0f);
  EXPECT_EQ(monster().GetMonsterTrainState(), State::PATROLING);
  ASSERT_NE(frostrail::PlayerMoveController::instance.get(), nullptr);
  EXPECT_EQ(&frostrail::PlayerMoveController::instance->gameObject(), player());
}

TEST_F(MonsterHuntPlay, NoThanksStartsAFreshGameWithTheMonsterHidden) {
  director().OnPlayerGameOverOnFeets();
  auto& ui = eng.GetOrAddSystem<UISystem>();
  EXPECT_FALSE(ui.Press("NoThanksButton")) << "offered only after five seconds";
  eng.RunSeconds(5.2);
  Scene* before = eng.scenes().activeScene();
  ASSERT_TRUE(ui.Press("NoThanksButton"));
  ASSERT_TRUE(RunUntil([&] { return eng.scenes().activeScene() != before; }, 2));
  eng.RunSeconds(0.5);
  EXPECT_EQ(director().startedFromCheckpoint(), 1);
  EXPECT_EQ(director().CurrentGameplayMilestone(), 1);
  EXPECT_FALSE(eng.prefs().HasKey(GameplayManager::PREF_PROGRESS_SAVING));
  EXPECT_EQ(monster().GetMonsterTrainState(), State::HIDDEN);
}

}  // namespace
