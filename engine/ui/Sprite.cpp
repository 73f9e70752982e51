/*
 * Builds sprites from image files, encoded bytes, raw RGBA or a function that makes the pixels
 * later. LoadPng passes to FromMemory, which passes to FromPixels, so decoded images go through
 * the same size check as raw ones. Failures are logged and give a null pointer. Deferred pixels
 * are made on the first call to pixels(), and the destructor gives back the GPU texture if there
 * is one.
 */
#include "engine/ui/Sprite.h"

#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/ui/UIGpu.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromMemory(std::string name, const unsigned char* data, std::size_t size) {
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!px) {
    Log::Error("UI: cannot decode image '", name, "': ", stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  std::vector<std::uint8_t> rgba(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  return FromPixels(std::move(name), w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::LoadPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("UI: image file not found: ", path.string());
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The sprite is named after the file without folder or extension: icons/star.png becomes "star".
  return FromMemory(path.stem().string(), bytes.data(), bytes.size());
}

// Does not check the size; FromPixels and Deferred do that before they call it.
std::shared_ptr<Sprite> Sprite::Sized(std::string name, int width, int height) {
  std::shared_ptr<Sprite> s(new Sprite());
  s->_name = std::move(name);
  s->_width = width;
  s->_height = height;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Log::Error("UI: sprite '", name, "' has bad pixel data (", width, "x", height, ", ", rgba.size(), " bytes)");
    return nullptr;
  }
  std::shared_ptr<Sprite> s = Sized(std::move(name), width, height);
  s->_rgba = std::move(rgba);
  return s;
}

std::shared_ptr<Sprite> Sprite::Deferred(std::string name, int width, int height,
                                         std::function<std::vector<std::uint8_t>()> make) {
  if (width <= 0 || height <= 0 || !make) {
    Log::Error("UI: sprite '", name, "' has a bad size (", width, "x", height, ") or nothing to make it");
    return nullptr;
  }
  std::shared_ptr<Sprite> s = Sized(std::move(name), width, height);
  s->_make = std::move(make);
  return s;
}

// True for a deferred sprite before its pixels exist, so asking does not trigger the making.
bool Sprite::hasPixels() const { return !_rgba.empty() || _make; }

bool Sprite::made() const { return !_make; }

const std::vector<std::uint8_t>& Sprite::pixels() const {
  // Concurrent first callers wait here until one has finished. If _make throws, the flag stays
  // unset and the next call tries again.
  std::call_once(_made, [this] {
    if (!_make) return;
    std::vector<std::uint8_t> px = _make();
    // Frees whatever the function captured and turns made() true, even when the size check below
    // fails and leaves the pixels empty.
    _make = nullptr;
    if (px.size() != static_cast<std::size_t>(_width) * _height * 4) {
      Log::Error("UI: sprite '", _name, "' was made with ", px.size(), " bytes for ", _width, "x", _height);
      return;
    }
    _rgba = std::move(px);
  });
  return _rgba;
}

// Carries a name and no pixels, so hasPixels() is false and pixels() returns an empty vector.
std::shared_ptr<Sprite> Sprite::Named(std::string name) {
  std::shared_ptr<Sprite> s(new Sprite());
  s->_name = std::move(name);
  return s;
}

Sprite::~Sprite() {
  if (gpuTexture) ui_gpu::ReleaseTexture(gpuTexture, gpuGeneration);
}

}  // namespace engine
