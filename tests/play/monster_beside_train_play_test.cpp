// The monster and the player's train in the real "Snow_Scene", met as a player
// meets them: after Orrin's first speech the first hunt comes for the train
// on open ground; in the final chase it follows the train onto the bridge's
// deck. Every frame its drawn body and its feet stay out of the train's
// (beside it, behind it, never inside it) and its rams still reach the
// train; on the deck, with no ground beside the track, it runs behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Shapes.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

// A box of a collider laid on the ground plane, with the heights it spans.
struct Flat {
  Vec3 centre, across, along;
  float halfWidth, halfLength, low, high;
};

Flat FlatOf(const BoxCollider& c) {
  const Transform& t = c.transform();
  Vec3 across = t.right(), along = t.forward();
  across.y = along.y = 0;
  const Vec3 half = c.size() * 0.5f * t.lossyScale();
  const Bounds b = c.bounds();
  Flat f{t.TransformPoint(c.center()), glm::normalize(across), glm::normalize(along), half.x, half.z,
         b.min().y, b.max().y};
  f.centre.y = 0;
  return f;
}

// How deep two boxes reach into each other across the ground (separating
// axes), 0 when they are apart or one passes over the other.
float Overlap(const Flat& a, const Flat& b) {
  if (a.high <= b.low || b.high <= a.low) return 0;
  float depth = 1e30f;
  for (const Vec3& axis : {a.across, a.along, b.across, b.along}) {
    auto reach = [&axis](const Flat& f) {
      return std::abs(glm::dot(f.across, axis)) * f.halfWidth + std::abs(glm::dot(f.along, axis)) * f.halfLength;
    };
    depth = std::min(depth, reach(a) + reach(b) - std::abs(glm::dot(b.centre - a.centre, axis)));
  }
  return std::max(0.0f, depth);
}

class MonsterBesideTheTrain : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    verbose = false;
    walker.OnEachFrame([this] {
      Watch();
      Measure();
    });
  }

  // The train's body and walls, and the monster's drawn body, this frame.
  void Measure() {
    if (!InTheSnow() || !monster() || !monster()->visible() || !trainObj) return;
    std::vector<Flat> trainBoxes, body;
    for (BoxCollider* c : trainObj->GetComponentsInChildren<BoxCollider>()) {
      if (!c->isTrigger() && c->gameObject().layer() == trainObj->layer()) trainBoxes.push_back(FlatOf(*c));
    }
    for (BoxCollider* c : monster()->gameObject().GetComponentsInChildren<BoxCollider>()) {
      if (!c->isTrigger() && c->enabled() && c->gameObject().CompareTag("monsterTrain")) body.push_back(FlatOf(*c));
    }
    // Its feet too: each stands on the ground, out of the train's width.
    for (Transform* f : Feet()) {
      Flat foot{f->position(), trainObj->transform().right(), trainObj->transform().forward(), 0.2f, 0.2f,
                f->position().y - 0.1f, f->position().y + 0.1f};
      foot.centre.y = 0;
      foot.across.y = foot.along.y = 0;
      foot.low = -1e9f;  // under the train's floor is inside it too
      body.push_back(foot);
    }
    float deepest = 0;
    for (const Flat& t : trainBoxes) {
      for (const Flat& m : body) deepest = std::max(deepest, Overlap(t, m));
    }
    if (deepest > worst) {
      worst = deepest;
      worstAt = trainObj->transform().InverseTransformPoint(monster()->transform().position());
    }
    const bool hunted = monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER;
    if (hunted && train()->TrainHealth() < lastHealth) ++rams;
    lastHealth = train()->TrainHealth();
    // Close by: beside the train (its middle within the train's length), or behind it.
    const Vec3 at = trainObj->transform().InverseTransformPoint(monster()->transform().position());
    const bool beside = std::abs(at.x) < 11 && at.z > -14 && at.z < 10;
    const bool behind = std::abs(at.x) < 3 && at.z < -14 && at.z > -30;
    const auto& b = scenes::SnowMapData({})->bridge;
    const bool onTheDeck = OnRoute(b.route.c_str()) && loco->distance() > b.s0 + 5 && loco->distance() < b.s1;
    if (!hunted) return;
    (onTheDeck ? deckBeside : openBeside) += beside;
    (onTheDeck ? deckBehind : openBehind) += behind;
  }

  // The feet of the body shown.
  std::vector<Transform*> Feet() const {
    std::vector<Transform*> feet, open{&monster()->transform()};
    while (!open.empty()) {
      Transform* t = open.back();
      open.pop_back();
      if (!t->gameObject().activeInHierarchy()) continue;
      const std::string& n = t->gameObject().name();
      if (n.rfind("Leg", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, "Foot") == 0) feet.push_back(t);
      for (Transform* c : t->children()) open.push_back(c);
    }
    return feet;
  }

  float worst = 0, lastHealth = 1000;
  Vec3 worstAt{0};
  int rams = 0, openBeside = 0, openBehind = 0, deckBeside = 0, deckBehind = 0;
};

// The first hunt, on the A line and round the loop: beside and behind, ramming.
TEST_F(MonsterBesideTheTrain, OnOpenGroundItRunsBesideAndBehindTheTrainAndRamsIt) {
  ContinueAt(2, {.speed = 10, .damage = 1, .armor = 10, .plates = 0, .health = "100.00"});
  MeetOrrin();
  Board();
  Drive();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20));
  // Aboard without a shot until the story calls it off.
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() != MonsterState::HUNTING_PLAYER; }, 90));
  ASSERT_FALSE(gm()->GameIsOver());
  EXPECT_LT(worst, 0.05f) << "inside the train at " << routewalk::Where(worstAt);
  EXPECT_GT(rams, 0) << "it never rammed the train";
  EXPECT_GT(openBeside, 0) << "never beside the train";
  EXPECT_GT(openBehind, 0) << "never behind the train";
}

// The final chase over the bridge: on the deck it follows behind the train.
TEST_F(MonsterBesideTheTrain, OnTheBridgesDeckItFollowsBehindTheTrain) {
  ContinueAt(6, {.damage = 5, .armor = 5, .plates = 4, .health = "90.00"});
  HearOrrinsLastSpeech();
  MineTheBridge();
  LureTheMonsterOntoTheBridge();
  EXPECT_LT(worst, 0.05f) << "inside the train at " << routewalk::Where(worstAt);
  EXPECT_GT(deckBehind, 0) << "it never followed the train onto the deck";
  EXPECT_EQ(deckBeside, 0) << "beside the train on the deck, over the ravine or in the train";
}

}  // namespace
}  // namespace storywalk
