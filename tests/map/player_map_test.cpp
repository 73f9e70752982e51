// The player's map picture: the whole map or a square around a point at the
// size asked for, roofs where the houses a player knows stand and none where
// the story hides one, rails dark on the snow, and the ground shaded by its
// relief.
#include <gtest/gtest.h>

#include <array>

#include "MapTestSupport.h"
#include "scenes/map/PlayerMap.h"

namespace {

std::array<int, 3> Pixel(const scenes::MapImage& img, float x, float z) {
  float px = 0, py = 0;
  img.WorldToPixel(x, z, &px, &py);
  const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(py) * img.width + static_cast<std::size_t>(px)) * 3];
  return {p[0], p[1], p[2]};
}
bool Roof(const std::array<int, 3>& c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }
int Brightness(const std::array<int, 3>& c) { return (c[0] + c[1] + c[2]) / 3; }

TEST(PlayerMapTest, ShowsTheHousesAPlayerKnowsTheRailsAndTheReliefAtTheSizeAsked) {
  auto m = maptest::Map();
  ASSERT_TRUE(m);
  const scenes::MapArea whole = scenes::WholeMap(*m);
  const scenes::MapImage img = scenes::RenderPlayerMap(*m, whole, 750);
  EXPECT_EQ(img.width, 750);
  EXPECT_EQ(img.height, 500);
  EXPECT_FLOAT_EQ(img.pixelsPerMetre, 0.5f);
  int shownHouses = 0, hiddenHouses = 0;
  for (const scenes::House& h : m->houses) {
    SCOPED_TRACE(h.name);
    if (scenes::OnPlayerMap(h)) {
      EXPECT_TRUE(Roof(Pixel(img, h.position.x + h.size.x * 0.25f, h.position.z)));
      ++shownHouses;
    } else {
      EXPECT_FALSE(Roof(Pixel(img, h.position.x, h.position.z))) << "a house the story hides is drawn";
      ++hiddenHouses;
    }
  }
  EXPECT_GE(shownHouses, 5);
  EXPECT_GE(hiddenHouses, 1);
  // A rail is dark against the snow beside it.
  const auto* a1 = m->FindRoute("A1");
  ASSERT_NE(a1, nullptr);
  const engine::Vec3 on = a1->PointAt(a1->length * 0.25f);
  const engine::Vec3 side = on + engine::Vec3(-a1->TangentAt(a1->length * 0.25f).z, 0, a1->TangentAt(a1->length * 0.25f).x) * 14.0f;
  EXPECT_LT(Brightness(Pixel(img, on.x, on.z)), Brightness(Pixel(img, side.x, side.z)) - 80);
  // Relief: the ravine's walls are shaded away from the flat snow.
  const auto& ravine = m->terrain.ravine.points;
  ASSERT_GE(ravine.size(), 3u);
  int darker = 0;
  for (float dx = -30; dx <= 30; dx += 3) {
    darker += Brightness(Pixel(img, ravine[2].x + dx, ravine[2].y)) < Brightness(Pixel(img, -300, 380)) - 25;
  }
  EXPECT_GE(darker, 2);

  // A slide: 160 m around Orrin's house in 600 pixels, the house in its middle.
  const auto* orrin = m->FindHouse("OrrinHouse");
  const scenes::MapImage slide =
      scenes::RenderPlayerMap(*m, scenes::AreaAround(orrin->position.x, orrin->position.z, 160), 600);
  EXPECT_EQ(slide.width, 600);
  EXPECT_EQ(slide.height, 600);
  EXPECT_TRUE(Roof(Pixel(slide, orrin->position.x + 2, orrin->position.z)));
  float cx = 0, cy = 0;
  slide.WorldToPixel(orrin->position.x, orrin->position.z, &cx, &cy);
  EXPECT_NEAR(cx, 300, 1);
  EXPECT_NEAR(cy, 300, 1);
}

}  // namespace
