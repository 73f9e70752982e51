// What the renderer leaves out: the parts of a large batched mesh that are off
// screen, and anything lost in the fog. Either way the picture must be the one
// drawn without the saving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

#include "RenderTest.h"
#include "app/WindowRunner.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WindowSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr int kBoxes = 100;

WindowOptions Small() {
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.vsync = false;
  return o;
}

struct Shot {
  PixelImage image;
  RenderStats stats;
};

// One frame of a scene with a camera at the origin looking along +Z.
Shot Render(const RenderLook& look, const std::function<void(Scene&)>& build) {
  testsupport::TestEngine eng;
  WindowSystem& w = app::OpenWindow(eng, Small());
  EXPECT_TRUE(w.ok());
  rendertest::Load(eng, [&](Scene& s) {
    s.CreateObject("Look")->AddComponent<RenderSettings>()->look = look;
    GameObject* c = s.CreateObject("Main Camera");
    c->SetTag(kMainCameraTag);
    c->AddComponent<Camera>();
    build(s);
  });
  w.RequestCapture();
  eng.RunFrames(1);
  EXPECT_TRUE(w.capturedFrame().has_value());
  return {w.capturedFrame().value_or(PixelImage{}), w.stats()};
}

int MaxDifference(const PixelImage& a, const PixelImage& b) {
  EXPECT_EQ(a.rgba.size(), b.rgba.size());
  int d = 0;
  for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) d = std::max(d, std::abs(a.rgba[i] - b.rgba[i]));
  return d;
}

// A row of boxes 300 m long across the view, 12 m ahead, with varied heights.
Mat4 BoxPose(int i) {
  const float x = -150.0f + 3.0f * static_cast<float>(i);
  return glm::translate(Mat4(1.0f), Vec3(x, -1.0f, 12.0f)) * glm::scale(Mat4(1.0f), Vec3(1, 1 + (i % 4) * 0.5f, 1));
}

}  // namespace

TEST(Culling, BatchedMeshDrawsOnlyItsVisiblePartsAndLooksLikeItsPartsDrawnAlone) {
  RenderLook look;
  auto material = Material::Create(Vec4(0.6f, 0.3f, 0.1f, 1));
  Shot batched = Render(look, [&](Scene& s) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < kBoxes; ++i) mesh->Append(*Mesh::Box(Vec3(1.5f)), BoxPose(i));
    s.CreateObject("Row")->AddComponent<MeshRenderer>(mesh, material);
  });
  Shot apart = Render(look, [&](Scene& s) {
    auto box = Mesh::Box(Vec3(1.5f));
    for (int i = 0; i < kBoxes; ++i) {
      auto part = std::make_shared<Mesh>();
      part->Append(*box, BoxPose(i));
      s.CreateObject("Box")->AddComponent<MeshRenderer>(part, material);
    }
  });
  const long long all = kBoxes * 12;
  EXPECT_GT(batched.stats.triangles, 0);
  EXPECT_LT(batched.stats.triangles, all / 2) << "the off-screen parts of the row were drawn";
  EXPECT_EQ(batched.stats.drawCalls, 2);  // the row's visible parts in one draw, and the sky
  EXPECT_LE(MaxDifference(batched.image, apart.image), 1);
}

TEST(Culling, WhatTheFogHidesIsNotDrawnAndTheViewIsUnchanged) {
  RenderLook look;
  look.fog = true;
  look.fogDensity = 0.01f;  // opaque from about 250 m
  auto material = Material::Create(Vec4(0.1f, 0.1f, 0.1f, 1));
  auto wall = [&](float z) {
    return [=](Scene& s) {
      GameObject* go = s.CreateObject("Wall");
      go->transform().SetPosition(Vec3(0, 0, z));
      go->AddComponent<MeshRenderer>(Mesh::Box(Vec3(60, 40, 1)), material);
    };
  };
  Shot empty = Render(look, [](Scene&) {});
  Shot far = Render(look, wall(320));
  Shot near = Render(look, wall(150));
  EXPECT_EQ(far.stats.triangles, 0);
  EXPECT_EQ(far.stats.culled, 1);
  EXPECT_LE(MaxDifference(far.image, empty.image), 1);
  // Nearer, the fog is thinner and the wall shows.
  EXPECT_EQ(near.stats.triangles, 12);
  EXPECT_GT(MaxDifference(near.image, empty.image), 4);
}

// Small detail far off (sleepers, rails, trunks) is left out past the distance
// its renderer names: a lone box beyond it, and the far parts of a batch that
// runs away from the eye; what is nearer is drawn as before.
TEST(Culling, PastItsDrawDistanceAMeshOrTheFarPartsOfABatchAreNotDrawn) {
  RenderLook look;
  look.fog = false;
  auto material = Material::Create(Vec4(0.6f, 0.3f, 0.1f, 1));
  constexpr int kAlong = 100;  // a box every 4 m from 10 m to 406 m ahead
  auto row = [&](float drawDistance) {
    return [=](Scene& s) {
      auto mesh = std::make_shared<Mesh>();
      for (int i = 0; i < kAlong; ++i) {
        mesh->Append(*Mesh::Box(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(0, -1.5f, 10.0f + 4.0f * i)));
      }
      s.CreateObject("Row")->AddComponent<MeshRenderer>(mesh, material)->drawDistance = drawDistance;
    };
  };
  auto lone = [&](float z) {
    return [=](Scene& s) {
      GameObject* go = s.CreateObject("Box");
      go->transform().SetPosition(Vec3(0, 0, z));
      go->AddComponent<MeshRenderer>(Mesh::Box(Vec3(2)), material)->drawDistance = 100.0f;
    };
  };
  Shot whole = Render(look, row(std::numeric_limits<float>::infinity()));
  Shot near = Render(look, row(100.0f));
  EXPECT_GT(whole.stats.triangles, kAlong * 12 * 9 / 10);  // in view nearly all the way
  // The boxes within 100 m (23) and those sharing a 20 m cell with the last of them, no more.
  EXPECT_GE(near.stats.triangles, 23 * 12);
  EXPECT_LE(near.stats.triangles, 33 * 12);
  Shot within = Render(look, lone(90.0f));
  Shot beyond = Render(look, lone(110.0f));
  EXPECT_EQ(within.stats.triangles, 12);
  EXPECT_EQ(beyond.stats.triangles, 0);
  EXPECT_EQ(beyond.stats.culled, 1);
}
