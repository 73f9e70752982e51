// Runs the real executable headless, the way tests and benchmarks drive it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// The exit code is -1 when the shell could not start or did not exit normally; the output holds
// stdout and stderr together.
struct Result {
  int exitCode;
  std::string output;
};

// `shellPrefix` runs first in the same shell (limits for the game process).
Result RunGame(const std::string& args, const std::string& shellPrefix = "") {
  // The shell splits args at spaces, so a path inside them must hold no space or other character
  // the shell treats specially.
  std::string cmd = shellPrefix + std::string(FROSTRAIL_EXE) + " " + args + " 2>&1";
  Result r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path Scratch(const std::string& name) { return testsupport::KeptScratchDir(name); }
}  // namespace

// The menu's start-up test ad holds the game 14 s in; nobody closes it here.
TEST(Runner, ARunHeldByAnAdStillEndsAfterItsSeconds) {
  fs::path dir = Scratch("held");
  // The limit counts processor seconds, so a game that spins forever is killed and fails the exit
  // check instead of blocking the suite.
  Result r = RunGame("--headless --fast --seconds 30 --data-dir " + (dir / "data").string() + " --dump " +
                     (dir / "dump.json").string(),
                     "ulimit -t 60; ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "dump.json");
  // The false turns parse exceptions off: a missing or broken dump becomes a discarded value,
  // which the next line reports.
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["scene"], "MainMenu");
  // Game time stops near 14 s when the ad opens, while real time must still reach 30 s. The
  // --seconds limit therefore has to follow real time, or a held run would never end.
  EXPECT_LT(j["time"].get<double>(), 29.0) << "the game stood still under the ad";
  EXPECT_GE(j["realtime"].get<double>(), 30.0 - 1e-6);
  EXPECT_LT(j["realtime"].get<double>(), 30.2);
}

TEST(Runner, HeadlessFastRunWritesADumpWithObjectsAndPreferences) {
  fs::path dir = Scratch("dump");
  Result r = RunGame("--headless --fast --scene Empty --seconds 3 --data-dir " + (dir / "data").string() + " --dump " +
                 (dir / "dump.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "dump.json");
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  // The tiny slack below absorbs floating-point rounding; the larger one above leaves room for a
  // last step that runs past 3 s.
  EXPECT_GE(j["time"].get<double>(), 3.0 - 1e-6);
  EXPECT_LT(j["time"].get<double>(), 3.1);
  EXPECT_EQ(j["scene"], "Empty");
  EXPECT_TRUE(j["objects"].is_array());
  EXPECT_TRUE(j["prefs"].is_object());
}

TEST(Runner, ADumpThatCannotBeWrittenFailsAndLeavesThePreviousOneWhole) {
  fs::path dir = Scratch("dump-fails");
  const std::string previous = "{\"previous\": true}\n";
  { std::ofstream(dir / "dump.json") << previous; }
  const std::string run = "--headless --fast --scene Empty --seconds 1 --data-dir " + (dir / "data").string();
  // No file may grow past 0 bytes: a full disk as far as the game can tell.
  Result full = RunGame(run + " --dump " + (dir / "dump.json").string(), "ulimit -f 0; trap '' XFSZ; exec ");
  // With XFSZ ignored, a write past the limit returns an error instead of ending the process. The
  // output goes to a pipe, which the limit does not cover, so the message about dump.json can
  // still arrive.
  EXPECT_NE(full.exitCode, 0) << full.output;
  EXPECT_NE(full.output.find("dump.json"), std::string::npos) << full.output;
  std::ifstream in(dir / "dump.json");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The old text must survive byte for byte, so the game may not empty the target before the new
  // dump is written.
  EXPECT_EQ(kept, previous);
  std::size_t leftovers = 0;
  // The data folder is the run's own --data-dir and may stay; any other name counts as a leftover.
  for (const auto& e : fs::directory_iterator(dir)) leftovers += e.path().filename() != "dump.json" && e.path().filename() != "data";
  EXPECT_EQ(leftovers, 0u) << "no temporary file stays behind";

  Result noFolder = RunGame(run + " --dump " + (dir / "no-such-folder" / "dump.json").string());
  EXPECT_NE(noFolder.exitCode, 0) << noFolder.output;
  EXPECT_NE(noFolder.output.find("no-such-folder"), std::string::npos) << noFolder.output;
}

TEST(Runner, BadOptionsAndBadScriptsExitWithTwoAndNameTheProblem) {
  fs::path dir = Scratch("bad");
  {
    std::ofstream s(dir / "bad.txt");
    s << "0 axis Vertical 1\n1 fly Jump\n";
  }
  { std::ofstream(dir / "typo.txt") << "0 axis Vertical 1\n0.5 axis Vertcal 0\n"; }
  { std::ofstream(dir / "huge.txt") << "0.2 axis \"Mouse X\" 3.4e38\n"; }
  { std::ofstream(dir / "slide.txt") << "0.5 slide HorizontalSensitivitySlider 120\n0.6 slide RenderScaleSlider 1e39\n"; }
  // A folder and /dev/zero both exist but are no script. /dev/zero has no end, so it has to be
  // refused without reading it through.
  fs::create_directories(dir / "folder");
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--nonsense", "--nonsense"},
      {"--headless --seconds", "--seconds"},
      {"--headless --fast --seconds 1 --script " + (dir / "bad.txt").string(), "bad.txt:2"},
      {"--headless --fast --seconds 1 --script " + (dir / "missing.txt").string(), "missing.txt"},
      {"--headless --fast --seconds 1 --scene NoSuchScene", "NoSuchScene"},
      {"--headless --fast --seconds 1 --script " + (dir / "typo.txt").string(), "typo.txt:2"},
      {"--headless --fast --seconds 1 --script " + (dir / "huge.txt").string(), "huge.txt:1"},
      {"--headless --fast --seconds 1 --script " + (dir / "slide.txt").string(), "slide.txt:2"},
      {"--headless --fast --seconds 1 --script " + (dir / "folder").string(), "not a regular file"},
      {"--headless --fast --seconds 1 --script /dev/zero", "/dev/zero"},
  };
  for (const auto& c : cases) {
    Result r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
  }
}

TEST(Runner, HelpListsTheOptions) {
  Result r = RunGame("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--data-dir", "--scene", "--seconds", "--fast", "--script", "--dump"}) {
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
  }
}

TEST(Runner, EncipherPrintsTheTextAsTheSettingsStoreIt) {
  fs::path dir = Scratch("encipher");
  // The default key and vector give the stored name suffix.
  const std::string noConfig = "env XDG_CONFIG_HOME=" + (dir / "none").string() + " ";
  // The test never creates the "none" folder, so the settings of whoever runs the tests do not
  // change the result.
  Result r = RunGame("--encipher _gmd.json", noConfig);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "YoDWmFitL+6zGA8vJRJIQw==\n");
  // The settings file's vector, then the same from --set.
  fs::create_directories(dir / "config" / "frostrail");
  std::ofstream(dir / "config" / "frostrail" / "settings.json") << R"({"cipherIV": "AAAAAAAAAAAAAAAAAAAAAA=="})";
  Result fromFile = RunGame("--encipher _gmd.json", "env XDG_CONFIG_HOME=" + (dir / "config").string() + " ");
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.output;
  // A changed vector must change the text; without this check, the equality below would also hold
  // if both sources were ignored.
  EXPECT_NE(fromFile.output, r.output);
  EXPECT_EQ(RunGame("--set cipherIV=AAAAAAAAAAAAAAAAAAAAAA== --encipher _gmd.json", noConfig).output, fromFile.output);
  Result bad = RunGame("--set noSuchKey=1 --encipher x", noConfig);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("noSuchKey"), std::string::npos);
}

TEST(Runner, AScriptedWalkInTheSnowSceneMovesThePlayer) {
  fs::path dir = Scratch("walk");
  {
    // The axis keeps its value until the next entry sets it: 1 from 0.5 s to 2.5 s, then 0 for the
    // last 1.5 s of the run.
    std::ofstream s(dir / "walk.txt");
    s << "# walk ahead for two seconds, then stand\n0.5 axis Vertical 1\n2.5 axis Vertical 0\n";
  }
  Result r = RunGame("--headless --fast --scene Snow_Scene --seconds 4 --script " + (dir / "walk.txt").string() +
                     " --data-dir " + (dir / "data").string() + " --dump " + (dir / "dump.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "dump.json");
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  const nlohmann::json* player = nullptr;
  for (const auto& o : j["objects"]) {
    if (o["path"] == "Player") player = &o;
  }
  ASSERT_NE(player, nullptr);
  const auto& p = (*player)["position"];
  // The start is (-533, 18); two seconds at walking speed is 5.5 m.
  const double moved = std::hypot(p[0].get<double>() + 533.0, p[2].get<double>() - 18.0);
  // Only x and z are measured, so height does not count. The range around 5.5 m tolerates some
  // variation but fails a player who stood still or was thrown far off.
  EXPECT_GT(moved, 4.0);
  EXPECT_LT(moved, 8.0);
  bool grounded = false;
  // Not every component need have a state, so each is asked first; if none reports grounded, the
  // flag stays false and the test fails.
  for (const auto& c : (*player)["components"]) {
    if (c.contains("state") && c["state"].contains("grounded")) grounded = c["state"]["grounded"].get<bool>();
  }
  EXPECT_TRUE(grounded);
}
