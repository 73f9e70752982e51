// The HUD's centre marks: the aim dot a white disc on a dark rim, the gun's
// mark a cross (four white arms round a gap, a dot in the middle, clear
// between the arms), each rimmed so it shows over snow and walls alike.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/content/HudMarks.h"

namespace {

struct Px {
  int r, g, b, a;
};

Px At(const engine::Sprite& s, int x, int y) {
  const std::uint8_t* p = &s.pixels()[(static_cast<std::size_t>(y) * s.width() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
bool White(Px p) { return p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240; }
bool Dark(Px p) { return p.a > 150 && p.r < 40 && p.g < 40 && p.b < 40; }
bool Clear(Px p) { return p.a == 0; }

TEST(HudMarks, TheDotIsAWhiteDiscOnADarkRimAndTheGunsMarkACross) {
  const auto dot = frostrail::CenterDotSprite();
  ASSERT_TRUE(dot && dot->hasPixels());
  const int c = dot->width() / 2;
  EXPECT_TRUE(White(At(*dot, c, c)));
  EXPECT_TRUE(Dark(At(*dot, c + 12, c))) << "no rim: a white dot vanishes over snow";
  EXPECT_TRUE(Clear(At(*dot, 0, 0)));

  const auto cross = frostrail::GunCrossSprite();
  ASSERT_TRUE(cross && cross->hasPixels());
  const int m = cross->width() / 2;
  EXPECT_TRUE(White(At(*cross, m, m))) << "the centre dot";
  for (auto [dx, dy] : {std::pair{30, 0}, {-30, 0}, {0, 30}, {0, -30}}) {
    EXPECT_TRUE(White(At(*cross, m + dx, m + dy))) << "an arm at " << dx << ", " << dy;
    EXPECT_FALSE(White(At(*cross, m + dx / 3, m + dy / 3))) << "no gap at " << dx / 3 << ", " << dy / 3;
  }
  EXPECT_TRUE(Dark(At(*cross, m + 30, m + 4))) << "the arms' rim";
  EXPECT_TRUE(Clear(At(*cross, m + 25, m + 25))) << "a filled square, not a cross";
}

}  // namespace
