// The real executable without a display: the windowed game says so and exits
// 1 instead of running unseen; the offscreen driver, asked for, still renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::CommandResult;

// Runs the game with no display in its environment and `env` added. A window
// loads GL drivers and fontconfig, which keep allocations until exit: no leak
// check in the child under the sanitizers.
Outcome WithoutDisplay(const std::string& env, const std::string& args) {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null "
                          "ASAN_OPTIONS=detect_leaks=0 " + env + " " +
                          std::string(FROSTRAIL_EXE) + " " + args + " 2>&1";
  return testsupport::RunCommand(cmd);
}

TEST(Display, WithoutADisplayTheWindowedGameSaysSoAndExitsOne) {
  const testsupport::ScratchDir scratch("display");
  const fs::path dir = scratch.path();
  const std::string data = " --data-dir " + (dir / "data").string();
  // --seconds bounds the run should the check ever go: it must not be needed.
  Outcome r = WithoutDisplay("", "--scene Empty --seconds 30" + data);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;

  // Asked for on purpose, the offscreen driver plays on.
  r = WithoutDisplay("SDL_VIDEODRIVER=offscreen", "--scene Empty --fast --seconds 1" + data);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // And headless needs no display at all.
  r = WithoutDisplay("", "--headless --fast --scene Empty --seconds 1" + data);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
