#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {

namespace {
std::vector<RecordedCall>& Log() {
  static std::vector<RecordedCall> calls;
  return calls;
}

std::function<void(const RecordedCall&)>& Observer() {
  static std::function<void(const RecordedCall&)> observer;
  return observer;
}

void Record(RecordedCall call) {
  Log().push_back(std::move(call));
  if (Observer()) Observer()(Log().back());
}
}  // namespace

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
  Record({"GameAnalytics", static_cast<int>(status), "", std::string(progression01)});
}

void ByteBrew::NewProgressionEvent(ByteBrewProgressionType type, std::string_view environment, std::string_view stage) {
  Record({"ByteBrew", static_cast<int>(type), std::string(environment), std::string(stage)});
}

const std::vector<RecordedCall>& RecordedCalls() { return Log(); }
void ClearRecordedCalls() { Log().clear(); }
void SetCallObserver(std::function<void(const RecordedCall&)> observer) { Observer() = std::move(observer); }

}  // namespace sdk::analytics
