// The baked mesh kept in the data folder: a second start loads it instead of
// baking, paths on it are the fresh bake's, and a damaged file or a changed
// map or setting bakes anew (never a crash, never a stale mesh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Files.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Rolling ground 100 m square with a wall across the middle; the wall's x comes from the test.
void BuildGround(Scene& s, float wallX) {
  const int n = 51;
  std::vector<float> heights(n * n);
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) heights[z * n + x] = 1.5f * std::sin(x * 0.2f) * std::cos(z * 0.15f);
  }
  GameObject* terrain = s.CreateObject("Terrain");
  terrain->transform().SetPosition({-50, 0, -50});
  terrain->AddComponent<HeightfieldCollider>(n, n, 2.0f, heights);
  GameObject* wall = s.CreateObject("Wall");
  wall->transform().SetPosition({wallX, 2, 0});
  wall->AddComponent<BoxCollider>(Vec3(1, 6, 60));
  wall->AddComponent<NavMeshObstacle>();
}

struct NavCache : ::testing::Test {
  testsupport::ScratchDir scratch{"navcache"};
  fs::path dir = scratch.path();
  float wallX = 0;
  NavMeshSettings settings;

  void SetUp() override {
    settings.tileSize = 32;  // several tiles, so tile links are part of what is cached
  }
  fs::path CacheFile() const { return dir / NavMeshSystem::CacheNameFor("Ground"); }

  // A fresh engine on the same data folder, as a new run of the game; returns how the mesh came.
  struct Run {
    std::unique_ptr<Engine> eng;
    NavMeshSystem* nav = nullptr;
    NavBuildSource source = NavBuildSource::None;
  };
  Run Start() {
    Run r;
    r.eng = std::make_unique<Engine>(testsupport::MemoryOptions(dir));
    const float x = wallX;
    r.eng->scenes().Register("Ground", [x](Scene& s) {
      BuildGround(s, x);
      return true;
    });
    EXPECT_TRUE(r.eng->scenes().LoadNow("Ground"));
    r.nav = &r.eng->GetOrAddSystem<NavMeshSystem>();
    EXPECT_TRUE(r.nav->Build(settings));
    r.source = r.nav->lastBuildSource();
    return r;
  }
  static std::vector<NavPath> Paths(const NavMeshSystem& nav) {
    const Vec3 ends[][2] = {{{-30, 0, 5}, {30, 0, -5}}, {{-40, 0, -40}, {40, 0, 40}}, {{10, 0, 20}, {20, 0, -20}}};
    std::vector<NavPath> out;
    for (const auto& e : ends) {
      NavPath p;
      EXPECT_TRUE(nav.FindPath(e[0], e[1], &p));
      out.push_back(p);
    }
    return out;
  }
  static void ExpectSamePaths(const std::vector<NavPath>& a, const std::vector<NavPath>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].partial, b[i].partial) << "path " << i;
      ASSERT_EQ(a[i].corners.size(), b[i].corners.size()) << "path " << i;
      for (std::size_t k = 0; k < a[i].corners.size(); ++k) EXPECT_EQ(a[i].corners[k], b[i].corners[k]);
    }
  }
};

TEST_F(NavCache, SecondRunLoadsTheBakeAndPathsMatchAFreshBake) {
  Run first = Start();
  ASSERT_EQ(first.source, NavBuildSource::Baked);
  ASSERT_TRUE(fs::is_regular_file(CacheFile()));
  const auto baked = Paths(*first.nav);
  // Round the wall: longer than the straight line.
  EXPECT_GT(baked[0].length(), 65.0f);

  Run second = Start();
  EXPECT_EQ(second.source, NavBuildSource::Cache);
  EXPECT_EQ(second.nav->tileCount(), first.nav->tileCount());
  EXPECT_EQ(second.nav->polyCount(), first.nav->polyCount());
  ExpectSamePaths(Paths(*second.nav), baked);

  // A bake that skips the cache gives the same mesh too (and leaves the file alone).
  settings.cache = false;
  Run fresh = Start();
  EXPECT_EQ(fresh.source, NavBuildSource::Baked);
  ExpectSamePaths(Paths(*fresh.nav), baked);
}

TEST_F(NavCache, DamagedFileIsBakedAnewAndReplaced) {
  const std::vector<NavPath> good = Paths(*Start().nav);
  const std::string bytes = *ReadWholeFile(CacheFile());
  ASSERT_GT(bytes.size(), 1000u);
  struct Damage {
    const char* what;
    std::string contents;
  };
  std::string flipped = bytes;
  flipped[flipped.size() / 2] ^= 0x20;
  std::string header = bytes;
  header[0] = 'X';
  const Damage cases[] = {
      {"cut short", bytes.substr(0, bytes.size() / 2)},
      {"cut by one byte", bytes.substr(0, bytes.size() - 1)},
      {"one bit flipped", flipped},
      {"wrong magic", header},
      {"empty", ""},
      {"text", "not a mesh at all"},
      {"a byte too many", bytes + "x"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    ASSERT_TRUE(AtomicWriteFile(CacheFile(), d.contents));
    Run r = Start();
    EXPECT_EQ(r.source, NavBuildSource::Baked);
    ExpectSamePaths(Paths(*r.nav), good);
    EXPECT_EQ(*ReadWholeFile(CacheFile()), bytes) << "the damaged file was not replaced";
  }
  // A folder where the file should be: baked, nothing written, no crash.
  fs::remove(CacheFile());
  fs::create_directories(CacheFile());
  Run r = Start();
  EXPECT_EQ(r.source, NavBuildSource::Baked);
  ExpectSamePaths(Paths(*r.nav), good);
}

TEST_F(NavCache, ChangedMapOrSettingsInvalidateTheCache) {
  // Walkable right under the point (the ground rolls, so search tall).
  auto walkable = [](const NavMeshSystem& nav, Vec3 at) {
    Vec3 q;
    return nav.SamplePosition(at, 3.0f, &q) && glm::length(Vec2(q.x - at.x, q.z - at.z)) < 0.3f;
  };
  ASSERT_FALSE(walkable(*Start().nav, {0, 0, 0}));  // inside the wall
  wallX = 15;  // the map moved the wall
  Run moved = Start();
  EXPECT_EQ(moved.source, NavBuildSource::Baked);
  // Ground where the wall stood, wall where it stands now: not the stale mesh.
  EXPECT_TRUE(walkable(*moved.nav, {0, 0, 0}));
  EXPECT_FALSE(walkable(*moved.nav, {15, 0, 0}));
  EXPECT_EQ(Start().source, NavBuildSource::Cache);  // the new version is kept

  settings.agentRadius = 0.9f;
  EXPECT_EQ(Start().source, NavBuildSource::Baked);
  EXPECT_EQ(Start().source, NavBuildSource::Cache);
}

}  // namespace
