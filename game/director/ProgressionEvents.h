#pragma once
// The story's one-time progression events: the list of their names, authored
// as one file ({ "events": ["...", ...] }, one name per index) and checked
// when the scene starts. A name is also the preference key that marks its
// event as sent, so it must not be empty, come twice or be one of the game's
// own keys; such an entry is never sent nor stored.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace frostrail {

// How many indexes the story reports (0 to 25).
inline constexpr int kProgressionEventCount = 26;

// Each event's index into the list, by the moment that reports it. A speech
// and its skip report the same one.
namespace progression {
inline constexpr int kFreshGameStarted = 0;
inline constexpr int kWendelSpeechTwoDone = 1;
inline constexpr int kFirstKeyFound = 2;
inline constexpr int kHouseKeyHandedToWendel = 3;
inline constexpr int kWendelSpeechThreeDone = 4;
inline constexpr int kTutorialStepOneBegun = 5;
inline constexpr int kTutorialBoardedTrain = 6;
inline constexpr int kTutorialEnginesStarted = 7;
inline constexpr int kTutorialMapOpened = 8;
inline constexpr int kTutorialMapClosed = 9;
inline constexpr int kTutorialUpgradeCaseDone = 10;
inline constexpr int kTutorialReachedOrrinHouse = 11;
inline constexpr int kOrrinSpeechOneBegun = 12;
// 13 and 14 are never reported.
inline constexpr int kStorageDoorDemolished = 15;
inline constexpr int kFirstPlatesBoxFound = 16;
inline constexpr int kOrrinSpeechTwoDone = 17;
inline constexpr int kRocketsBoxPickedUp = 18;
inline constexpr int kOrrinSpeechThreeDone = 19;
inline constexpr int kTobiahSpeechOneDone = 20;
inline constexpr int kSecondPlatesBoxPickedUp = 21;
inline constexpr int kTobiahSpeechTwoDone = 22;
inline constexpr int kOrrinSpeechFourDone = 23;
inline constexpr int kFinalChaseStarted = 24;
inline constexpr int kPlayerWon = 25;
}  // namespace progression

// False, with a message naming the file, when it cannot be read or is not that shape.
bool LoadProgressionEventNames(const std::filesystem::path& file, std::vector<std::string>* names, std::string* error);
bool ParseProgressionEventNames(std::string_view text, std::vector<std::string>* names, std::string* error);

// Every preference key the game itself stores.
const std::vector<std::string_view>& GamePreferenceKeys();

// One flag per entry: true when it can be sent. Each fault found (a short
// list too) is described in `problems`.
std::vector<bool> CheckProgressionEventNames(const std::vector<std::string>& names, std::vector<std::string>* problems);

}  // namespace frostrail
