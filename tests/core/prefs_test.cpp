/*
 * Checks that preferences survive a save and a load, a foreign locale, a killed process, damaged
 * files and the end of an engine. Most tests write with one PreferenceStore and read with a second
 * one on the same path, so that the values must come from disk and not from memory. The log sink
 * and the locale belong to the whole process, so a test that changes one sets it back before it
 * ends. The kill test needs POSIX, as it forks a child and stops it with a signal.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <locale>

#include "TestScene.h"
#include <limits>
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Writes straight over the file, without the store's own saving, to plant damaged contents. Binary
// mode keeps the bytes exactly as given.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A numpunct with ',' as the decimal point, as in many European locales.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(Prefs, EachTypeRoundTripsThroughTheFile) {
  const testsupport::ScratchDir scratch("roundtrip");
  const fs::path file = scratch / "prefs.json";
  {
    PreferenceStore p(file);
    p.SetInt("PREF_LastSavedMilestone", 4);
    p.SetFloat("volume", 0.25f);
    p.SetString("PrefLastSavedTrainHealth", "10.00");
    p.SetString("unicode", "Орин 奥林");
    ASSERT_TRUE(p.Save());
  }
  PreferenceStore q(file);
  ASSERT_TRUE(q.Load());
  EXPECT_EQ(q.GetInt("PREF_LastSavedMilestone"), 4);
  EXPECT_FLOAT_EQ(q.GetFloat("volume"), 0.25f);
  EXPECT_EQ(q.GetString("PrefLastSavedTrainHealth"), "10.00");
  EXPECT_EQ(q.GetString("unicode"), "Орин 奥林");
  // The values came from the main file; a load that fell back to the copy could pass the checks
  // above as well.
  EXPECT_FALSE(q.recoveredFromBackup());
}

TEST(Prefs, DefaultsHasKeyDeleteAndTypeMismatch) {
  PreferenceStore p;
  EXPECT_EQ(p.GetInt("missing", 99), 99);
  EXPECT_EQ(p.GetString("missing", "x"), "x");
  p.SetString("s", "5");
  EXPECT_EQ(p.GetInt("s", -1), -1);  // a string is not an int
  EXPECT_TRUE(p.HasKey("s"));
  p.DeleteKey("s");
  EXPECT_FALSE(p.HasKey("s"));
  p.SetInt("a", 1);
  p.SetInt("b", 2);
  p.DeleteAll();
  EXPECT_TRUE(p.values().empty());
}

TEST(Prefs, NumberTextIsTheSameUnderAnyLocale) {
  // The new locale owns the facet and frees it, so there is no delete here.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const char* cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing; the C++ one is enough
  EXPECT_EQ(FormatFixed(0.0, 2), "0.00");
  EXPECT_EQ(FormatFixed(10.0, 2), "10.00");
  EXPECT_EQ(FormatFixed(7.456, 2), "7.46");
  // Rounding gives minus zero, and the sign must not show in the text.
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(ParseNumber("0.00"), 0.0);
  EXPECT_EQ(ParseNumber("12.5"), 12.5);
  // The whole text has to be a number: reading up to the comma and returning 12 would be wrong.
  EXPECT_FALSE(ParseNumber("12,5").has_value());
  EXPECT_FALSE(ParseNumber("").has_value());
  EXPECT_FALSE(ParseNumber("1.5x").has_value());
  EXPECT_EQ(ParseInteger("85"), 85);
  // Guards against skipping a leading plus and then accepting the "-5" that is left.
  EXPECT_FALSE(ParseInteger("+-5").has_value());
  EXPECT_FALSE(ParseNumber("+-5").has_value());
  const testsupport::ScratchDir scratch("locale");
  const fs::path file = scratch / "prefs.json";
  {
    PreferenceStore p(file);
    // Saved while the comma locale is active: "1,5" in the file would not be a JSON number.
    p.SetFloat("f", 1.5f);
    ASSERT_TRUE(p.Save());
  }
  PreferenceStore q(file);
  ASSERT_TRUE(q.Load());
  EXPECT_FLOAT_EQ(q.GetFloat("f"), 1.5f);
  if (cLocale) std::setlocale(LC_ALL, "C");
  std::locale::global(saved);
}

TEST(Prefs, AWriteKilledHalfWayLeavesTheLastCompleteState) {
  const testsupport::ScratchDir scratch("kill");
  const fs::path file = scratch / "prefs.json";
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      PreferenceStore p(file);
      // The result is ignored because the first round has no file yet; later rounds go on from the
      // counter the killed child left.
      p.Load();
      int start = p.GetInt("counter", 0);
      // The loop has no exit, so the child never returns into the test runner; only SIGKILL ends
      // it.
      for (int i = start + 1;; ++i) {
        p.SetInt("counter", i);
        p.SetString("mirror", std::to_string(i));
        // Makes each write longer, so the kill is likelier to land inside one. The letter changes
        // with i: 27 gives 'b'.
        p.SetString("padding", std::string(4096, static_cast<char>('a' + i % 26)));
        p.Save();
        // One byte after the first save tells the parent that a complete state exists, so a failed
        // load later cannot be blamed on an early kill.
        if (i == start + 1) {
          char c = 1;
          (void)!write(ready[1], &c, 1);
        }
      }
    }
    // With the parent's write end closed, read returns 0 if the child dies early, instead of
    // waiting forever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // Waits 2, 5, 8, 11 and 14 ms over the rounds, so the kill falls at different points of the
    // saving.
    usleep(static_cast<useconds_t>(2000 + round * 3000));
    kill(child, SIGKILL);
    int status = 0;
    // Besides reaping the child, this makes sure it is gone before the file is read.
    waitpid(child, &status, 0);

    PreferenceStore after(file);
    ASSERT_TRUE(after.Load()) << "round " << round;
    const int counter = after.GetInt("counter", -1);
    EXPECT_GT(counter, 0);
    // Both values were set before the same save, so a difference means that two states were mixed.
    EXPECT_EQ(after.GetString("mirror"), std::to_string(counter)) << "a torn state was read";
    EXPECT_EQ(after.GetString("padding").size(), 4096u);
  }
}

TEST(Prefs, ADamagedFileFallsBackToTheLastGoodCopyAndIsReported) {
  const testsupport::ScratchDir scratch("damaged");
  const fs::path file = scratch / "prefs.json";
  {
    PreferenceStore p(file);
    p.SetInt("PREF_LastSavedMilestone", 3);
    ASSERT_TRUE(p.Save());
    // The second save leaves the state with 3 as the good copy, which is why 3 and not 4 comes
    // back after the damage.
    p.SetInt("PREF_LastSavedMilestone", 4);
    ASSERT_TRUE(p.Save());
  }
  WriteText(file, "{\"ints\": {\"PREF_LastSav");  // torn by something outside the game
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors.emplace_back(m);
  });
  PreferenceStore q(file);
  EXPECT_TRUE(q.Load());
  Log::SetSink(nullptr);
  EXPECT_TRUE(q.recoveredFromBackup());
  EXPECT_EQ(q.GetInt("PREF_LastSavedMilestone"), 3);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("damaged"), std::string::npos);
  EXPECT_TRUE(fs::exists(file.string() + ".damaged"));  // kept for a look
  // The next save writes a sound file again.
  ASSERT_TRUE(q.Save());
  PreferenceStore r(file);
  EXPECT_TRUE(r.Load());
  EXPECT_FALSE(r.recoveredFromBackup());
}

TEST(Prefs, GarbageWithNoGoodCopyStartsEmptyWithoutCrashing) {
  const testsupport::ScratchDir scratch("garbage");
  const fs::path file = scratch / "prefs.json";
  // The length is given because the first byte is zero, which would end a C string at once. The
  // other two are valid JSON of the wrong shape: an array, and a string among the ints.
  for (const std::string& junk : {std::string("\x00\xff\xfe", 3), std::string("[]"),
                                  std::string("{\"ints\":{\"a\":\"x\"},\"floats\":{},\"strings\":{}}")}) {
    WriteText(file, junk);
    // Without this a good copy, if there were one, would be loaded instead of failing.
    fs::remove(file.string() + ".bak");
    Log::SetSink([](LogLevel, std::string_view) {});
    PreferenceStore p(file);
    EXPECT_FALSE(p.Load());
    Log::SetSink(nullptr);
    EXPECT_TRUE(p.values().empty());
  }
}

TEST(Prefs, ChangesOfAFrameAreOnDiskByTheEndOfThatFrameAndAfterExit) {
  const testsupport::ScratchDir scratch("frameflush");
  const fs::path dir = scratch.path();
  {
    EngineOptions o;
    o.dataDir = dir;
    Engine eng(o);
    coretest::LoadScene(eng, [](Scene&) {});
    eng.RunFrames(1);
    Prefs::SetInt("PREF_ReviveNextTime", 1);
    eng.RunFrames(1);
    // Reads the file while the engine still runs, so the value cannot have been written by its
    // shutdown.
    PreferenceStore onDisk(dir / "prefs.json");
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetInt("PREF_ReviveNextTime"), 1);
    // No frame follows, so only the engine's end can bring this to disk.
    Prefs::SetString("late", "set after the last frame");
  }
  EngineOptions o;
  o.dataDir = dir;
  Engine again(o);
  EXPECT_EQ(Prefs::GetInt("PREF_ReviveNextTime"), 1);
  EXPECT_EQ(Prefs::GetString("late"), "set after the last frame");
}

// A non-finite float must not make the whole file unreadable, which would
// silently roll every later change back to the last good copy.
TEST(Prefs, ANonFiniteFloatDoesNotLoseTheOtherPreferences) {
  // JSON has no number for either value.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const testsupport::ScratchDir scratch("prefs-nonfinite");
    const fs::path file = scratch.path() / "prefs.json";
    Log::SetSink([](LogLevel, std::string_view) {});
    {
      PreferenceStore p(file, false);
      p.SetInt("Kept", 1);
      ASSERT_TRUE(p.Save());
      p.SetFloat("Sensitivity", bad);
      p.SetInt("PREF_LastSavedMilestone", 7);
      ASSERT_TRUE(p.Save());
      // The value tells the states apart: 7 would mean that the last save was lost, and a missing
      // one that the load fell back to the first.
      p.SetInt("PREF_LastSavedMilestone", 8);
      ASSERT_TRUE(p.Save());
    }
    PreferenceStore again(file, false);
    EXPECT_TRUE(again.Load());
    Log::SetSink(nullptr);
    EXPECT_FALSE(again.recoveredFromBackup()) << bad;
    EXPECT_EQ(again.GetInt("Kept"), 1) << bad;
    EXPECT_EQ(again.GetInt("PREF_LastSavedMilestone"), 8) << bad;
  }
}
