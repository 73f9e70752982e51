/*
 * Checks how ParseOptions turns a list of arguments into filled options or an error text, without
 * starting the game. Good command lines must leave the error empty and are read back field by
 * field; bad ones must yield an error containing the flag or value at fault.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(Options, GoodCommandLines) {
  auto r = ParseOptions({"--headless", "--fast", "--scene", "Snow_Scene", "--seconds", "12.5", "--dump", "out.json",
                         "--data-dir", "/tmp/x", "--seed", "9"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.fast);
  EXPECT_EQ(r.options.scene, "Snow_Scene");
  EXPECT_DOUBLE_EQ(*r.options.seconds, 12.5);
  EXPECT_EQ(r.options.dumpFile, "out.json");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(*r.options.seed, 9u);
  // --frames goes with --screenshot here; alone it is an error, as a case below shows.
  EXPECT_EQ(ParseOptions({"--screenshot", "a.png", "--frames", "4"}).options.frames, 4);
  // Repeated --set options add up in their order, and --encipher takes a value that starts with
  // dashes.
  auto s = ParseOptions({"--set", "caFile=/a.pem", "--set", "totalTimeoutSeconds=5", "--encipher", "--odd text"});
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.options.settings, (std::vector<std::string>{"caFile=/a.pem", "totalTimeoutSeconds=5"}));
  EXPECT_EQ(s.options.encipher, "--odd text");
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "soon"}, "soon"},
      {{"--seconds", "-1"}, "-1"},
      {{"--scene", "--fast"}, "--scene"},
      {{"--frames", "0", "--screenshot", "x.png"}, "--frames"},
      {{"--frames", "3"}, "--screenshot"},
      {{"--headless", "--demo"}, "--demo"},
      {{"--set", "novalue"}, "novalue"},
      {{"--set", "=1"}, "=1"},
      {{"--encipher"}, "--encipher"},
      {{"--headless", "--script", ""}, "--script"},
      {{"--headless", "--dump", "", "--fast"}, "--dump"},
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c.args);
    // No expected mention is empty, so a command line accepted with an empty error fails here too.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << "error was: " << r.error;
  }
}
