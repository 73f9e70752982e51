// Starting the real snow map twice on one data folder: the first start bakes
// the navigation mesh and keeps it, the second loads it, and the monster hunts
// the walking player along the same way both times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/Nav.h"
#include "game/content/InputNames.h"
#include "game/monster/MonsterTrainAIController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Hunt {
  NavBuildSource source = NavBuildSource::None;
  std::vector<Vec3> monster;  // where the monster was, twice a second
};

// One run of the game: the player walks ahead while the monster is sent after them.
Hunt Play(const fs::path& dataDir) {
  Hunt h;
  Engine eng(testsupport::MemoryOptions(dataDir));
  EXPECT_TRUE(testsupport::LoadSnowScene(eng, {.trees = true, .navMesh = true}));
  auto* nav = eng.GetSystem<NavMeshSystem>();
  EXPECT_NE(nav, nullptr);
  if (!nav) return h;
  h.source = nav->lastBuildSource();
  Scene* scene = eng.scenes().activeScene();
  GameObject* player = scene->Find(scenes::names::kPlayer);
  GameObject* monster = scene->Find(scenes::names::kMonsterTrain);
  GameObject* marker = scene->Find(scenes::names::kMonsterDestination);
  EXPECT_TRUE(player && monster && marker);
  if (!player || !monster || !marker) return h;
  auto& input = eng.GetOrAddSystem<InputState>();
  eng.RunSeconds(1.0);
  input.SetAxisOverride(frostrail::input_names::kVertical, 1.0f);
  // A fresh game hides the monster; it is sent on its way as a cut-scene would.
  auto* ai = monster->GetComponent<frostrail::MonsterTrainAIController>();
  EXPECT_NE(ai, nullptr);
  if (!ai) return h;
  for (int i = 0; i < 16; ++i) {
    ai->MoveToTargetPoint(player->transform().position(), 13);
    eng.RunSeconds(0.5);
    h.monster.push_back(monster->transform().position());
  }
  input.SetAxisOverride(frostrail::input_names::kVertical, 0.0f);
  return h;
}

}  // namespace

TEST(NavMeshCachePlay, SecondStartLoadsTheMeshAndTheMonsterHuntsTheSameWay) {
  const testsupport::ScratchDir scratch("navcache");
  const fs::path dir = scratch.path();

  const Hunt first = Play(dir);
  EXPECT_EQ(first.source, NavBuildSource::Baked);
  EXPECT_TRUE(fs::is_regular_file(dir / NavMeshSystem::CacheNameFor(scenes::kSnowSceneName)));
  ASSERT_EQ(first.monster.size(), 16u);
  EXPECT_GT(glm::distance(first.monster.front(), first.monster.back()), 5.0f) << "the monster never set off";

  const Hunt second = Play(dir);
  EXPECT_EQ(second.source, NavBuildSource::Cache);
  ASSERT_EQ(second.monster.size(), first.monster.size());
  for (std::size_t i = 0; i < first.monster.size(); ++i) {
    EXPECT_LT(glm::distance(first.monster[i], second.monster[i]), 1e-3f) << "at " << (i + 1) * 0.5 << " s";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
