/*
 * Checks the file layer on the real file system: DataFolder, which takes names relative to its
 * root, and the free functions that read, write and locate files. Most tests work in a scratch
 * folder of their own and look at both the returned result and what is left on disk. Where
 * refusals or failures would be logged, a silent log sink is installed first and taken out again
 * with a null one, since the sink is shared by the whole process. Symbolic links, /proc, /dev,
 * fork and resource limits tie these tests to Linux.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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
  const testsupport::ScratchDir outside("outside");
  // This link leads to a real folder outside the root, so a write that followed it would succeed
  // and leave evil.txt there for the check below.
  fs::create_symlink(outside.path(), root / "escape");
  // Links that stay inside are refused too: what they lead to can change under the game.
  fs::create_symlink(root / "sub", root / "inside");
  // The target does not exist yet; the loop's second case writes it. By the time leaf.png is tried
  // it leads to a real file, so a refusal comes from the link and not from a missing target.
  fs::create_symlink(root / "sub" / "icon.png", root / "leaf.png");
  Log::SetSink([](LogLevel, std::string_view) {});
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"inGamePlatesStatus.json", true}, {"sub/icon.png", true},   {"../outside.txt", false},
      {"/etc/passwd", false},           {"sub/../../x", false},    {"", false},
      {"./x", false},                   {"escape/evil.txt", false}, {"inside/icon.png", false},
      {"leaf.png", false},              {"sub/", false},            {"inside", false},
  };
  // Resolve and Write must agree on each name. Names with dot segments are refused outright: "./x"
  // would stay inside, yet it is not allowed either.
  for (const auto& c : cases) {
    EXPECT_EQ(d.Resolve(c.name).has_value(), c.allowed) << c.name;
    EXPECT_EQ(d.Write(c.name, "data"), c.allowed) << c.name;
  }
  // The explicit length keeps the zero byte in the name; without it the string would end there and
  // only "a" would be tested.
  EXPECT_FALSE(d.Resolve(std::string("a\0b", 3)).has_value());
  std::string why;
  EXPECT_FALSE(d.Resolve("inside/other.png", &why));
  EXPECT_NE(why.find("'inside' is a link"), std::string::npos) << why;
  EXPECT_FALSE(d.Read("leaf.png").has_value());
  EXPECT_FALSE(d.Delete("leaf.png"));
  EXPECT_FALSE(d.AppendLines("inside/log.jsonl", "{}\n", false));
  // sub/icon.png exists by now, so only the link in the second name can cause the refusal.
  EXPECT_FALSE(d.KeepCopy("sub/icon.png", "inside/copy.png"));
  Log::SetSink(nullptr);
  EXPECT_TRUE(fs::is_symlink(root / "leaf.png")) << "a refused delete leaves even the link";
  // The one entry is icon.png; a log.jsonl or copy.png written through the link would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "sub"), fs::directory_iterator()), 1)
      << "nothing came into the folder a link leads to";
  EXPECT_FALSE(fs::exists(root.parent_path() / "outside.txt"));
  EXPECT_FALSE(fs::exists(outside / "evil.txt"));
  EXPECT_EQ(d.Read("sub/icon.png"), "data");
  EXPECT_TRUE(d.Delete("sub/icon.png"));
  EXPECT_FALSE(d.Exists("sub/icon.png"));
}

namespace {
// Gives a readable marker for a file that can't be read, so a comparison fails with a message and
// no empty optional is dereferenced.
std::string Text(const fs::path& p) {
  auto t = ReadWholeFile(p);
  return t ? *t : "<none>";
}
}  // namespace

// Appends leave whole lines only: a torn last line is ended first, and a write
// that fails half-way (the file may grow no more: a full disk) is cut back.
TEST(DataFolder, AppendsWriteWholeLinesOnly) {
  const testsupport::ScratchDir scratch("append");
  DataFolder d(scratch.path());
  struct Case {
    const char* before;  // nullptr: no file yet
    const char* after;
  } cases[] = {
      {nullptr, "{\"b\":2}\n"},
      {"", "{\"b\":2}\n"},
      {"{\"a\":1}\n", "{\"a\":1}\n{\"b\":2}\n"},
      {"{\"a\":1", "{\"a\":1\n{\"b\":2}\n"},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // Each case starts without the file left by the one before; the error_code overload reports
    // trouble without throwing.
    fs::remove(scratch / "log.jsonl", ec);
    if (c.before) {
      ASSERT_TRUE(AtomicWriteFile(scratch / "log.jsonl", c.before));
    }
    std::string why;
    EXPECT_TRUE(d.AppendLines("log.jsonl", "{\"b\":2}\n", true, &why)) << why;
    EXPECT_EQ(Text(scratch / "log.jsonl"), c.after) << (c.before ? c.before : "(none)");
  }

  ASSERT_TRUE(AtomicWriteFile(scratch / "log.jsonl", "{\"a\":1}\n"));
  // The size limit applies to a whole process and a lowered hard limit can't normally be raised
  // again, so the failing write runs in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for 20 more bytes: the next batch gets half-way.
    signal(SIGXFSZ, SIG_IGN);
    // The file holds 8 bytes and the batch is 49, so 20 of them fit before the limit of 28. With
    // SIGXFSZ ignored, the write returns an error where the signal would otherwise kill the child.
    rlimit limit{28, 28};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
    std::string why;
    const bool ok = d.AppendLines("log.jsonl", "{\"b\":\"" + std::string(40, 'x') + "\"}\n", true, &why);
    // Exit code 0 means the append reported failure, 1 that it claimed success, and 90 that the
    // limit could not be set. _exit skips the exit handlers and buffers the child inherited from
    // the test process.
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
  EXPECT_EQ(Text(scratch / "log.jsonl"), "{\"a\":1}\n") << "nothing of it stays";
  ASSERT_TRUE(d.AppendLines("log.jsonl", "{\"c\":3}\n", true));
  EXPECT_EQ(Text(scratch / "log.jsonl"), "{\"a\":1}\n{\"c\":3}\n");
}

TEST(DataFolder, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
  const testsupport::ScratchDir scratch("atomic");
  const fs::path root = scratch.path();
  DataFolder d(root);
  // The long content goes first, so an overwrite in place without truncation would leave a tail
  // behind "short".
  ASSERT_TRUE(d.Write("a.json", std::string(100000, 'x')));
  ASSERT_TRUE(d.Write("a.json", "short"));
  EXPECT_EQ(d.Read("a.json"), "short");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(DataFolder, AnUnusableFolderIsReportedAndNothingIsWritten) {
  Log::SetSink([](LogLevel, std::string_view) {});
  // Folders can't be created under /proc even by root, so this fails whichever user runs the
  // tests.
  DataFolder d("/proc/frostrail-cannot-exist");
  Log::SetSink(nullptr);
  EXPECT_FALSE(d.usable());
  EXPECT_FALSE(d.Write("x", "y"));
}

TEST(DataFolder, DefaultFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned; afterwards
  // `old` only tells whether the variable was set.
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
  // The limit is inclusive and a larger file is refused, not cut: 5 bytes pass with limit 5 and
  // fail with limit 4. The devices show that the file type counts too, since /dev/null would
  // otherwise read as an empty file.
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
    // The error text is set exactly when there is no result, which keeps an empty file apart from
    // a failed read.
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
  // The data folder does not exist yet, so the constructor has to create it. The link's target
  // lies beside it, outside the root.
  DataFolder d(base / "data");
  ASSERT_TRUE(d.usable());
  fs::create_symlink(base / "secret.txt", d.root() / "remoteConfig.json");
  Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_FALSE(d.Read("remoteConfig.json").has_value());
  EXPECT_FALSE(d.Resolve("remoteConfig.json").has_value());
  Log::SetSink(nullptr);
}
