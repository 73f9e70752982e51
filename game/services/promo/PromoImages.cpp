#include "game/services/promo/PromoImages.h"

#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/Sprite.h"

namespace frostrail {

namespace {
bool DecodableFile(const std::filesystem::path& file) {
  auto bytes = engine::ReadWholeFile(file, engine::ImageLimits{}.maxBytes);
  return bytes && engine::DecodeImage(*bytes).has_value();
}
}  // namespace

std::shared_ptr<CacheJob> CacheImageAsync(std::string bytes, std::filesystem::path file, bool onlyIfAbsent) {
  auto job = std::make_shared<CacheJob>();
  job->result = std::async(std::launch::async, [bytes = std::move(bytes), file = std::move(file), onlyIfAbsent] {
    std::string why;
    auto image = engine::DecodeImage(bytes, {}, &why);
    if (!image) {
      engine::Log::Warning("promotion: a downloaded image was refused (", why, ")");
      return CacheOutcome::NotAnImage;
    }
    if (onlyIfAbsent && DecodableFile(file)) return CacheOutcome::KeptExisting;
    std::string png = engine::EncodePng(*image);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string err;
    if (png.empty() || !engine::AtomicWriteFile(file, png, &err)) {
      engine::Log::Error("promotion: cannot cache ", file.filename().string(), ": ", err);
      return CacheOutcome::WriteFailed;
    }
    return CacheOutcome::Written;
  });
  return job;
}

std::shared_ptr<engine::Sprite> LoadSpriteFromFile(const std::filesystem::path& file) {
  auto bytes = engine::ReadWholeFile(file, engine::ImageLimits{}.maxBytes);
  if (!bytes) return nullptr;
  auto image = engine::DecodeImage(*bytes);
  if (!image) return nullptr;
  return engine::Sprite::FromPixels(file.filename().string(), image->width, image->height, std::move(image->rgba));
}

}  // namespace frostrail
