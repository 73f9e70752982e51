// What the player sees from the gun platform of "Snow_Scene": with the fire
// thrower mounted and the HUD's fire button held, the flame burns ahead of
// the gun, in the middle of the view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WindowHookup.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "tests/play/SnowWindow.h"
#include "tests/play/RouteWalker.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;

// Orange-yellow and bright: the flame's additive glow over sky or snow.
bool Fiery(const std::uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[0] - p[2] > 70; }

int FieryPixels(const PixelImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) n += Fiery(img.at(x, y));
  }
  return n;
}

TEST(GunPlatformRender, TheFlameBurnsAheadOfTheGun) {
  testsupport::TestEngine eng;
  WindowSystem* shown = playtest::OpenSnowSceneWindow(eng, 960, 540);
  ASSERT_NE(shown, nullptr);
  WindowSystem& window = *shown;
  Scene* scene = eng.scenes().activeScene();
  GameObject* player = scene->Find(scenes::names::kPlayer);
  GameObject* trainObj = scene->Find(scenes::names::kSteamTrain);
  ASSERT_TRUE(player && trainObj);
  eng.RunFrames(5);
  routewalk::RouteWalker walker(eng);
  walker.Hud()->ReactivateMobileRigUIImmediately();

  // A picture of one weapon's effect: the player is set in the cab and the
  // fire thrower given as the story would give it; then to the gun by input.
  player->transform().SetPosition(trainObj->transform().Find("CabSpot")->position());
  eng.RunSeconds(1.0);
  auto* arsenal = frostrail::TrainWeaponsManager::instance.get();
  ASSERT_NE(arsenal, nullptr);
  arsenal->AddWeaponToTrainArsenal(Kind::FIRE_THROWER);
  arsenal->OnUsedTrainWeaponChangedEvent(Kind::FIRE_THROWER);
  Transform* spot = trainObj->transform().Find("GunPlatformSpot");
  ASSERT_TRUE(walker.WalkTo([&] { return spot->position() + trainObj->transform().forward() * 0.9f; }, 0.2f, 10));
  ASSERT_TRUE(walker.Use(&spot->gameObject(), "Get Into MachineGun Platform!"));
  eng.RunSeconds(1.0);  // the view settles on the gun camera
  ASSERT_TRUE(frostrail::PlayerInMachineGunController::instance->PlayerIsInMachineGunPlatform());

  window.RequestCapture();
  eng.RunFrames(1);
  ASSERT_TRUE(window.capturedFrame().has_value());
  const PixelImage before = *window.capturedFrame();

  auto& ui = eng.GetOrAddSystem<UISystem>();
  GameObject* fire = walker.Hud()->FireOneButton();
  auto rect = ui.ScreenRectOf(*fire);
  ASSERT_TRUE(rect);
  ui.PointerDown(3, rect->center());
  eng.RunSeconds(0.8);
  window.RequestCapture();
  eng.RunFrames(1);
  ASSERT_TRUE(window.capturedFrame().has_value());
  const PixelImage& img = *window.capturedFrame();
  ui.PointerUp(3, rect->center());
  playtest::KeepShot("gun_platform_flame", img);

  // The middle of the view, where the gun points.
  const int x0 = img.width / 4, x1 = img.width * 3 / 4, y0 = img.height / 4, y1 = img.height * 3 / 4;
  EXPECT_LT(FieryPixels(before, x0, y0, x1, y1), 20) << "no flame before the button";
  EXPECT_GT(FieryPixels(img, x0, y0, x1, y1), 300) << "the flame is drawn";
}

}  // namespace
