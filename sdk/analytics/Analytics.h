#pragma once
// Stand-ins for the two analytics services the story reports its progress to,
// GameAnalytics and ByteBrew. The game only sends progression events; each
// call is recorded, in order, in one log both services share, so tests see
// what was sent and in which order. Nothing is delivered anywhere.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class ByteBrewProgressionType { Started = 0, Completed = 1, Failed = 2 };

struct RecordedCall {
  std::string service;  // "GameAnalytics" or "ByteBrew"
  int status = 0;       // the status or type, as its number
  std::string environment;  // ByteBrew only
  std::string name;     // GameAnalytics' first level, ByteBrew's stage
  bool operator==(const RecordedCall&) const = default;
};

class GameAnalytics {
 public:
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01);
};

class ByteBrew {
 public:
  static void NewProgressionEvent(ByteBrewProgressionType type, std::string_view environment, std::string_view stage);
};

// Every call since the start of the process (or the last clear).
const std::vector<RecordedCall>& RecordedCalls();
void ClearRecordedCalls();
// Called with each call as it is recorded (tests look at the game's state then); empty: none.
void SetCallObserver(std::function<void(const RecordedCall&)> observer);

}  // namespace sdk::analytics
