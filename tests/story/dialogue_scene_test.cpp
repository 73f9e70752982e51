// "Snow_Scene" and its dialogue: a bad dialogue folder or a missing block
// keeps the scene from starting, and a good one hands the UI's glyph atlas
// every character the stored language's subtitles can show.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Fonts.h"
#include "game/story/DialogueLibrary.h"
#include "game/story/SpeechBlock.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

namespace {

using namespace engine;

// Each test may assemble a dialogue folder of its own in the scratch directory. Load only tells
// whether the scene started, so the log's error lines are gathered in errors to show why it did
// not.
class DialogueSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratch.path();
    Log::SetSink([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors += std::string(m) + "\n";
    });
  }
  // The sink writes into this fixture, and errors is destroyed before eng, so it must be taken off
  // before the engine shuts down.
  void TearDown() override { Log::SetSink(nullptr); }
  // The glyph test passes an empty path and then expects the shipped lines.
  bool Load(const std::filesystem::path& dialogueDir) {
    testsupport::RegisterSnowScene(eng, {.dialogueDir = dialogueDir});
    return eng.scenes().LoadNow(scenes::kSnowSceneName) && eng.scenes().activeScene();
  }
  void CopyShipped(const char* file) {
    std::filesystem::copy_file(scenes::DefaultAssetsDir() / "dialogue" / file, dir / file);
  }

  testsupport::TestEngine eng;
  testsupport::ScratchDir scratch{"dialogue-scene"};
  std::filesystem::path dir;
  std::string errors;
};

TEST_F(DialogueSceneTest, ABadDialogueFileStopsTheSceneNamingWhere) {
  CopyShipped("orrin.json");
  std::ofstream(dir / "wendel.json") << "{\"blocks\": {\"WendelSpeechOne\": {\"english\": [\"Easy now\", \"\xFF\"]}}}";
  EXPECT_FALSE(Load(dir));
  EXPECT_NE(errors.find("wendel.json: block \"WendelSpeechOne\", english line 1 is not UTF-8"), std::string::npos)
      << errors;
}

TEST_F(DialogueSceneTest, AMissingBlockStopsTheScene) {
  // This file is sound by itself; the load fails because the blocks of orrin.json are absent.
  CopyShipped("wendel.json");
  EXPECT_FALSE(Load(dir));
  EXPECT_NE(errors.find("no block \"OrrinTrainNotReady\""), std::string::npos) << errors;
}

TEST_F(DialogueSceneTest, TheSceneLoadPreparesEveryGlyphOfTheStoredLanguage) {
  // Stored before the load, since the load is what prepares the glyphs.
  Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, 1);
  frostrail::DialogueLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.LoadFolder(scenes::DefaultAssetsDir() / "dialogue", &error)) << error;
  ASSERT_TRUE(Load({}));
  for (const auto& [name, block] : lib.blocks()) {
    for (int i = 0; i < block->lineCount(); ++i) {
      EXPECT_TRUE(UIGlyphsPrepared(block->GetSpeakerLine(i, "Wendel"))) << name << " " << i;
    }
  }
}

}  // namespace
