#pragma once
// Promotion images in the data folder: a download is checked (PNG or JPEG by
// magic bytes, size caps), decoded and re-encoded as PNG on a worker thread,
// and written atomically; a cached picture is read and decoded on a worker
// too. The frame never decodes a picture nor sees a half-written file, and
// every name goes through the folder's resolver (no link is followed).
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/core/Files.h"

namespace engine {
class Sprite;
}

namespace frostrail {

enum class CacheOutcome { Written, KeptExisting, NotAnImage, WriteFailed };

template <class T>
struct WorkerJob {
  std::future<T> result;
  bool ready() const { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};
using CacheJob = WorkerJob<CacheOutcome>;
using SpriteJob = WorkerJob<std::shared_ptr<engine::Sprite>>;

// `name` is relative to `folder`. onlyIfAbsent: an existing file that decodes
// is kept; one that does not is replaced.
std::shared_ptr<CacheJob> CacheImageAsync(std::string bytes, engine::DataFolder folder, std::string name,
                                          bool onlyIfAbsent);

// The cached picture `name` of `folder`, or null when it is missing, refused or does not decode.
std::shared_ptr<SpriteJob> LoadSpriteAsync(engine::DataFolder folder, std::string name);

// Worker jobs launched and not yet finished: tests step the clock slowly meanwhile.
int PromoImageJobsInFlight();

// The picture in `file`, or null when it is missing or does not decode.
std::shared_ptr<engine::Sprite> LoadSpriteFromFile(const std::filesystem::path& file);

}  // namespace frostrail
