/*
 * Turns pixel images into PNG bytes and back through stb, in memory or on disk. The file functions
 * are thin layers over the memory ones: WritePng encodes and then writes, ReadPng reads and then
 * decodes. Failure comes back as an empty optional or false, and only WritePng logs it.
 */
#include "engine/render/Png.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> EncodePng(const PixelImage& image) {
  if (!image.valid()) return std::nullopt;
  std::string out;
  // The lambda captures nothing, so it converts to the plain function pointer stb wants; the
  // output string travels through ctx instead.
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    return std::nullopt;
  }
  return out;
}

std::optional<PixelImage> DecodePng(std::string_view bytes) {
  // stb takes the length as an int, so a larger buffer is refused before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  // Only PNG: stb would also take JPEG, BMP and more from a download.
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::string_view(reinterpret_cast<const char*>(kSig), 8) != bytes.substr(0, 8)) {
    return std::nullopt;
  }
  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &comp, 4);
  if (!px) return std::nullopt;
  PixelImage img;
  img.width = w;
  img.height = h;
  // Widening w first makes the whole product std::size_t. The pixels are copied because stb's
  // buffer has to go back through stbi_image_free.
  img.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  return img;
}

bool WritePng(const std::filesystem::path& path, const PixelImage& image) {
  auto png = EncodePng(image);
  if (!png) {
    Log::Error("PNG: could not encode ", image.width, "x", image.height, " image for ", path.string());
    return false;
  }
  std::string error;
  if (!AtomicWriteFile(path, *png, &error)) {
    Log::Error("PNG: could not write ", path.string(), ": ", error);
    return false;
  }
  return true;
}

std::optional<PixelImage> ReadPng(const std::filesystem::path& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return DecodePng(*bytes);
}

}  // namespace engine
