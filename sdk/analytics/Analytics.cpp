/*
 * Turns each analytics call into one JSON object, keeps it in memory and appends it to a log file.
 * AnalyticsService::Write is the single path for these calls: it stamps the line, queues it on
 * JsonLinesWriter and then tells onRecord. The writer's thread takes the whole queue at a time,
 * with one mutex guarding the queue, the counters and the stop flag. When a collector is set,
 * BeginFrame lets the uploader work through that same file.
 */
#include "sdk/analytics/Analytics.h"

#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace sdk::analytics {

// _file is built from the members, since the parameters have been moved from by then; this relies
// on _folder and _name being declared before it. The thread starts in the body, when everything
// Run uses exists.
JsonLinesWriter::JsonLinesWriter(engine::DataFolder folder, std::string name)
    : _folder(std::move(folder)), _name(std::move(name)), _file(_folder.root() / _name) {
  _worker = std::thread([this] { Run(); });
}

JsonLinesWriter::JsonLinesWriter(const std::filesystem::path& file)
    : JsonLinesWriter(engine::DataFolder(file.parent_path()), file.filename().string()) {}

JsonLinesWriter::~JsonLinesWriter() {
  {
    // Set under the mutex so the worker can't check the flag, miss the notification and then sleep
    // for good.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _worker.join();
}

void JsonLinesWriter::Append(std::string line) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(line));
    ++_queued;
  }
  _wake.notify_one();
}

void JsonLinesWriter::Flush() {
  std::unique_lock lock(_mutex);
  // Waits only for lines queued before this moment. Lost lines count as finished, or a failing
  // disk would block forever: with 5 queued, 3 written and 2 failed, the wait ends. To learn
  // whether the lines were stored, check writeFailures.
  const long long target = _queued;
  _drained.wait(lock, [&] { return _written + _failures >= target; });
}

long long JsonLinesWriter::linesWritten() const {
  std::lock_guard lock(_mutex);
  return _written;
}

long long JsonLinesWriter::writeFailures() const {
  std::lock_guard lock(_mutex);
  return _failures;
}

void JsonLinesWriter::Run() {
  std::vector<std::string> batch;
  for (;;) {
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
      // Stops only once the queue is empty, so lines queued before destruction still get their
      // write.
      if (_queue.empty() && _stopping) return;
      // Leaves the queue with the empty batch and frees the mutex before the disk work, so Append
      // never waits for a write.
      batch.swap(_queue);
    }
    std::string text;
    for (auto& l : batch) {
      text += l;
      text += '\n';
    }
    std::string why;
    // The batch goes out as one append, so its lines are counted together as written or as failed.
    const bool ok = _folder.AppendLines(_name, text, true, &why);
    if (!ok) engine::Log::Error("analytics: cannot append to ", _file.string(), " (", why, "); ", batch.size(),
                                " lines are lost");
    {
      std::lock_guard lock(_mutex);
      (ok ? _written : _failures) += static_cast<long long>(batch.size());
    }
    batch.clear();
    _drained.notify_all();
  }
}

// A file holding two lines, {"a":1} with its newline and {"b" without, gives one object and a
// skipped count of 1. Blank lines count as skipped, and a file that can't be opened gives an empty
// result with 0 skipped.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file, int* skipped) {
  std::vector<nlohmann::json> out;
  int bad = 0;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // A line without its newline was cut off by a crash: it does not count.
    if (in.eof()) {
      ++bad;
      break;
    }
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ++bad;
      continue;
    }
    out.push_back(std::move(j));
  }
  if (skipped) *skipped = bad;
  return out;
}

const char* ProgressionStatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Unknown";
}

const char* ByteBrewProgressionTypeName(ByteBrewProgressionType t) {
  switch (t) {
    case ByteBrewProgressionType::Started: return "Started";
    case ByteBrewProgressionType::Completed: return "Completed";
    case ByteBrewProgressionType::Failed: return "Failed";
  }
  return "Unknown";
}

AnalyticsService* AnalyticsService::Get() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetOrAddSystem<AnalyticsService>() : nullptr;
}

AnalyticsService::AnalyticsService() : _writer(engine::Files::Folder(), kLogFileName) {}

void AnalyticsService::BeginFrame() {
  if (collector.empty()) return;
  _uploader.Tick(collector, _writer.file(), engine::Time::realtimeSinceStartup());
}

void AnalyticsService::Write(nlohmann::json line) {
  line["realtime"] = engine::Time::realtimeSinceStartup();
  // Dumped without indentation, with line breaks inside strings escaped, so one call is exactly
  // one line. Invalid UTF-8 is replaced, where the default handler would throw.
  _writer.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // Moved only after the dump above has read it.
  _record.push_back(std::move(line));
  if (onRecord) onRecord(_record.back());
}

void AnalyticsService::GameAnalyticsInitialize() { Write({{"service", "GameAnalytics"}, {"call", "Initialize"}}); }

void AnalyticsService::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
  Write({{"service", "GameAnalytics"},
         {"call", "Progression"},
         {"status", ProgressionStatusName(status)},
         {"name", std::string(progression)}});
}

void AnalyticsService::ByteBrewInitialize() { Write({{"service", "ByteBrew"}, {"call", "Initialize"}}); }

void AnalyticsService::ByteBrewNewProgressionEvent(ByteBrewProgressionType type, std::string_view environment,
                                                   std::string_view stage) {
  Write({{"service", "ByteBrew"},
         {"call", "Progression"},
         {"status", ByteBrewProgressionTypeName(type)},
         {"environment", std::string(environment)},
         {"name", std::string(stage)}});
}

void AnalyticsService::StartPushNotifications() {
  Write({{"service", "ByteBrew"}, {"call", "StartPushNotifications"}});
}

void AnalyticsService::NewCustomEvent(std::string_view name, std::string_view value) {
  Write({{"service", "ByteBrew"}, {"call", "CustomEvent"}, {"name", std::string(name)}, {"value", std::string(value)}});
}

// Builds short labels from the optional fields. A custom event "coins" with value "5" becomes
// "ByteBrew.CustomEvent:coins=5", and a started progression "level_3" becomes
// "GameAnalytics.Progression:level_3:Start". The environment is left out.
std::vector<std::string> AnalyticsService::eventNames() const {
  std::vector<std::string> out;
  for (const auto& r : _record) {
    std::string s = r.value("service", "");
    s.append(".").append(r.value("call", ""));
    if (r.contains("name")) s.append(":").append(r["name"].get<std::string>());
    if (r.contains("status")) s.append(":").append(r["status"].get<std::string>());
    if (r.contains("value")) s.append("=").append(r["value"].get<std::string>());
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace sdk::analytics
