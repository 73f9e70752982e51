// The monster's gait on its model's jointed legs: walking, each foot rises
// clear of the ground while its leg swings forward, its knee folding, and
// never digs below it; stopped, the legs come back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Model.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "scenes/snow/MonsterTrainRig.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::Vec3;

TEST(SpiderLegsGait, FeetRiseAsTheyStepAndNeverDigIn) {
  testsupport::TestEngine eng;
  scenes::MonsterTrainRig rig;
  // Pieces in isolation: the neighbours they leave out are not missing references.
  eng.scenes().Register("Legs", [&](engine::Scene& s) {
    scenes::MonsterTrainRigOptions o;
    o.agentEnabled = false;
    rig = scenes::BuildMonsterTrainRig(s, "MonsterTrain", {0, 0, 0}, 0, o);
    return true;
  }, engine::SceneManager::References::Unchecked);
  ASSERT_TRUE(eng.scenes().LoadNow("Legs"));
  frostrail::SpiderLegsAnimator* legs = rig.standardAnimator;
  ASSERT_NE(legs, nullptr);
  ASSERT_EQ(legs->_legs.size(), 8u);
  ASSERT_EQ(legs->_knees.size(), 8u) << "the model's knees";
  std::vector<GameObject*> feet, knees;
  for (int i = 0; i < 8; ++i) {
    feet.push_back(engine::FindInModel(rig.standard, "Leg" + std::to_string(i) + "Foot"));
    ASSERT_NE(feet.back(), nullptr);
    knees.push_back(legs->_knees[i].get());
  }
  eng.RunFrames(2);
  for (GameObject* f : feet) EXPECT_NEAR(f->transform().position().y, 0.0f, 0.05f) << "standing on the ground";
  // How far out to its side each foot stands from the body's middle line.
  auto reach = [&](int i) { return std::abs(rig.root->transform().InverseTransformPoint(feet[i]->transform().position()).x); };
  std::vector<float> restReach, wander(8, 0.0f);
  for (int i = 0; i < 8; ++i) restReach.push_back(reach(i));
  const engine::Quat kneeRest = knees[0]->transform().localRotation();

  legs->SetBool("RUN", true);
  std::vector<float> low(8, 1e9f), high(8, -1e9f);
  float kneeTurn = 0;
  for (int frame = 0; frame < 240; ++frame) {
    rig.root->transform().SetPosition(rig.root->transform().position() + Vec3(0, 0, 0.1f));
    eng.RunFrames(1, 1.0 / 60.0);
    for (int i = 0; i < 8; ++i) {
      const float y = feet[i]->transform().position().y;
      low[i] = std::min(low[i], y);
      high[i] = std::max(high[i], y);
      wander[i] = std::max(wander[i], reach(i) - restReach[i]);
    }
    kneeTurn = std::max(kneeTurn, engine::AngleBetween(kneeRest, knees[0]->transform().localRotation()));
  }
  EXPECT_GT(legs->gait(), 0.9f);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("leg " + std::to_string(i));
    EXPECT_GT(high[i], 0.3f) << "the foot is lifted as the leg swings";
    EXPECT_GT(low[i], -0.1f) << "and never pushed into the ground";
    EXPECT_LT(wander[i], 0.5f) << "the knee folds so the foot comes up, not out: " << wander[i];
  }
  EXPECT_GT(kneeTurn, 4.0f) << "the knee folds";

  legs->SetBool("RUN", false);
  eng.RunSeconds(1.0);
  for (GameObject* f : feet) EXPECT_NEAR(f->transform().position().y, 0.0f, 0.05f) << "back at rest";
}

}  // namespace
