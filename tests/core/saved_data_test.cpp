// The preferences at the edges: links, kills, read-only and shared folders,
// no home, huge files. Each case is one a player's machine has shown.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "TestScene.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Opening for writing follows a symlink, so this helper must be given the real file. The stream
// closes on return, and the text is on disk for the next reader.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects log lines for as long as it lives. The sink is global and holds `this`, so use one at a
// time and do not copy it. Declare it before an Engine so that it also receives what the engine
// logs while shutting down.
struct QuietLog {
  std::vector<std::pair<LogLevel, std::string>> lines;
  QuietLog() {
    Log::SetSink([this](LogLevel l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
  }
  ~QuietLog() { Log::SetSink(nullptr); }
  int Count(LogLevel level, const std::string& part) const {
    int n = 0;
    // Adds 1 for a line that has both the level and the text; a matching text at another level
    // does not count.
    for (auto& [l, m] : lines) n += l == level && m.find(part) != std::string::npos;
    return n;
  }
};

// Runs `body` in a child process without root's rights (as "nobody" when the
// tests run as root), so folder permissions bite. Returns its exit code.
int AsUnprivileged(const fs::path& own, const std::function<int()>& body, uid_t uid = 65534) {
  pid_t child = fork();
  if (child == 0) {
    // Root ignores permission bits, so a root child first hands the folder over and then gives up
    // its rights. Exit codes 90 to 92 mark a failure of this setup, which is why the bodies use
    // small numbers.
    if (geteuid() == 0) {
      if (chown(own.c_str(), uid, uid) != 0) _exit(90);
      for (auto& e : fs::recursive_directory_iterator(own)) {
        // lchown changes a link itself; chown would follow it and change the owner of a file
        // outside the folder.
        if (lchown(e.path().c_str(), uid, uid) != 0) _exit(91);
      }
      // The group has to go first: once the user id is dropped, the process no longer has the
      // right to change its group.
      if (setgid(uid) != 0 || setuid(uid) != 0) _exit(92);
    }
    // _exit ends the child without running the exit handlers and static destructors it inherited
    // from the test process. The child works on a copy of memory, so only files and this code
    // reach the parent.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

EngineOptions PersistentOn(const fs::path& dir) {
  EngineOptions o;
  o.dataDir = dir;
  o.fsyncPrefs = false;
  return o;
}

}  // namespace

TEST(SavedData, KeepingADamagedCopyNeverWritesThroughALink) {
  const testsupport::ScratchDir scratch;
  const fs::path victim = scratch / "victim.txt";  // outside the data folder
  const fs::path data = scratch / "data";
  fs::create_directories(data);
  WriteText(victim, "precious");
  WriteText(data / "prefs.json", "{\"ints\": torn");
  // The link sits at the very name under which the damaged file will be kept, so a plain write to
  // that name would land in the victim.
  fs::create_symlink(victim, data / "prefs.json.damaged");
  QuietLog log;
  PreferenceStore p(data / "prefs.json", false);
  p.Load();
  // This is expected although the folder holds no prefs.json.bak, so the flag alone does not prove
  // that a backup was read.
  EXPECT_TRUE(p.recoveredFromBackup());
  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(data / "prefs.json.damaged"));
  EXPECT_EQ(ReadText(data / "prefs.json.damaged"), "{\"ints\": torn");
}

// Preferences planted as links to a file outside the data folder, at the
// file's name or its last good copy's: neither is read, and the next save
// puts a file of our own in place of the link, the outside file untouched.
TEST(SavedData, APlantedLinkIsNeverReadAsPreferencesNorWrittenThrough) {
  for (const char* planted : {"prefs.json", "prefs.json.bak"}) {
    SCOPED_TRACE(planted);
    const testsupport::ScratchDir scratch;
    const fs::path outside = scratch / "elsewhere.json";
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    // Well-formed preferences, so a store that followed the link would return 6. Getting the
    // default -1 therefore means the link was not read, not that parsing failed.
    const std::string theirs = "{\"ints\": {\"PrefProgressSaving\": 6}, \"floats\": {}, \"strings\": {}}";
    WriteText(outside, theirs);
    fs::create_symlink(outside, data / planted);
    QuietLog log;
    PreferenceStore p(data / "prefs.json", false);
    p.Load();
    EXPECT_EQ(p.GetInt("PrefProgressSaving", -1), -1) << "read through the link";
    p.SetInt("n", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadText(outside), theirs) << "written through the link";
    EXPECT_FALSE(fs::is_symlink(data / "prefs.json"));
    EXPECT_FALSE(fs::exists(data / "prefs.json.damaged")) << "a copy of what is not ours";
    PreferenceStore again(data / "prefs.json", false);
    again.Load();
    EXPECT_EQ(again.GetInt("n", 0), 1);
  }
}

TEST(SavedData, ThePreferenceFileIsThereAtEveryInstantOfASave) {
  const testsupport::ScratchDir scratch;
  const fs::path file = scratch / "prefs.json";
  PreferenceStore p(file, true);  // with fsync, as in play: the slow part of a save
  p.SetInt("n", 0);
  // Saved once before the watcher starts; otherwise the file's absence before the first save would
  // be counted as a gap.
  ASSERT_TRUE(p.Save());
  std::atomic<bool> done{false};
  std::atomic<int> missing{0};
  // Calls stat without pause while the main thread saves 40 times. A save that removed or moved
  // away the file before putting the new one in place would show up as a failed stat.
  std::thread watcher([&] {
    struct stat st {};
    while (!done) missing += ::stat(file.c_str(), &st) != 0;
  });
  for (int i = 1; i <= 40; ++i) {
    p.SetInt("n", i);
    ASSERT_TRUE(p.Save());
  }
  done = true;
  watcher.join();
  EXPECT_EQ(missing, 0);
  // The last good copy is the state before the last save.
  PreferenceStore backup(scratch / "prefs.json.bak", false);
  ASSERT_TRUE(backup.Load());
  // The last save wrote 40, so the copy kept beside it holds 39.
  EXPECT_EQ(backup.GetInt("n"), 39);
}

TEST(SavedData, TheBackupIsKeptWithoutReadingTheCurrentFileAgain) {
  const testsupport::ScratchDir scratch;
  const fs::path dir = scratch.path();
  // Runs without root's rights because root could read the file despite mode 0, and the test would
  // prove nothing. Each return code names the step that failed.
  const int code = AsUnprivileged(dir, [&] {
    PreferenceStore p(dir / "prefs.json", false);
    p.SetInt("n", 1);
    if (!p.Save()) return 1;
    // Unreadable from now on: a save that re-read it would keep no backup.
    if (::chmod((dir / "prefs.json").c_str(), 0) != 0) return 2;
    p.SetInt("n", 2);
    if (!p.Save()) return 3;
    PreferenceStore backup(dir / "prefs.json.bak", false);
    if (::chmod((dir / "prefs.json.bak").c_str(), 0600) != 0) return 4;  // the same file: made readable again
    if (!backup.Load() || backup.GetInt("n") != 1) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST(SavedData, TempFilesOfInterruptedSavesAreRemovedAtStartUp) {
  const testsupport::ScratchDir scratch;
  const fs::path dir = scratch.path();
  // The subfolders too; a folder reached through a link is someone else's.
  const testsupport::ScratchDir elsewhere("elsewhere");
  fs::create_directories(dir / "cache");
  fs::create_directories(dir / "more-games");
  fs::create_symlink(elsewhere.path(), dir / "linked");
  // The name has the shape of a leftover and would be removed in a real subfolder, so its survival
  // shows that the link was not followed.
  WriteText(elsewhere / ".theirs.bin.Ab12Cd", "not ours");
  // These names share one shape: a leading dot, the target's name, another dot and six letters or
  // digits, as in ".prefs.json.Ab12Cd".
  for (const char* name : {".prefs.json.Ab12Cd", ".prefs.json.bak.x9Y8z7", ".remoteConfig.json.QQQQQQ",
                           "cache/.navmesh-Snow_Scene.bin.k3J9xQ", "more-games/.rails.png.Zz9Yy8"}) {
    WriteText(dir / name, "half a save");
  }
  // Near misses that must stay: "prefs.json.Ab12Cd" lacks the leading dot,
  // ".prefs.json.toolongname" has a longer ending, and ".hidden" has no ending at all.
  for (const char* name : {"notes.txt", ".hidden", ".prefs.json.toolongname", "prefs.json.Ab12Cd",
                           "cache/navmesh-Snow_Scene.bin", "more-games/rails.png"}) {
    WriteText(dir / name, "keep");
  }
  EngineOptions o = PersistentOn(dir);
  o.lockDataFolder = true;
  {
    QuietLog log;
    Engine eng(o);
  }
  for (const char* name : {".prefs.json.Ab12Cd", ".prefs.json.bak.x9Y8z7", ".remoteConfig.json.QQQQQQ",
                           "cache/.navmesh-Snow_Scene.bin.k3J9xQ", "more-games/.rails.png.Zz9Yy8"}) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  for (const char* name : {"notes.txt", ".hidden", ".prefs.json.toolongname", "prefs.json.Ab12Cd",
                           "cache/navmesh-Snow_Scene.bin", "more-games/rails.png"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_TRUE(fs::exists(elsewhere / ".theirs.bin.Ab12Cd"));
}

TEST(SavedData, AReadOnlyFolderStillGivesTheSavedPreferencesAndSaysOnceThatNothingIsSaved) {
  const testsupport::ScratchDir scratch;
  const fs::path dir = scratch.path();
  {
    // The value has to be saved while the folder can still be written; the engine below can only
    // read it.
    PreferenceStore p(dir / "prefs.json", false);
    p.SetInt("PREF_LastSavedMilestone", 5);
    ASSERT_TRUE(p.Save());
  }
  const std::string before = ReadText(dir / "prefs.json");
  const int code = AsUnprivileged(dir, [&] {
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete anything
    // in it.
    if (::chmod(dir.c_str(), 0500) != 0) return 1;
    QuietLog log;
    {
      Engine eng(PersistentOn(dir));
      coretest::LoadScene(eng, [](Scene&) {});
      if (Prefs::GetInt("PREF_LastSavedMilestone") != 5) return 2;
      // Five changes with frames between them give the engine repeated occasions to save. One
      // warning per attempt would push the count below past 1.
      for (int i = 0; i < 5; ++i) {
        Prefs::SetInt("PREF_LastSavedMilestone", 6 + i);
        eng.RunFrames(3);
      }
      if (Prefs::GetInt("PREF_LastSavedMilestone") != 10) return 3;  // play goes on
    }
    // Counted after the engine's block has closed, so messages from its shutdown are included.
    if (log.Count(LogLevel::Warning, "nothing will be saved") != 1) return 4;
    if (log.Count(LogLevel::Error, "could not be saved") != 0) return 5;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(dir / "prefs.json"), before);
}

TEST(SavedData, OneGamePerDataFolder) {
  const testsupport::ScratchDir scratch;
  std::string holder;
  auto first = DataFolderLock::Acquire(scratch.path(), &holder);
  ASSERT_TRUE(first) << holder;
  // The same process is refused as well: the lock belongs to the object that holds it, not to the
  // process.
  EXPECT_FALSE(DataFolderLock::Acquire(scratch.path(), &holder));
  EXPECT_EQ(holder, "process " + std::to_string(getpid()));
  {
    // An engine on a held folder neither reads nor writes it, and says who holds it.
    WriteText(scratch / "prefs.json", R"({"ints":{"a":1},"floats":{},"strings":{}})");
    EngineOptions o = PersistentOn(scratch.path());
    o.lockDataFolder = true;
    QuietLog log;
    Engine second(o);
    EXPECT_EQ(second.dataFolderHolder(), "process " + std::to_string(getpid()));
    EXPECT_FALSE(Prefs::HasKey("a"));
    // Changes a value so that the engine would have something to save before or during its
    // shutdown at the end of this block. The file is compared afterwards.
    Prefs::SetInt("a", 2);
  }
  EXPECT_EQ(ReadText(scratch / "prefs.json"), R"({"ints":{"a":1},"floats":{},"strings":{}})");
  first.reset();  // released with its holder
  EXPECT_TRUE(DataFolderLock::Acquire(scratch.path(), &holder));
}

TEST(SavedData, WithoutHomeTheDataFolderComesFromThePasswordDatabaseNeverTmp) {
  const char* oldHome = std::getenv("HOME");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied before the variables are removed, since the pointers from getenv need not stay valid
  // after unsetenv.
  const std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(DefaultDataFolder(), fs::path(pw->pw_dir) / ".local/share/frostrail");
  EXPECT_EQ(DefaultConfigFolder(), fs::path(pw->pw_dir) / ".config/frostrail");
  // A user the database does not know gets no folder at all, and is told.
  const uid_t stranger = 54321;
  // Only root can switch to another user id, and the id must be unknown to the database. Elsewhere
  // this half of the test is skipped without a message.
  if (geteuid() == 0 && getpwuid(stranger) == nullptr) {
    const testsupport::ScratchDir scratch;
    const int code = AsUnprivileged(
        scratch.path(),
        [] {
          QuietLog log;
          if (!DefaultDataFolder().empty()) return 1;
          DataFolder none(DefaultDataFolder());
          if (none.usable() || none.Write("prefs.json", "{}")) return 2;
          return log.Count(LogLevel::Error, "no home folder") >= 1 ? 0 : 3;
        },
        stranger);
    EXPECT_EQ(code, 0);
  }
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST(SavedData, AnOversizedPreferenceFileIsDamagedAndTheBackupIsUsed) {
  const testsupport::ScratchDir scratch;
  const fs::path file = scratch / "prefs.json";
  {
    PreferenceStore p(file, false);
    p.SetInt("PREF_LastSavedMilestone", 3);
    ASSERT_TRUE(p.Save());
    // The second save moves 3 into the backup and leaves 4 in the current file. The expected 3
    // below thus shows which of the two was read.
    p.SetInt("PREF_LastSavedMilestone", 4);
    ASSERT_TRUE(p.Save());
  }
  // Sparse: 20 MB of nothing, written in no time.
  fs::resize_file(file, 20u << 20);
  QuietLog log;
  PreferenceStore q(file, false);
  EXPECT_TRUE(q.Load());
  EXPECT_TRUE(q.recoveredFromBackup());
  EXPECT_EQ(q.GetInt("PREF_LastSavedMilestone"), 3);
  EXPECT_EQ(fs::file_size(file.string() + ".damaged"), 20u << 20);
  EXPECT_GE(log.Count(LogLevel::Error, "larger than"), 1);
}

TEST(SavedData, PreferenceTextParsesOnItsOwn) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"ints":{"a":1},"floats":{"f":0.5},"strings":{"s":"x"}})", true},
      {R"({"ints":{},"floats":{},"strings":{}})", true},
      {R"({"ints":{"a":"1"},"floats":{},"strings":{}})", false},
      {R"({"ints":{},"floats":{}})", false},
      {"[]", false},
      {std::string("\0\xff", 2), false},
      {"", false},
  };
  for (const auto& c : cases) {
    PreferenceStore::Values v;
    EXPECT_EQ(ParsePreferenceText(c.text, v), c.ok) << c.text;
    // A refused text must leave nothing behind, even if part of it was well formed. The first case
    // has "a" and is accepted, so values are expected; the third also has "a" but is refused, so
    // none are; the second is accepted and simply holds nothing.
    EXPECT_EQ(v.empty(), !c.ok || c.text.find("\"a\"") == std::string::npos) << c.text;
  }
}
