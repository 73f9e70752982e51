// The map picture: the layout drawn from above, with routes and places where the data puts them.
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "scenes/MapPicture.h"

TEST(MapPictureTest, DrawsRoutesAndHousesWhereTheDataPutsThem) {
  auto m = maptest::Map();
  ASSERT_TRUE(m);
  scenes::MapImage img = scenes::RenderMapPicture(*m, 0.5f);
  EXPECT_EQ(img.width, 750);
  EXPECT_EQ(img.height, 500);
  auto pixel = [&](float x, float z) {
    float px, py;
    img.WorldToPixel(*m, x, z, &px, &py);
    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(py) * img.width + static_cast<std::size_t>(px)) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Halfway along A2 the line is drawn in the A line's red; open snow is near white.
  const auto* a2 = m->FindRoute("A2");
  engine::Vec3 mid = a2->PointAt(a2->length * 0.3f);
  auto rail = pixel(mid.x, mid.z);
  EXPECT_GT(rail[0], rail[2] + 40);
  auto snow = pixel(-300, 380);
  EXPECT_GT(snow[0] + snow[1] + snow[2], 3 * 150);
  // A house is filled brown.
  const auto* orrin = m->FindHouse("OrrinHouse");
  auto house = pixel(orrin->position.x - 4, orrin->position.z);
  EXPECT_GT(house[0], house[2] + 30);
}

TEST(MapPictureTest, WritesAPngAndReportsAnUnwritablePath) {
  auto m = maptest::Map();
  ASSERT_TRUE(m);
  auto path = maptest::TempDir("picture") / "map.png";
  ASSERT_TRUE(scenes::WriteMapPicture(*m, path.string()));
  auto bytes = engine::ReadWholeFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  EXPECT_FALSE(scenes::WriteMapPicture(*m, (maptest::TempDir("picture") / "no" / "such" / "map.png").string()));
}
