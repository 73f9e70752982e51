#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {

namespace {
std::vector<RecordedCall>& Log() {
  static std::vector<RecordedCall> calls;
  return calls;
}
}  // namespace

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
  Log().push_back({"GameAnalytics", static_cast<int>(status), "", std::string(progression01)});
}

void ByteBrew::NewProgressionEvent(ByteBrewProgressionType type, std::string_view environment, std::string_view stage) {
  Log().push_back({"ByteBrew", static_cast<int>(type), std::string(environment), std::string(stage)});
}

const std::vector<RecordedCall>& RecordedCalls() { return Log(); }
void ClearRecordedCalls() { Log().clear(); }

}  // namespace sdk::analytics
