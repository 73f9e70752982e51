// The engine's log file in the data folder: whole lines with their time and
// level, bounded in size, and never written through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "tests/support/TestEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Splits a file at its newlines. A missing file and an empty one both give an empty list. A tail
// without a newline is still returned and turns *allEnded false; nothing here sets it to true, so
// the caller starts it at true, and one flag can then serve several files.
std::vector<std::string> Lines(const fs::path& p, bool* allEnded = nullptr) {
  auto text = ReadWholeFile(p);
  std::vector<std::string> out;
  if (!text) return out;
  std::size_t at = 0;
  while (at < text->size()) {
    const std::size_t nl = text->find('\n', at);
    if (nl == std::string::npos) {
      if (allEnded) *allEnded = false;
      out.push_back(text->substr(at));
      break;
    }
    out.push_back(text->substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

// Keeps stderr quiet while a test logs on purpose.
struct QuietSink {
  // The sink is shared by the whole process, and the destructor sets null, not the sink that was
  // there before, so these must not be nested.
  QuietSink() { Log::SetSink([](LogLevel, std::string_view) {}); }
  ~QuietSink() { Log::SetSink(nullptr); }
};

}  // namespace

TEST(LogFile, EveryLineGoesWholeWithItsTimeAndLevelAndTheFilesStayBounded) {
  const testsupport::ScratchDir scratch("logfile");
  DataFolder folder(scratch.path());
  constexpr std::size_t kLimit = 2000;
  auto file = LogFile::Open(folder, "game.log", kLimit);
  ASSERT_TRUE(file);
  QuietSink quiet;
  Log::SetFile(file);
  // A line takes up to 57 bytes with its newline, so 400 of them pass 22,000 bytes and the two
  // files can keep at most the last 70.
  for (int i = 0; i < 400; ++i) Log::Error("plates file damaged, try ", i);
  Log::Warning("first line\nsecond line");
  Log::Debug("below the level: nowhere");
  Log::SetFile(nullptr);
  Log::Info("after the file is gone: not in it");

  std::error_code ec;
  // On failure file_size returns the largest uintmax_t, so a missing file fails these checks too.
  EXPECT_LE(fs::file_size(scratch / "game.log", ec), kLimit);
  EXPECT_LE(fs::file_size(scratch / "game.log.1", ec), kLimit);
  bool ended = true;
  auto older = Lines(scratch / "game.log.1", &ended);
  auto now = Lines(scratch / "game.log", &ended);
  EXPECT_TRUE(ended) << "every line ends with its newline";
  ASSERT_FALSE(older.empty());
  ASSERT_GE(now.size(), 2u);
  const std::regex entry(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(error|warning|info)\] .+)");
  for (const auto& l : older) EXPECT_TRUE(std::regex_match(l, entry)) << l;
  // The date and time take 19 characters, so substr(19) leaves the part that is the same on every
  // run.
  EXPECT_EQ(now[now.size() - 2].substr(19), " [warning] first line");
  EXPECT_EQ(now.back(), "    second line") << "a message's later lines stay with it";
  EXPECT_EQ(now[now.size() - 3].substr(19), " [error] plates file damaged, try 399");
  // The two files hold the newest lines, in order, with no gap between them.
  std::vector<std::string> all(older);
  all.insert(all.end(), now.begin(), now.end() - 2);
  // The warning's two lines were left out above, so the count alone gives the first number: with
  // 60 lines kept, they must run from 340 to 399.
  const int first = 400 - static_cast<int>(all.size());
  for (std::size_t k = 0; k < all.size(); ++k)
    ASSERT_EQ(all[k].substr(19), " [error] plates file damaged, try " + std::to_string(first + static_cast<int>(k)));
  for (const auto& l : now) EXPECT_EQ(l.find("nowhere"), std::string::npos);
  for (const auto& l : now) EXPECT_EQ(l.find("not in it"), std::string::npos);
}

TEST(LogFile, ALinkAtEitherNameIsNeverWrittenThrough) {
  const testsupport::ScratchDir scratch("loglink");
  const fs::path outside = scratch / "outside.txt";
  ASSERT_TRUE(AtomicWriteFile(outside, "precious\n"));
  const fs::path data = scratch / "data";
  DataFolder folder(data);
  // DataFolder has to come first: create_symlink throws when the folder that is to hold the link
  // does not exist.
  fs::create_symlink(outside, data / "game.log");
  std::string why;
  EXPECT_FALSE(LogFile::Open(folder, "game.log", 1000, &why));
  EXPECT_NE(why.find("link"), std::string::npos) << why;

  // A link where the older file goes is replaced by the rotation, not followed.
  fs::remove(data / "game.log");
  fs::create_symlink(outside, data / "game.log.1");
  auto file = LogFile::Open(folder, "game.log", 200);
  ASSERT_TRUE(file);
  // The text alone is 24 bytes, so 20 writes bring at least 480 against a limit of 200 and force a
  // rotation onto the linked name.
  for (int i = 0; i < 20; ++i) file->Write(LogLevel::Info, "a line of the game's log");
  EXPECT_FALSE(fs::is_symlink(data / "game.log.1"));
  EXPECT_EQ(*ReadWholeFile(outside), "precious\n");
  EXPECT_EQ(file->failures(), 0);
}

// The app's engine keeps its log in the folder it holds; a test engine keeps none.
TEST(LogFile, TheEngineThatHoldsItsFolderKeepsTheLogThereUntilItEnds) {
  const testsupport::ScratchDir scratch("enginelog");
  QuietSink quiet;
  {
    EngineOptions o;
    o.dataDir = scratch.path();
    o.persistPrefs = false;
    o.lockDataFolder = true;
    o.logFileName = "frostrail.log";
    Engine eng(o);
    Log::Error("InGameMetalPlatesManager: inGamePlatesStatus.json is damaged");
  }
  Log::Error("after the engine: not in its file");
  auto lines = Lines(scratch / "frostrail.log");
  // Exactly one line also means that the engine's own start and end put nothing in the file.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(19), " [error] InGameMetalPlatesManager: inGamePlatesStatus.json is damaged");
  {
    testsupport::TestEngine eng;
    Log::Error("in a test engine");
    EXPECT_FALSE(fs::exists(eng.dataDir() / "frostrail.log"));
  }
}
