#pragma once
// Desktop stand-ins for the two analytics services. Both append to one
// JSON-lines log in the data folder; a frame only queues a line, a worker
// thread writes each batch and syncs it to disk. Lines are only written
// whole (a full disk cuts a failed batch back); a line torn by a crash is
// ended before the next batch and skipped when the log is read back. The log
// is never written through a link.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "sdk/analytics/Uploader.h"

namespace sdk::analytics {

inline constexpr const char* kLogFileName = "analytics.jsonl";

// Appends lines to one file of a folder on its own thread.
class JsonLinesWriter {
 public:
  JsonLinesWriter(engine::DataFolder folder, std::string name);
  // The file's own folder.
  explicit JsonLinesWriter(const std::filesystem::path& file);
  JsonLinesWriter(const JsonLinesWriter&) = delete;
  JsonLinesWriter& operator=(const JsonLinesWriter&) = delete;
  // Writes what is queued, then joins the worker.
  ~JsonLinesWriter();

  const std::filesystem::path& file() const { return _file; }
  // One line, without its newline; cheap, never touches the disk.
  void Append(std::string line);
  // Blocks until everything queued so far is on disk (tests, shutdown).
  void Flush();
  long long linesWritten() const;
  long long writeFailures() const;

 private:
  void Run();
  engine::DataFolder _folder;
  std::string _name;
  std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _drained;
  std::vector<std::string> _queue;
  long long _queued = 0;
  long long _written = 0;
  long long _failures = 0;
  bool _stopping = false;
  std::thread _worker;
};

// Every complete line that parses as a JSON object; the rest are skipped.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file, int* skipped = nullptr);

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus s);
// ByteBrew's own progression types.
enum class ByteBrewProgressionType { Started, Completed, Failed };
const char* ByteBrewProgressionTypeName(ByteBrewProgressionType t);

class AnalyticsService final : public engine::EngineSystem {
 public:
  // The current engine's, added on first use (its log in the data folder).
  static AnalyticsService* Get();
  AnalyticsService();

  // GameAnalytics.
  void GameAnalyticsInitialize();
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression);
  // ByteBrew.
  void ByteBrewInitialize();
  void ByteBrewNewProgressionEvent(ByteBrewProgressionType type, std::string_view environment,
                                   std::string_view stage);
  // No desktop equivalent: recorded only.
  void StartPushNotifications();
  void NewCustomEvent(std::string_view name, std::string_view value);

  void BeginFrame() override;

  // An https address taking the log's batches; empty (the default): nothing leaves.
  std::string collector;
  const Uploader& uploader() const { return _uploader; }

  JsonLinesWriter& writer() { return _writer; }
  // Every call, in order, as written to the log.
  const std::vector<nlohmann::json>& record() const { return _record; }
  // Told of each call as it is recorded, on the caller's thread: a test reads
  // there what the game had stored by the moment of the call.
  std::function<void(const nlohmann::json&)> onRecord;
  std::vector<std::string> eventNames() const;

 private:
  void Write(nlohmann::json line);
  std::vector<nlohmann::json> _record;
  JsonLinesWriter _writer;
  Uploader _uploader;
};

}  // namespace sdk::analytics
