#pragma once
// Images that come from outside (downloads, cached files): recognised by their
// magic bytes (PNG or JPEG only), their size read from the header before any
// decoding, with caps on bytes and pixels, so a hostile file cannot take
// unbounded memory or time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ImageKind { Png, Jpeg };

struct ImageLimits {
  std::size_t maxBytes = 4u << 20;
  int maxWidth = 2048;
  int maxHeight = 2048;
};

struct ImageInfo {
  ImageKind kind = ImageKind::Png;
  int width = 0;
  int height = 0;
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Kind and size from the header; nothing (with the reason) for anything else
// or anything over the limits.
std::optional<ImageInfo> ProbeImage(std::string_view bytes, const ImageLimits& limits = {},
                                    std::string* why = nullptr);
// Probes, then decodes to RGBA.
std::optional<DecodedImage> DecodeImage(std::string_view bytes, const ImageLimits& limits = {},
                                        std::string* why = nullptr);
// PNG bytes of an RGBA picture; empty on failure.
std::string EncodePng(const DecodedImage& image);

}  // namespace engine
