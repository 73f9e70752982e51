// The player looking at the monster train at its home: the view ray meets its
// solid body, which carries the tag the game's weapons compare. A test of
// the monster's colliders in isolation: it is shown and the player set
// beside it by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/monster/MonsterTrainAIController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class MapMonsterPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    scene = eng.scenes().activeScene();
    eng.RunSeconds(1.0);
  }
  testsupport::TestEngine eng;
  Scene* scene = nullptr;
};

TEST_F(MapMonsterPlay, AShotAtTheMonsterHitsItsTaggedBodyNotItsTrigger) {
  GameObject* monster = scene->Find(scenes::names::kMonsterTrain);
  ASSERT_NE(monster, nullptr);
  EXPECT_TRUE(monster->CompareTag("monsterTrain"));
  // A fresh game hides the monster, colliders and all; shown, it can be shot.
  auto* ai = monster->GetComponent<frostrail::MonsterTrainAIController>();
  ASSERT_NE(ai, nullptr);
  ai->ControlMonsterTrainVisibility(true);
  GameObject* player = scene->Find(scenes::names::kPlayer);
  ASSERT_NE(player, nullptr);
  // Twenty metres off its flank, at eye height, aiming at the body's middle.
  const Vec3 body = monster->transform().TransformPoint({0, 4, 0});
  const Vec3 flank = monster->transform().TransformDirection({1, 0, 0});
  Vec3 eye = body + flank * 20.0f;
  player->transform().SetPosition(eye - Vec3(0, 1.6f, 0));
  eng.RunFrames(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(eye, glm::normalize(body - eye), &hit, 40, ~LayerBit(scenes::layers::kPlayer),
                               QueryTriggers::Ignore))
      << "nothing solid to hit";
  ASSERT_NE(hit.gameObject(), nullptr);
  EXPECT_TRUE(hit.gameObject()->CompareTag("monsterTrain")) << hit.gameObject()->name() << " is tagged "
                                                            << hit.gameObject()->tag();
  EXPECT_FALSE(hit.collider->isTrigger());
  // The contact volume is still there for what touches it.
  Transform* contact = monster->transform().Find("ContactVolume");
  ASSERT_NE(contact, nullptr);
  auto* trigger = contact->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
}

}  // namespace
