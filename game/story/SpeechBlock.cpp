/*
 * Picks subtitle lines by index in the player's current language and puts speaker or tutorial
 * prefixes in front of them. The public getters read the language once per call and go through
 * RawLine, which holds the rules for missing text. The English array decides which indexes exist;
 * a shorter translation borrows the English line. Problems are logged and still yield a usable
 * string, so callers need no error path.
 */
#include "game/story/SpeechBlock.h"

#include "engine/core/Prefs.h"
#include "game/common/GameLog.h"

namespace frostrail {

namespace {
// RawLine returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;
}

SpeechBlock::GameLanguage SpeechBlock::CurrentLanguage() {
  // A text or float under the key reads as the default: English.
  const int v = engine::Prefs::GetInt(PREF_GAMING_LANGUAGE, 0);
  // The value later indexes arrays of nine, so it is checked before the cast: 8 gives Russian,
  // while 9 or -1 gives English.
  if (v < 0 || v >= kLanguageCount) return GameLanguage::ENGLISH;
  return static_cast<GameLanguage>(v);
}

const char* SpeechBlock::TutorialPrefix(GameLanguage language) {
  switch (language) {
    case GameLanguage::CHINESE: return "教程: ";
    case GameLanguage::JAPANESE: return "チュートリアル: ";
    case GameLanguage::KOREAN: return "지도 시간: ";
    case GameLanguage::GERMAN: return "LERNPROGRAMM: ";
    case GameLanguage::FRENCH: return "TUTORIEL: ";
    case GameLanguage::SPANISH: return "TUTORIAL: ";
    case GameLanguage::ITALIAN: return "TUTORIALE: ";
    case GameLanguage::RUSSIAN: return "РУКОВОДСТВО: ";
    case GameLanguage::ENGLISH: break;
  }
  return "TUTORIAL: ";
}

const char* SpeechBlock::SpeakerPrefix(GameLanguage language) {
  switch (language) {
    case GameLanguage::CHINESE: return "[翻译] ";
    case GameLanguage::JAPANESE: return "[翻訳] ";
    case GameLanguage::KOREAN: return "[번역] ";
    case GameLanguage::GERMAN: return "[Übersetzung] ";
    case GameLanguage::FRENCH: return "[Traduction] ";
    case GameLanguage::SPANISH: return "[Traducción] ";
    case GameLanguage::ITALIAN: return "[Traduzione] ";
    // The Russian subtitles carry the English word.
    case GameLanguage::RUSSIAN: return "[Translation] ";
    case GameLanguage::ENGLISH: break;
  }
  return "";
}

const char* SpeechBlock::LanguageKey(GameLanguage language) {
  // The order must match the GameLanguage enumerators, because the enum value is the index.
  static const char* const kKeys[kLanguageCount] = {"english", "chinese", "japanese", "korean", "german",
                                                    "french",  "spanish", "italian",  "russian"};
  return kKeys[Slot(language)];
}

const std::string& SpeechBlock::RawLine(GameLanguage language, int index) const {
  const auto& english = Lines(GameLanguage::ENGLISH);
  // Checked against English whatever the language is. With three English lines, index 3 is an
  // error even if a translation has a fourth.
  if (index < 0 || index >= static_cast<int>(english.size())) {
    GameLog::LogError("dialogue " + _name + ": no line " + std::to_string(index) + " (it has " +
                      std::to_string(english.size()) + ")");
    return kEmpty;
  }
  const auto& lines = Lines(language);
  if (index < static_cast<int>(lines.size())) return lines[index];
  // With three English and two German lines, index 2 in German gets here and returns the third
  // English line. The flag keeps repeated requests from filling the log. English itself never
  // arrives here, as its range was checked above.
  if (!_fallbackLogged[Slot(language)]) {
    _fallbackLogged[Slot(language)] = true;
    GameLog::LogError("dialogue " + _name + ": the " + LanguageKey(language) + " lines stop at " +
                      std::to_string(lines.size()) + "; English stands in");
  }
  return english[index];
}

std::string SpeechBlock::GetLine(int index) const { return RawLine(CurrentLanguage(), index); }

std::string SpeechBlock::GetSpeakerLine(int index, std::string_view speaker) const {
  // Read once, so the prefix and the line are in the same language. In German the result has the
  // form "[Übersetzung] Orrin: " followed by the line.
  const GameLanguage language = CurrentLanguage();
  std::string out = SpeakerPrefix(language);
  out.append(speaker);
  out += ": ";
  out += RawLine(language, index);
  return out;
}

std::string SpeechBlock::GetTutorialLine(int index) const {
  const GameLanguage language = CurrentLanguage();
  return TutorialPrefix(language) + RawLine(language, index);
}

}  // namespace frostrail
