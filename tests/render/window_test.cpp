// Real frames, rendered offscreen (SDL_VIDEODRIVER=offscreen, Mesa llvmpipe):
// the demo scene shows sky, snow and its HUD where the layout puts it; layers,
// highlight, emission, camera shots and render scale change the picture.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <set>

#include "RenderTest.h"
#include "app/demo/DemoScene.h"
#include "app/WindowRunner.h"
#include "engine/ui/WindowHookup.h"
#include "engine/input/SdlInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowSystem.h"
#include "engine/tween/ScreenFade.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const PixelImage& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

// Pixels of a rectangle matching a test.
template <class Pred>
int Count(const PixelImage& img, const ScreenRect& r, Pred pred) {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(img.height, static_cast<int>(r.yMax())); ++y) {
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(img.width, static_cast<int>(r.xMax())); ++x) {
      if (pred(At(img, x, y))) ++n;
    }
  }
  return n;
}

PixelImage Capture(Engine& eng, WindowSystem& w) {
  w.RequestCapture();
  eng.RunFrames(1);
  EXPECT_TRUE(w.capturedFrame().has_value());
  return w.capturedFrame().value_or(PixelImage{});
}

WindowOptions Small() {
  WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.vsync = false;
  return o;
}

// A camera at the origin looking along +Z at a red box 6 m ahead, on layer 5.
struct Stage {
  Camera* cam = nullptr;
  MeshRenderer* box = nullptr;
  GameObject* shot = nullptr;
};

Stage BuildStage(Engine& eng) {
  Stage st;
  rendertest::Load(eng, [&](Scene& s) {
    RenderLook look;
    look.fog = false;
    s.CreateObject("Look")->AddComponent<RenderSettings>()->look = look;
    GameObject* c = s.CreateObject("Main Camera");
    c->SetTag(kMainCameraTag);
    st.cam = c->AddComponent<Camera>();
    GameObject* b = s.CreateObject("RedBox");
    b->transform().SetPosition(Vec3(0, 0, 6));
    b->SetLayer(5);
    st.box = b->AddComponent<MeshRenderer>(Mesh::Box(Vec3(2)), Material::Create(Vec4(0.8f, 0.05f, 0.05f, 1)));
    GameObject* g = s.CreateObject("GreenBox");
    g->transform().SetPosition(Vec3(0, 0, -6));
    g->AddComponent<MeshRenderer>(Mesh::Box(Vec3(2)), Material::Create(Vec4(0.05f, 0.7f, 0.05f, 1)));
    st.shot = s.CreateObject("LookBack");
    st.shot->transform().SetEulerAngles(Vec3(0, 180, 0));
    st.shot->AddComponent<CameraShot>()->blendSeconds = 0.2f;
    st.shot->SetActive(false);
  });
  return st;
}

bool Reddish(Rgb c) { return c.r > 90 && c.r > c.g * 2 && c.r > c.b * 2; }
bool Greenish(Rgb c) { return c.g > 60 && c.g > c.r * 2 && c.g > c.b * 2; }

}  // namespace

TEST(Window, DemoSceneShowsSkySnowAndTheHudWhereItIsLaidOut) {
  testsupport::TestEngine eng;
  WindowOptions o = Small();
  o.width = 960;
  o.height = 540;
  WindowSystem& w = OpenGameWindow(eng, o);
  ASSERT_TRUE(w.ok());
  demo::RegisterDemoScene(eng.scenes());
  ASSERT_TRUE(eng.scenes().LoadNow(demo::kDemoSceneName));
  eng.RunFrames(3);
  PixelImage img = Capture(eng, w);
  ASSERT_EQ(img.width, 960);
  ASSERT_EQ(img.height, 540);
  EXPECT_GT(w.stats().drawCalls, 20);
  EXPECT_GT(w.stats().triangles, 10000);

  // Not blank: plenty of distinct colours.
  std::set<int> colours;
  for (int y = 0; y < img.height; y += 4) {
    for (int x = 0; x < img.width; x += 4) {
      Rgb c = At(img, x, y);
      colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
    }
  }
  EXPECT_GT(colours.size(), 40u);

  // Sky near the top right is a pale blue-grey; the ground at the bottom is snow.
  Rgb sky = At(img, 900, 120);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
  Rgb snow = At(img, 480, 530);
  EXPECT_GT(snow.r, 140);
  EXPECT_GT(snow.g, 140);
  EXPECT_GT(snow.b, 150);

  UISystem* ui = eng.GetSystem<UISystem>();
  ASSERT_NE(ui, nullptr);
  Scene& scene = *eng.scenes().activeScene();
  auto rectOf = [&](const char* name) {
    GameObject* go = scene.Find(std::string("HUD/") + name);
    EXPECT_NE(go, nullptr) << name;
    auto r = go ? ui->ScreenRectOf(*go) : std::nullopt;
    EXPECT_TRUE(r.has_value()) << name;
    return r.value_or(ScreenRect{});
  };
  // The button (blue) fills its top-left rectangle; the sky has no such blue.
  ScreenRect button = rectOf(demo::kDemoButton);
  EXPECT_LT(button.x, 100);
  EXPECT_LT(button.y, 100);
  auto blue = [](Rgb c) { return c.b > 170 && c.b > c.r + 100; };
  int buttonArea = static_cast<int>(button.w * button.h);
  EXPECT_GT(Count(img, button, blue), buttonArea / 2);
  ScreenRect beside{button.xMax() + 20, button.y, button.w, button.h};
  EXPECT_LT(Count(img, beside, blue), buttonArea / 50);
  // The button's label is drawn over it in white.
  EXPECT_GT(Count(img, button, [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; }), 100);

  // The slider (at 100 %) is filled with its yellow along the bottom left.
  ScreenRect slider = rectOf(demo::kDemoSlider);
  EXPECT_GT(slider.y, img.height / 2);
  EXPECT_GT(Count(img, slider, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 90; }),
            static_cast<int>(slider.w * slider.h) / 4);

  // The CJK caption: dark glyph pixels in its box at the top, over a light sky.
  ScreenRect caption = rectOf(demo::kDemoCjkText);
  auto dark = [](Rgb c) { return c.r + c.g + c.b < 200; };
  EXPECT_GT(Count(img, caption, dark), 300);
  ScreenRect under{caption.x, caption.yMax() + 30, caption.w, caption.h};
  EXPECT_LT(Count(img, under, dark), 20);
}

TEST(Window, CullingMaskHighlightEmissionAndCameraShotsChangeThePicture) {
  testsupport::TestEngine eng;
  WindowSystem& w = eng.AddSystem<WindowSystem>(Small());
  ASSERT_TRUE(w.ok());
  Stage st = BuildStage(eng);
  const ScreenRect centre{300, 160, 40, 40};
  const int all = 40 * 40;

  PixelImage plain = Capture(eng, w);
  EXPECT_EQ(Count(plain, centre, Reddish), all);
  Rgb base = At(plain, 320, 180);

  st.cam->cullingMask = kAllLayers & ~LayerBit(5);
  EXPECT_EQ(Count(Capture(eng, w), centre, Reddish), 0);
  st.cam->cullingMask = kAllLayers;

  st.box->highlighted = true;
  Rgb lit = At(Capture(eng, w), 320, 180);
  EXPECT_GT(lit.g, base.g + 20);  // tinted toward the warm highlight
  st.box->highlighted = false;

  st.box->material->emissionColor = Vec3(0.5f, 0.5f, 0.5f);
  st.box->SetEmission(true);
  Rgb glowing = At(Capture(eng, w), 320, 180);
  EXPECT_GT(glowing.b, base.b + 60);
  st.box->SetEmission(false);
  EXPECT_EQ(At(Capture(eng, w), 320, 180).r, base.r);

  // The shot looks backwards: the green box takes the centre.
  st.shot->SetActive(true);
  eng.RunSeconds(0.5);
  EXPECT_EQ(Count(Capture(eng, w), centre, Greenish), all);
  st.shot->SetActive(false);
  eng.RunSeconds(0.5);
  EXPECT_EQ(Count(Capture(eng, w), centre, Reddish), all);
}

// A mesh marked to let its arrays go once uploaded (terrain tiles) keeps being
// drawn, keeps its bounds, and a big chunked one (drawn in visible parts) too;
// one out of view lets them go on the first frame all the same and is drawn
// when the view turns to it.
TEST(Window, AMeshReleasedAfterUploadIsStillDrawnWhereItWas) {
  testsupport::TestEngine eng;
  WindowSystem& w = eng.AddSystem<WindowSystem>(Small());
  ASSERT_TRUE(w.ok());
  Stage st = BuildStage(eng);
  auto ground = Mesh::HeightfieldTile([](float, float) { return -2.0f; }, Vec2(-100, -20), 200, 40);
  ground->releaseAfterUpload = true;
  GameObject* g = eng.scenes().activeScene()->CreateObject("Ground");
  g->transform().SetPosition(Vec3(-100, 0, -20));  // the tile's corner
  g->AddComponent<MeshRenderer>(ground, Material::Create(Vec4(0.05f, 0.1f, 0.8f, 1)));
  const MeshBounds before = g->GetComponent<MeshRenderer>()->worldBounds();
  st.box->mesh->releaseAfterUpload = true;
  // Behind the camera and casting no shadow: no pass draws it yet.
  auto* behindRenderer = eng.scenes().activeScene()->Find("GreenBox")->GetComponent<MeshRenderer>();
  behindRenderer->castShadows = false;
  auto behind = behindRenderer->mesh;
  behind->releaseAfterUpload = true;
  const ScreenRect centre{300, 160, 40, 40}, low{40, 330, 40, 20};
  auto bluish = [](Rgb c) { return c.b > 90 && c.b > c.r * 2; };
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "uploading" : "released");
    PixelImage img = Capture(eng, w);
    EXPECT_EQ(Count(img, centre, Reddish), 40 * 40);
    EXPECT_GT(Count(img, low, bluish), 40 * 20 / 2);
    EXPECT_TRUE(st.box->mesh->released());
    EXPECT_TRUE(st.box->mesh->positions.empty());
    EXPECT_TRUE(behind->released());
  }
  const MeshBounds after = g->GetComponent<MeshRenderer>()->worldBounds();
  EXPECT_EQ(after.min, before.min);
  EXPECT_EQ(after.max, before.max);
  st.shot->SetActive(true);
  eng.RunSeconds(0.5);
  EXPECT_EQ(Count(Capture(eng, w), centre, Greenish), 40 * 40);
}

// The sun's shadow map is kept while nothing moves, and follows a caster that
// does: seen from above, the box's shadow lies where the sun puts it, and
// goes with the box.
TEST(Window, TheShadowFollowsTheBoxThatCastsIt) {
  testsupport::TestEngine eng;
  WindowSystem& w = eng.AddSystem<WindowSystem>(Small());
  ASSERT_TRUE(w.ok());
  Stage st = BuildStage(eng);
  Scene& scene = *eng.scenes().activeScene();
  GameObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition(Vec3(0, -1.2f, 6));
  ground->AddComponent<MeshRenderer>(Mesh::Plane(40, 40), Material::Create(Vec4(0.9f, 0.9f, 0.95f, 1)));
  GameObject* sunObj = scene.CreateObject("Sun");
  const Vec3 light = glm::normalize(Vec3(-0.45f, -0.6f, 0.65f));
  sunObj->transform().SetRotation(LookRotation(light));
  sunObj->AddComponent<SunLight>();
  st.cam->transform().SetPosition(Vec3(0, 14, 6));
  st.cam->transform().SetEulerAngles(Vec3(90, 0, 0));  // straight down on the box
  auto groundAt = [&](const Vec3& p, const PixelImage& img) {
    const Vec3 v = st.cam->WorldToViewportPoint(p);
    const int x = static_cast<int>(v.x * img.width), y = img.height - 1 - static_cast<int>(v.y * img.height);
    return At(img, x, y);
  };
  // Where the sun's ray past the middle of the box's top meets the ground.
  auto shade = [&](const Vec3& box) { return box + Vec3(0, 1, 0) + light * (-2.2f / light.y); };
  auto dark = [](Rgb c) { return c.r + c.g + c.b < 3 * 170; };

  Capture(eng, w);
  const PixelImage first = Capture(eng, w);  // drawn from the kept map
  EXPECT_TRUE(dark(groundAt(shade(Vec3(0, 0, 6)), first)));
  EXPECT_FALSE(dark(groundAt(shade(Vec3(4, 0, 6)), first)));
  st.box->transform().SetPosition(Vec3(4, 0, 6));
  const PixelImage moved = Capture(eng, w);
  EXPECT_FALSE(dark(groundAt(shade(Vec3(0, 0, 6)), moved))) << "the shadow stayed behind";
  EXPECT_TRUE(dark(groundAt(shade(Vec3(4, 0, 6)), moved))) << "the shadow did not come along";
}

TEST(Window, RenderScaleDrawsSmallerButFillsTheWindow) {
  testsupport::TestEngine eng;
  WindowSystem& w = eng.AddSystem<WindowSystem>(Small());
  ASSERT_TRUE(w.ok());
  BuildStage(eng);
  EXPECT_EQ(w.windowSize(), glm::ivec2(640, 360));
  Screen::SetResolution(320, 180, true);
  PixelImage img = Capture(eng, w);
  EXPECT_EQ(w.renderSize(), glm::ivec2(320, 180));
  EXPECT_EQ(Screen::width(), 320);
  ASSERT_EQ(img.width, 640);
  // Stretched to the whole window: the box is still centred, the corners still sky.
  EXPECT_TRUE(Reddish(At(img, 320, 180)));
  EXPECT_FALSE(Reddish(At(img, 5, 5)));
  EXPECT_FALSE(Reddish(At(img, 634, 354)));
  w.SetRenderScale(1.0f);
  Capture(eng, w);
  EXPECT_EQ(w.renderSize(), glm::ivec2(640, 360));
}

TEST(Window, EventsReachListenersAndQuitEndsTheGame) {
  testsupport::TestEngine eng;
  WindowSystem& w = eng.AddSystem<WindowSystem>(Small());
  ASSERT_TRUE(w.ok());
  BuildStage(eng);
  std::vector<Uint32> seen;
  int id = w.AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  int drawn = 0;
  w.AddOverlayDrawer([&] { ++drawn; });
  w.AddOverlayDrawer([] { throw std::runtime_error("bad drawer"); });  // logged, the frame goes on
  eng.RunFrames(1);
  EXPECT_EQ(drawn, 1);
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  eng.RunFrames(1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_USEREVENT)), seen.end());
  EXPECT_FALSE(eng.quitRequested());
  w.RemoveEventListener(id);
  seen.clear();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  eng.RunFrames(1);
  EXPECT_TRUE(eng.quitRequested());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(drawn, 3);
}

TEST(Window, ScreenshotRunWritesTheLastFrameAsPng) {
  const testsupport::ScratchDir dirScratch("shot");
  const auto dir = dirScratch.path();
  auto file = dir / "demo.png";
  {
    testsupport::TestEngine eng;
    demo::RegisterDemoScene(eng.scenes());
    WindowOptions o = Small();
    ASSERT_EQ(app::RunScreenshot(eng, o, demo::kDemoSceneName, file.string(), 3), 0);
  }
  auto png = ReadPng(file);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 360);
  {
    // A folder that cannot be written fails the run instead of claiming success.
    testsupport::TestEngine eng;
    demo::RegisterDemoScene(eng.scenes());
    EXPECT_EQ(app::RunScreenshot(eng, Small(), demo::kDemoSceneName, (dir / "no/such/dir/x.png").string(), 1), 1);
    EXPECT_EQ(app::RunScreenshot(eng, Small(), "NoSuchScene", file.string(), 1), 1);
  }
}

TEST(Window, AScreenFadeCoversTheSceneAndTheHud) {
  testsupport::TestEngine eng;
  WindowSystem& w = OpenGameWindow(eng, Small());
  ASSERT_TRUE(w.ok());
  demo::RegisterDemoScene(eng.scenes());
  ASSERT_TRUE(eng.scenes().LoadNow(demo::kDemoSceneName));
  ScreenFade& fade = eng.GetOrAddSystem<ScreenFade>();
  fade.color = Vec3(0, 0, 0);
  fade.alpha = 1.0f;
  eng.RunFrames(2);
  PixelImage black = Capture(eng, w);
  for (int y = 5; y < black.height; y += 37) {
    for (int x = 5; x < black.width; x += 41) {
      Rgb c = At(black, x, y);
      EXPECT_LT(c.r + c.g + c.b, 10) << x << "," << y;
    }
  }
  fade.alpha = 0.0f;
  eng.RunFrames(1);
  Rgb snow = At(Capture(eng, w), w.windowSize().x / 2, w.windowSize().y - 5);
  EXPECT_GT(snow.r, 140);
}

TEST(Window, AClickIntoTheViewTakesThePointerAndEscGivesItBack) {
  testsupport::TestEngine eng;
  WindowSystem& w = OpenGameWindow(eng, Small());
  ASSERT_TRUE(w.ok());
  demo::RegisterDemoScene(eng.scenes());
  ASSERT_TRUE(eng.scenes().LoadNow(demo::kDemoSceneName));
  eng.RunFrames(2);
  auto* input = eng.GetSystem<SdlInput>();
  ASSERT_NE(input, nullptr);
  auto press = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    eng.RunFrames(1);
  };
  // On the HUD's button: the click is the HUD's.
  GameObject* buttonObj = eng.scenes().activeScene()->Find(std::string("HUD/") + demo::kDemoButton);
  ASSERT_NE(buttonObj, nullptr);
  auto button = eng.GetSystem<UISystem>()->ScreenRectOf(*buttonObj);
  ASSERT_TRUE(button);
  press(static_cast<int>(button->center().x), static_cast<int>(button->center().y));
  EXPECT_FALSE(input->captureWanted());
  // Into the view: mouse look.
  press(w.windowSize().x / 2, w.windowSize().y / 2);
  EXPECT_TRUE(input->captureWanted());
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&esc);
  eng.RunFrames(1);
  EXPECT_FALSE(input->captureWanted());
}
