// Ray casts, sphere overlaps and sweeps: layer masks, the trigger mode, hit
// data, sorting, and layer names.
#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace phystest {
namespace {

// Along +Z from the origin: a trigger at z=5 (layer 3), a solid wall at z=10
// (layer 6) and a solid wall at z=20 (layer 0).
struct Lane : ::testing::Test {
  World w;
  void SetUp() override {
    w.Load([](Scene& s) {
      Box(s, "Zone", {0, 0, 5}, {2, 2, 2}, true, 3);
      Box(s, "Door", {0, 0, 10}, {2, 2, 0.5f}, false, 6);
      Box(s, "Wall", {0, 0, 20}, {2, 2, 0.5f}, false, 0);
    });
    w.Steps(1);
  }
};

TEST_F(Lane, RaycastHonoursMaskAndTriggerMode) {
  struct Case {
    LayerMask mask;
    QueryTriggers triggers;
    bool globalHitsTriggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
  };
  const Case cases[] = {
      {kAllLayers, QueryTriggers::UseGlobal, true, 100, "Zone"},
      {kAllLayers, QueryTriggers::UseGlobal, false, 100, "Door"},
      {kAllLayers, QueryTriggers::Ignore, true, 100, "Door"},
      {kAllLayers, QueryTriggers::Collide, false, 100, "Zone"},
      {LayerBit(0), QueryTriggers::Collide, true, 100, "Wall"},
      {LayerBit(6) | LayerBit(0), QueryTriggers::Collide, true, 100, "Door"},
      {LayerBit(3), QueryTriggers::Ignore, true, 100, nullptr},
      {kAllLayers, QueryTriggers::Ignore, true, 9.0f, nullptr},  // too short
      {0, QueryTriggers::Collide, true, 100, nullptr},
  };
  for (const Case& c : cases) {
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, c.maxDistance, c.mask, c.triggers);
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " mode " << static_cast<int>(c.triggers) << " global "
                                    << c.globalHitsTriggers << " max " << c.maxDistance);
    ASSERT_EQ(got, c.expected != nullptr);
    if (got) {
      EXPECT_EQ(hit.gameObject()->name(), c.expected);
    }
  }
}

TEST_F(Lane, HitCarriesPointNormalDistanceAndCollider) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.3f, 0.2f, 0}, {0, 0, 2}, &hit, 100, kAllLayers, QueryTriggers::Ignore));
  EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.75f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.3f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.collider, hit.gameObject()->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());
}

TEST_F(Lane, RaycastAllIsSortedAndFiltered) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Door", "Wall"}));
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Ignore).size(), 2u);
}

TEST_F(Lane, BadRaysAreRefusedQuietly) {
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
}

TEST_F(Lane, MovedObjectsAreSeenByTheNextQuery) {
  // The Transform is the truth: moving the door aside opens the lane at once.
  w.scene->Find("Door")->transform().SetPosition({10, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // Disabled colliders are not hit.
  w.scene->Find("Wall")->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Ignore));
}

TEST_F(Lane, OverlapSphereAndSphereCast) {
  auto names = [](const std::vector<Collider*>& v) {
    std::vector<std::string> n;
    for (auto* c : v) n.push_back(c->gameObject().name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 3.0f)), (std::vector<std::string>{"Door", "Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 3.0f, kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Door"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 3.0f, LayerBit(3))), (std::vector<std::string>{"Zone"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 15}, 1.0f).empty());

  RaycastHit hit;
  // A 0.5 m sphere passing beside the door's edge (x = 1) still touches it.
  ASSERT_TRUE(Physics::SphereCast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, &hit, 100, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.gameObject()->name(), "Door");
  EXPECT_FALSE(Physics::SphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}, &hit, 100, kAllLayers, QueryTriggers::Ignore));
}

TEST(Layers, NamesAndMasks) {
  World w;
  w.Load([](Scene&) {});
  Physics::SetLayerName(6, "Interactable");
  Physics::SetLayerName(10, "MonsterTrain");
  EXPECT_EQ(Physics::NameToLayer("Default"), 0);
  EXPECT_EQ(Physics::NameToLayer("MonsterTrain"), 10);
  EXPECT_EQ(Physics::NameToLayer("Nope"), -1);
  EXPECT_EQ(Physics::LayerToName(6), "Interactable");
  EXPECT_EQ(Physics::LayerToName(40), "");
  EXPECT_EQ(Physics::GetMask({"Interactable", "MonsterTrain", "Nope"}), LayerBit(6) | LayerBit(10));
}

TEST(Queries, BodyChildrenAreReportedByCollider) {
  // A compound body: the ray reports the child collider it touched, and its body.
  World w;
  Rigidbody* rb = nullptr;
  w.Load([&](Scene& s) {
    GameObject* train = s.CreateObject("Train");
    train->transform().SetPosition({0, 0, 10});
    rb = train->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* cab = s.CreateObject("Cab", &train->transform());
    cab->transform().SetLocalPosition({-3, 0, 0});
    cab->AddComponent<BoxCollider>(Vec3(2, 2, 2));
    GameObject* tender = s.CreateObject("Tender", &train->transform());
    tender->transform().SetLocalPosition({3, 0, 0});
    tender->SetLayer(4);
    tender->AddComponent<BoxCollider>(Vec3(2, 2, 2));
  });
  w.Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Tender");
  EXPECT_EQ(hit.rigidbody, rb);
  ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Cab");
  // The mask is checked per child collider.
  EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, &hit, 100, LayerBit(0)));
}

TEST(FixedColliders, FollowAParentThatMovesAndOnlyThen) {
  World w;
  GameObject* gate = nullptr;
  w.Load([&](Scene& s) {
    gate = s.CreateObject("Gate");
    GameObject* bar = Box(s, "Bar", {0, 0, 5}, {4, 1, 0.2f});
    bar->transform().SetParent(&gate->transform());
  });
  auto hitsBar = [] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Ignore); };
  ASSERT_TRUE(hitsBar());
  gate->transform().SetPosition({10, 0, 0});  // only the parent moves
  EXPECT_FALSE(hitsBar());
  w.Steps(3);
  EXPECT_FALSE(hitsBar()) << "stays where its parent took it";
  gate->transform().Rotate({0, 90, 0}, true);  // swings the bar across the lane again
  gate->transform().SetPosition({-5, 0, 5});
  EXPECT_TRUE(hitsBar());
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

// The world hears of moves from the transforms; colliders that leave, come back
// or share an object must neither be lost nor leave anything dangling.
TEST(FixedColliders, MovedWhileLeavingOrComingBackAreFoundWhereTheyAre) {
  World w;
  GameObject* post = nullptr;
  GameObject* doomed = nullptr;
  w.Load([&](Scene& s) {
    post = Box(s, "Post", {0, 0, 5}, {1, 1, 1});
    doomed = Box(s, "Doomed", {0, 0, 8}, {1, 1, 1});
  });
  auto hitAt = [](float x) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 0, 0}, {0, 0, 1}, &hit, 100, kAllLayers, QueryTriggers::Ignore)) return std::string();
    return hit.gameObject()->name();
  };
  ASSERT_EQ(hitAt(0), "Post");

  // Moved and destroyed before the next query: the move dies with it.
  doomed->transform().SetPosition({3, 0, 5});
  Destroy(doomed);
  w.eng.RunFrames(1, 0.001);
  EXPECT_EQ(hitAt(3), "");

  // Moved while disabled, then back: found at the new place.
  auto* box = post->GetComponent<Collider>();
  box->SetEnabled(false);
  post->transform().SetPosition({6, 0, 5});
  EXPECT_EQ(hitAt(6), "");
  box->SetEnabled(true);
  EXPECT_EQ(hitAt(6), "Post");
  EXPECT_EQ(hitAt(0), "");

  // A second collider on the same object: both follow it, and the first keeps
  // following when the second goes.
  auto* second = post->AddComponent<BoxCollider>(Vec3(1, 1, 1));
  second->SetCenter({2, 0, 0});
  post->transform().SetPosition({-6, 0, 5});
  EXPECT_EQ(hitAt(-6), "Post");
  EXPECT_EQ(hitAt(-4), "Post");
  Destroy(second);
  w.eng.RunFrames(1, 0.001);
  post->transform().SetPosition({9, 0, 5});
  EXPECT_EQ(hitAt(9), "Post");
  EXPECT_EQ(hitAt(-6), "");
  EXPECT_EQ(hitAt(-4), "");
}

}  // namespace
}  // namespace phystest
