// The storage door in the real "Snow_Scene": continued at checkpoint 2, with
// Orrin's first mission given, the player drives onto the loop round the
// storage house, stops before its door, mans the gun platform and holds the
// fire button on the door until
// it breaks into fragments, which come to rest on the ground before it;
// shots at another milestone only spark. Broken
// again in a later run on the same data folder, it is not reported again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/world/DoorDestroyingByMG.h"
#include "tests/play/TrainPlay.h"

using namespace engine;

namespace {

class StorageDoorPlay : public playtest::TrainPlay {
 protected:
  StorageDoorPlay() = default;
  explicit StorageDoorPlay(const std::filesystem::path& data) : TrainPlay(data) {}
  void SetUp() override { Load(2, 1, 1, 10); }

  GameObject* DoorObject() const { return scene->Find("Buildings/StorageHouse/StorageHouseDoor"); }
  Vec3 Aim() const { return DoorObject()->transform().position() + Vec3(0, 3, 0); }

  // Aboard and along A2, A3 and A4 onto the loop round the storage house,
  // stopped before its door; then at the gun.
  void RideToTheStorageHouseAndManTheGun() {
    Board();
    Drive();
    ASSERT_TRUE(RideUntil([&] { return OnRoute("C1") && loco->distance() > 120; }, 150));
    Brake();
    ASSERT_LT(glm::distance(Pivot().position(), Aim()), 48) << "within the gun's reach";
    ManTheGun();
  }

  // What Orrin's first speech leaves: milestone 8. The fire held on the door
  // until it breaks.
  void BreakTheDoorAtMilestoneEight() {
    auto* door = director().TargetDoorToDestroy();
    ASSERT_NE(door, nullptr);
    auto* body = DoorObject()->GetComponent<Destructible>();
    const Vec3 aim = Aim();
    director().SetCurrentGameplayMilestone(8);
    const std::string fire = FireButtonName();
    HoldHudButton(fire, true);
    ASSERT_TRUE(RunUntil([&] { return door->IsDoorDestroyed(); }, 10, [&] { AimAt(aim); }))
        << "hits " << door->bulletTakenCounter();
    EXPECT_EQ(door->bulletTakenCounter(), 51);
    ASSERT_TRUE(RunUntil([&] { return body->demolished(); }, 1.5, [&] { AimAt(aim); }));
    HoldHudButton(fire, false);
  }
};

TEST_F(StorageDoorPlay, TheMachineGunBreaksTheDoorAtMilestoneEight) {
  ASSERT_EQ(director().CurrentGameplayMilestone(), 7);
  GameObject* doorObj = DoorObject();
  ASSERT_NE(doorObj, nullptr);
  auto* door = director().TargetDoorToDestroy();
  ASSERT_EQ(door, doorObj->GetComponent<frostrail::DoorDestroyingByMG>());
  auto* body = doorObj->GetComponent<Destructible>();
  const Vec3 aim = Aim();
  RideToTheStorageHouseAndManTheGun();

  // Before Orrin's mission the shots only spark on it.
  auto* gun = frostrail::PlayerInMachineGunController::instance.get();
  RunUntil([] { return false; }, 1.5, [&] { AimAt(aim); });
  const std::string fire = FireButtonName();
  HoldHudButton(fire, true);
  const int shotsBefore = gun->shotsFired();
  RunUntil([] { return false; }, 1.0, [&] { AimAt(aim); });
  HoldHudButton(fire, false);
  ASSERT_GT(gun->shotsFired() - shotsBefore, 10);
  EXPECT_EQ(door->bulletTakenCounter(), 0);

  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  BreakTheDoorAtMilestoneEight();
  EXPECT_FALSE(body->fragments().empty());
  for (Collider* c : doorObj->GetComponents<Collider>()) EXPECT_FALSE(c->enabled());
  // Its pieces fall in front of it and come to rest on the ground.
  eng.RunSeconds(4);
  Log::SetSink(nullptr);
  ASSERT_FALSE(body->fragments().empty());
  for (GameObject* piece : body->fragments()) {
    SCOPED_TRACE(piece->name());
    const Vec3 at = piece->transform().position();
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast({at.x, at.y + 50, at.z}, {0, -1, 0}, &ground, 100, scenes::layers::kTerrainLayers,
                                 QueryTriggers::Ignore));
    EXPECT_GT(at.y, ground.point.y - 0.1f) << "under the ground";
    EXPECT_LT(at.y, ground.point.y + 1.5f) << "still in the air";
  }
  for (const std::string& w : warnings) EXPECT_EQ(w.find("fell below the world"), std::string::npos) << w;
  EXPECT_EQ(std::count(events.begin(), events.end(), 15), 1);
  EXPECT_EQ(Sent(15), 2) << "GameAnalytics and ByteBrew";
  LeaveTheGun();
}

// One run of the scene on a data folder that outlives it.
class DoorRun : public StorageDoorPlay {
 public:
  explicit DoorRun(const std::filesystem::path& data) : StorageDoorPlay(data) {}
  void Start() { SetUp(); }
  void End() { TearDown(); }
  // The door broken in this run: how many calls of event 15 it sent.
  int BreakTheDoor() {
    const int before = Sent(15);
    RideToTheStorageHouseAndManTheGun();
    BreakTheDoorAtMilestoneEight();
    eng.RunSeconds(1);
    return Sent(15) - before;
  }
  void TestBody() override {}
};

// Broken again in a later run (continued at the same checkpoint), the door is
// reported nothing more: its mark was saved with the first run's preferences.
TEST(StorageDoorRuns, TheDoorIsReportedOnceAcrossRuns) {
  testsupport::ScratchDir data("runs");
  std::string mark;
  {
    DoorRun first(data.path());
    first.Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.BreakTheDoor(), 2);
    ASSERT_FALSE(HasFatalFailure());
    mark = frostrail::GameplayManager::instance->AnalyticsEventsNames().at(15);
    EXPECT_EQ(Prefs::GetInt(mark, -1), 99);
    first.End();
  }
  ASSERT_TRUE(std::filesystem::exists(data / "prefs.json"));
  {
    DoorRun second(data.path());
    second.Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Prefs::GetInt(mark, -1), 99) << "read back from the folder";
    EXPECT_EQ(second.BreakTheDoor(), 0);
    second.End();
  }
}

}  // namespace
