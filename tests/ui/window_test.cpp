// The window glue, headless: world texts project through the main camera.
#include "UITest.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/WindowHookup.h"

namespace uitest {
namespace {

class WindowHookupTest : public UITest {};

TEST_F(WindowHookupTest, WorldTextFollowsTheMainCamera) {
  WorldText* marker = nullptr;
  Load([&](Scene& s) {
    GameObject* cam = s.CreateObject("Camera");
    cam->SetTag(kMainCameraTag);
    cam->AddComponent<Camera>()->fieldOfView = 60;
    GameObject* m = s.CreateObject("Marker");
    m->transform().SetPosition({0, 0, 10});
    marker = m->AddComponent<WorldText>("10 m");
  });
  EXPECT_FALSE(AttachUIToWindow(eng));  // no window headless
  ui->SetProjector(MainCameraProjector());
  auto sp = MainCameraProjector()({0, 0, 10});
  ASSERT_TRUE(sp);
  EXPECT_NEAR(sp->position.x, 960, 0.5f);
  EXPECT_NEAR(sp->position.y, 540, 0.5f);
  EXPECT_NEAR(sp->distance, 10, 1e-4f);
  EXPECT_NEAR(sp->pixelsPerMetre, 1080 / (2 * std::tan(30 * kDeg2Rad) * 10), 0.01f);
  // Higher in the world is higher on screen (smaller y).
  auto above = MainCameraProjector()({0, 2, 10});
  ASSERT_TRUE(above);
  EXPECT_LT(above->position.y, 540);
  EXPECT_TRUE(ui->IsTextShown("10 m"));
  marker->transform().SetPosition({0, 0, -10});  // behind the camera
  EXPECT_FALSE(ui->IsTextShown("10 m"));
  marker->transform().SetPosition({500, 0, 10});  // far off to the side
  EXPECT_FALSE(ui->IsTextShown("10 m"));
}

}  // namespace
}  // namespace uitest
