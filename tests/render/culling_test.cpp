// What the renderer leaves out: the parts of a large batched mesh that are off
// screen, and anything lost in the fog. Either way the picture must be the one
// drawn without the saving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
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
