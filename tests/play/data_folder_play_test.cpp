// The data folder as a player's machine leaves it, played through the real
// executable: the game's own errors (a bad sensitivity, a damaged plates
// file) reach its log on stderr and in frostrail.log; temp files of
// interrupted writes in the subfolders go at start-up; and a disk that fills
// under the analytics log leaves it in whole lines.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "game/director/GameplayManager.h"
#include "game/player/MetalPlates.h"
#include "game/player/PlayerMoveController.h"
#include "tests/play/GameRuns.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  auto t = engine::ReadWholeFile(p);
  return t ? *t : std::string();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the game on `data` with every file it writes capped at `maxFileBytes`
// (0: no cap), as a full disk would stop it. Returns its exit code.
int RunCapped(const fs::path& data, rlim_t maxFileBytes, const char* scene, const char* seconds) {
  const pid_t child = fork();
  if (child == 0) {
    if (maxFileBytes > 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead of killing
      rlimit cap{maxFileBytes, maxFileBytes};
      if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(90);
    }
    const std::string dir = data.string();
    execl(FROSTRAIL_EXE, FROSTRAIL_EXE, "--headless", "--fast", "--scene", scene, "--seconds", seconds, "--data-dir",
          dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DataFolderPlay, TheGamesOwnErrorsReachItsLogAndADamagedPlatesFileIsKeptAside) {
  const testsupport::ScratchDir scratch;
  const fs::path data = scratch / "data";
  fs::create_directories(data);
  {
    // A restored checkpoint reads the plates file; a fresh game would delete it.
    engine::PreferenceStore prefs(data / "prefs.json", false);
    prefs.SetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING, 2);
    prefs.SetString(frostrail::PlayerMoveController::PREF_LAST_SAVED_X_ROT_SENS, "fast");
    ASSERT_TRUE(prefs.Save());
  }
  const std::string damaged = "{\"consumedPlates\": [\"MetalPlate_03\"";
  ASSERT_TRUE(engine::AtomicWriteFile(data / frostrail::InGameMetalPlatesManager::kDefaultFileName, damaged));

  gameruns::GameRun run = gameruns::Play(scratch.path(), "damaged", data, 4, "", {}, "--scene Snow_Scene");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = ReadAll(data / "frostrail.log");
  for (const std::string line : {"[error] unreadable look sensitivity under last_Saved_X_Rot, using the default",
                                 "[error] InGameMetalPlatesManager: inGamePlatesStatus.json is damaged"}) {
    EXPECT_TRUE(run.Said(line)) << line << "\n" << run.output;
    EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
  }
  EXPECT_EQ(ReadAll(data / "inGamePlatesStatus.json.damaged"), damaged);
}

TEST(DataFolderPlay, StartUpRemovesTheTempFilesOfInterruptedWritesInTheSubfoldersButNotBeyondALink) {
  const testsupport::ScratchDir scratch;
  const testsupport::ScratchDir elsewhere("elsewhere");
  const fs::path data = scratch / "data";
  // A nav mesh cut short (577 KB of it) and a picture cut short.
  const std::vector<std::string> interrupted = {"cache/.navmesh-Snow_Scene.bin.q8Lm2X", "more-games/.rails.png.Zz9Yy8"};
  for (const std::string& name : interrupted) {
    fs::create_directories((data / name).parent_path());
    ASSERT_TRUE(engine::AtomicWriteFile(data / name, std::string(name[0] == 'c' ? 577 * 1024 : 1000, 'x')));
  }
  ASSERT_TRUE(engine::AtomicWriteFile(data / "more-games" / "rails.png", "a cached picture"));
  ASSERT_TRUE(engine::AtomicWriteFile(elsewhere / ".theirs.bin.Ab12Cd", "not the game's"));
  fs::create_symlink(elsewhere.path(), data / "linked");

  gameruns::GameRun run = gameruns::Play(scratch.path(), "cleanup", data, 1, "", {}, "--scene Empty");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const std::string& name : interrupted) EXPECT_FALSE(fs::exists(data / name)) << name;
  EXPECT_EQ(ReadAll(data / "more-games" / "rails.png"), "a cached picture");
  EXPECT_TRUE(fs::exists(elsewhere / ".theirs.bin.Ab12Cd"));
  EXPECT_TRUE(run.Said("removed 2 temporary files left by interrupted writes")) << run.output;
}

TEST(DataFolderPlay, ADiskThatFillsUnderTheAnalyticsLogLeavesItInWholeLines) {
  const testsupport::ScratchDir scratch;
  const fs::path data = scratch / "data";
  fs::create_directories(data);
  // A log from earlier runs, close to the room left on the disk.
  std::string earlier;
  for (int i = 0; earlier.size() < 8000; ++i)
    earlier += R"({"service":"GameAnalytics","call":"Progression","name":"earlier)" + std::to_string(i) + "\"}\n";
  ASSERT_TRUE(engine::AtomicWriteFile(data / "analytics.jsonl", earlier));
  // The first run's start-up lines find the disk full part-way: 40 bytes, less than any line.
  ASSERT_EQ(RunCapped(data, earlier.size() + 40, "MainMenu", "2"), 0);
  EXPECT_EQ(ReadAll(data / "analytics.jsonl"), earlier) << "the batch that did not fit is cut back";
  EXPECT_TRUE(Has(ReadAll(data / "frostrail.log"), "analytics: cannot append"));
  // Room again: the next run's lines follow the earlier ones, every line whole.
  ASSERT_EQ(RunCapped(data, 0, "MainMenu", "2"), 0);
  const std::string after = ReadAll(data / "analytics.jsonl");
  ASSERT_GT(after.size(), earlier.size());
  EXPECT_EQ(after.substr(0, earlier.size()), earlier);
  std::size_t at = 0;
  int lines = 0;
  while (at < after.size()) {
    const std::size_t nl = after.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << "the last line is ended";
    const auto j = nlohmann::json::parse(after.substr(at, nl - at), nullptr, false);
    EXPECT_TRUE(j.is_object()) << after.substr(at, nl - at);
    at = nl + 1;
    ++lines;
  }
  EXPECT_GT(lines, 3);
}
