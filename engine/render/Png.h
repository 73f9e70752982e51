#pragma once
// PNG encoding and decoding (stb), for screenshots and downloaded images.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 8-bit RGBA, rows top to bottom.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4; }
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

std::optional<std::string> EncodePng(const PixelImage& image);
// Any PNG (grey, palette, 16-bit...) comes back as RGBA; bad data gives nothing.
std::optional<PixelImage> DecodePng(std::string_view bytes);
// Written atomically: a crash mid-write never leaves half a picture.
bool WritePng(const std::filesystem::path& path, const PixelImage& image);
std::optional<PixelImage> ReadPng(const std::filesystem::path& path);

}  // namespace engine
