/*
 * Moves the log to the collector through a small state machine: Idle starts a read, Reading posts
 * the batch, Sending waits for the answer and Saving stores the new offset. Each Tick advances at
 * most one phase and returns without waiting on unfinished work. The background tasks get copies
 * of what they need, so the members belong to the thread that calls Tick. _offset moves past a
 * batch only after the collector has taken it or the batch held nothing to send.
 */
#include "sdk/analytics/Uploader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"

namespace sdk::analytics {

namespace {

// A zero wait only polls. The valid() check comes first because waiting on a future already
// consumed by get() is undefined.
bool Ready(const auto& f) { return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

std::filesystem::path OffsetFile(const std::filesystem::path& log) { return log.parent_path() / kOffsetFileName; }

// A kept offset that is not a number, or lies past the log's end (a new log), starts again at 0.
long long LoadOffset(const std::filesystem::path& log) {
  auto text = engine::ReadWholeFile(OffsetFile(log), 64, nullptr, engine::FileLinks::Refuse);
  if (!text) return 0;
  long long v = 0;
  try {
    std::size_t used = 0;
    v = std::stoll(*text, &used);
    // stoll stops at the first odd character, so "120abc" would pass as 120 without the length
    // check.
    if (used != text->size() || v < 0) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(log, ec);
  // An offset equal to the size is kept, as it means all was sent: for a log of 500 bytes, 500
  // stands and 501 becomes 0.
  return ec || static_cast<unsigned long long>(v) > size ? 0 : v;
}

// The log itself, never what a link in its place points at: nothing else is sent.
std::optional<std::string> ReadFrom(const std::filesystem::path& file, long long start, std::size_t max) {
  // O_NOFOLLOW refuses a link as the last path component. O_NONBLOCK keeps the open from hanging
  // on a pipe, which the regular-file check then turns away.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out(max, '\0');
  std::size_t got = 0;
  // pread may return less than asked, so it repeats until the buffer is full, the file ends or an
  // error comes. Bytes already read are kept.
  while (got < max) {
    const ssize_t n = ::pread(fd, out.data() + got, max - got, static_cast<off_t>(start + static_cast<long long>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return out;
}

}  // namespace

void Uploader::Fail(double now) {
  ++_failed;
  // Successive failures wait 10, 20, 40, 80, 160, 320 and then 600 seconds, as 640 is capped.
  // _offset is untouched, so the retry starts at the same line.
  _backOff = _backOff == 0 ? kFirstBackOffSeconds : std::min(kMaxBackOffSeconds, _backOff * 2);
  _nextAt = now + _backOff;
  _phase = Phase::Idle;
}

void Uploader::Tick(const std::string& collector, const std::filesystem::path& log, double now) {
  if (collector.empty()) return;
  switch (_phase) {
    case Phase::Idle: {
      if (now < _nextAt) return;
      // Copied for the worker, which must not touch members. Until one read has finished, the
      // start comes from the offset file.
      const bool load = !_offsetLoaded;
      const long long from = _offset;
      _reading = std::async(std::launch::async, [log, load, from]() -> std::optional<Batch> {
        Batch b;
        b.start = load ? LoadOffset(log) : from;
        auto text = ReadFrom(log, b.start, kMaxBatchBytes);
        if (!text) return b;  // no log yet: nothing to send
        const std::size_t lastNewline = text->rfind('\n');
        if (lastNewline == std::string::npos) {
          b.end = b.start;
          return b;
        }
        // Cuts off a line still being written. From start 100, six bytes of whole lines and one
        // stray byte give end 106, and the stray byte is read again next time.
        text->resize(lastNewline + 1);
        b.end = b.start + static_cast<long long>(text->size());
        // Damaged lines are passed over, not sent.
        std::size_t at = 0;
        while (at < text->size()) {
          // Always found, because the text was cut to end in a newline.
          const std::size_t nl = text->find('\n', at);
          std::string_view line(text->data() + at, nl - at);
          auto j = nlohmann::json::parse(line, nullptr, false);
          if (!j.is_discarded() && j.is_object()) b.body.append(line).push_back('\n');
          at = nl + 1;
        }
        return b;
      });
      _phase = Phase::Reading;
      return;
    }
    case Phase::Reading: {
      if (!Ready(_reading)) return;
      auto batch = _reading.get();
      _offsetLoaded = true;
      if (!batch) {
        Fail(now);
        return;
      }
      _offset = batch->start;
      _batch = std::move(*batch);
      if (_batch.end == _batch.start) {
        _phase = Phase::Idle;
        _nextAt = now + kIntervalSeconds;
        return;
      }
      if (_batch.body.empty()) {
        // Only damaged lines: nothing to send, but they are behind us.
        _batch.body.clear();
        // An empty request stands for nothing to wait for: Sending passes it straight on, and the
        // damaged lines are still stepped over.
        _request = {};
      } else {
        auto* net = engine::net::Network::Get();
        if (!net) {
          Fail(now);
          return;
        }
        _request = net->http().Post(collector, _batch.body, "application/x-ndjson", 64 * 1024);
      }
      _phase = Phase::Sending;
      return;
    }
    case Phase::Sending: {
      if (_request.valid() && !_request.done()) return;
      if (_request.valid() && !_request.response().ok()) {
        engine::Log::Warning("analytics: the collector did not take a batch (",
                             engine::net::HttpErrorName(_request.response().error), "); again in a while");
        Fail(now);
        return;
      }
      const long long end = _batch.end;
      const std::filesystem::path file = OffsetFile(log);
      _saving = std::async(std::launch::async, [file, end] {
        return engine::AtomicWriteFile(file, std::to_string(end));
      });
      _phase = Phase::Saving;
      return;
    }
    case Phase::Saving: {
      if (!Ready(_saving)) return;
      // A failed save does not stop the run, since the offset in memory still advances.
      if (!_saving.get()) engine::Log::Warning("analytics: cannot keep the upload offset");
      // Batches with only damaged lines made no request and aren't counted.
      if (_request.valid()) ++_accepted;
      _offset = _batch.end;
      // Success ends the back-off. The next read then depends on the bytes covered: 200000 exceeds
      // half of the 262144 limit and reads again at once, while 5000 waits 10 seconds.
      _backOff = 0;
      // A full batch means more is waiting: the next one at once.
      _nextAt = _batch.end - _batch.start >= static_cast<long long>(kMaxBatchBytes) / 2 ? now : now + kIntervalSeconds;
      _phase = Phase::Idle;
      return;
    }
  }
}

}  // namespace sdk::analytics
