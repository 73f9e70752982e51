// The player in the real snow map: standing, using a house door, the safe
// zone and floor of the big train house, riding the train's cab and sprinting.
#include <gtest/gtest.h>

#include "PlayerActions.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "engine/physics/Physics.h"
#include "game/world/DoorManaging.h"
#include "game/director/GameplayManager.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/InteractController.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerStatsController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class SnowScenePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // the player needs none; keeps the scenario quick
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    ASSERT_NE(player, nullptr);
    eng.RunSeconds(1.0);
    playtest::ShowHudNow();
  }

  // Puts the player's feet at (x, ground, z) facing `yaw`.
  void PlaceOnGround(float x, float z, float yaw) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 200, z}, {0, -1, 0}, &hit, 400, scenes::layers::kTerrainLayers |
                                                                        LayerBit(scenes::layers::kDefault),
                                 QueryTriggers::Ignore));
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    player->transform().SetEulerAngles({0, yaw, 0});
    eng.RunSeconds(0.5);
  }

  testsupport::TestEngine eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
};

TEST_F(SnowScenePlay, ThePlayerStandsOnTheGroundAtTheStart) {
  auto* controller = frostrail::PlayerMoveController::instance.get();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_FALSE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone());
}

TEST_F(SnowScenePlay, AHouseDoorShowsItsPromptAndOpensWithInteract) {
  GameObject* door = scene->Find("Buildings/KeyShed/KeyShedDoor");
  ASSERT_NE(door, nullptr);
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(door->CompareTag(scenes::tags::kInteractable));
  // Stand a step in front of the door, looking at it.
  const Vec3 opening = door->transform().position() + Vec3(0.8f, 0, 0);
  PlaceOnGround(opening.x, opening.z - 1.1f, 0);
  auto* hud = frostrail::MobileRigBtnsRefs::instance.get();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->InteractButton(), nullptr);
  EXPECT_TRUE(hud->InteractButton()->activeInHierarchy()) << "no prompt in front of the door";
  EXPECT_EQ(frostrail::InteractController::instance->currentTarget(), door);
  input->SetButtonOverride(frostrail::input_names::kInteract, true);
  eng.RunFrames(2);
  input->SetButtonOverride(frostrail::input_names::kInteract, false);
  eng.RunFrames(2);
  EXPECT_TRUE(state->IsDoorOpened());
}

TEST_F(SnowScenePlay, TheBigTrainHouseIsASafeZoneWithAMetalFloor) {
  GameObject* house = scene->Find("Buildings/BigTrainHouse");
  ASSERT_NE(house, nullptr);
  auto* steps = frostrail::FootStepsPlayer::instance.get();
  ASSERT_NE(steps, nullptr);
  const Vec3 inside = house->transform().position() + Vec3(-4, 0, 10);
  player->transform().SetPosition(inside + Vec3(0, 0.3f, 0));
  eng.RunSeconds(1.0);
  EXPECT_TRUE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone());
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->MarbleFootstepsSettings().normalFootSteps);
  PlaceOnGround(-533, 18, 25);  // back out at the start
  eng.RunSeconds(1.0);
  EXPECT_FALSE(frostrail::GameplayManager::instance->PlayerIsInSafeUndetectableZone());
  EXPECT_EQ(steps->ActiveSettings().normalFootSteps, steps->NormalFootstepsSettings().normalFootSteps);
}

TEST_F(SnowScenePlay, TheCabDetectorReportsThePlayerAboard) {
  GameObject* train = scene->Find(scenes::names::kSteamTrain);
  ASSERT_NE(train, nullptr);
  Transform* cab = train->transform().Find("CabDetector");
  ASSERT_NE(cab, nullptr);
  auto* detector = cab->gameObject().GetComponent<frostrail::IsInTriggerStayWithPlayer>();
  ASSERT_NE(detector, nullptr);
  EXPECT_FALSE(detector->IsPlayerInTriggerStay());
  Transform* spot = train->transform().Find("CabSpot");
  ASSERT_NE(spot, nullptr);
  player->transform().SetPosition(spot->position());
  eng.RunSeconds(0.5);
  EXPECT_TRUE(detector->IsPlayerInTriggerStay());
}

TEST_F(SnowScenePlay, SprintingAcrossTheYardDrainsStaminaAndRestRefillsIt) {
  auto* stats = scene->FindObjectOfType<frostrail::PlayerStatsController>();
  ASSERT_NE(stats, nullptr);
  const Vec3 start = player->transform().position();
  input->SetButtonOverride(frostrail::input_names::kSprint, true);
  eng.RunSeconds(4.0);
  input->SetButtonOverride(frostrail::input_names::kSprint, false);
  eng.RunFrames(1);
  const float drained = stats->RunPower();
  EXPECT_LT(drained, stats->MaxRunPower());
  EXPECT_GT(glm::length(player->transform().position() - start), 10.0f) << "sprinting moves the player on";
  eng.RunSeconds(6.0);
  EXPECT_GT(stats->RunPower(), drained);
}

}  // namespace
