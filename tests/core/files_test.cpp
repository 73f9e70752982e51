#include <gtest/gtest.h>

#include "TestScene.h"
#include <fstream>
#include "engine/core/Log.h"
#include "engine/core/Files.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(DataFolder, NamesFromOutsideNeverLeaveTheFolder) {
  const testsupport::ScratchDir scratch("files");
  const fs::path root = scratch.path();
  DataFolder d(root);
  ASSERT_TRUE(d.usable());
  fs::create_directories(root / "sub");
  fs::create_symlink("/tmp", root / "escape");
  Log::SetSink([](LogLevel, std::string_view) {});
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"inGamePlatesStatus.json", true}, {"sub/icon.png", true},   {"../outside.txt", false},
      {"/etc/passwd", false},           {"sub/../../x", false},    {"", false},
      {"./x", false},                   {"escape/evil.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.Resolve(c.name).has_value(), c.allowed) << c.name;
    EXPECT_EQ(d.Write(c.name, "data"), c.allowed) << c.name;
  }
  EXPECT_FALSE(d.Resolve(std::string("a\0b", 3)).has_value());
  Log::SetSink(nullptr);
  EXPECT_FALSE(fs::exists(root.parent_path() / "outside.txt"));
  EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
  EXPECT_EQ(d.Read("sub/icon.png"), "data");
  EXPECT_TRUE(d.Delete("sub/icon.png"));
  EXPECT_FALSE(d.Exists("sub/icon.png"));
}

TEST(DataFolder, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
  const testsupport::ScratchDir scratch("atomic");
  const fs::path root = scratch.path();
  DataFolder d(root);
  ASSERT_TRUE(d.Write("a.json", std::string(100000, 'x')));
  ASSERT_TRUE(d.Write("a.json", "short"));
  EXPECT_EQ(d.Read("a.json"), "short");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(DataFolder, AnUnusableFolderIsReportedAndNothingIsWritten) {
  Log::SetSink([](LogLevel, std::string_view) {});
  DataFolder d("/proc/frostrail-cannot-exist");
  Log::SetSink(nullptr);
  EXPECT_FALSE(d.usable());
  EXPECT_FALSE(d.Write("x", "y"));
}

TEST(DataFolder, DefaultFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DefaultDataFolder(), fs::path("/srv/data/frostrail"));
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored, as XDG says
  EXPECT_NE(DefaultDataFolder(), fs::path("relative/path/frostrail"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST(ReadWholeFile, OnlyRegularFilesWithinTheLimitAreRead) {
  const testsupport::ScratchDir scratch("files-read");
  const fs::path root = scratch.path();
  fs::create_directories(root / "folder");
  ASSERT_TRUE(AtomicWriteFile(root / "small", "12345"));
  ASSERT_TRUE(AtomicWriteFile(root / "empty", ""));
  ASSERT_TRUE(AtomicWriteFile(root / "big", std::string(70000, 'x')));
  struct Case {
    fs::path path;
    std::size_t limit;
    std::optional<std::string> expected;
  } cases[] = {
      {root / "small", 5, std::string("12345")},
      {root / "small", 4, std::nullopt},
      {root / "empty", 0, std::string()},
      {root / "big", 70000, std::string(70000, 'x')},
      {root / "big", 69999, std::nullopt},
      {root / "folder", 1000, std::nullopt},
      {root / "missing", 1000, std::nullopt},
      {"/dev/zero", 1000, std::nullopt},
      {"/dev/null", 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    auto got = ReadWholeFile(c.path, c.limit, &error);
    EXPECT_EQ(got, c.expected) << c.path << " limit " << c.limit;
    EXPECT_EQ(error.empty(), c.expected.has_value()) << c.path << ": " << error;
  }
}

// A link placed in the data folder must not lead a read out of it.
TEST(DataFolder, ALinkAtTheLeafDoesNotLeadOutOfTheFolder) {
  const testsupport::ScratchDir scratch("leaflink");
  const fs::path base = scratch.path();
  {
    std::ofstream out(base / "secret.txt");
    out << "outside";
  }
  DataFolder d(base / "data");
  ASSERT_TRUE(d.usable());
  fs::create_symlink(base / "secret.txt", d.root() / "remoteConfig.json");
  Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_FALSE(d.Read("remoteConfig.json").has_value());
  EXPECT_FALSE(d.Resolve("remoteConfig.json").has_value());
  Log::SetSink(nullptr);
}
