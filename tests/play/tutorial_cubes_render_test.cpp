// The tutorial's cubes in the cab frame the control they point at: with a
// cube shown the control's own pixels stay as they were, and the cube's green
// edges stand around it. The player is seated at the cab spot and turned to
// each control directly, and each cube shown directly, as its step would:
// the steps themselves are played in the tutorial's scenario.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"
#include "game/director/GameplayManager.h"
#include "game/player/PlayerMoveController.h"
#include "game/tutorial/ForcedTutorial.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The share of the pixels of `r` that changed between two frames.
float ChangedShare(const PixelImage& a, const PixelImage& b, const ScreenRect& r) {
  int changed = 0, n = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a.height, static_cast<int>(r.yMax())); ++y) {
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a.width, static_cast<int>(r.xMax())); ++x) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
      changed += d > 45;
      ++n;
    }
  }
  return n ? static_cast<float>(changed) / static_cast<float>(n) : 1.0f;
}

// Where the control's own model lies in the frame (rows from the top).
ScreenRect OnScreen(const Transform& control, int height) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto* r : control.gameObject().GetComponentsInChildren<MeshRenderer>()) {
    const MeshBounds& b = r->mesh->bounds();
    for (int k = 0; k < 8; ++k) {
      const Vec3 local((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
      const Vec3 p = Camera::main()->WorldToScreenPoint(r->transform().TransformPoint(local));
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, height - p.y), y1 = std::max(y1, height - p.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Pixels of the cubes' green within `r` of (x, y).
int GreenAround(const PixelImage& img, int x, int y, int r) {
  int n = 0;
  for (int yy = std::max(0, y - r); yy <= std::min(img.height - 1, y + r); ++yy) {
    for (int xx = std::max(0, x - r); xx <= std::min(img.width - 1, x + r); ++xx) {
      const std::uint8_t* p = img.at(xx, yy);
      if (p[1] > 190 && p[0] < 150 && p[2] < 170) ++n;
    }
  }
  return n;
}

TEST(TutorialCubesRender, EachCabCubeFramesItsControlWithoutCoveringIt) {
  testsupport::TestEngine eng;
  WindowSystem* window = playtest::OpenQuietSnowScene(eng, 1280, 720);
  ASSERT_NE(window, nullptr);
  auto* gm = frostrail::GameplayManager::instance.get();
  auto* tuto = gm->_forcedTutorial.get();
  ASSERT_NE(tuto, nullptr);
  auto* player = frostrail::PlayerMoveController::instance.get();
  GameObject* train = eng.scenes().activeScene()->Find("SteamTrain");
  ASSERT_NE(train, nullptr);
  player->PlayerRigidBody()->SetKinematic(true);
  player->transform().SetParent(&train->transform(), false);
  player->transform().SetLocalPosition(frostrail::ForcedTutorial::kCabSpot);
  struct Case {
    const char* control;
    GameObject* cube;
  };
  const Case cases[] = {{"EnginesSwitch", tuto->_stepTwoCubeObj.get()},
                        {"AccelerationLever", tuto->_stepThreeCubeObj.get()},
                        {"UpgradesCase", tuto->_stepFiveCubeObj.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_NE(c.cube, nullptr);
    Transform* control = train->transform().Find(c.control);
    ASSERT_NE(control, nullptr);
    player->ForcePlayerOrientationTowardsATarget(&control->gameObject(), false, 0);
    eng.RunSeconds(1.5);
    const PixelImage off = playtest::CaptureFrame(eng, *window);
    c.cube->SetActive(true);
    const PixelImage on = playtest::CaptureFrame(eng, *window);
    c.cube->SetActive(false);
    playtest::KeepShot(std::string("tutorial_cube_") + c.control, on);
    // The part of the control in view (a tall one may reach below the frame).
    const ScreenRect whole = OnScreen(*control, on.height);
    const float x0 = std::max(0.0f, whole.x), y0 = std::max(0.0f, whole.y);
    const ScreenRect seen{x0, y0, std::min<float>(on.width, whole.xMax()) - x0, std::min<float>(on.height, whole.yMax()) - y0};
    ASSERT_GT(seen.w * seen.h, 400.0f) << "the control is out of view";
    // Thin edges may cross it; a cover would change all of it.
    EXPECT_LT(ChangedShare(off, on, seen), 0.25f) << "the cube covers the control";
    const int x = static_cast<int>(seen.center().x), y = static_cast<int>(seen.center().y);
    EXPECT_GT(GreenAround(on, x, y, 250), GreenAround(off, x, y, 250) + 400) << "no frame around the control";
  }
}

}  // namespace
