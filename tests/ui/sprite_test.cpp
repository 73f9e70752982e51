/*
 * Checks where a Sprite's pixels come from and what happens when they are bad, then the clamping
 * in UIImage. Pixels are RGBA bytes, so a sprite needs width * height * 4 of them, whether read
 * from a PNG, passed in, or made later by a callback. Bad input yields an empty result or empty
 * pixels plus a logged error, which the tests count through a temporary log sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;

TEST(Sprite, LoadsPngAndRejectsBadInput) {
  const testsupport::ScratchDir scratch("sprite");
  const auto dir = scratch.path();
  const auto png = dir / "arrow.png";
  // The second row has zero and low alpha with non-zero colours, so premultiplying or flipping the
  // rows on load would change the bytes.
  const unsigned char px[2 * 3 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       9,   9, 9, 0,   1, 2,   3, 4,   5, 6, 7,   8};
  ASSERT_NE(stbi_write_png(png.c_str(), 3, 2, 4, px, 3 * 4), 0);
  auto s = Sprite::LoadPng(png);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "arrow");
  EXPECT_EQ(s->width(), 3);
  EXPECT_EQ(s->height(), 2);
  EXPECT_EQ(std::vector<std::uint8_t>(px, px + sizeof px), s->pixels());

  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.emplace_back(m);
  });
  EXPECT_FALSE(Sprite::LoadPng(dir / "missing.png"));
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadPng opens the file.
  std::ofstream(dir / "junk.png") << "not a picture";
  EXPECT_FALSE(Sprite::LoadPng(dir / "junk.png"));
  EXPECT_FALSE(Sprite::FromPixels("short", 4, 4, std::vector<std::uint8_t>(10)));
  // The sink refers to the local vector, so it is removed before that vector goes away.
  Log::SetSink(nullptr);
  EXPECT_EQ(errors.size(), 3u);

  // A named sprite has no pixels but tells pictures apart headless.
  EXPECT_FALSE(Sprite::Named("skipWithAd")->hasPixels());
}

// A picture made when first drawn or read: its size at once, its pixels once.
TEST(Sprite, ADeferredPictureIsMadeOnceWhenFirstRead) {
  int made = 0;
  auto s = Sprite::Deferred("late", 2, 1, [&made] {
    ++made;
    return std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
  });
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 2);
  EXPECT_EQ(s->height(), 1);
  // True before anything is made: a deferred sprite promises pixels, and asking does not run the
  // callback.
  EXPECT_TRUE(s->hasPixels());
  EXPECT_FALSE(s->made());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(s->pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(s->pixels().size(), 8u);
  EXPECT_TRUE(s->made());
  EXPECT_EQ(made, 1);

  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.emplace_back(m);
  });
  // Made the wrong size: no pixels (the drawer skips it) rather than a read past the end.
  auto wrong = Sprite::Deferred("wrong", 4, 4, [] { return std::vector<std::uint8_t>(10); });
  ASSERT_TRUE(wrong);
  EXPECT_TRUE(wrong->pixels().empty());
  // Asked after pixels() on purpose, since a deferred sprite answers true until its callback has
  // run.
  EXPECT_FALSE(wrong->hasPixels());
  // A zero height or a null callback is refused at creation, so no sprite comes back.
  EXPECT_FALSE(Sprite::Deferred("flat", 4, 0, [] { return std::vector<std::uint8_t>(); }));
  EXPECT_FALSE(Sprite::Deferred("nothing", 4, 4, nullptr));
  Log::SetSink(nullptr);
  EXPECT_EQ(errors.size(), 3u);
}

TEST(UIImage, FillAndAlphaStayInRange) {
  UIImage img;
  img.SetFillAmount(1.7f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
  img.SetFillAmount(0.35f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.35f);
  img.SetAlpha(2);
  EXPECT_EQ(img.alpha(), 1.0f);
}

}  // namespace
