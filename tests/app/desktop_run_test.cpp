// The real executable in a window (the offscreen driver), the way a desktop
// player starts it: on a machine whose sound card is missing it says so in
// one line, a game on the real clock keeps to the display's refresh while a
// --fast run steps as fast as it can, and the main menu's Quit ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

struct GameRun : testsupport::CommandResult {
  nlohmann::json dump;
};

// ALSA as the only back end, aimed at a card that is not there. A window loads
// GL drivers that keep allocations until exit: no leak check in the child.
GameRun Windowed(const testsupport::ScratchDir& dir, const std::string& args, const std::string& script = "") {
  const fs::path dump = dir.path() / "dump.json";
  fs::remove(dump);
  std::string extra;
  if (!script.empty()) {
    std::ofstream(dir.path() / "script.txt") << script;
    extra = " --script " + (dir.path() / "script.txt").string();
  }
  const std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=alsa ALSA_CARD=frostrail_no_card "
                          "ASAN_OPTIONS=detect_leaks=0 " +
                          std::string(FROSTRAIL_EXE) + " --data-dir " + (dir.path() / "data").string() + " --dump " +
                          dump.string() + extra + " " + args + " 2>&1";
  GameRun r;
  static_cast<testsupport::CommandResult&>(r) = testsupport::RunCommand(cmd);
  std::ifstream in(dump);
  r.dump = nlohmann::json::parse(in, nullptr, false);
  return r;
}

int LinesWith(const std::string& text, const std::string& what) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
  return n;
}

double FrameCap(const nlohmann::json& dump) {
  if (dump.is_discarded() || !dump.contains("systems")) return -1;
  return dump["systems"]["window"]["frameCapHz"].get<double>();
}

}  // namespace

TEST(DesktopRun, NoSoundCardIsOneLineAndTheRealClockKeepsToTheDisplay) {
  testsupport::ScratchDir dir("desktop-run");
  GameRun r = Windowed(dir, "--seconds 1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(LinesWith(r.output, "no audio device: silent"), 1) << r.output;
  EXPECT_EQ(LinesWith(r.output, "ALSA lib"), 0) << r.output;
  EXPECT_EQ(LinesWith(r.output, "AL lib"), 0) << r.output;
  EXPECT_GT(FrameCap(r.dump), 0) << "a windowed game on the real clock has its frame cap";

  GameRun fast = Windowed(dir, "--fast --seconds 1");
  ASSERT_EQ(fast.exitCode, 0) << fast.output;
  EXPECT_EQ(FrameCap(fast.dump), 0) << "--fast steps its own clock";
}

TEST(DesktopRun, TheMainMenusQuitEndsTheRun) {
  testsupport::ScratchDir dir("desktop-quit");
  // The start-up ad and the first run's language panel closed, then Quit.
  GameRun r = Windowed(dir, "--fast --seconds 120",
                       "14.5 press \"AppOpenTestAdContinue\"\n16.5 press \"CloseLanguageButton\"\n"
                       "17.0 press \"QuitButton\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(r.dump.is_discarded()) << r.output;
  EXPECT_EQ(r.dump["scene"], "MainMenu");
  EXPECT_LT(r.dump["realtime"].get<double>(), 18) << "the run went on after Quit";
  EXPECT_EQ(r.dump["prefs"]["PREF_ShownLangPanelBefore"], 1) << "what was saved stays";
}
