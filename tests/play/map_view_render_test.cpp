// The map view as a player sees it at desktop window sizes: the player's map
// fills the window between its margins, its place names read on their plates,
// the close button stands clear of the picture, the picture and the map
// lesson's slides are drawn with at least as many pixels as they are shown
// with (the picture up to a 1080-pixel window, the slides up to 1440), and
// a shown objective marker has its twin where it stands. The view is opened,
// the player moved, a marker and a slide shown directly: their rules are
// played in the map's and the tutorial's scenarios. With FROSTRAIL_KEEP_SHOTS=dir
// the 1280 x 720 picture is kept there (the docs' screenshots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/director/GameplayManager.h"
#include "game/player/PlayerMoveController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/tutorial/ForcedTutorial.h"
#include "scenes/map/MapData.h"
#include "tests/play/ShownButtons.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TextOnScreen.h"

using namespace engine;

namespace {

TEST(MapViewRender, ThePlayersMapReadsAndFitsAtEveryDesktopSize) {
  const playtest::WindowSize sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1440}};
  for (const playtest::WindowSize& size : sizes) {
    SCOPED_TRACE(size.name());
    testsupport::TestEngine eng;
    WindowSystem* window = playtest::OpenQuietSnowScene(eng, size.w, size.h);
    ASSERT_NE(window, nullptr);
    auto* gm = frostrail::GameplayManager::instance.get();
    // In the open north, where no name lies under the player's dot.
    frostrail::PlayerMoveController::instance->transform().SetPosition({0, 60, 330});
    auto* tuto = gm->_forcedTutorial.get();
    ASSERT_NE(tuto, nullptr);
    const auto mapSprite =
        eng.scenes().activeScene()->Find(std::string(scenes::names::kMapView) + "/MapPicture")->GetComponent<UIImage>()->sprite;
    ASSERT_NE(mapSprite, nullptr);
    if (&size == &sizes[0]) {
      // The process's first load: its pictures are drawn when first shown, not before.
      EXPECT_FALSE(mapSprite->made());
      for (const auto& s : tuto->_tutoSpritesList) EXPECT_FALSE(s->made()) << s->name();
    }
    gm->OpenMapView();
    const PixelImage shot = playtest::CaptureFrame(eng, *window, 2);
    if (size.w == 1280 && size.h == 720) playtest::KeepShot("06-map-view", shot);
    UISystem& ui = *eng.GetSystem<UISystem>();
    Scene& scene = *eng.scenes().activeScene();
    GameObject* view = scene.Find(scenes::names::kMapView);
    GameObject* picture = scene.Find(std::string(scenes::names::kMapView) + "/MapPicture");
    ASSERT_TRUE(view && picture);
    const auto shown = ui.ScreenRectOf(*picture);
    ASSERT_TRUE(shown.has_value());
    EXPECT_GE(shown->x, 0);
    EXPECT_GE(shown->y, 0);
    EXPECT_LE(shown->xMax(), size.w);
    EXPECT_LE(shown->yMax(), size.h);
    EXPECT_GT(shown->h, size.h * 0.75f) << "the map should fill the window";
    // And it is the map that is drawn there, pixel for pixel away from the labels.
    const std::vector<std::uint8_t>& mapPixels = mapSprite->pixels();
    ASSERT_EQ(mapPixels.size(), static_cast<std::size_t>(mapSprite->width()) * mapSprite->height() * 4);
    int alike = 0, samples = 0;
    for (int y = 1; y < 20; ++y) {
      for (int x = 1; x < 20; ++x, ++samples) {
        const std::uint8_t* on = shot.at(static_cast<int>(shown->x + shown->w * x / 20), static_cast<int>(shown->y + shown->h * y / 20));
        const std::uint8_t* in = &mapPixels[(static_cast<std::size_t>(mapSprite->height() * y / 20) * mapSprite->width() +
                                             mapSprite->width() * x / 20) * 4];
        alike += std::abs(on[0] - in[0]) + std::abs(on[1] - in[1]) + std::abs(on[2] - in[2]) < 30;
      }
    }
    EXPECT_GT(alike, samples * 3 / 4);
    const auto& sprite = *picture->GetComponent<UIImage>()->sprite;
    if (size.h <= 1080) {
      EXPECT_GE(sprite.width(), shown->w);
    }
    EXPECT_GE(sprite.width(), shown->w * 0.7f);
    const ScreenRect windowRect{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    const auto buttons = playtest::ControlsUnder(view);
    ASSERT_FALSE(buttons.empty());
    playtest::ExpectApartAndInside(ui, buttons, windowRect);
    for (GameObject* b : buttons) {
      if (auto r = ui.ScreenRectOf(*b); r && ui.IsShown(*b)) {
        EXPECT_FALSE(playtest::Overlap(*r, *shown)) << b->path();
      }
    }
    int labels = 0;
    for (Transform* t : picture->transform().children()) {
      if (t->gameObject().name().rfind("Label_", 0) != 0) continue;
      const UIText* text = t->Find("Text")->gameObject().GetComponent<UIText>();
      EXPECT_TRUE(testsupport::TextReadable(shot, ui, *text)) << t->gameObject().name();
      ++labels;
    }
    EXPECT_EQ(labels, 6);

    // A marker shown: its twin stands on the map where the marker is.
    auto* marker = scene.Find("Points/Markers/StorageHouseMarker")->GetComponent<frostrail::NextTargetPosUpdater>();
    ASSERT_NE(marker, nullptr);
    GameObject* twin = marker->_mapRenderImageObj.get();
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(ui.IsShown(*twin));
    marker->ControlCrossPosCanvasUI(true);
    eng.RunFrames(1);
    const auto pin = ui.ScreenRectOf(*twin);
    ASSERT_TRUE(pin.has_value());
    auto map = scenes::SnowMapData();
    const Vec3 at = map->FindPlace("StorageHouseMarker")->position;
    EXPECT_NEAR(pin->center().x, shown->x + (at.x - map->terrain.minX) / (map->terrain.maxX - map->terrain.minX) * shown->w, 2);
    EXPECT_NEAR(pin->center().y, shown->y + (map->terrain.maxZ - at.z) / (map->terrain.maxZ - map->terrain.minZ) * shown->h, 2);
    marker->ControlCrossPosCanvasUI(false);
    eng.RunFrames(1);
    EXPECT_FALSE(ui.IsShown(*twin));

    // The lesson's slides are drawn for the size they are shown at.
    ASSERT_EQ(tuto->_tutoSpritesList.size(), 4u);
    tuto->_tutoImage->gameObject().SetActive(true);
    const auto slide = ui.ScreenRectOf(tuto->_tutoImage->gameObject());
    ASSERT_TRUE(slide.has_value());
    for (const auto& s : tuto->_tutoSpritesList) {
      EXPECT_GE(s->width(), slide->w) << s->name();
      EXPECT_GE(s->height(), slide->h) << s->name();
    }
  }
}

}  // namespace
