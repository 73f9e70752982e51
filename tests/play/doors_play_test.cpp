// House doors in the real snow map: the player opens the key shed's door,
// which turns inward, walks in past the leaf, and slides the rockets hut's
// panel open once.
#include <gtest/gtest.h>

#include "PlayerActions.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/content/InputNames.h"
#include "game/world/DoorManaging.h"
#include "game/director/GameplayManager.h"
#include "game/player/InteractController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class DoorsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<testsupport::TestEngine>();
    ASSERT_TRUE(testsupport::LoadSnowScene(*eng));
    input = &eng->GetOrAddSystem<InputState>();
    scene = eng->scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    eng->RunSeconds(1.0);
    playtest::ShowHudNow();
  }

  // On the ground (or the floor under a roof from `above` metres over `at`).
  void Stand(const Vec3& at, float yaw, float above = 50) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0, above, 0), {0, -1, 0}, &hit, 100,
                                 scenes::layers::kTerrainLayers | LayerBit(scenes::layers::kDefault),
                                 QueryTriggers::Ignore));
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    player->transform().SetEulerAngles({0, yaw, 0});
    eng->RunSeconds(0.5);
  }
  void Use() {
    input->SetButtonOverride(frostrail::input_names::kInteract, true);
    eng->RunFrames(2);
    input->SetButtonOverride(frostrail::input_names::kInteract, false);
    eng->RunFrames(2);
  }
  void Walk(double seconds) {
    input->SetAxisOverride(frostrail::input_names::kVertical, 1);
    eng->RunSeconds(seconds);
    input->SetAxisOverride(frostrail::input_names::kVertical, 0);
    eng->RunSeconds(0.3);
  }

  std::unique_ptr<testsupport::TestEngine> eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
};

TEST_F(DoorsPlay, TheKeyShedDoorSwingsInAndLetsThePlayerIn) {
  GameObject* door = scene->Find("Buildings/KeyShed/KeyShedDoor");
  ASSERT_NE(door, nullptr);
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  const Vec3 opening = door->transform().position() + Vec3(0.8f, 0, 0);
  Stand(opening - Vec3(0, 0, 1.3f), 0);
  Walk(1.0);
  EXPECT_FALSE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone()) << "the closed door holds";
  Stand(opening - Vec3(0, 0, 1.3f), 0);
  ASSERT_EQ(frostrail::InteractController::instance->currentTarget(), door);
  Use();
  eng->RunSeconds(0.6);
  EXPECT_TRUE(state->IsDoorOpened());
  EXPECT_NEAR(engine::WrapAngle180(door->transform().localEulerAngles().y), -95, 0.5) << "swung inward, away from the player";
  Walk(2.0);
  EXPECT_TRUE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone()) << "inside the shed";

  // Inside, looking at the swung leaf, it closes again.
  const Vec3 leaf = door->transform().position() + Vec3(0, 0, 0.8f);
  Stand(leaf + Vec3(1.3f, 0, 0), 270, 1.5f);
  ASSERT_EQ(frostrail::InteractController::instance->currentTarget(), door);
  Use();
  eng->RunSeconds(0.6);
  EXPECT_FALSE(state->IsDoorOpened());
  EXPECT_NEAR(door->transform().localEulerAngles().y, 0, 0.5);
}

TEST_F(DoorsPlay, TheRocketsHutPanelSlidesOpenOnceAndStays) {
  GameObject* door = scene->Find("Buildings/RocketsHut/RocketsHutDoor");
  ASSERT_NE(door, nullptr);
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  GameObject* panel = door->transform().Find("Panel") ? &door->transform().Find("Panel")->gameObject() : nullptr;
  ASSERT_NE(panel, nullptr);
  const float closedX = panel->transform().localPosition().x;
  Stand(door->transform().position() - Vec3(0, 0, 1.5f), 0);
  ASSERT_EQ(frostrail::InteractController::instance->currentTarget(), door);
  Use();
  eng->RunSeconds(1.6);
  EXPECT_TRUE(state->IsDoorLocked()) << "open for good";
  EXPECT_NEAR(panel->transform().localPosition().x - closedX, 2.0f, 1e-3);
  Use();
  eng->RunSeconds(1.6);
  EXPECT_TRUE(state->IsDoorOpened());
  Walk(2.0);
  EXPECT_TRUE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone()) << "inside the hut";
}

}  // namespace
