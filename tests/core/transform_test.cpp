/*
 * Checks the transform hierarchy: Euler angles, axis directions, reparenting, sibling order and
 * the cached world pose, along with the angle helpers beneath them. Most tests build a small tree
 * with Rig, change it through the setters and compare world poses within a tolerance, since float
 * rotations do not come back exact.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Owns an engine with an empty scene. The engine is declared first, so it exists when the
// constructor body loads the scene.
struct Rig {
  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  Rig() { scene = &coretest::LoadScene(eng, [](Scene&) {}); }
  // Without a parent the object becomes a root of the scene.
  GameObject* Make(const char* n, GameObject* parent = nullptr) {
    return scene->CreateObject(n, parent ? &parent->transform() : nullptr);
  }
};
}  // namespace

TEST(Transform, EulerReadBackReturnsWhatWasWrittenInZeroTo360) {
  Rig r;
  Transform& t = r.Make("Cam")->transform();
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{-30, 0, 0}, {330, 0, 0}},
      {{60, 0, 0}, {60, 0, 0}},
      {{0, 370, 0}, {0, 10, 0}},
      {{300, 45, 0}, {300, 45, 0}},
  };
  // Angles come back as written, shifted by whole turns into range: -30 + 360 = 330 and 370 - 360
  // = 10.
  for (const auto& c : cases) {
    t.SetLocalEulerAngles(c.in);
    ExpectNear(t.localEulerAngles(), c.out);
  }
  // Read back from a rotation set otherwise: derived, still in range.
  t.SetLocalRotation(QuatFromEuler({20, 30, 0}));
  ExpectNear(t.localEulerAngles(), {20, 30, 0});
  t.SetLocalRotation(QuatFromEuler({-20, 0, 0}));
  ExpectNear(t.localEulerAngles(), {340, 0, 0});
}

TEST(Transform, AxesFollowTheGameConvention) {
  Rig r;
  Transform& t = r.Make("Body")->transform();
  ExpectNear(t.forward(), {0, 0, 1});
  ExpectNear(t.right(), {1, 0, 0});
  t.SetEulerAngles({0, 90, 0});  // positive yaw turns right
  ExpectNear(t.forward(), {1, 0, 0});
  t.SetEulerAngles({45, 0, 0});  // positive pitch looks down
  EXPECT_LT(t.forward().y, -0.5f);
  t.SetPosition({0, 0, 0});
  t.LookAt({0, 0, -10});
  ExpectNear(t.forward(), {0, 0, -1});
  ExpectNear(t.up(), {0, 1, 0});
}

// The player stands at offset (1, 1, 2) from the train when it is attached.
TEST(Transform, ParentChangeKeepsTheWorldPoseAndChildrenFollowTheParent) {
  Rig r;
  GameObject* train = r.Make("Train");
  GameObject* player = r.Make("Player");
  train->transform().SetPosition({100, 5, 0});
  train->transform().SetEulerAngles({0, 90, 0});
  player->transform().SetPosition({101, 6, 2});
  player->transform().SetParent(&train->transform());
  ExpectNear(player->transform().position(), {101, 6, 2});
  // The train moves 10 along x, and the player goes from x 101 to 111 with it.
  train->transform().SetPosition({110, 5, 0});
  ExpectNear(player->transform().position(), {111, 6, 2});
  train->transform().SetEulerAngles({0, 180, 0});  // turn 90 more about the train
  // A further 90 degrees of yaw turns +z into +x and +x into -z, so the offset (1, 1, 2) becomes
  // (2, 1, -1) around the train at (110, 5, 0).
  ExpectNear(player->transform().position(), {110 + 2, 6, -1});
  player->transform().SetParent(nullptr);
  ExpectNear(player->transform().position(), {112, 6, -1});
  // Keeping the local pose instead.
  player->transform().SetParent(&train->transform(), false);
  // The numbers that were the world position are now read as local ones, so the player jumps in
  // the world while its local pose stays.
  ExpectNear(player->transform().localPosition(), {112, 6, -1});
}

TEST(Transform, PointConversionsInvertAndCyclesAreRefused) {
  Rig r;
  GameObject* a = r.Make("A");
  GameObject* b = r.Make("B", a);
  a->transform().SetPosition({1, 2, 3});
  a->transform().SetEulerAngles({10, 20, 30});
  a->transform().SetLocalScale({2, 2, 2});
  // The parent is moved, turned and scaled, so the round trip below has to undo all three in the
  // right order.
  b->transform().SetLocalPosition({0.5f, -1, 4});
  Vec3 world = b->transform().position();
  ExpectNear(a->transform().InverseTransformPoint(world), {0.5f, -1, 4});
  // Column 3 of the matrix holds the translation, as glm stores matrices by column.
  ExpectNear(Vec3(b->transform().localToWorldMatrix()[3]), world);
  // B is already a child of A. The call is refused without effect, and A stays a root.
  a->transform().SetParent(&b->transform());  // would make a cycle
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(Transform, SiblingOrderCanBeChanged) {
  Rig r;
  GameObject* p = r.Make("P");
  GameObject* a = r.Make("A", p);
  GameObject* b = r.Make("B", p);
  GameObject* c = r.Make("C", p);
  // The order goes from A, B, C to C, A, B here, then to C, B, A when A moves last. That leaves B
  // at index 1 until the index past the end puts it at 2.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(2), &a->transform());
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1u);
  b->transform().SetSiblingIndex(99);  // past the end: last
  EXPECT_EQ(b->transform().GetSiblingIndex(), 2u);
}

TEST(MathHelpers, AnglesWrapAndDeltaTakesTheShortWay) {
  EXPECT_FLOAT_EQ(WrapAngle360(-60), 300);
  EXPECT_FLOAT_EQ(WrapAngle360(720), 0);
  EXPECT_FLOAT_EQ(WrapAngle180(300), -60);
  // From 350 to 10 the short way crosses zero and is +20, not -340. Swapping the arguments flips
  // the sign.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  // A zero vector has no direction, and dividing by its length would give NaN, so zero comes back
  // instead.
  EXPECT_EQ(SafeNormalize({0, 0, 0}), Vec3(0, 0, 0));
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(80, 200, 0), Vec3(300, 10, 5)}) {
    Quat q = QuatFromEuler(e);
    // Compares rotations, not angles, because different Euler triples can describe the same
    // rotation.
    EXPECT_LT(AngleBetween(q, QuatFromEuler(EulerFromQuat(q))), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
}

// The cached world pose must follow every change that moves it: a local
// change anywhere up the chain, a new parent (kept world pose or not). Each step compares it with the matrix product of the
// chain, which reads no cache.
TEST(Transform, CachedWorldPoseFollowsEveryChangeUpTheChain) {
  Rig r;
  GameObject* a = r.Make("A");
  GameObject* b = r.Make("B", a);
  GameObject* c = r.Make("C", b);
  GameObject* other = r.Make("Other");
  Transform& ta = a->transform();
  Transform& tb = b->transform();
  Transform& tc = c->transform();
  // The offset makes the parents' turns and scales visible. A leaf at its parent's origin would
  // keep its position through them.
  tc.SetLocalPosition(Vec3(0, 0, 1));
  // Checks all four transforms after each step, not just the one changed. These reads also fill
  // the caches, so the next step starts with values it has to make stale.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (Transform* t : {&ta, &tb, &tc, &other->transform()}) {
      const Mat4 m = t->localToWorldMatrix();
      ExpectNear(t->position(), Vec3(m[3]), 1e-4f);
      // The w of 0 leaves translation out, and normalizing removes the stretch from the middle's
      // scale of 2.
      const Vec3 fwd = glm::normalize(Vec3(m * glm::vec4(kVecForward, 0)));
      ExpectNear(t->forward(), fwd, 1e-4f);
    }
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"first read", [] {}},
      {"root moves", [&] { ta.SetLocalPosition(Vec3(3, 0, 0)); }},
      {"root turns", [&] { ta.SetLocalEulerAngles(Vec3(0, 90, 0)); }},
      {"middle scales", [&] { tb.SetLocalScale(Vec3(2, 2, 2)); }},
      {"middle turns by quaternion", [&] { tb.SetLocalRotation(QuatFromEuler(Vec3(30, 0, 0))); }},
      {"world setter on the leaf", [&] { tc.SetPosition(Vec3(1, 2, 3)); }},
      {"middle under another, world kept", [&] { tb.SetParent(&other->transform(), true); }},
      {"other moves", [&] { other->transform().Translate(Vec3(0, 5, 0), true); }},
      {"middle under the root, local kept", [&] { tb.SetParent(&ta, false); }},
      {"root rotates in world space", [&] { ta.Rotate(Vec3(0, 0, 45), true); }},
      {"leaf to the top", [&] { tc.SetParent(nullptr, true); }},
      {"leaf back under the middle", [&] { tc.SetParent(&tb, false); }},
  };
  // The steps build on each other: each starts from the tree the last one left, so reordering them
  // changes what is tested.
  for (auto& s : steps) {
    s.change();
    check(s.name);
  }
}
