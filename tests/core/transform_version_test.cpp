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
    const auto before = t.worldVersion();
    c.change();
    EXPECT_NE(t.worldVersion(), before) << c.what;
  }
  const auto settled = t.worldVersion();
  other->transform().SetPosition({9, 9, 9});
  lever->transform().position();
  EXPECT_EQ(t.worldVersion(), settled) << "an unrelated object moved";
  EXPECT_NE(other->transform().worldVersion(), settled);
}
