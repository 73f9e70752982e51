/*
 * Checks, decodes and encodes pictures held in memory. ProbeImage applies the cheap tests in
 * order, byte count, magic bytes, then header size, and DecodeImage runs it before stb_image
 * allocates any pixels. EncodePng goes the other way, from RGBA to PNG bytes.
 */
#include "engine/ui/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
// The reason is optional: callers may pass null for why.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

std::optional<ImageKind> KindFromMagic(std::string_view b) {
  static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::equal(png, png + 8, reinterpret_cast<const unsigned char*>(b.data()))) return ImageKind::Png;
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return ImageKind::Jpeg;
  return std::nullopt;
}
}  // namespace

std::optional<ImageInfo> ProbeImage(std::string_view bytes, const ImageLimits& limits, std::string* why) {
  if (bytes.size() > limits.maxBytes) {
    Refuse(why, "larger than the byte cap");
    return std::nullopt;
  }
  // stb_image reads other formats too, so this test is what limits input to the two kinds.
  auto kind = KindFromMagic(bytes);
  if (!kind) {
    Refuse(why, "neither PNG nor JPEG");
    return std::nullopt;
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                             &comp)) {
    Refuse(why, "unreadable header");
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
    Refuse(why, "picture larger than the size cap");
    return std::nullopt;
  }
  return ImageInfo{*kind, w, h};
}

std::optional<DecodedImage> DecodeImage(std::string_view bytes, const ImageLimits& limits, std::string* why) {
  auto info = ProbeImage(bytes, limits, why);
  if (!info) return std::nullopt;
  int w = 0, h = 0, comp = 0;
  // The final 4 forces four channels whatever comp reports, which the copy below relies on. At the
  // default limits the result is at most 2048 * 2048 * 4 bytes, 16 MiB.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &w, &h, &comp, 4);
  if (!px) {
    Refuse(why, "does not decode");
    return std::nullopt;
  }
  DecodedImage out;
  out.width = w;
  out.height = h;
  out.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  return out;
}

std::string EncodePng(const DecodedImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return {};
  std::string out;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches the output
  // string through context. It appends, since the data may come in several pieces.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return {};
  return out;
}

}  // namespace engine
