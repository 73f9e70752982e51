// The storage door in the real "Snow_Scene", continued at checkpoint 2 with
// the fastest train: before Orrin's mission the player drives onto the loop
// round the storage house, stops before its door, mans the gun platform and
// shoots at it: the shots only spark. He walks to Orrin's house and hears his
// first speech (milestone 8), walks back and boards, fights the first hunt
// off from the gun, and holds the fire on the door until it breaks into
// fragments, which come to rest on the ground before it.
// Broken again in a later run on the same data folder, it is not
// reported again.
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
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class StorageDoorPlay : public WholeStory {
 protected:
  using WholeStory::WholeStory;
  void Continue() {
    snow.trees = false;
    Saved(2, {.speed = 10, .health = "100.00"});
    ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
  }

  GameObject* DoorObject() const { return Find("Buildings/StorageHouse/StorageHouseDoor"); }
  Vec3 Aim() const { return routewalk::CentreOf(*DoorObject()); }

  // From where the train stands, along A2, A3 and A4 onto the loop round the
  // storage house, stopped before its door; then at the gun.
  void RideToTheStorageHouseAndManTheGun() {
    Board();
    Drive();
    RideTo("C1", 125, 200);
    EXPECT_LT(glm::distance(Pivot().position(), Aim()), 48) << "within the gun's reach";
    ManTheGun();
  }
  // Orrin's first speech, heard at his house, leaves milestone 8; back
  // aboard, the first hunt is fought off from the gun.
  void HearOrrinAndFightTheFirstHunt() {
    MeetOrrin();
    GameObject* house = Find("Buildings/StorageHouse");
    if (glm::distance(trainObj->transform().position(), house->transform().position()) < 60) {
      // Back the way he came.
      ASSERT_TRUE(walker.WalkTo(OrrinsHouseEastCorner(), 1.5f));
      for (Vec3 local : {Vec3(-13.0f, 0, 11.0f), Vec3(-13.0f, 0, -11.0f)}) {
        ASSERT_TRUE(walker.WalkTo(house->transform().TransformPoint(local), 1.2f, 150));
      }
    }
    Board();
    FightOffTheHunt();
    ASSERT_EQ(Milestone(), 8);
  }

  // The fire held on the door until it breaks.
  void BreakTheDoor() {
    auto* door = gm()->TargetDoorToDestroy();
    ASSERT_NE(door, nullptr);
    auto* body = DoorObject()->GetComponent<Destructible>();
    const Vec3 aim = Aim();
    if (!OnTheGun()) ManTheGun();
    for (int i = 0; i < 30 && !AimGunAt(aim); ++i) {
    }
    HoldFire(true);
    ASSERT_TRUE(walker.Until([&] {
      AimGunAt(aim);
      return door->IsDoorDestroyed();
    }, 10)) << "hits " << door->bulletTakenCounter();
    EXPECT_EQ(door->bulletTakenCounter(), 51);
    ASSERT_TRUE(walker.Until([&] {
      AimGunAt(aim);
      return body->demolished();
    }, 1.5));
    HoldFire(false);
  }
};

TEST_F(StorageDoorPlay, TheMachineGunBreaksTheDoorOnlyOnceOrrinHasAskedForIt) {
  ASSERT_NO_FATAL_FAILURE(Continue());
  ASSERT_EQ(Milestone(), 7);
  GameObject* doorObj = DoorObject();
  ASSERT_NE(doorObj, nullptr);
  auto* door = gm()->TargetDoorToDestroy();
  ASSERT_EQ(door, doorObj->GetComponent<frostrail::DoorDestroyingByMG>());
  auto* body = doorObj->GetComponent<Destructible>();
  const Vec3 aim = Aim();
  RideToTheStorageHouseAndManTheGun();

  // Before Orrin's mission the shots only spark on it.
  auto* gun = frostrail::PlayerInMachineGunController::instance.get();
  GameObject* sparks = Find("MachineGunSparklesPool");
  ASSERT_NE(sparks, nullptr);
  bool sparkedOnTheDoor = false;
  walker.Until([&] { return AimGunAt(aim) && false; }, 1.5);
  HoldFire(true);
  const int shotsBefore = gun->shotsFired();
  walker.Until([&] {
    AimGunAt(aim);
    for (Transform* spark : sparks->transform().children()) {
      sparkedOnTheDoor = sparkedOnTheDoor || (spark->gameObject().activeSelf() && glm::distance(spark->position(), aim) < 3.0f);
    }
    return false;
  }, 1.0);
  HoldFire(false);
  ASSERT_GT(gun->shotsFired() - shotsBefore, 10);
  EXPECT_TRUE(sparkedOnTheDoor) << "the shots land on the door";
  EXPECT_EQ(door->bulletTakenCounter(), 0);
  LeaveTheGun();

  // To Orrin's house on foot, and back.
  GetOff(Find("Orrin")->transform().position());
  WalkFromTheStorageHouseToOrrin();
  HearOrrinAndFightTheFirstHunt();
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  BreakTheDoor();
  EXPECT_FALSE(body->fragments().empty());
  for (Collider* c : doorObj->GetComponents<Collider>()) EXPECT_FALSE(c->enabled());
  // Its pieces fall in front of it and come to rest on the ground.
  walker.Wait(4);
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
  EXPECT_EQ(Raised(15), 1);
  EXPECT_EQ(Sent(15), 2) << "GameAnalytics and ByteBrew";
  LeaveTheGun();
}

// One run of the game on a data folder that outlives it: continued at
// checkpoint 2, Orrin heard, the first hunt fought off, the door broken.
class DoorRun : public StorageDoorPlay {
 public:
  explicit DoorRun(const std::filesystem::path& data) : StorageDoorPlay(data) {}
  void Start() {
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Continue());
  }
  void End() { TearDown(); }
  // How many calls of event 15 the door sent in this run.
  int BreakTheDoor() {
    const int before = Sent(15);
    HearOrrinAndFightTheFirstHunt();
    LeaveTheGun();
    Drive();
    RideTo("C1", 125, 200);
    StorageDoorPlay::BreakTheDoor();
    walker.Wait(1);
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
}  // namespace storywalk
