// What the 1.5 m interaction ray reaches in the real "Snow_Scene", looked at
// with the mouse from where the game stands the player: the cab's controls
// from the cab spot and from both landings, the house key from its shed's
// floor, every plate from beside it, and every door from arm's length,
// across its whole width.
// A test of the scene's layout in isolation: the player is put at each spot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/SteamTrainController.h"
#include "game/tutorial/ForcedTutorial.h"
#include "scenes/SnowScene.h"
#include "tests/play/RouteWalker.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

namespace {

using namespace engine;

class ReachPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    ASSERT_TRUE(testsupport::LoadSnowScene(eng, {.trees = true}));
    scene = eng.scenes().activeScene();
    train = scene->Find(scenes::names::kSteamTrain);
    walker.Wait(1.0);
    walker.Hud()->ReactivateMobileRigUIImmediately();
  }
  // Feet on the floor or the ground below `at` (under any roof over it).
  void StandAt(const Vec3& at, bool inTheCab) {
    auto* body = walker.Body()->PlayerRigidBody();
    walker.Body()->ReleasePlayerBlocks();
    walker.Player()->transform().SetParent(inTheCab ? &train->transform() : nullptr, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0, 1.0f, 0), {0, -1, 0}, &hit, 5, ~LayerBit(scenes::layers::kPlayer),
                                 QueryTriggers::Ignore));
    walker.Player()->transform().SetPosition(hit.point + Vec3(0, 0.02f, 0));
    body->SetVelocity({0, 0, 0});
    walker.Wait(0.5);
  }
  // Looks at `point` fresh (from the sky first), and says whether the ray
  // reports `thing` with its prompt: the use button, or a hint instead.
  bool Reaches(GameObject* thing, const Vec3& point) {
    walker.LookAt(walker.Eye() + Vec3(0, 10, 0.1f));
    walker.Frame();
    walker.LookAt(point);
    walker.Frame();
    GameObject* a = walker.Aimed();
    const bool onIt = a && (a == thing || a->transform().IsChildOf(thing->transform()));
    return onIt && (walker.UseShown() || !walker.Prompt().empty());
  }
  GameObject* Part(const char* name) { return &train->transform().Find(name)->gameObject(); }

  testsupport::TestEngine eng;
  routewalk::RouteWalker walker{eng};
  Scene* scene = nullptr;
  GameObject* train = nullptr;
};

TEST_F(ReachPlay, TheCabControlsAreInReachOfTheSpotsTheGameStandsThePlayerOn) {
  struct Case {
    const char* from;  // a point of the train, or "" for the lessons' cab spot
    const char* control;
  };
  const Case cases[] = {
      {"", "AccelerationLever"},  {"", "EnginesSwitch"},  {"", "UpgradesCase"},
      {"JumpTargetLeftSide", "EnginesSwitch"},             {"JumpTargetRightSide", "EnginesSwitch"},
      {"JumpTargetLeftSide", "EmergencyBrakesLever"},      {"JumpTargetRightSide", "AccelerationLever"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " from " + (*c.from ? c.from : "the cab spot"));
    const Vec3 spot = *c.from ? Part(c.from)->transform().position()
                              : train->transform().TransformPoint(frostrail::ForcedTutorial::kCabSpot);
    StandAt(spot, true);
    ASSERT_TRUE(frostrail::SteamTrainController::instance->PlayerIsInsideTrain());
    EXPECT_NEAR(walker.Feet().y, spot.y, 0.1f) << "the cab's floor is at the spot";
    GameObject* control = Part(c.control);
    EXPECT_TRUE(Reaches(control, routewalk::CentreOf(*control)))
        << glm::distance(walker.Eye(), routewalk::CentreOf(*control)) << " m away";
  }
}

// The key lies on the table by the shed's back wall, within reach of a
// player standing in front of it.
TEST_F(ReachPlay, TheHouseKeyLiesOnATableInReachFromTheShedFloor) {
  GameObject* key = scene->Find("Items/HouseKey");
  ASSERT_NE(key, nullptr);
  key->SetActive(true);
  const Vec3 k = routewalk::CentreOf(*key);
  RaycastHit below;
  ASSERT_TRUE(Physics::Raycast(key->transform().position(), {0, -1, 0}, &below, 3, ~LayerBit(scenes::layers::kInteractable),
                               QueryTriggers::Ignore));
  EXPECT_EQ(below.gameObject()->name(), "KeyShedTable");
  EXPECT_LT(below.distance, 0.03f) << "it rests on the table";
  for (float back : {1.0f, 1.3f}) {
    SCOPED_TRACE(back);
    StandAt(k + Vec3(0, 0, -back), false);
    EXPECT_TRUE(Reaches(key, k));
  }
}

// Every metal plate lies on the snow and prompts when a player standing
// beside it looks at it, from whichever side he comes (uphill too).
TEST_F(ReachPlay, EveryPlateLiesOnTheSnowAndPromptsFromBesideIt) {
  GameObject* plates = scene->Find("MetalPlates");
  ASSERT_NE(plates, nullptr);
  ASSERT_FALSE(plates->transform().children().empty());
  for (Transform* t : plates->transform().children()) {
    GameObject* plate = &t->gameObject();
    SCOPED_TRACE(plate->name());
    // The middle of the drawn stack, where a player looks.
    const Vec3 at = plate->transform().position();
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0, 2, 0), {0, -1, 0}, &ground, 5, scenes::layers::kTerrainLayers,
                                 QueryTriggers::Ignore));
    EXPECT_NEAR(at.y, ground.point.y, 0.1f) << "on the snow";
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(k * 45);
      const float a = static_cast<float>(k) * 45.0f * kDeg2Rad;
      StandAt(at + Vec3(std::sin(a), 0, std::cos(a)) * 1.1f, false);
      EXPECT_TRUE(Reaches(plate, at)) << glm::distance(walker.Eye(), at) << " m away";
      EXPECT_EQ(walker.Prompt(), "Pick Metal Plate");
    }
  }
}

// A player opens a door from a step in front of it, wherever across its width he looks.
TEST_F(ReachPlay, EveryDoorIsInReachAcrossItsWidth) {
  const char* doors[] = {"KeyShed/KeyShedDoor", "OrrinHouse/OrrinHouseDoor", "TobiahHouse/TobiahHouseDoor",
                         "TobiahHiddenHouse/TobiahHiddenHouseDoor", "RocketsHut/RocketsHutDoor"};
  scene->Find("Buildings/TobiahHiddenHouse")->SetActive(true);
  for (const char* name : doors) {
    SCOPED_TRACE(name);
    GameObject* door = scene->Find(std::string("Buildings/") + name);
    ASSERT_NE(door, nullptr);
    GameObject* house = &door->transform().parent()->gameObject();
    const Vec3 centre = routewalk::CentreOf(*door);
    // Outward from the house, across the opening, at a player's eye height.
    Vec3 out = centre - house->transform().position();
    out = glm::normalize(Vec3(out.x, 0, out.z));
    const Vec3 across = glm::normalize(glm::cross(Vec3(0, 1, 0), out));
    auto* box = door->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float halfWidth = std::max(box->size().x, box->size().z) * 0.5f;
    StandAt(centre + out * 1.3f, false);
    const float eye = walker.Eye().y;
    for (float f : {-0.7f, -0.35f, 0.0f, 0.35f, 0.7f}) {
      SCOPED_TRACE(f);
      Vec3 at = centre + across * (f * halfWidth);
      at.y = eye;
      EXPECT_TRUE(Reaches(door, at));
    }
  }
}

}  // namespace
