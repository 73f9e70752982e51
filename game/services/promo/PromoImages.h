#pragma once
// Downloaded promotion images: checked (PNG or JPEG by magic bytes, size caps),
// decoded and re-encoded as PNG on a worker thread, and written atomically, so
// the frame never decodes a download or sees a half-written file.
#include <filesystem>
#include <future>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace frostrail {

enum class CacheOutcome { Written, KeptExisting, NotAnImage, WriteFailed };

struct CacheJob {
  std::future<CacheOutcome> result;
  bool ready() const { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

// onlyIfAbsent: an existing file that decodes is kept; one that does not is replaced.
std::shared_ptr<CacheJob> CacheImageAsync(std::string bytes, std::filesystem::path file, bool onlyIfAbsent);

// The cached picture, or null when it is missing or does not decode.
std::shared_ptr<engine::Sprite> LoadSpriteFromFile(const std::filesystem::path& file);

}  // namespace frostrail
