// The world version: caches of world poses (physics) skip a transform whose
// version has not changed, so every way a world pose can change must bump it.
#include <gtest/gtest.h>

#include <functional>

#include "TestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

TEST(TransformVersion, EveryChangeAboveOrHereIsSeenAndNothingElse) {
  testsupport::TestEngine eng;
  Scene& scene = coretest::LoadScene(eng, [](Scene&) {});
  GameObject* root = scene.CreateObject("Train");
  GameObject* cab = scene.CreateObject("Cab", &root->transform());
  GameObject* lever = scene.CreateObject("Lever", &cab->transform());
  GameObject* other = scene.CreateObject("Station");
  Transform& t = lever->transform();
  // The changes run in order on one tree. The last one puts the lever back under the cab, which
  // the check on the unrelated object further down relies on.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"own local position", [&] { t.SetLocalPosition({1, 0, 0}); }},
      {"own rotation", [&] { t.SetRotation(QuatFromEuler({0, 30, 0})); }},
      {"own euler angles", [&] { t.SetLocalEulerAngles({0, 45, 0}); }},
      {"own scale", [&] { t.SetLocalScale({2, 2, 2}); }},
      {"own world position", [&] { t.SetPosition({3, 0, 0}); }},
      {"grandparent moved", [&] { root->transform().SetPosition({0, 0, 5}); }},
      {"parent turned", [&] { cab->transform().Rotate({0, 10, 0}); }},
      {"parent scaled", [&] { cab->transform().SetLocalScale({1, 2, 1}); }},
      {"new parent", [&] { t.SetParent(&other->transform()); }},
      {"back to the old one", [&] { t.SetParent(&cab->transform(), false); }},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, as only a difference matters. How far the version moves is not
    // part of the rule.
    const auto before = t.worldVersion();
    c.change();
    EXPECT_NE(t.worldVersion(), before) << c.what;
  }
  // The lever hangs under the cab and the train again, so moving the station is outside its chain.
  // Reading a position must not change the version either, or a cache would see a change each time
  // it looked.
  const auto settled = t.worldVersion();
  other->transform().SetPosition({9, 9, 9});
  lever->transform().position();
  EXPECT_EQ(t.worldVersion(), settled) << "an unrelated object moved";
  EXPECT_NE(other->transform().worldVersion(), settled);
}

namespace {
// Records which transforms were reported, in order, so the tests can check both the sender and the
// number of calls.
struct MoveWatcher : TransformWatcher {
  std::vector<Transform*> heard, gone;
  void TransformMoved(Transform& t) override { heard.push_back(&t); }
  void TransformGone(Transform& t) override { gone.push_back(&t); }
};
}  // namespace

TEST(TransformVersion, AWatcherHearsEachMoveOnceUntilItTakesTheNewsAndHearsTheEnd) {
  testsupport::TestEngine eng;
  Scene& scene = coretest::LoadScene(eng, [](Scene&) {});
  GameObject* root = scene.CreateObject("Train");
  GameObject* lamp = scene.CreateObject("Lamp", &root->transform());
  GameObject* other = scene.CreateObject("Station");
  // Declared after the engine and so destroyed before it. The lamp it watches is destroyed inside
  // the test, while the watcher is still there to be told.
  MoveWatcher w;
  Transform& t = lamp->transform();
  t.SetWatcher(&w);
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"own position, twice", [&] { t.SetLocalPosition({1, 0, 0}), t.SetLocalPosition({2, 0, 0}); }},
      {"parent moved and turned", [&] { root->transform().SetPositionAndRotation({0, 0, 5}, QuatFromEuler({0, 9, 0})); }},
      {"new parent", [&] { t.SetParent(&other->transform()); }},
      {"old parent's move, no longer", [] {}},
  };
  for (const auto& c : cases) {
    // Empties only the test's own record. The transform stays silent until TakeMoveNews is called,
    // which ends each round but the last.
    w.heard.clear();
    c.change();
    // This case has an empty change of its own. The lamp now sits under the station, so moving the
    // train must not reach it.
    if (std::string(c.what) == "old parent's move, no longer") {
      root->transform().SetPosition({7, 7, 7});
      EXPECT_TRUE(w.heard.empty()) << c.what;
      continue;
    }
    // One entry even where the case makes two changes, such as setting the position twice or
    // moving and turning the parent.
    EXPECT_EQ(w.heard, std::vector<Transform*>{&t}) << c.what;
    // A further change before the news is taken must add no second call.
    t.SetLocalScale({2, 2, 2});
    EXPECT_EQ(w.heard.size(), 1u) << c.what << ": told once until taken";
    t.TakeMoveNews();
  }
  // The news was last taken at the end of the "new parent" round and the record was emptied after
  // it, so this single move makes exactly one entry.
  other->transform().SetPosition({1, 1, 1});
  EXPECT_EQ(w.heard.size(), 1u) << "the new parent's move, after the news was taken";
  EXPECT_TRUE(w.gone.empty());
  Destroy(lamp);
  eng.RunFrames(1);
  // Checked after a frame has run. Only the address of the transform is compared, as the object
  // itself may be gone by now.
  EXPECT_EQ(w.gone, std::vector<Transform*>{&t});
}
