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

// False, with a message naming the file, when it cannot be read or is not that shape.
bool LoadProgressionEventNames(const std::filesystem::path& file, std::vector<std::string>* names, std::string* error);
bool ParseProgressionEventNames(std::string_view text, std::vector<std::string>* names, std::string* error);

// Every preference key the game itself stores.
const std::vector<std::string_view>& GamePreferenceKeys();

// One flag per entry: true when it can be sent. Each fault found (a short
// list too) is described in `problems`.
std::vector<bool> CheckProgressionEventNames(const std::vector<std::string>& names, std::vector<std::string>* problems);

}  // namespace frostrail
