// Bodies: resting on terrain, forces applied at the step, kinematic switching,
// riding a moving platform, the layer matrix and collision contacts.
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace phystest {
namespace {

// A gently rolling 64 m x 64 m terrain with 1 m cells, origin at (-32, 0, -32).
GameObject* Terrain(Scene& s) {
  const int n = 65;
  std::vector<float> h(n * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) h[z * n + x] = 2.0f + 0.5f * std::sin(x * 0.2f) * std::cos(z * 0.15f);
  GameObject* t = s.CreateObject("Terrain");
  t->transform().SetPosition({-32, 0, -32});
  t->AddComponent<HeightfieldCollider>(n, n, 1.0f, h);
  return t;
}

TEST(Bodies, CapsuleComesToRestOnHeightfield) {
  World w;
  GameObject* player = nullptr;
  HeightfieldCollider* hf = nullptr;
  w.Load([&](Scene& s) {
    hf = Terrain(s)->GetComponent<HeightfieldCollider>();
    player = s.CreateObject("Player");
    player->transform().SetPosition({3.3f, 8, -5.1f});
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    player->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  });
  w.Steps(150);
  float ground = 0;
  ASSERT_TRUE(hf->SampleHeight(3.3f, -5.1f, &ground));
  const Vec3 p = player->transform().position();
  // The capsule's foot (origin) sits on the surface, within the collision margin.
  EXPECT_NEAR(p.y, ground, 0.08f);
  EXPECT_NEAR(p.x, 3.3f, 0.3f);
  EXPECT_LT(glm::length(player->GetComponent<Rigidbody>()->velocity()), 0.05f);
  // Upright still: rotation frozen.
  EXPECT_NEAR(glm::dot(player->transform().up(), kVecUp), 1.0f, 1e-4f);
}

TEST(Bodies, ForcesPileUpAndApplyAtTheStep) {
  World w;
  Rigidbody* rb = nullptr;
  w.Load([&](Scene& s) {
    rb = Ball(s, "Ball", {0, 10, 0}, 0.5f)->GetComponent<Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetUseGravity(false);
  });
  w.Steps(1);
  // Two impulses and a velocity change in one step add up; nothing moves before the step.
  rb->AddForce({4, 0, 0}, ForceMode::Impulse);
  rb->AddForce({2, 0, 0}, ForceMode::Impulse);
  rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
  w.Steps(1);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
  // A steady force for one second: a = F / m.
  const Vec3 v0 = rb->velocity();
  for (int i = 0; i < 50; ++i) {
    rb->AddForce({0, 4, 0}, ForceMode::Force);
    w.Steps(1);
  }
  EXPECT_NEAR(rb->velocity().y - v0.y, 2.0f, 0.05f);
}

TEST(Bodies, KinematicFollowsTransformAndDynamicFallsAgain) {
  World w;
  GameObject* ball = nullptr;
  w.Load([&](Scene& s) { ball = Ball(s, "Ball", {0, 10, 0}, 0.5f, true); });
  w.Steps(20);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 10.0f);  // kinematic: gravity does nothing
  ball->transform().SetPosition({5, 20, 0});
  w.Steps(1);
  EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->position().x, 5.0f);
  ball->GetComponent<Rigidbody>()->SetKinematic(false);
  w.Steps(50);  // one second of free fall: about 4.9 m
  EXPECT_NEAR(ball->transform().position().y, 20.0f - 4.9f, 0.3f);
  EXPECT_NEAR(ball->transform().position().x, 5.0f, 1e-3f);
}

TEST(Bodies, KinematicMovePositionTakesItsTransformAlongAndStays) {
  World w;
  GameObject* ball = nullptr;
  w.Load([&](Scene& s) { ball = Ball(s, "Ball", {0, 1, 0}, 0.5f, true); });
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->MovePosition({2, 1, 0});
  rb->MoveRotation(QuatFromEuler({0, 90, 0}));
  w.Steps(1);
  EXPECT_NEAR(ball->transform().position().x, 2.0f, 1e-5f) << "the transform follows the move";
  EXPECT_NEAR(ball->transform().eulerAngles().y, 90.0f, 1e-3f);
  w.Steps(5);
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-5f) << "and the body is not put back";
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Ignore));
  // A teleport after the request: the body jumps there, then makes the move.
  rb->MovePosition({4, 1, 0});
  ball->transform().SetPosition({-3, 1, 0});
  w.Steps(2);
  EXPECT_NEAR(ball->transform().position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(rb->position().x, 4.0f, 1e-5f);
  // And a teleport on its own, after a move, is where the body stays.
  ball->transform().SetPosition({-3, 1, 0});
  w.Steps(2);
  EXPECT_NEAR(rb->position().x, -3.0f, 1e-5f);
}

TEST(Bodies, ACrateOnAKinematicSledIsCarriedByFriction) {
  // Friction needs the sled's own speed, which Bullet derives from its moves.
  World w;
  GameObject* sled = nullptr;
  GameObject* crate = nullptr;
  w.Load([&](Scene& s) {
    sled = Box(s, "Sled", {0, 0, 0}, {6, 0.5f, 6});
    sled->AddComponent<Rigidbody>()->SetKinematic(true);
    crate = Box(s, "Crate", {0, 0.75f, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  });
  w.Steps(25);  // the crate settles
  auto* rb = sled->GetComponent<Rigidbody>();
  for (int i = 1; i <= 50; ++i) {
    rb->MovePosition({0.04f * static_cast<float>(i), 0, 0});  // 2 m/s
    w.Steps(1);
  }
  // It slips a little until friction has it up to speed, then rides along.
  EXPECT_GT(crate->transform().position().x, 1.2f);
  EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().x, 2.0f, 0.3f);
}

TEST(Bodies, FrozenConstraintsHoldTheBody) {
  World w;
  Rigidbody* rb = nullptr;
  w.Load([&](Scene& s) { rb = Ball(s, "Rocket", {0, 5, 0}, 0.2f)->GetComponent<Rigidbody>(); });
  rb->SetConstraints(kFreezeAll);
  rb->AddForce({10, 10, 10}, ForceMode::VelocityChange);
  w.Steps(25);
  EXPECT_NEAR(glm::distance(rb->transform().position(), Vec3(0, 5, 0)), 0.0f, 1e-4f);
  rb->SetConstraints(kConstraintsNone);
  rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  w.Steps(5);
  EXPECT_GT(rb->transform().position().x, 0.9f);
}

// The player stands in a wagon that a rail moves through its Transform, at
// 20 m/s and turning; parented to the wagon, he must stay where he stood.
TEST(Bodies, RiderStaysOnMovingPlatformAtSpeed) {
  World w;
  GameObject* wagon = nullptr;
  GameObject* player = nullptr;
  w.Load([&](Scene& s) {
    wagon = s.CreateObject("Wagon");
    wagon->transform().SetPosition({0, 1, 0});
    GameObject* floor = s.CreateObject("Floor", &wagon->transform());
    floor->transform().SetLocalPosition({0, -0.25f, 0});
    floor->AddComponent<BoxCollider>(Vec3(3, 0.5f, 12));
    wagon->AddComponent<Rigidbody>()->SetKinematic(true);
    player = s.CreateObject("Player");
    player->transform().SetPosition({0.5f, 1.0f, 2.0f});
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    player->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  });
  w.Steps(40);  // settle on the floor
  player->transform().SetParent(&wagon->transform());
  const Vec3 local0 = player->transform().localPosition();
  float t = 0;
  for (int frame = 0; frame < 180; ++frame) {  // 3 s at 60 fps
    t += 1.0f / 60.0f;
    // 20 m/s along a wide curve, gently rising.
    const float a = t * 0.2f;
    wagon->transform().SetPositionAndRotation({100 * std::sin(a), 1 + 0.5f * t, 100 * (1 - std::cos(a))},
                                              AngleAxis(a * kRad2Deg, kVecUp));
    w.eng.RunFrames(1, 1.0 / 60.0);
  }
  const Vec3 local = player->transform().localPosition();
  EXPECT_NEAR(local.x, local0.x, 0.1f);
  EXPECT_NEAR(local.z, local0.z, 0.1f);
  EXPECT_NEAR(local.y, local0.y, 0.05f);
}

TEST(Bodies, IgnoredLayersFallThroughEachOther) {
  World w;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}, false, 8);
    a = Ball(s, "A", {-2, 2, 0}, 0.5f);
    b = Ball(s, "B", {2, 2, 0}, 0.5f);
    b->SetLayer(9);
  });
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  w.Steps(100);
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.06f);
  EXPECT_LT(b->transform().position().y, -5.0f);
}

TEST(Bodies, CollisionEnterAndExitReachBothSides) {
  World w;
  std::vector<std::string> ground, ball;
  GameObject* b = nullptr;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<EventLog>(&ground);
    b = Ball(s, "Ball", {0, 1.5f, 0}, 0.5f);
    b->AddComponent<EventLog>(&ball);
  });
  w.Steps(60);
  EXPECT_EQ(Count(ball, "Ground hit"), 1);
  EXPECT_EQ(Count(ground, "Ball hit"), 1);
  b->GetComponent<Rigidbody>()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
  w.Steps(10);
  EXPECT_EQ(Count(ball, "Ground apart"), 1);
  EXPECT_EQ(Count(ground, "Ball apart"), 1);
}

TEST(Bodies, FrictionSwitchedAtRunTimeHoldsOrFreesASlidingBody) {
  World w;
  Rigidbody* rb = nullptr;
  BoxCollider* shape = nullptr;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject* go = s.CreateObject("Sled");
    go->transform().SetPosition({0, 0.25f, 0});
    shape = go->AddComponent<BoxCollider>(Vec3(0.5f));
    shape->SetMaterial({0.0f, 0.0f});
    rb = go->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
  });
  w.Steps(20);
  rb->SetVelocity({3, 0, 0});
  w.Steps(25);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f) << "no friction: it keeps its speed";
  // 0.6 on 0.6 brakes at about 3.5 m/s2: stopped within a second.
  shape->SetMaterial(PhysicsMaterial{});
  w.Steps(50);
  EXPECT_LT(std::abs(rb->velocity().x), 0.01f);
  rb->SetVelocity({3, 0, 0});
  shape->SetMaterial({0.0f, 0.0f});
  w.Steps(25);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f);
}


TEST(Bodies, ABodyFallingPastEverythingSolidIsHeldAndReported) {
  World w;
  std::vector<std::string> logs;
  Log::SetSink([&](LogLevel, std::string_view m) { logs.emplace_back(m); });
  GameObject* ball = nullptr;
  GameObject* caught = nullptr;
  int handed = 0;
  w.Load([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    ball = Ball(s, "Stone", {20, 1, 0}, 0.3f);
    caught = Ball(s, "Crate", {-20, 1, 0}, 0.3f);
  });
  caught->GetComponent<Rigidbody>()->onFellOutOfWorld = [&] {
    ++handed;
    caught->transform().SetPosition({0, 1, 0});
  };
  auto* world = Physics::world();
  w.Steps(300);  // 6 s: long enough to fall 170 m
  EXPECT_FLOAT_EQ(world->fallLimit(), -1.0f - PhysicsWorld::kFallMargin);
  Log::SetSink(nullptr);
  EXPECT_NEAR(ball->transform().position().y, world->fallLimit(), 0.5f);
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const std::string& m) { return m.find("'Stone' fell below the world") != std::string::npos; }),
            1);
  EXPECT_EQ(handed, 1);
  EXPECT_NEAR(caught->transform().position().y, 0.3f, 0.05f) << "its owner put it back on the ground";
}

}  // namespace
}  // namespace phystest
