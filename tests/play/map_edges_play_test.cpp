// The player walking into what should stop them on the snow map: the map's
// edge, the first area's boundary where the ground falls away under it, and
// Wendel; and the wooden bridge heard underfoot. A test of the map's edges
// and floors in isolation: the player is set down before each, then walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "engine/physics/Physics.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/PlayerMoveController.h"
#include "scenes/SnowScene.h"
#include "scenes/snow/PlayerRig.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class MapEdgesPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // No mesh: Wendel stands still, and nothing here needs him to walk.
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    ASSERT_NE(player, nullptr);
    map = scenes::SnowMapData();
    ASSERT_NE(map, nullptr);
    eng.RunSeconds(1.0);
  }

  // Feet on whatever is solid below (x, z), facing `yaw` (0 = north, 90 = east).
  void PlaceOnGround(float x, float z, float yaw) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 300, z}, {0, -1, 0}, &hit, 600,
                                 scenes::layers::kTerrainLayers | LayerBit(scenes::layers::kDestructibleByWeapon),
                                 QueryTriggers::Ignore));
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    player->transform().SetEulerAngles({0, yaw, 0});
    eng.RunSeconds(0.5);
  }

  void WalkForward(double seconds) {
    input->SetAxisOverride(frostrail::input_names::kVertical, 1);
    eng.RunSeconds(seconds);
    input->SetAxisOverride(frostrail::input_names::kVertical, 0);
    eng.RunSeconds(0.5);
  }

  float GroundBelowPlayer() const {
    Vec3 p = player->transform().position();
    return map->terrain.GridHeight(p.x, p.z);
  }

  testsupport::TestEngine eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  std::shared_ptr<const scenes::MapData> map;
};

struct EdgeWalk {
  const char* edge;
  float x, z, yaw;
};

void PrintTo(const EdgeWalk& w, std::ostream* os) { *os << w.edge << " edge"; }

class MapEdgeWalk : public MapEdgesPlay, public ::testing::WithParamInterface<EdgeWalk> {};

TEST_P(MapEdgeWalk, ThePlayerWalkingIntoTheMapsEdgeStaysOnTheGround) {
  const EdgeWalk& w = GetParam();
  PlaceOnGround(w.x, w.z, w.yaw);
  WalkForward(8.0);  // far more than the 15 m to the edge
  const scenes::Terrain& t = map->terrain;
  Vec3 at = player->transform().position();
  EXPECT_TRUE(t.Inside(at.x, at.z)) << w.edge << ": the player left the map at " << at.x << ", " << at.z;
  EXPECT_NEAR(at.y, GroundBelowPlayer(), 0.5f) << w.edge << ": not on the ground";
  EXPECT_TRUE(frostrail::PlayerMoveController::instance->IsGrounded()) << w.edge;
  // Against the wall: the walk got there.
  float toEdge = std::min({at.x - t.minX, t.maxX - at.x, at.z - t.minZ, t.maxZ - at.z});
  EXPECT_LT(toEdge, 2.0f) << w.edge;
}

INSTANTIATE_TEST_SUITE_P(Edges, MapEdgeWalk,
                         ::testing::Values(EdgeWalk{"east", 735, 0, 90}, EdgeWalk{"west", -735, -100, 270},
                                           EdgeWalk{"north", 100, 385, 0}, EdgeWalk{"south", 250, -585, 180}),
                         [](const auto& info) { return std::string(info.param.edge); });

TEST_F(MapEdgesPlay, TheFirstAreasNorthWallHoldsWhereTheGroundFallsAway) {
  GameObject* boundary = scene->Find("Volumes/FirstTutorialBoundaries");
  ASSERT_NE(boundary, nullptr);
  const scenes::VolumeDesc* desc = nullptr;
  for (const auto& v : map->volumes) {
    if (v.name == "FirstTutorialBoundaries") desc = &v;
  }
  ASSERT_NE(desc, nullptr);
  const float wallZ = desc->center.z + desc->size.z * 0.5f, x = -460;
  // Here the ground at the wall lies more than a player's height below the
  // area's centre: a wall standing on the centre's ground leaves a gap.
  ASSERT_GT(desc->center.y - desc->size.y * 0.5f - map->terrain.GridHeight(x, wallZ), frostrail::kPlayerHeight);
  PlaceOnGround(x, wallZ - 15, 0);
  WalkForward(8.0);
  Vec3 at = player->transform().position();
  EXPECT_LT(at.z, wallZ) << "the player walked under the boundary wall";
  EXPECT_GT(at.z, wallZ - 2.0f) << "the walk did not reach the wall";
  EXPECT_NEAR(at.y, GroundBelowPlayer(), 0.5f);
}

TEST_F(MapEdgesPlay, ThePlayerBumpsIntoWendel) {
  GameObject* wendel = scene->Find(scenes::names::kWendel);
  ASSERT_NE(wendel, nullptr);
  const Vec3 him = wendel->transform().position();
  PlaceOnGround(him.x, him.z - 4, 0);  // four metres south, facing him
  // Walking at him, the player is stopped or slides around him, never through.
  float closest = 1e30f;
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  for (int i = 0; i < 180; ++i) {
    eng.RunFrames(1);
    Vec3 at = player->transform().position();
    closest = std::min(closest, glm::length(Vec3(at.x - him.x, 0, at.z - him.z)));
  }
  input->SetAxisOverride(frostrail::input_names::kVertical, 0);
  EXPECT_GT(closest, frostrail::kPlayerRadius + 0.25f) << "the player walked into Wendel";
  EXPECT_NEAR(glm::length(wendel->transform().position() - him), 0, 0.05f) << "Wendel was pushed away";
}

TEST_F(MapEdgesPlay, FootstepsOnTheBridgeSoundOfWood) {
  auto* steps = frostrail::FootStepsPlayer::instance.get();
  ASSERT_NE(steps, nullptr);
  const scenes::BridgeDesc& b = map->bridge;
  const Vec3 start = glm::mix(b.a, b.b, 0.3f);
  const Vec3 dir = glm::normalize(b.b - b.a);
  PlaceOnGround(start.x, start.z, std::atan2(dir.x, dir.z) * kRad2Deg);
  eng.RunSeconds(0.5);
  const auto& clips = steps->ActiveSettings().normalFootSteps;
  ASSERT_GE(clips.size(), 2u);
  EXPECT_EQ(clips[1]->name().rfind("FootstepWood", 0), 0u) << clips[1]->name();
  // Walking along the deck, the steps sound.
  auto* source = steps->ActiveSettings().SFXPlayer.get();
  ASSERT_NE(source, nullptr);
  input->SetAxisOverride(frostrail::input_names::kVertical, 1);
  bool heard = false;
  for (int i = 0; i < 120 && !heard; ++i) {
    eng.RunFrames(1);
    heard = source->isPlaying();
  }
  input->SetAxisOverride(frostrail::input_names::kVertical, 0);
  EXPECT_TRUE(heard);
  Vec3 at = player->transform().position();
  EXPECT_GT(at.y, map->terrain.GridHeight(at.x, at.z) + 5) << "the player fell off the deck";
  // Off the bridge, back on snow.
  PlaceOnGround(b.a.x - dir.x * 30, b.a.z - dir.z * 30, 0);
  eng.RunSeconds(0.5);
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
}

}  // namespace
