// An objective marker as the player sees it: its distance over its cone in
// the world, and its twin over the map picture while the map view is open.
#include <gtest/gtest.h>

#include "engine/render/WindowSystem.h"
#include "engine/ui/WorldText.h"
#include "game/director/GameplayManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/story/NextTargetPosUpdater.h"
#include "scenes/SnowScene.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

PixelImage Capture(Engine& eng, WindowSystem& window) {
  window.RequestCapture();
  eng.RunFrames(1);
  return *window.capturedFrame();
}

// Pixels of the markers' amber.
int Amber(const PixelImage& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.at(x, y);
      n += p[0] > 200 && p[1] > 150 && p[1] < 225 && p[2] < 90;
    }
  }
  return n;
}

TEST(MarkersRender, AShownMarkerReadsItsDistanceAndHasItsTwinOnTheMap) {
  testsupport::TestEngine eng;
  WindowSystem* window = playtest::OpenSnowSceneWindow(eng, 960, 540);
  ASSERT_NE(window, nullptr);
  eng.RunFrames(1);
  frostrail::MobileRigBtnsRefs::instance->ReactivateMobileRigUIImmediately();
  Scene* scene = eng.scenes().activeScene();
  auto* marker = scene->Find("Points/Markers/HouseKeyMarker")->GetComponent<frostrail::NextTargetPosUpdater>();
  ASSERT_NE(marker, nullptr);
  GameObject* player = scene->Find(scenes::names::kPlayer);
  const Vec3 at = marker->transform().position();
  player->transform().SetPosition(at + Vec3(0, 0, -25));
  player->transform().SetEulerAngles({0, 0, 0});
  // Drawn in front of whatever stands between: the key marker is inside the shed.
  eng.RunFrames(2);
  const int worldHidden = Amber(Capture(eng, *window));
  marker->ControlCrossPosCanvasUI(true);
  eng.RunSeconds(1.5);  // the first refresh comes after a second
  EXPECT_EQ(marker->_leftDistanceTextSpot->text, "25 m");
  EXPECT_GT(Amber(Capture(eng, *window)), worldHidden + 20) << "the distance is drawn";

  frostrail::GameplayManager::instance->OpenMapView();
  eng.RunFrames(3);
  const int mapShown = Amber(Capture(eng, *window));
  marker->ControlCrossPosCanvasUI(false);
  eng.RunFrames(2);
  EXPECT_GT(mapShown, Amber(Capture(eng, *window)) + 100) << "the twin stands on the map";
}

}  // namespace
