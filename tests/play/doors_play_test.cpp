// House doors in the real snow map, as a player meets them: up the hill to
// the key shed, whose door offers its use and turns inward when he uses it
// with the interact key; in past the leaf,
// and closed again from inside; and by train to the rockets hut, whose
// panel slides open once and stays.
#include <gtest/gtest.h>

#include "game/director/GameplayManager.h"
#include "game/player/InteractController.h"
#include "game/world/DoorManaging.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class DoorsPlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
  }
  bool Safe() const { return gm()->PlayerIsInSafeUndetectableZone(); }
  // Looks at the door and presses the interact key.
  void UseWithTheKey(GameObject* door) {
    ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*door)));
    ASSERT_EQ(walker.Aimed(), door);
    walker.PressKey(routewalk::in::kInteract);
  }
};

TEST_F(DoorsPlay, TheKeyShedDoorSwingsInAndLetsThePlayerIn) {
  // A new game whose opening was heard before: skipped, and up the hill.
  HeardBefore({frostrail::FirstStoryNPCController::PREF_SEEN_SPEECH_ONE});
  TutorialsOffByTheConfiguration();
  EnterTheSnow(0);
  Skip();
  GameObject* door = WalkUpToTheShedDoor();
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->CompareTag(scenes::tags::kInteractable));
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  const Vec3 before = walker.Feet();
  ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*door)));
  ASSERT_TRUE(walker.Until([&] { return walker.Aimed() == door; }, 1));
  EXPECT_TRUE(walker.UseShown()) << "no prompt in front of the door";
  walker.Move(1, 0, 1.0);
  EXPECT_FALSE(Safe()) << "the closed door holds";
  ASSERT_TRUE(walker.WalkTo(before, 0.3f, 10));
  UseWithTheKey(door);
  walker.Wait(0.6);
  EXPECT_TRUE(state->IsDoorOpened());
  EXPECT_NEAR(WrapAngle180(door->transform().localEulerAngles().y), -95, 0.5) << "swung inward, away from the player";
  // In through the middle of the doorway, clear of the leaf.
  const Vec3 doorway = routewalk::CentreOf(*door);
  ASSERT_TRUE(walker.WalkTo(Vec3(before.x, 0, doorway.z - 0.6f), 0.25f));
  ASSERT_TRUE(walker.WalkTo(Vec3(before.x, 0, doorway.z + 1.0f), 0.3f));
  EXPECT_TRUE(Safe()) << "inside the shed";

  // Inside, looking at the swung leaf, it closes again.
  const Vec3 leaf = door->transform().position() + Vec3(0, 0, 0.8f);
  ASSERT_TRUE(walker.WalkTo(leaf + Vec3(1.3f, 0, 0), 0.25f));
  UseWithTheKey(door);
  walker.Wait(0.6);
  EXPECT_FALSE(state->IsDoorOpened());
  EXPECT_NEAR(door->transform().localEulerAngles().y, 0, 0.5);
}

TEST_F(DoorsPlay, TheRocketsHutPanelSlidesOpenOnceAndStays) {
  Saved(3, {.plates = 15, .health = "75.00"});
  ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  GameObject* door = Find("Buildings/RocketsHut/RocketsHutDoor");
  ASSERT_NE(door, nullptr);
  auto* state = door->GetComponent<frostrail::DoorManaging>();
  GameObject* panel = door->transform().Find("Panel") ? &door->transform().Find("Panel")->gameObject() : nullptr;
  ASSERT_NE(panel, nullptr);
  const float closedX = panel->transform().localPosition().x;
  RideToTheRocketsHut();
  UseWithTheKey(door);
  walker.Wait(1.6);
  EXPECT_TRUE(state->IsDoorLocked()) << "open for good";
  EXPECT_NEAR(panel->transform().localPosition().x - closedX, 2.0f, 1e-3);
  walker.PressKey(routewalk::in::kInteract);
  walker.Wait(1.6);
  EXPECT_TRUE(state->IsDoorOpened());
  GameObject* hut = Find("Buildings/RocketsHut");
  ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*door) + hut->transform().TransformDirection({0, 0, 1.5f}), 0.4f));
  EXPECT_TRUE(Safe()) << "inside the hut";
}

}  // namespace
}  // namespace storywalk
