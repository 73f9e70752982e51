// What the light lets a player see in "Snow_Scene": the cab's controls stand
// out from the cab around them, the ground in the train's shadow is darker
// than open snow, and an objective marker behind a house is still drawn.
// Each test puts the player (or the view) where it looks from: the picture is
// what is checked, not how the player got there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/rail/Locomotive.h"
#include "engine/render/Lighting.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/WindowSystem.h"
#include "game/player/PlayerMoveController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "scenes/SnowScene.h"
#include "game/player/PlayerMoveController.h"
#include "tests/play/SnowWindow.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
  float distance(const Rgb& o) const { return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b)); }
  // How far apart the two hues are, light or dark alike (0 for two browns).
  float hueDistance(const Rgb& o) const {
    const float s = std::max(r + g + b, 1.0f), t = std::max(o.r + o.g + o.b, 1.0f);
    return std::sqrt((r / s - o.r / t) * (r / s - o.r / t) + (g / s - o.g / t) * (g / s - o.g / t) +
                     (b / s - o.b / t) * (b / s - o.b / t));
  }
};

// Where a world point shows in the picture (rows top-down); false when behind the view.
bool OnScreen(const Vec3& world, int* x, int* y) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  const Vec3 s = cam->WorldToScreenPoint(world);
  *x = static_cast<int>(std::lround(s.x));
  *y = kHeight - 1 - static_cast<int>(std::lround(s.y));
  return s.z > 0 && *x >= 0 && *y >= 0 && *x < kWidth && *y < kHeight;
}

struct Rect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  Rect Grown(float f) const {
    const int gx = static_cast<int>((x1 - x0) * f * 0.5f), gy = static_cast<int>((y1 - y0) * f * 0.5f);
    return {x0 - gx, y0 - gy, x1 + gx, y1 + gy};
  }
};

// The picture's box around everything an object draws.
Rect ScreenBox(const GameObject& go) {
  Rect r{kWidth, kHeight, -1, -1};
  for (MeshRenderer* mr : go.GetComponentsInChildren<MeshRenderer>()) {
    const MeshBounds b = mr->worldBounds();
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
      int x = 0, y = 0;
      OnScreen(corner, &x, &y);
      r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    }
  }
  return r;
}

// The mean colour of the pixels of `area` that `take` keeps.
template <class Take>
Rgb MeanWhere(const PixelImage& img, const Rect& area, Take take) {
  Rgb sum;
  int n = 0;
  for (int y = std::max(area.y0, 0); y <= std::min(area.y1, img.height - 1); ++y) {
    for (int x = std::max(area.x0, 0); x <= std::min(area.x1, img.width - 1); ++x) {
      if (!take(x, y)) continue;
      const std::uint8_t* p = img.at(x, y);
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++n;
    }
  }
  if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
  return sum;
}

// Over `area`, without the pixels inside any of `skip`.
Rgb MeanOver(const PixelImage& img, const Rect& area, const std::vector<Rect>& skip) {
  return MeanWhere(img, area, [&](int x, int y) {
    return std::none_of(skip.begin(), skip.end(), [&](const Rect& r) { return r.Contains(x, y); });
  });
}

// Within `radius` of (x, y), from `inner` on.
Rgb Mean(const PixelImage& img, int x, int y, int radius, int inner = 0) {
  return MeanWhere(img, {x - radius, y - radius, x + radius, y + radius}, [&](int px, int py) {
    const int d2 = (px - x) * (px - x) + (py - y) * (py - y);
    return d2 < radius * radius && d2 >= inner * inner;
  });
}

// The picture's view: the player's body and head turned so the centre of the
// view is on `point` (set, as the places the pictures are taken from are).
void FaceForThePicture(Engine& eng, GameObject* player, const Vec3& point) {
  Transform* cam = frostrail::PlayerMoveController::instance->FppCameraTR();
  const Vec3 d = point - cam->position();
  player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
  cam->SetLocalEulerAngles({WrapAngle360(-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg), 0, 0});
  eng.RunFrames(3);
}

class LightRender : public ::testing::Test {
 protected:
  void SetUp() override {
    window = playtest::OpenSnowSceneWindow(eng, kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    train = scene->Find(scenes::names::kSteamTrain);
    ASSERT_TRUE(player && train);
    eng.RunFrames(5);
  }

  PixelImage Capture(const char* name) {
    window->RequestCapture();
    eng.RunFrames(1);
    EXPECT_TRUE(window->capturedFrame().has_value());
    PixelImage img = window->capturedFrame().value_or(PixelImage{});
    playtest::KeepShot(name, img);
    return img;
  }

  testsupport::TestEngine eng;
  WindowSystem* window = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  GameObject* train = nullptr;
};

TEST_F(LightRender, TheCabsControlsStandOutFromTheCabAroundThem) {
  // Put in the driver's place and looking at the levers, as a player who boarded would.
  player->transform().SetPosition(train->transform().Find("CabSpot")->position());
  eng.RunSeconds(0.5);
  Transform* accel = train->transform().Find("AccelerationLever");
  ASSERT_NE(accel, nullptr);
  FaceForThePicture(eng, player, accel->position());
  const PixelImage img = Capture("light_cab");

  const Rgb view = Mean(img, kWidth / 2, kHeight / 2, kHeight / 3);
  EXPECT_GT(view.luminance(), 30) << "the cab is too dark to see in";
  // Each control's own pixels (what showing it changes) against the cab
  // around it, the other controls left out.
  const char* const names[] = {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever"};
  std::vector<GameObject*> controls;
  for (const char* name : names) {
    Transform* control = train->transform().Find(name);
    ASSERT_NE(control, nullptr) << name;
    controls.push_back(&control->gameObject());
  }
  for (GameObject* c : controls) c->SetActive(false);
  const PixelImage without = Capture("light_cab_without_controls");
  for (GameObject* c : controls) c->SetActive(true);
  eng.RunFrames(1);
  auto shows = [&](int x, int y) {
    const std::uint8_t *a = img.at(x, y), *b = without.at(x, y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
  };
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const Rect whole = ScreenBox(*controls[i]);
    // What of the control the view holds (a lever's post may run out of it).
    const Rect box{std::max(whole.x0, 0), std::max(whole.y0, 0), std::min(whole.x1, kWidth - 1),
                   std::min(whole.y1, kHeight - 1)};
    ASSERT_GT(box.x1 - box.x0, 8) << "the control is not in view";
    ASSERT_GT(box.y1 - box.y0, 8) << "the control is not in view";
    const Rgb at = MeanWhere(img, box, shows);
    const Rgb around = MeanWhere(img, box.Grown(0.8f), [&](int x, int y) { return !box.Contains(x, y) && !shows(x, y); });
    EXPECT_GT(at.distance(around), 60) << "the control melts into the cab";
  }
}

TEST_F(LightRender, TheTrainHouseDoorStandsOutFromItsWall) {
  // The view a new game opens on: the train house ahead, its door shut.
  GameObject* door = scene->Find("Buildings/BigTrainHouse/BigTrainHouseDoor");
  ASSERT_NE(door, nullptr);
  const PixelImage img = Capture("light_door");
  const Rect box = ScreenBox(*door);
  ASSERT_GT(box.x1 - box.x0, 40) << "the door is not in view";
  ASSERT_TRUE(box.x0 >= 0 && box.x1 < kWidth) << "the door is not in view";
  const Rgb leaf = MeanOver(img, box.Grown(-0.5f), {});
  // The wall beside the door, at the door's middle height.
  const int w = box.x1 - box.x0, midY = (box.y0 + box.y1) / 2;
  const Rect right{box.x1 + w / 8, midY - 10, std::min(box.x1 + w / 4, kWidth - 1), midY + 10};
  const Rect left{std::max(box.x0 - w / 4, 0), midY - 10, box.x0 - w / 8, midY + 10};
  const Rect& beside = right.x1 - right.x0 > left.x1 - left.x0 ? right : left;
  ASSERT_GT(beside.x1 - beside.x0, 4);
  EXPECT_GT(leaf.hueDistance(MeanOver(img, beside, {})), 0.1f) << "the door is brown on brown";
}

TEST_F(LightRender, TheGroundInTheTrainsShadowIsDarkerThanOpenSnow) {
  // The train put out on the open track where it runs across the sunlight, so
  // its shadow falls beside it, and the player beyond the shadow.
  auto* loco = train->GetComponent<Locomotive>();
  ASSERT_NE(loco, nullptr);
  auto* sun = scene->FindObjectOfType<SunLight>();
  ASSERT_NE(sun, nullptr);
  const Vec3 light = glm::normalize(sun->transform().forward());
  ASSERT_LT(light.y, -0.2f);
  const Vec3 across = glm::normalize(Vec3(light.x, 0, light.z));
  float best = 2, bestAt = 0;
  for (float at = 100; at <= 600; at += 20) {
    loco->PlaceAt(0, at);
    const float along = std::abs(glm::dot(train->transform().forward(), across));
    if (along < best) {
      best = along;
      bestAt = at;
    }
  }
  ASSERT_LT(best, 0.6f) << "no stretch of track runs across the sunlight";
  loco->PlaceAt(0, bestAt);
  eng.RunFrames(2);
  // Where the sun's ray past the train's middle meets the ground.
  const Vec3 middle = train->transform().position() + Vec3(0, 2.5f, 0);
  const float ground = train->transform().position().y;
  const Vec3 shade = middle + light * ((ground - middle.y) / light.y);
  const Vec3 away = across;
  Vec3 stand = shade + away * 14.0f;
  stand.y = ground + 1.0f;
  player->transform().SetPosition(stand);
  eng.RunSeconds(0.5);
  FaceForThePicture(eng, player, shade);
  const PixelImage img = Capture("light_train_shadow");

  int sx = 0, sy = 0, ox = 0, oy = 0;
  ASSERT_TRUE(OnScreen(shade, &sx, &sy));
  // Open snow between the player and the shadow, clear of both.
  const Vec3 open = Vec3(player->transform().position().x, ground, player->transform().position().z) - away * 5.0f;
  ASSERT_TRUE(OnScreen(open, &ox, &oy));
  const Rgb inShade = Mean(img, sx, sy, 5);
  const Rgb inSun = Mean(img, ox, oy, 5);
  EXPECT_GT(inSun.luminance(), 180) << "open snow is white";
  EXPECT_GT(inShade.b, inShade.r) << "the shade is snow, not the train";
  EXPECT_GT(inShade.luminance(), 70) << "the shade is snow, not the train";
  EXPECT_LT(inShade.luminance(), inSun.luminance() * 0.8f) << "no shadow under the train";
}

TEST_F(LightRender, AMarkerInsideAShedIsSeenThroughItsWall) {
  // The key shed's marker shown as the story shows it, and the player outside the
  // shed's side wall, looking at it.
  GameObject* markerObj = scene->Find("Points/Markers/HouseKeyMarker");
  ASSERT_NE(markerObj, nullptr);
  auto* marker = markerObj->GetComponent<frostrail::NextTargetPosUpdater>();
  ASSERT_NE(marker, nullptr);
  marker->ControlCrossPosCanvasUI(true);
  GameObject* shed = scene->Find("Buildings/KeyShed");
  ASSERT_NE(shed, nullptr);
  const Vec3 at = marker->transform().position();
  Vec3 stand = shed->transform().position() + shed->transform().right() * 16.0f;
  stand.y = at.y + 1.0f;
  player->transform().SetPosition(stand);
  eng.RunSeconds(0.5);
  FaceForThePicture(eng, player, at);
  auto* cone = markerObj->GetComponentInChildren<MeshRenderer>();
  ASSERT_NE(cone, nullptr);
  ASSERT_TRUE(cone->material && cone->material->overlay);
  const Vec4 colour = cone->material->color;
  auto markerShown = [&](const PixelImage& img) {
    int x = 0, y = 0;
    if (!OnScreen(cone->worldBounds().center(), &x, &y)) return false;
    const Rgb c = Mean(img, x, y, 3);
    return c.distance({colour.x * 255, colour.y * 255, colour.z * 255}) < 40;
  };

  // As plain paint the wall hides it: the shed really stands in the way.
  cone->material->overlay = false;
  EXPECT_FALSE(markerShown(Capture("light_marker_hidden")));
  cone->material->overlay = true;
  EXPECT_TRUE(markerShown(Capture("light_marker_seen")));
}

}  // namespace
