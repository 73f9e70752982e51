#pragma once
// Fetches the remote configuration document once per run, keeps a copy in
// the data folder and hands each section to the service it configures; when
// the fetch fails for good, every service takes its failure default. Offline
// it polls every 15 s; a failed attempt retries after 10 s, 9 attempts in all.
// With no server named nothing is fetched: the services take their failure
// defaults at once, but the internet monitor stays as before any document.
// A single instance kept across scene loads.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/config/AllGameMetaData.h"

namespace frostrail {

class EventsSystemManager : public engine::Component {
 public:
  static inline engine::Ref<EventsSystemManager> instance;
  static constexpr std::size_t kMaxDocumentBytes = 256 * 1024;

  // Authored with the scene: what the failure path reads before any download.
  AllGameMetaData _readAllGameMetaData;
  std::string _remoteFileName;  // from the settings when left empty
  std::string _localFileName;   // built at creation
  int _maxRetries = 7;

  void Awake() override;

  // Starts the check, or schedules the next one.
  void StartCheckingForMetaData();

  // State, for the services and tests.
  int retryCount() const { return _retryCount; }
  int offlineCheckCount() const { return _offlineCheckCount; }
  bool metaDataGrabbed() const { return _metaDataGrabbed; }
  bool failedForGood() const { return _failedForGood; }
  int downloadsStarted() const { return _downloadsStarted; }

 private:
  engine::Routine MetaDataDownloadRoutine(std::string url);
  // Empty with a log line (never naming the text) when a stored text is bad.
  std::optional<std::string> BuildMetaDataBaseUrl() const;
  std::optional<std::string> GetMetaDataNameSuffix() const;
  void ScheduleCheck(double seconds);
  void FailedAttempt();
  // False when a consumer is missing: nobody has been called then.
  bool DistributeMetaData();
  // Without the monitor when no server is named: it stays as before any document.
  void NotifyMetaDataGrabFail(bool monitorToo = true);

  int _retryCount = 0;
  int _offlineCheckCount = 0;
  bool _failureReported = false;
  bool _metaDataGrabbed = false;
  bool _responseInProcess = false;
  bool _downloading = false;
  bool _failedForGood = false;
  bool _settingsBad = false;
  int _downloadsStarted = 0;
};

}  // namespace frostrail
