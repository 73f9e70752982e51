// The map picture: the layout drawn from above, with routes and places where the data puts them.
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "scenes/map/MapPicture.h"

TEST(MapPictureTest, DrawsRoutesAndHousesWhereTheDataPutsThem) {
  auto m = maptest::Map();
  ASSERT_TRUE(m);
  scenes::MapImage img = scenes::RenderMapPicture(*m, 0.5f);
  EXPECT_EQ(img.width, 750);
  EXPECT_EQ(img.height, 500);
  auto pixel = [&](float x, float z) {
    float px, py;
    img.WorldToPixel(x, z, &px, &py);
    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(py) * img.width + static_cast<std::size_t>(px)) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The A line is drawn red and the B-INV line blue, away from their labels; open snow is near white.
  const auto* a1 = m->FindRoute("A1");
  engine::Vec3 pa = a1->PointAt(a1->length * 0.25f);
  auto red = pixel(pa.x, pa.z);
  EXPECT_GT(red[0], red[2] + 40);
  const auto* b4 = m->FindRoute("B4-INV");
  engine::Vec3 pb = b4->PointAt(b4->length * 0.4f);
  auto blue = pixel(pb.x, pb.z);
  EXPECT_GT(blue[2], blue[0] + 40) << pb.x << ", " << pb.z;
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
  const testsupport::ScratchDir scratch("picture");
  auto path = scratch / "map.png";
  ASSERT_TRUE(scenes::WriteMapPicture(*m, path.string()));
  auto bytes = engine::ReadWholeFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  EXPECT_FALSE(scenes::WriteMapPicture(*m, (scratch / "no" / "such" / "map.png").string()));
}
