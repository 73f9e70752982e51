/*
 * Reads the list of event names from JSON and decides which of them may be used. Loading hands the
 * file's text to the parser, which keeps one entry per index; the check then compares the names
 * with the game's own preference keys and with each other. Its flags run parallel to the list, so
 * an unusable name never shifts the index of another.
 */
#include "game/director/ProgressionEvents.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/SpeechBlock.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

bool LoadProgressionEventNames(const std::filesystem::path& file, std::vector<std::string>* names, std::string* error) {
  auto text = engine::ReadWholeFile(file);
  if (!text) {
    if (error) *error = "progression event names " + file.string() + " cannot be read";
    return false;
  }
  if (!ParseProgressionEventNames(*text, names, error)) {
    // The parser's message is wrapped with the file's name, so the log tells which file has the
    // wrong shape.
    if (error) *error = "progression event names " + file.string() + ": " + *error;
    return false;
  }
  return true;
}

bool ParseProgressionEventNames(std::string_view text, std::vector<std::string>* names, std::string* error) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // test catches first.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    if (error) *error = "no \"events\" array";
    return false;
  }
  // Filled locally and moved out only at the end, so a failed parse leaves the caller's list
  // untouched.
  std::vector<std::string> read;
  for (const auto& e : doc["events"]) {
    // A non-text entry keeps its index, as an empty name that is never sent.
    read.push_back(e.is_string() ? e.get<std::string>() : std::string());
  }
  *names = std::move(read);
  return true;
}

const std::vector<std::string_view>& GamePreferenceKeys() {
  // A preference key added to the game must be added here too, or an event of that name would pass
  // the check and share its storage with the game.
  static const std::vector<std::string_view> keys = {
      GameplayManager::PREF_REVIVE_OR_NOT,
      GameplayManager::PREF_PROGRESS_SAVING,
      GameplayManager::PREF_FORCE_TUTO_Finished,
      GameplayManager::PREF_LISTENED_ORRIN_ONE,
      GameplayManager::PREF_LISTENED_ORRIN_TWO,
      GameplayManager::PREF_LISTENED_ORRIN_THREE,
      GameplayManager::PREF_LISTENED_ORRIN_FOUR,
      CrazyManNPCManager::PREF_LISTENED_SPEECH_ONE,
      CrazyManNPCManager::PREF_LISTENED_SPEECH_TWO,
      FirstStoryNPCController::PREF_SEEN_SPEECH_ONE,
      FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
      FirstStoryNPCController::PREF_SEEN_SPEECH_THREE,
      SpeechBlock::PREF_GAMING_LANGUAGE,
      SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH,
      SteamTrainController::PREF_LAST_SAVED_TRAIN_SPEED,
      SteamTrainController::PREF_LAST_SAVED_TRAIN_DAMAGE,
      SteamTrainController::PREF_LAST_SAVED_TRAIN_ARMOR,
      SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES,
      TrainWeaponsManager::PREF_MACHINE_GUN_ONE,
      TrainWeaponsManager::PREF_FIRE_THROWER,
      TrainWeaponsManager::PREF_SUPER_MACHINE_GUN,
      TrainWeaponsManager::PREF_LAST_USED_TRAIN_WEAPON,
      // The menus' and the publishing services' own keys.
      "PREF_ShownLangPanelBefore", "last_Saved_X_Rot", "last_Saved_Y_Rot", "last_Saved_Quality",
      "originalPhone_width", "originalPhone_height", "LastSvdBnneroStatus", "CoolingDowno", "CHECKIN_DONE",
      "Unique_User_recorded", "LastRemotelySScState", "LastRemotelyGrabbedSScVal", "ServersSyncShownCountPOP",
      "RegistredOpenAppPRef", "RegistredOpenAppOrienPRef",
  };
  return keys;
}

std::vector<bool> CheckProgressionEventNames(const std::vector<std::string>& names, std::vector<std::string>* problems) {
  auto report = [problems](std::string what) {
    if (problems) problems->push_back(std::move(what));
  };
  std::vector<bool> usable(names.size(), true);
  // A short list is only reported; the names it does hold can still be used.
  if (static_cast<int>(names.size()) < kProgressionEventCount) {
    report("progression event names: " + std::to_string(names.size()) + " names, the story uses " +
           std::to_string(kProgressionEventCount));
  }
  std::map<std::string, std::vector<std::size_t>> seen;
  const auto& gameKeys = GamePreferenceKeys();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string at = "progression event " + std::to_string(i);
    if (names[i].empty()) {
      usable[i] = false;
      report(at + " has no name");
      continue;
    }
    if (std::find(gameKeys.begin(), gameKeys.end(), names[i]) != gameKeys.end()) {
      usable[i] = false;
      report(at + " is named \"" + names[i] + "\", a key of the game's own");
    }
    // Names that match a game key are counted too, so two such entries are also reported as
    // duplicates. Empty names never get here and so are not reported as sharing a name.
    seen[names[i]].push_back(i);
  }
  // Both copies go: whichever came first would silently block the other.
  for (const auto& [name, at] : seen) {
    if (at.size() < 2) continue;
    // Collects the indexes for the message: a name at 3 and 7 gives "3, 7", and both entries lose
    // their flag.
    std::string list;
    for (std::size_t i : at) {
      usable[i] = false;
      list += (list.empty() ? "" : ", ") + std::to_string(i);
    }
    report("progression events " + list + " share the name \"" + name + "\"");
  }
  return usable;
}

}  // namespace frostrail
