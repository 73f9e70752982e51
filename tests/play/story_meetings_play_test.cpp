// Where the story's people meet the player in the real "Snow_Scene", walked
// up to as a player does. Tobiah (continued at checkpoint 5, his burning
// house open) waits inside his house, by the table the fire thrower he gives
// lies on; his first speech starts once the player is at his door or inside,
// not out in the snow. Orrin speaks at his door (continued at checkpoint 3,
// the monster about): the player held by his speech there is in the house's
// safe zone, out of the monster's sight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class StoryMeetings : public WholeStory {
 protected:
  // Whether a point lies within the house's walls (with `out` metres more
  // before its door, on the south).
  bool Inside(const Vec3& p, float out = 0) const {
    const Vec3 l = house->transform().InverseTransformPoint(p);
    const Vec3 half = scenes::SnowMapData({})->FindHouse("TobiahHouse")->size * 0.5f - Vec3(0.3f);
    return std::abs(l.x) < half.x && l.z < half.z && l.z > -half.z - out;
  }
  GameObject* house = nullptr;
};

TEST_F(StoryMeetings, TobiahWaitsInsideByHisTableAndSpeaksToThePlayerAtHisDoor) {
  verbose = false;
  ContinueAt(5, {.plates = 30, .health = "75.00"});
  ASSERT_EQ(Milestone(), 12);
  house = Find("Buildings/TobiahHouse");
  GameObject* tobiah = Find("Tobiah");
  GameObject* table = Find("Props/TobiahTable");
  GameObject* fireThrower = Find("Props/OnTableFireThrower");
  ASSERT_TRUE(house && tobiah && table && fireThrower);
  EXPECT_TRUE(Inside(tobiah->transform().position()));
  EXPECT_TRUE(Inside(table->transform().position()));
  EXPECT_TRUE(Inside(fireThrower->transform().position()));
  RaycastHit below;
  ASSERT_TRUE(Physics::Raycast(fireThrower->transform().position(), {0, -1, 0}, &below, 3, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(below.gameObject(), table) << "the fire thrower lies on his table";
  EXPECT_LT(below.distance, 0.2f);

  // Up to him from where the game stands the player; he speaks at the door.
  EXPECT_FALSE(Inside(walker.Feet(), 2.0f));
  TalkTo(tobiah);
  EXPECT_TRUE(Inside(walker.Feet(), 2.0f)) << "the talk began out at " << routewalk::Where(walker.Feet());
  EXPECT_EQ(Subtitle(), Line(gm()->_crazyManNPCManager->_firstSpeechBlock, 0, "Tobiah"));
  Listen();
  EXPECT_EQ(Milestone(), 13);
}

TEST_F(StoryMeetings, OrrinSpeaksToThePlayerInTheSafeZoneAtHisDoor) {
  verbose = false;
  ContinueAt(3, {.plates = 15, .health = "75.00"});
  ASSERT_EQ(Milestone(), 9);
  GameObject* orrin = Find("Orrin");
  ASSERT_NE(orrin, nullptr);
  TalkTo(orrin);
  int frames = 0, unsafe = 0;
  ASSERT_TRUE(walker.Until([&] {
    ++frames;
    unsafe += !gm()->PlayerIsInSafeUndetectableZone();
    return !Talking();
  }, 120));
  EXPECT_GT(frames, 100) << "his speech";
  EXPECT_EQ(unsafe, 0) << "frames of his speech out of the safe zone";
  EXPECT_EQ(Milestone(), 10);
}

}  // namespace
}  // namespace storywalk
