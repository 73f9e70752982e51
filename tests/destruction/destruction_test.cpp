// Demolition into rigid-body fragments, on the real physics world and the
// manual clock.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "tests/core/TestScene.h"

using namespace engine;

namespace {

// The pointers stay null until Build has loaded the scene, so each test calls it first.
class DestructionTest : public ::testing::Test {
 protected:
  DestructionTest() = default;
  void Build(bool withGround) {
    coretest::LoadScene(eng, [this, withGround](Scene& s) {
      if (withGround) {
        GameObject* ground = s.CreateObject("Ground");
        // The ground is 1 high and centred at -0.5, which puts its top at y 0. The pillar, 6 high
        // and centred at 3, stands right on it.
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>(Vec3(200, 1, 200));
      }
      pillar = s.CreateObject("Pillar");
      pillar->transform().SetPosition(Vec3(0, 3, 0));
      pillar->SetTag("Bridge");
      d = pillar->AddComponent<Destructible>();
      d->size = Vec3(2, 6, 2);
      d->fragmentCount = 8;
      d->fragmentLifetime = 5;
    });
    eng.RunFrames(1);
  }
  testsupport::TestEngine eng;
  GameObject* pillar = nullptr;
  Destructible* d = nullptr;
};

TEST(DestructionGrid, CutsTheLongestSideFirst) {
  struct Case {
    Vec3 size;
    int count;
    glm::ivec3 expected;
  };
  const Case cases[] = {
      {Vec3(1, 1, 1), 1, {1, 1, 1}},  {Vec3(1, 1, 1), 8, {2, 2, 2}}, {Vec3(2, 6, 2), 8, {2, 4, 1}},
      {Vec3(2, 6, 2), 12, {2, 4, 2}},
      {Vec3(10, 1, 1), 4, {4, 1, 1}}, {Vec3(1, 1, 1), 0, {1, 1, 1}}, {Vec3(1, 1, 1), 100000, {8, 8, 8}},
  };
  // The longest side is halved until there are enough pieces. For 2x6x2 and 8, y goes 6, 3, 1.5,
  // then x goes 2, 1, giving 2x4x1. For 12 that is too few, so z is cut as well and 16 come out. A
  // count of 0 still gives one piece, and no side is cut into more than 8.
  for (const Case& c : cases) {
    const glm::ivec3 n = Destructible::GridFor(c.size, c.count);
    EXPECT_EQ(n, c.expected) << c.size.x << "x" << c.size.y << "x" << c.size.z << " / " << c.count;
  }
}

TEST_F(DestructionTest, DemolishReplacesTheObjectWithPiecesThatFillIt) {
  Build(false);
  // Without gravity, only the burst itself moves the pieces.
  Physics::SetGravity(Vec3(0));
  int events = 0;
  d->onDemolished.AddListener([&] { ++events; });
  d->Demolish();
  EXPECT_FALSE(pillar->activeSelf());
  auto pieces = d->fragments();
  ASSERT_EQ(pieces.size(), 8u);
  float volume = 0;
  for (GameObject* go : pieces) {
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->tag(), "Bridge");
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(go->GetComponent<Rigidbody>(), nullptr);
    volume += box->size().x * box->size().y * box->size().z;
    // Measured from the pillar's centre, so the limits are half its size: 1, 3 and 1.
    const Vec3 p = go->transform().position() - Vec3(0, 3, 0);
    EXPECT_LE(std::abs(p.x), 1.0f);
    EXPECT_LE(std::abs(p.y), 3.0f);
    EXPECT_LE(std::abs(p.z), 1.0f);
  }
  // The boxes together have the pillar's volume, 2 * 6 * 2 = 24, so nothing is lost in the cut.
  // The mass of 50 is likewise shared out evenly, 6.25 each.
  EXPECT_NEAR(volume, 24.0f, 1e-3f);
  EXPECT_NEAR(pieces[0]->GetComponent<Rigidbody>()->mass(), 50.0f / 8, 1e-4f);

  // Each piece flies away from the centre.
  std::vector<Vec3> before;
  for (GameObject* go : pieces) before.push_back(go->transform().position());
  eng.RunSeconds(0.5);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Vec3 out = before[i] - Vec3(0, 3, 0);
    const Vec3 moved = pieces[i]->transform().position() - before[i];
    // Projects the movement onto the line from the centre through the piece's starting point. More
    // than 1 unit in half a second rules out mere drift.
    EXPECT_GT(glm::dot(moved, glm::normalize(out)), 1.0f) << pieces[i]->name();
  }
  d->Demolish();  // once only
  EXPECT_EQ(events, 1);
}

TEST_F(DestructionTest, PiecesSettleOnTheGroundThenDisappear) {
  Build(true);
  d->Demolish(Vec3(0, 0, 0), 1.0f);
  // Four seconds is inside the lifetime of 5 that Build sets, so the pieces are still there to be
  // measured.
  eng.RunSeconds(4.0);
  auto pieces = d->fragments();
  ASSERT_EQ(pieces.size(), 8u);
  for (GameObject* go : pieces) {
    EXPECT_GT(go->transform().position().y, 0.0f) << "fell through the ground";
    EXPECT_LT(glm::length(go->GetComponent<Rigidbody>()->velocity()), 0.5f) << go->name();
  }
  // A Ref can be tested after its object is destroyed, while the raw pointers in the list must not
  // be used then. The next run brings the total to 5.5 seconds, past the lifetime.
  Ref<GameObject> first = pieces[0];
  eng.RunSeconds(1.5);
  EXPECT_TRUE(d->fragments().empty());
  EXPECT_FALSE(first);
}

TEST_F(DestructionTest, PreparedPiecesWaitHiddenAndFollowTheObject) {
  Build(false);
  Physics::SetGravity(Vec3(0));
  d->Prepare();
  auto pieces = d->fragments();
  ASSERT_EQ(pieces.size(), 8u);
  for (GameObject* go : pieces) EXPECT_FALSE(go->activeInHierarchy());
  // Counted with the hidden pieces already made. The same count after demolition shows that those
  // were used and no new ones created.
  const std::size_t objects = eng.scenes().activeScene()->objects().size();
  eng.RunSeconds(2.0);
  EXPECT_EQ(d->fragments().size(), 8u) << "hidden pieces do not time out";

  pillar->transform().SetPosition(Vec3(50, 3, 0));  // moved after preparing
  d->Demolish(Vec3(50, 3, 0), 0.0f);
  EXPECT_EQ(eng.scenes().activeScene()->objects().size(), objects);
  // The pieces were prepared around x 0 and must have come along to 50. The tolerance is the
  // pillar's half width of 1 plus a little rounding.
  for (GameObject* go : d->fragments()) EXPECT_NEAR(go->transform().position().x, 50.0f, 1.01f);
}

TEST_F(DestructionTest, DestroyingAnUnbrokenObjectTakesItsHiddenPieces) {
  Build(false);
  d->Prepare();
  // Held as a Ref because the check comes after the piece should be gone. The pillar was never
  // demolished, so its hidden pieces must go with it.
  Ref<GameObject> piece = d->fragments()[0];
  Destroy(pillar);
  eng.RunFrames(2);
  EXPECT_FALSE(piece);
}

}  // namespace
