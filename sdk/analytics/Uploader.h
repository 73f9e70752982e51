#pragma once
// Sends the analytics log to an https collector in batches of complete lines
// (JSON lines, a POST each). The offset of the first line the collector has
// not accepted is kept in a file beside the log, so a restart goes on where
// the last accepted batch ended and nothing is sent twice over. A batch that
// fails is tried again after a back-off that doubles from 10 s to 10 min.
// The frame only starts and polls the work: reading the log and saving the
// offset happen on a worker, the upload on the HTTP worker.
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"

namespace sdk::analytics {

inline constexpr const char* kOffsetFileName = "analytics.offset";

class Uploader {
 public:
  static constexpr std::size_t kMaxBatchBytes = 256 * 1024;
  static constexpr double kIntervalSeconds = 10;
  static constexpr double kFirstBackOffSeconds = 10;
  static constexpr double kMaxBackOffSeconds = 600;

  // Call once a frame; `now` is real seconds.
  void Tick(const std::string& collector, const std::filesystem::path& log, double now);

  long long offset() const { return _offset; }
  int batchesAccepted() const { return _accepted; }
  int batchesFailed() const { return _failed; }
  double backOff() const { return _backOff; }
  // Reading, sending or keeping a batch.
  bool busy() const { return _phase != Phase::Idle; }

 private:
  struct Batch {
    long long start = 0;
    long long end = 0;  // past the last complete line taken
    std::string body;   // the lines that parse, each with its newline
  };
  enum class Phase { Idle, Reading, Sending, Saving };
  void Fail(double now);

  Phase _phase = Phase::Idle;
  bool _offsetLoaded = false;
  long long _offset = 0;
  double _nextAt = 0;
  double _backOff = 0;
  int _accepted = 0;
  int _failed = 0;
  std::future<std::optional<Batch>> _reading;
  std::future<bool> _saving;
  Batch _batch;
  engine::net::HttpRequest _request;
};

}  // namespace sdk::analytics
