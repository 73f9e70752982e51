// The storage door in the real "Snow_Scene": continued at checkpoint 2, with
// Orrin's first mission given, the player drives past the storage house,
// stops, mans the gun platform and holds the fire button on the door until
// it breaks into fragments; shots at another milestone only spark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/destruction/Destructible.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/director/DoorDestroyingByMG.h"
#include "tests/play/TrainPlay.h"

using namespace engine;

namespace {

class StorageDoorPlay : public playtest::TrainPlay {
 protected:
  void SetUp() override { Load(2, 1, 1, 10); }
};

TEST_F(StorageDoorPlay, TheMachineGunBreaksTheDoorAtMilestoneEight) {
  ASSERT_EQ(director().CurrentGameplayMilestone(), 7);
  GameObject* doorObj = scene->Find("Buildings/StorageHouse/StorageHouseDoor");
  ASSERT_NE(doorObj, nullptr);
  auto* door = director().TargetDoorToDestroy();
  ASSERT_EQ(door, doorObj->GetComponent<frostrail::DoorDestroyingByMG>());
  auto* body = doorObj->GetComponent<Destructible>();
  const Vec3 aim = doorObj->transform().position() + Vec3(0, 3, 0);

  // Aboard and along A2 onto A3, beside the storage house.
  Board();
  Drive();
  ASSERT_TRUE(RideUntil([&] { return OnRoute("A3") && loco->distance() > 30; }, 90));
  Brake();
  ASSERT_LT(glm::distance(trainObj->transform().position(), aim), 45);

  // Before Orrin's mission the shots only spark on it.
  ManTheGun();
  auto* gun = frostrail::PlayerInMachineGunController::instance.get();
  RunUntil([] { return false; }, 1.5, [&] { AimAt(aim); });
  const std::string fire = FireButtonName();
  HoldHudButton(fire, true);
  const int shotsBefore = gun->shotsFired();
  RunUntil([] { return false; }, 1.0, [&] { AimAt(aim); });
  HoldHudButton(fire, false);
  ASSERT_GT(gun->shotsFired() - shotsBefore, 10);
  EXPECT_EQ(door->bulletTakenCounter(), 0);

  // What Orrin's first speech leaves: milestone 8. Now the door gives way.
  director().SetCurrentGameplayMilestone(8);
  HoldHudButton(fire, true);
  ASSERT_TRUE(RunUntil([&] { return door->IsDoorDestroyed(); }, 10, [&] { AimAt(aim); }))
      << "hits " << door->bulletTakenCounter();
  EXPECT_EQ(door->bulletTakenCounter(), 51);
  ASSERT_TRUE(RunUntil([&] { return body->demolished(); }, 1.5, [&] { AimAt(aim); }));
  HoldHudButton(fire, false);
  EXPECT_FALSE(body->fragments().empty());
  for (Collider* c : doorObj->GetComponents<Collider>()) EXPECT_FALSE(c->enabled());
  EXPECT_EQ(std::count(events.begin(), events.end(), 15), 1);
  LeaveTheGun();
}

}  // namespace
