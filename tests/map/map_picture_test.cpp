#include <gtest/gtest.h>
#include "scenes/MapData.h"
#include "scenes/MapPicture.h"
TEST(MapPictureTest, Writes) {
  auto m = scenes::CachedMapData(scenes::DefaultMapDir(), nullptr);
  ASSERT_TRUE(m);
  EXPECT_TRUE(scenes::WriteMapPicture(*m, "/tmp/frostrail_map.png"));
}
