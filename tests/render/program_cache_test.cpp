// The renderer's and the HUD's programs are kept as the driver's binaries in
// the data folder's cache: a later start loads them instead of compiling, and
// draws the same picture; a damaged or foreign file is compiled again and
// replaced. Real frames, offscreen (Mesa llvmpipe).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/render/gl/GlShaders.h"
#include "tests/support/ScratchDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Start {
  PixelImage picture;
  int compiled = 0, fromCache = 0;
};

// One start of the game on `dir`: a lit box under the sun (shadowed and not),
// a blended one and the HUD's program, one frame captured.
Start StartOn(const fs::path& dir) {
  const gl::LinkCounts before = gl::ProgramLinkCounts();
  Start run;
  {
    testsupport::TestEngine eng(testsupport::TestEngine::KeptFolder{dir});
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    WindowSystem& w = eng.AddSystem<WindowSystem>(o);
    EXPECT_TRUE(w.ok());
    rendertest::Load(eng, [](Scene& s) {
      GameObject* c = s.CreateObject("Main Camera");
      c->SetTag(kMainCameraTag);
      c->transform().SetPosition(Vec3(0, 2, -4));
      c->transform().SetEulerAngles(Vec3(20, 0, 0));
      c->AddComponent<Camera>();
      GameObject* sun = s.CreateObject("Sun");
      sun->transform().SetEulerAngles(Vec3(50, 30, 0));
      sun->AddComponent<SunLight>();
      GameObject* ground = s.CreateObject("Ground");
      ground->AddComponent<MeshRenderer>(Mesh::Plane(20, 20), Material::Create(Vec4(0.9f, 0.9f, 0.95f, 1)));
      GameObject* box = s.CreateObject("Box");
      box->transform().SetPosition(Vec3(0, 0.5f, 2));
      box->AddComponent<MeshRenderer>(Mesh::Box(Vec3(1)), Material::Create(Vec4(0.8f, 0.1f, 0.1f, 1)));
    });
    eng.RunFrames(2);
    w.RequestCapture();
    eng.RunFrames(1);
    run.picture = w.capturedFrame().value_or(PixelImage{});
  }
  run.compiled = gl::ProgramLinkCounts().compiled - before.compiled;
  run.fromCache = gl::ProgramLinkCounts().fromCache - before.fromCache;
  return run;
}

std::vector<fs::path> CachedPrograms(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::exists(dir / "cache")) return files;
  for (const auto& e : fs::directory_iterator(dir / "cache")) {
    if (e.path().filename().string().starts_with("gl-program-")) files.push_back(e.path());
  }
  return files;
}

bool SamePicture(const PixelImage& a, const PixelImage& b) {
  return a.width == b.width && a.height == b.height && a.width > 0 && a.rgba == b.rgba;
}

}  // namespace

TEST(ProgramCache, ALaterStartLoadsEveryProgramAndDrawsTheSamePicture) {
  testsupport::ScratchDir dir("programs");
  const Start first = StartOn(dir.path());
  ASSERT_GT(first.compiled, 0);
  EXPECT_EQ(first.fromCache, 0);
  EXPECT_EQ(CachedPrograms(dir.path()).size(), static_cast<std::size_t>(first.compiled));

  const Start second = StartOn(dir.path());
  EXPECT_EQ(second.compiled, 0);
  EXPECT_EQ(second.fromCache, first.compiled);
  EXPECT_TRUE(SamePicture(first.picture, second.picture));
}

TEST(ProgramCache, ADamagedOrForeignFileIsCompiledAgainAndReplaced) {
  struct Damage {
    const char* what;
    std::string bytes;  // written over every cached program
  };
  const std::vector<Damage> damages = {
      {"empty", ""},
      {"not ours", "PNG but not a program at all"},
      {"our tag, nothing after it", "FRGLPRG1"},
      {"our tag, a foreign binary", std::string("FRGLPRG1") + std::string(4, '\x01') + std::string(300, '\x5A')},
  };
  testsupport::ScratchDir dir("programs");
  const Start clean = StartOn(dir.path());
  ASSERT_GT(clean.compiled, 0);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    for (const fs::path& file : CachedPrograms(dir.path())) std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
    const Start damaged = StartOn(dir.path());
    EXPECT_EQ(damaged.compiled, clean.compiled);
    EXPECT_EQ(damaged.fromCache, 0);
    EXPECT_TRUE(SamePicture(clean.picture, damaged.picture));
    // Replaced by good ones: the next start loads them all.
    const Start after = StartOn(dir.path());
    EXPECT_EQ(after.fromCache, clean.compiled);
    EXPECT_EQ(after.compiled, 0);
  }
}
