#include <gtest/gtest.h>
#include "scenes/MapData.h"
TEST(MapDataTest, Loads) {
  std::vector<std::string> errors;
  auto m = scenes::LoadMapData(scenes::DefaultMapDir(), &errors);
  for (auto& e : errors) ADD_FAILURE() << e;
  ASSERT_TRUE(m);
  for (auto& r : m->rails.routes) printf("%s len %.1f\n", r.name.c_str(), r.length);
  printf("trees %zu\n", m->trees.size());
}
