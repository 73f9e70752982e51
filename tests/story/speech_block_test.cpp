// The subtitle block's getters over every stored language value, the
// language read again at each call, empty entries, and the English stand-in
// for missing or short translations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "game/common/GameLog.h"
#include "game/story/SpeechBlock.h"

namespace {

using frostrail::GameLog;
using frostrail::SpeechBlock;
using Lang = SpeechBlock::GameLanguage;

// Each test starts with a block of three entries per language and collects the log messages in
// logs, so it can check both the text returned and whether a fallback was reported.
class SpeechBlockTest : public ::testing::Test {
 protected:
  // German, for example, gets "german zero", "" and "german two". The language key in the text
  // shows which translation a getter used, and the empty middle entry separates an empty line from
  // a missing one.
  void SetUp() override {
    GameLog::SetSink([this](GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    for (int l = 0; l < SpeechBlock::kLanguageCount; ++l) {
      const auto lang = static_cast<Lang>(l);
      block.Lines(lang) = {std::string(SpeechBlock::LanguageKey(lang)) + " zero", "",
                           std::string(SpeechBlock::LanguageKey(lang)) + " two"};
    }
  }
  // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { GameLog::SetSink(nullptr); }

  // The lambda is called on the spot because the options must be complete before the engine member
  // is constructed.
  engine::Engine eng{[] {
    engine::EngineOptions o;
    o.persistPrefs = false;
    return o;
  }()};
  // The name given here is what the fallback message is expected to quote.
  SpeechBlock block{"test.json/Block"};
  std::vector<std::string> logs;
};

// One stored preference and the language it should select. Only Int rows use value; Text and Float
// rows store a fixed 2.
struct LanguageCase {
  const char* label;
  enum { Absent, Int, Text, Float } kind;
  int value;
  Lang expected;
};

// Integers 0 to 8 select a language; 9, -1 and an absent key give English. A 2 stored as text or
// float must not be taken for the integer 2, which would give Japanese.
TEST_F(SpeechBlockTest, EveryStoredValuePicksItsLanguageOrEnglish) {
  const LanguageCase cases[] = {
      {"absent", LanguageCase::Absent, 0, Lang::ENGLISH}, {"0", LanguageCase::Int, 0, Lang::ENGLISH},
      {"1", LanguageCase::Int, 1, Lang::CHINESE},         {"2", LanguageCase::Int, 2, Lang::JAPANESE},
      {"3", LanguageCase::Int, 3, Lang::KOREAN},          {"4", LanguageCase::Int, 4, Lang::GERMAN},
      {"5", LanguageCase::Int, 5, Lang::FRENCH},          {"6", LanguageCase::Int, 6, Lang::SPANISH},
      {"7", LanguageCase::Int, 7, Lang::ITALIAN},         {"8", LanguageCase::Int, 8, Lang::RUSSIAN},
      {"9", LanguageCase::Int, 9, Lang::ENGLISH},         {"-1", LanguageCase::Int, -1, Lang::ENGLISH},
      {"text", LanguageCase::Text, 2, Lang::ENGLISH},     {"float", LanguageCase::Float, 2, Lang::ENGLISH},
  };
  // Both prefix tables are indexed by the language's enum value, so their order must follow
  // GameLanguage.
  const char* speakerPrefix[] = {"",          "[翻译] ",       "[翻訳] ",     "[번역] ",     "[Übersetzung] ",
                                 "[Traduction] ", "[Traducción] ", "[Traduzione] ", "[Translation] "};
  const char* tutorialPrefix[] = {"TUTORIAL: ",  "教程: ",     "チュートリアル: ", "지도 시간: ",  "LERNPROGRAMM: ",
                                  "TUTORIEL: ", "TUTORIAL: ", "TUTORIALE: ",     "РУКОВОДСТВО: "};
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the previous row's value, which may be of another type; the absent row depends on it
    // too.
    engine::Prefs::DeleteKey(SpeechBlock::PREF_GAMING_LANGUAGE);
    if (c.kind == LanguageCase::Int) engine::Prefs::SetInt(SpeechBlock::PREF_GAMING_LANGUAGE, c.value);
    if (c.kind == LanguageCase::Text) engine::Prefs::SetString(SpeechBlock::PREF_GAMING_LANGUAGE, "2");
    if (c.kind == LanguageCase::Float) engine::Prefs::SetFloat(SpeechBlock::PREF_GAMING_LANGUAGE, 2.0f);
    // Taken from the expected language and not the stored value, so the rows for 9 and -1 index
    // entry 0. For 5 the results are "[Traduction] Wendel: french zero" and "TUTORIEL: french
    // zero".
    const int l = static_cast<int>(c.expected);
    const std::string line = std::string(SpeechBlock::LanguageKey(c.expected)) + " zero";
    EXPECT_EQ(SpeechBlock::CurrentLanguage(), c.expected);
    EXPECT_EQ(block.GetLine(0), line);
    EXPECT_EQ(block.GetSpeakerLine(0, "Wendel"), std::string(speakerPrefix[l]) + "Wendel: " + line);
    EXPECT_EQ(block.GetTutorialLine(0), tutorialPrefix[l] + line);
    // An empty entry joins as empty text.
    EXPECT_EQ(block.GetLine(1), "");
    EXPECT_EQ(block.GetSpeakerLine(1, "Orrin"), std::string(speakerPrefix[l]) + "Orrin: ");
    EXPECT_EQ(block.GetTutorialLine(1), tutorialPrefix[l]);
  }
  // Neither an unusable language value nor an empty entry counts as worth logging.
  EXPECT_TRUE(logs.empty());
}

// The same block object is used throughout; only the preference changes between the calls.
TEST_F(SpeechBlockTest, AChangeOfLanguageAppliesFromTheNextLine) {
  engine::Prefs::SetInt(SpeechBlock::PREF_GAMING_LANGUAGE, 4);
  EXPECT_EQ(block.GetSpeakerLine(2, "Wendel"), "[Übersetzung] Wendel: german two");
  engine::Prefs::SetInt(SpeechBlock::PREF_GAMING_LANGUAGE, 8);
  EXPECT_EQ(block.GetSpeakerLine(2, "Wendel"), "[Translation] Wendel: russian two");
}

TEST_F(SpeechBlockTest, AMissingOrShortTranslationSpeaksEnglishUnderItsOwnPrefixLoggedOnce) {
  // French loses all its lines and Korean keeps only index 0, which covers a missing and a short
  // translation.
  block.Lines(Lang::FRENCH).clear();
  block.Lines(Lang::KOREAN).resize(1);
  engine::Prefs::SetInt(SpeechBlock::PREF_GAMING_LANGUAGE, 5);
  EXPECT_EQ(block.GetSpeakerLine(0, "Wendel"), "[Traduction] Wendel: english zero");
  EXPECT_EQ(block.GetTutorialLine(2), "TUTORIEL: english two");
  // Two French lookups fell back but left one message, so reporting is once per language and not
  // per call. Korean adds the second message below.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("test.json/Block"), std::string::npos) << logs[0];
  EXPECT_NE(logs[0].find("french"), std::string::npos) << logs[0];
  engine::Prefs::SetInt(SpeechBlock::PREF_GAMING_LANGUAGE, 3);
  EXPECT_EQ(block.GetLine(0), "korean zero");  // what is there stays
  EXPECT_EQ(block.GetLine(2), "english two");
  EXPECT_EQ(block.GetLine(1), "");  // English's own empty entry
  EXPECT_EQ(logs.size(), 2u);
}

// With three entries, 3 is the first index past the end and -1 lies before the start. The prefixes
// are still returned, with empty text after them.
TEST_F(SpeechBlockTest, AnIndexPastTheLinesIsEmptyAndLogged) {
  for (int index : {3, -1}) {
    SCOPED_TRACE(index);
    logs.clear();
    EXPECT_EQ(block.GetLine(index), "");
    EXPECT_EQ(block.GetSpeakerLine(index, "Tobiah"), "Tobiah: ");
    EXPECT_EQ(block.GetTutorialLine(index), "TUTORIAL: ");
    // One message from each getter: unlike a missing translation, a bad index is logged at every
    // call.
    EXPECT_EQ(logs.size(), 3u);
  }
}

}  // namespace
