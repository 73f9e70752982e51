/*
 * Moves image decoding, encoding and file access onto worker threads. Each launch returns a shared
 * job holding a future; the caller polls ready() and then takes the result, which a std::future
 * gives out once. Failures come back as an outcome or a null sprite. A shared counter follows the
 * jobs in flight.
 */
#include "game/services/promo/PromoImages.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/Sprite.h"

namespace frostrail {

namespace {
// Atomic because jobs may be counted in and out on different threads.
std::atomic<int> g_jobsInFlight{0};

// Counts a worker's job from its launch to its end.
struct InFlight {
  InFlight() { ++g_jobsInFlight; }
  ~InFlight() { --g_jobsInFlight; }
};

// Returns nothing both for a file that cannot be read within the size limit and for one that does
// not decode.
std::optional<engine::DecodedImage> DecodeFile(const std::filesystem::path& file) {
  auto bytes = engine::ReadWholeFile(file, engine::ImageLimits{}.maxBytes, nullptr, engine::FileLinks::Refuse);
  if (!bytes) return std::nullopt;
  return engine::DecodeImage(*bytes);
}
}  // namespace

std::shared_ptr<CacheJob> CacheImageAsync(std::string bytes, engine::DataFolder folder, std::string name,
                                          bool onlyIfAbsent) {
  auto job = std::make_shared<CacheJob>();
  // Created on the calling thread, so the job is counted before this function returns; the
  // lambda's copy keeps it counted while the worker runs.
  auto counted = std::make_shared<InFlight>();
  job->result = std::async(std::launch::async, [bytes = std::move(bytes), folder = std::move(folder),
                                                name = std::move(name), onlyIfAbsent, counted] {
    std::string why;
    auto image = engine::DecodeImage(bytes, {}, &why);
    if (!image) {
      engine::Log::Warning("promotion: a downloaded image was refused (", why, ")");
      return CacheOutcome::NotAnImage;
    }
    auto file = folder.Resolve(name, &why);
    if (!file) {
      engine::Log::Error("promotion: cannot cache ", name, ": ", why);
      return CacheOutcome::WriteFailed;
    }
    if (onlyIfAbsent && DecodeFile(*file)) return CacheOutcome::KeptExisting;
    std::string png = engine::EncodePng(*image);
    if (png.empty() || !folder.Write(name, png)) return CacheOutcome::WriteFailed;
    return CacheOutcome::Written;
  });
  // A future from std::async waits in its destructor, so dropping the last reference to an
  // unfinished job blocks until the worker ends.
  return job;
}

std::shared_ptr<SpriteJob> LoadSpriteAsync(engine::DataFolder folder, std::string name) {
  auto job = std::make_shared<SpriteJob>();
  auto counted = std::make_shared<InFlight>();
  job->result = std::async(std::launch::async, [folder = std::move(folder), name = std::move(name), counted] {
    std::string why;
    auto file = folder.Resolve(name, &why);
    if (!file) {
      engine::Log::Error("promotion: cannot read ", name, ": ", why);
      // Spelled out as a typed null, since both returns of the lambda must deduce the same type.
      return std::shared_ptr<engine::Sprite>();
    }
    return LoadSpriteFromFile(*file);
  });
  return job;
}

int PromoImageJobsInFlight() { return g_jobsInFlight.load(); }

// Reads and decodes on the calling thread; LoadSpriteAsync is the way to keep that off the frame.
std::shared_ptr<engine::Sprite> LoadSpriteFromFile(const std::filesystem::path& file) {
  auto image = DecodeFile(file);
  if (!image) return nullptr;
  return engine::Sprite::FromPixels(file.filename().string(), image->width, image->height, std::move(image->rgba));
}

}  // namespace frostrail
