// PNG encode/decode: pixels survive a round trip; what is not a PNG is refused.
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/Files.h"
#include "engine/render/Png.h"

using namespace engine;

TEST(Png, RoundTripKeepsEveryPixelAndFilesAreWholePictures) {
  PixelImage img;
  img.width = 7;
  img.height = 3;  // odd sizes catch row-stride mistakes
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Each channel follows its own formula, so swapped channels, flipped rows or a dropped alpha
      // would all show up. The largest values still fit a byte: the last pixel, x = 6 and y = 2,
      // is 180, 160, 8, 249.
      img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 80),
                                       static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  auto png = EncodePng(img);
  // Stops the test here on failure, since the next step dereferences the result.
  ASSERT_TRUE(png);
  auto back = DecodePng(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->rgba, img.rgba);

  const testsupport::ScratchDir dirScratch("png");

  const auto dir = dirScratch.path();
  auto path = dir / "shot.png";
  ASSERT_TRUE(WritePng(path, img));
  auto read = ReadPng(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rgba, img.rgba);
}

TEST(Png, RefusesWhatIsNotAPng) {
  // The explicit length keeps the zero bytes; built from the bare literal, the string would end
  // after four bytes.
  const std::string jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  const std::string truncated = std::string("\x89PNG\r\n\x1A\n", 8) + "\x00\x00\x00\x0DIHDR";
  for (const std::string& bad : {std::string(), std::string("hello"), jpegStart, truncated}) {
    // The inputs hold unprintable bytes, so a failure names its case by length.
    EXPECT_FALSE(DecodePng(bad)) << bad.size();
  }
  PixelImage empty;
  EXPECT_FALSE(EncodePng(empty));
  PixelImage wrongSize;
  wrongSize.width = wrongSize.height = 4;
  // 4 x 4 pixels need 64 bytes of RGBA; with 10, an encoder trusting width and height would read
  // past the end.
  wrongSize.rgba.resize(10);
  EXPECT_FALSE(EncodePng(wrongSize));
  const testsupport::ScratchDir missing("png-missing");
  EXPECT_FALSE(ReadPng(missing / "none.png"));
}
