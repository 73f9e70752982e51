// The dialogue files: what a file must be to be read, and the shipped
// dialogue itself (every line written in every language, every character
// drawable, every series over before the HUD it hides comes back).
#include <gtest/gtest.h>


#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/Fonts.h"
#include "game/story/DialogueLibrary.h"
#include "scenes/map/MapData.h"
#include "tests/support/ScratchDir.h"

namespace {

using frostrail::DialogueLibrary;
using frostrail::SpeechBlock;
using Lang = SpeechBlock::GameLanguage;

struct BadFile {
  const char* label;
  std::string text;
  const char* mentions;  // what the message must name
};

TEST(DialogueFiles, BadFilesAreRefusedNamingFileBlockAndLine) {
  const BadFile cases[] = {
      {"not json", "{ \"blocks\": ", "not readable JSON"},
      {"no blocks", R"({"lines": {}})", "no \"blocks\""},
      {"block not an object", R"({"blocks": {"A": []}})", "block \"A\" is not an object"},
      {"no english", R"({"blocks": {"A": {"german": ["x"]}}})", "block \"A\" has no English"},
      {"empty english", R"({"blocks": {"A": {"english": []}}})", "block \"A\" has no English"},
      {"array not an array", R"({"blocks": {"A": {"english": ["x"], "korean": "x"}}})", "korean is not an array"},
      {"line not text", R"({"blocks": {"A": {"english": ["x", 3]}}})", "english line 1 is not text"},
      {"bad utf-8", "{\"blocks\": {\"A\": {\"english\": [\"ok\"], \"french\": [\"ok\", \"caf\xC3\x28\"]}}}",
       "block \"A\", french line 1 is not UTF-8"},
      {"overlong utf-8", "{\"blocks\": {\"B\": {\"english\": [\"\xC0\xAF\"]}}}", "block \"B\", english line 0 is not UTF-8"},
      {"surrogate", "{\"blocks\": {\"B\": {\"english\": [\"\xED\xA0\x80\"]}}}", "english line 0 is not UTF-8"},
      {"twice", R"({"blocks": {"A": {"english": ["x"]}}, "x": 1})", ""},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.label);
    DialogueLibrary lib;
    std::string error;
    const bool ok = lib.LoadText("guide.json", c.text, &error);
    if (std::string(c.label) == "twice") {
      // Fine on its own; the same block again in a second file is refused.
      ASSERT_TRUE(ok) << error;
      EXPECT_FALSE(lib.LoadText("other.json", R"({"blocks": {"A": {"english": ["y"]}}})", &error));
      EXPECT_NE(error.find("other.json: block \"A\" is defined twice"), std::string::npos) << error;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("guide.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_TRUE(lib.blocks().empty()) << "nothing of a refused file is kept";
  }
}

TEST(DialogueFiles, StrictUtf8AndCodePoints) {
  EXPECT_TRUE(frostrail::IsValidUtf8("plain"));
  EXPECT_TRUE(frostrail::IsValidUtf8("Über 翻訳 한 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xE0\x80\xAF"}) {
    EXPECT_FALSE(frostrail::IsValidUtf8(bad)) << bad;
  }
  EXPECT_EQ(frostrail::CodePointCount("Wendel"), 6u);
  EXPECT_EQ(frostrail::CodePointCount("翻訳"), 2u);
}

TEST(DialogueFiles, AFolderWithoutDialogueOrWithABadFileIsRefused) {
  const testsupport::ScratchDir scratch("dialogue");
  const auto dir = scratch.path() / "lines";  // not there yet
  std::string error;
  DialogueLibrary missing;
  EXPECT_FALSE(missing.LoadFolder(dir, &error));
  std::filesystem::create_directories(dir);
  EXPECT_FALSE(missing.LoadFolder(dir, &error));
  EXPECT_NE(error.find("no .json"), std::string::npos) << error;
  std::ofstream(dir / "a.json") << R"({"blocks": {"A": {"english": ["x"]}}})";
  std::ofstream(dir / "b.json") << R"({"blocks": {"B": {"english": "x"}}})";
  DialogueLibrary lib;
  EXPECT_FALSE(lib.LoadFolder(dir, &error));
  EXPECT_NE(error.find("b.json"), std::string::npos) << error;
  EXPECT_EQ(lib.Require("C", &error), nullptr);
  EXPECT_NE(error.find("\"C\""), std::string::npos) << error;
}

// Each series with its waits, against the HUD hiding its caller asks for.
double ClipLength(const SpeechBlock& b, int i) {
  const double chars = static_cast<double>(frostrail::CodePointCount(b.Lines(Lang::ENGLISH)[i]));
  return std::max(2.0, std::round(0.07 * chars * 10.0) / 10.0);
}
double Lines(const SpeechBlock& b) {
  double t = 0;
  for (int i = 0; i < b.lineCount(); ++i) t += ClipLength(b, i) + 1.0;
  return t;
}

TEST(DialogueFiles, TheShippedDialogueIsCompleteDrawableAndFitsItsHudWindows) {
  DialogueLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.LoadFolder(scenes::DefaultAssetsDir() / "dialogue", &error)) << error;
  const auto& fonts = engine::UIFonts::Get();
  ASSERT_TRUE(fonts.loaded());
  for (const auto& [name, block] : lib.blocks()) {
    for (int l = 0; l < SpeechBlock::kLanguageCount; ++l) {
      const auto lang = static_cast<Lang>(l);
      const auto& lines = block->Lines(lang);
      SCOPED_TRACE(name + " " + SpeechBlock::LanguageKey(lang));
      EXPECT_EQ(lines.size(), block->Lines(Lang::ENGLISH).size()) << "every language says every line";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << "line " << i;
        const std::string all = std::string(SpeechBlock::SpeakerPrefix(lang)) + SpeechBlock::TutorialPrefix(lang) + lines[i];
        for (std::size_t k = 0; k < all.size();) {
          const char32_t cp = engine::DecodeUtf8(all, k);
          EXPECT_TRUE(fonts.HasGlyph(cp)) << "line " << i << " U+" << std::hex << static_cast<unsigned>(cp);
        }
      }
    }
  }
  auto get = [&](const char* n) -> const SpeechBlock& {
    auto b = lib.Find(n);
    EXPECT_NE(b, nullptr) << n;
    return *b;
  };
  // First series: HUD hidden 62 s from its start; lines, then 1 s before the run.
  EXPECT_LE(Lines(get("WendelSpeechOne")) + 1.0, 62.0);
  // Second series: 50 s; 1 s of facing, the lines.
  EXPECT_LE(1.0 + Lines(get("WendelSpeechTwo")), 50.0);
  // The thanks: 50 s from the handover; 1 s, the line, 1.5 s before his run.
  EXPECT_LE(1.0 + Lines(get("WendelThanksForKey")) + 1.5, 50.0);
  // Third series: 50 s from the approach; 0.75 s, the lines, 4.5 s of boarding.
  EXPECT_LE(0.75 + Lines(get("WendelSpeechThree")) + 4.5, 50.0);
  // Orrin's introduction and first speech: 75 s for both.
  EXPECT_LE(0.75 + Lines(get("WendelOrrinIntro")) + 1.0 + Lines(get("OrrinSpeechOne")), 75.0);
  // Orrin's second and third speeches: 75 s each (the third fades 1 s before the HUD comes back).
  EXPECT_LE(Lines(get("OrrinSpeechTwo")), 75.0);
  EXPECT_LE(Lines(get("OrrinSpeechThree")) + 1.0, 75.0);
  // The fourth: 275 s; 1 s of fade and 1 s of facing before the lines.
  EXPECT_LE(2.0 + Lines(get("OrrinSpeechFour")), 275.0);
  // Tobiah: 250 s from his greeting; 1 s (0.75 s) before the lines, 1.5 s of rewards after the second.
  EXPECT_LE(1.0 + Lines(get("TobiahSpeechOne")), 250.0);
  EXPECT_LE(0.75 + Lines(get("TobiahSpeechTwo")) + 1.5, 250.0);
  // Orrin's "not ready": 10 s of hidden HUD, the line is shown for 10 s.
  EXPECT_LE(ClipLength(get("OrrinTrainNotReady"), 0), 10.0);
}

}  // namespace
