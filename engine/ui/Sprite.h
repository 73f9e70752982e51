#pragma once
// A picture for UI images: RGBA pixels decoded from a PNG (stb_image), or a
// bare name when there is no art (headless scenes still tell pictures apart).
// The GPU copy is made lazily by the UI drawer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Sprite {
 public:
  // Null, with a log line, when the file is missing or not an image.
  static std::shared_ptr<Sprite> LoadPng(const std::filesystem::path& path);
  static std::shared_ptr<Sprite> FromMemory(std::string name, const unsigned char* data, std::size_t size);
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
  static std::shared_ptr<Sprite> Named(std::string name);
  // A picture whose size is known now and whose pixels are made when first
  // drawn or read: a big one nobody opens is never held. `make` must give
  // width * height * 4 bytes; anything else leaves the sprite without pixels.
  static std::shared_ptr<Sprite> Deferred(std::string name, int width, int height,
                                          std::function<std::vector<std::uint8_t>()> make);

  Sprite(const Sprite&) = delete;
  ~Sprite();

  const std::string& name() const { return _name; }
  int width() const { return _width; }
  int height() const { return _height; }
  bool hasPixels() const;
  // Made now when the sprite was deferred.
  const std::vector<std::uint8_t>& pixels() const;
  // False while a deferred sprite's pixels are still to be made.
  bool made() const;

  // GPU texture handle, owned by the drawer (0: not uploaded), and the
  // generation of the GL context it was made in.
  std::uintptr_t gpuTexture = 0;
  std::uint64_t gpuGeneration = 0;

 private:
  Sprite() = default;
  static std::shared_ptr<Sprite> Sized(std::string name, int width, int height);
  std::string _name;
  int _width = 0;
  int _height = 0;
  mutable std::vector<std::uint8_t> _rgba;
  mutable std::function<std::vector<std::uint8_t>()> _make;  // until the pixels are made
  mutable std::once_flag _made;
};

}  // namespace engine
