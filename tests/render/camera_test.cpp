// Cameras and camera shots, headless: the aiming ray through the screen
// centre, projection back and forth, and shots taking over the main view.
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct ShotRig {
  Camera* cam = nullptr;
  GameObject* closeUp = nullptr;   // priority 10
  GameObject* overview = nullptr;  // priority 20
};

ShotRig BuildShots(Engine& eng) {
  ShotRig rig;
  rendertest::Load(eng, [&](Scene& s) {
    GameObject* c = s.CreateObject("Main Camera");
    c->SetTag(kMainCameraTag);
    c->transform().SetPosition(Vec3(0, 2, 0));
    rig.cam = c->AddComponent<Camera>();
    rig.closeUp = s.CreateObject("CloseUp");
    rig.closeUp->transform().SetPosition(Vec3(10, 5, 0));
    rig.closeUp->transform().SetEulerAngles(Vec3(0, 90, 0));
    auto* a = rig.closeUp->AddComponent<CameraShot>();
    a->fieldOfView = 30;
    rig.closeUp->SetActive(false);
    rig.overview = s.CreateObject("Overview");
    rig.overview->transform().SetPosition(Vec3(0, 100, 0));
    rig.overview->transform().SetEulerAngles(Vec3(90, 0, 0));
    rig.overview->AddComponent<CameraShot>()->priority = 20;
    rig.overview->SetActive(false);
  });
  return rig;
}

}  // namespace

TEST(Camera, ScreenCentreRayAndProjectionAgree) {
  testsupport::TestEngine eng;
  Camera* cam = nullptr;
  rendertest::Load(eng, [&](Scene& s) {
    GameObject* go = s.CreateObject("Main Camera");
    go->SetTag(kMainCameraTag);
    go->transform().SetPosition(Vec3(3, 4, 5));
    go->transform().SetEulerAngles(Vec3(20, 45, 0));  // looking down and to the right
    cam = go->AddComponent<Camera>();
  });
  Screen::state()->SetNativeSize(1600, 900);
  ASSERT_EQ(Camera::main(), cam);

  CameraRay centre = cam->ScreenPointToRay(Vec3(Screen::width() * 0.5f, Screen::height() * 0.5f, 0));
  ExpectNear(centre.direction, cam->transform().forward(), 1e-4f, "centre ray follows the forward axis");
  ExpectNear(centre.origin, cam->transform().position() + centre.direction * cam->nearClipPlane, 1e-4f,
             "centre ray starts on the near plane");
  EXPECT_LT(centre.direction.y, 0);  // positive pitch looks down
  EXPECT_GT(centre.direction.x, 0);  // positive yaw turns right

  // A world point goes to the screen and comes back along the same ray.
  const Vec3 points[] = {{10, 0, 12}, {3, 1, 20}, {12, 6, 9}};
  for (const Vec3& p : points) {
    Vec3 sp = cam->WorldToScreenPoint(p);
    ASSERT_GT(sp.z, 0);
    CameraRay r = cam->ScreenPointToRay(Vec3(sp.x, sp.y, 0));
    Vec3 toPoint = glm::normalize(p - cam->transform().position());
    ExpectNear(r.direction, toPoint, 1e-3f, "round trip");
  }
  // Right of the camera lands right of centre; above lands above (origin bottom left).
  Vec3 right = cam->WorldToScreenPoint(cam->transform().position() + cam->transform().forward() * 10.0f +
                                       cam->transform().right() * 2.0f);
  Vec3 up = cam->WorldToScreenPoint(cam->transform().position() + cam->transform().forward() * 10.0f +
                                    cam->transform().up() * 2.0f);
  EXPECT_GT(right.x, Screen::width() * 0.5f);
  EXPECT_GT(up.y, Screen::height() * 0.5f);
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0);
}

TEST(Camera, MainIsTheEnabledTaggedCamera) {
  testsupport::TestEngine eng;
  Camera *untagged = nullptr, *tagged = nullptr;
  rendertest::Load(eng, [&](Scene& s) {
    untagged = s.CreateObject("Minimap")->AddComponent<Camera>();
    GameObject* go = s.CreateObject("Main Camera");
    go->SetTag(kMainCameraTag);
    tagged = go->AddComponent<Camera>();
  });
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->SetEnabled(true);
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST(CameraShot, TakesOverTheViewWhileActiveAndBlendsBack) {
  testsupport::TestEngine eng;
  ShotRig rig = BuildShots(eng);
  eng.RunFrames(2);
  ExpectNear(rig.cam->viewPosition(), Vec3(0, 2, 0), 1e-5f, "own pose without shots");
  EXPECT_FLOAT_EQ(rig.cam->viewFieldOfView(), 60);

  rig.closeUp->SetActive(true);
  eng.RunFrames(10);  // a sixth of a second into the half-second blend
  EXPECT_TRUE(rig.closeUp->GetComponent<CameraShot>()->isLive());
  // Mid-blend: somewhere between the two poses.
  Vec3 mid = rig.cam->viewPosition();
  EXPECT_GT(mid.x, 0.0f);
  EXPECT_LT(mid.x, 10.0f);
  eng.RunSeconds(1.0);
  ExpectNear(rig.cam->viewPosition(), Vec3(10, 5, 0), 1e-4f, "shot pose after the blend");
  ExpectNear(rig.cam->viewForward(), kVecRight, 1e-4f, "shot direction");
  EXPECT_FLOAT_EQ(rig.cam->viewFieldOfView(), 30);
  // The camera's own transform is untouched; the aiming ray follows the view.
  ExpectNear(rig.cam->transform().position(), Vec3(0, 2, 0), 1e-6f, "own transform");
  ExpectNear(rig.cam->ViewportPointToRay(Vec2(0.5f)).direction, kVecRight, 1e-4f, "ray from the shot");

  // A higher priority shot wins while both are live; dropping it returns to the first.
  rig.overview->SetActive(true);
  eng.RunSeconds(1.0);
  ExpectNear(rig.cam->viewPosition(), Vec3(0, 100, 0), 1e-3f, "overview wins");
  rig.overview->SetActive(false);
  eng.RunSeconds(1.0);
  ExpectNear(rig.cam->viewPosition(), Vec3(10, 5, 0), 1e-3f, "back to the close-up");

  // Deactivating the last shot gives the view back, following the moving camera.
  rig.closeUp->SetActive(false);
  rig.cam->transform().SetPosition(Vec3(1, 2, 3));
  eng.RunSeconds(1.0);
  EXPECT_FALSE(rig.closeUp->GetComponent<CameraShot>()->isLive());
  ExpectNear(rig.cam->viewPosition(), Vec3(1, 2, 3), 1e-5f, "own pose again");
  EXPECT_FLOAT_EQ(rig.cam->viewFieldOfView(), 60);
}

TEST(CameraShot, EqualPrioritiesGoToTheLastActivatedAndBlendsCanBeCuts) {
  testsupport::TestEngine eng;
  ShotRig rig = BuildShots(eng);
  rig.overview->GetComponent<CameraShot>()->priority = 10;
  rig.closeUp->GetComponent<CameraShot>()->blendSeconds = 0;
  rig.overview->GetComponent<CameraShot>()->blendSeconds = 0;
  eng.RunFrames(1);
  rig.overview->SetActive(true);
  eng.RunFrames(1);
  ExpectNear(rig.cam->viewPosition(), Vec3(0, 100, 0), 1e-5f, "a cut lands at once");
  rig.closeUp->SetActive(true);
  eng.RunFrames(1);
  ExpectNear(rig.cam->viewPosition(), Vec3(10, 5, 0), 1e-5f, "the later of equals");
  // Re-activating the overview makes it the latest again.
  rig.overview->SetActive(false);
  rig.overview->SetActive(true);
  eng.RunFrames(1);
  ExpectNear(rig.cam->viewPosition(), Vec3(0, 100, 0), 1e-5f, "re-activated wins");
  // A destroyed live shot hands the view back without leaving a dangling shot.
  Destroy(rig.overview);
  eng.RunFrames(2);
  ExpectNear(rig.cam->viewPosition(), Vec3(10, 5, 0), 1e-5f, "after destroy");
}

TEST(CameraShot, ALiveShotDrawsItsOwnLayers) {
  testsupport::TestEngine eng;
  ShotRig rig = BuildShots(eng);
  rig.cam->cullingMask = ~LayerBit(11);
  rig.overview->GetComponent<CameraShot>()->cullingMask = ~LayerBit(11) & ~LayerBit(4);
  eng.RunFrames(2);
  EXPECT_EQ(rig.cam->viewCullingMask(), ~LayerBit(11)) << "no shot: the camera's own";
  rig.closeUp->SetActive(true);
  eng.RunFrames(2);
  EXPECT_EQ(rig.cam->viewCullingMask(), kAllLayers) << "a plain shot draws every layer";
  rig.overview->SetActive(true);
  eng.RunFrames(2);
  EXPECT_EQ(rig.cam->viewCullingMask(), ~LayerBit(11) & ~LayerBit(4));
  rig.overview->SetActive(false);
  rig.closeUp->SetActive(false);
  eng.RunSeconds(1.0);
  EXPECT_EQ(rig.cam->viewCullingMask(), ~LayerBit(11));
}
