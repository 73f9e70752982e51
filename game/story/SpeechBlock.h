#pragma once
// The subtitle lines of one speech (or one set of tutorial messages) in the
// nine subtitle languages. Line i of every language is the translation of
// line i of the others, so callers pick lines by index alone. The language is
// the player's choice in the main menu, read again at every call, so a change
// applies from the next line asked for.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace frostrail {

class SpeechBlock {
 public:
  enum class GameLanguage { ENGLISH = 0, CHINESE, JAPANESE, KOREAN, GERMAN, FRENCH, SPANISH, ITALIAN, RUSSIAN };
  static constexpr int kLanguageCount = 9;
  static constexpr const char* PREF_GAMING_LANGUAGE = "PREF_SavedGameLangue";

  // The stored language; anything but an int in 0..8 is English.
  static GameLanguage CurrentLanguage();
  static const char* TutorialPrefix(GameLanguage language);
  // Empty for English.
  static const char* SpeakerPrefix(GameLanguage language);
  // "english", "chinese", ... as the dialogue files name the arrays.
  static const char* LanguageKey(GameLanguage language);

  SpeechBlock() = default;
  // `name` names the block in log lines ("wendel.json/WendelSpeechOne").
  explicit SpeechBlock(std::string name) : _name(std::move(name)) {}

  std::string GetLine(int index) const;
  std::string GetSpeakerLine(int index, std::string_view speaker) const;
  std::string GetTutorialLine(int index) const;

  // The authored arrays; a language left out is an empty array.
  std::vector<std::string>& Lines(GameLanguage language) { return _lines[Slot(language)]; }
  const std::vector<std::string>& Lines(GameLanguage language) const { return _lines[Slot(language)]; }
  int lineCount() const { return static_cast<int>(Lines(GameLanguage::ENGLISH).size()); }
  const std::string& name() const { return _name; }

 private:
  static int Slot(GameLanguage language) { return static_cast<int>(language); }
  // Line `index` of `language`: a translation too short for it takes the
  // English line (logged once per language), an index past the English lines
  // is empty (logged).
  const std::string& RawLine(GameLanguage language, int index) const;

  std::string _name;
  std::array<std::vector<std::string>, kLanguageCount> _lines;
  mutable std::array<bool, kLanguageCount> _fallbackLogged{};
};

using SpeechBlockPtr = std::shared_ptr<const SpeechBlock>;

}  // namespace frostrail
