// The real executable on a fresh data folder, driven by a script as a player
// drives it: past the ads' cool-down the menu's settings button brings a
// full-window test ad that suspends the game; the script's clock goes on
// under it, so the script waits out the countdown and clicks the ad's close
// button, the settings open behind it. Then a new game, a turn of the view
// with the look axes, and the dump tells where the player looks.
#include <gtest/gtest.h>

#include <cmath>

#include "GameRuns.h"

namespace {

using namespace gameruns;

constexpr const char* kAdScreen = "TestAdsCanvas/TestAdScreen";
constexpr const char* kAdClose = "TestAdsCanvas/TestAdScreen/TestAdCloseBtn";
constexpr const char* kSettings = "SettingsCanvas/SettingsPanel";

double Angle180(double a) { return std::remainder(a, 360.0); }

TEST(ScriptUnderAdPlay, AScriptClosesTheTestAdAndTheDumpTellsWhereThePlayerLooks) {
  fs::path dir = Scratch("script-under-ad");
  fs::path data = dir / "data";
  // The interstitial cool-down is 90 s from launch; the ad is closable 5 s
  // after it shows. Then, in the snow map, "Mouse X" 1 for half a second and
  // "Mouse Y" 0.5 for a quarter.
  const std::string script =
      "14.2 press AppOpenTestAdContinue\n"
      "15.5 press CloseLanguageButton\n"
      "95.0 press SettingsButton\n"
      "101.0 press TestAdCloseBtn\n"
      "102.0 press CloseSettingsButton\n"
      "103.0 press NewGameButton\n"
      "114.0 axis \"Mouse X\" 1\n"
      "114.5 axis \"Mouse X\" 0\n"
      "115.0 axis \"Mouse Y\" 0.5\n"
      "115.25 axis \"Mouse Y\" 0\n";
  GameRun run = Play(dir, "run", data, 117, script, {97, 100.5, 101.5, 102.5, 113.5});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Said("no button")) << run.output;

  // Under the ad: the game suspended, the close button after its countdown.
  const auto& showing = run.At(97);
  ASSERT_TRUE(Active(showing, kAdScreen));
  EXPECT_FALSE(Active(showing, kAdClose));
  EXPECT_LT(showing["time"].get<double>(), 95.2);
  const auto& closable = run.At(100.5);
  EXPECT_TRUE(Active(closable, kAdClose));
  EXPECT_NEAR(closable["time"].get<double>(), showing["time"].get<double>(), 1e-6) << "game time stood still";
  // The script's click closed it; the settings it stood in front of opened.
  const auto& closed = run.At(101.5);
  EXPECT_FALSE(Active(closed, kAdScreen));
  EXPECT_TRUE(Active(closed, kSettings));
  EXPECT_EQ(closed["timeScale"].get<double>(), 0);
  EXPECT_FALSE(Active(run.At(102.5), kSettings));

  // Every object has its world rotation; the player's says where he faces,
  // his controller the camera's pitch.
  const auto& before = run.At(113.5);
  ASSERT_EQ(before["scene"], "Snow_Scene");
  for (const auto& o : run.last["objects"]) {
    ASSERT_TRUE(o.contains("rotation") && o["rotation"].size() == 3) << o["path"];
  }
  auto yaw = [](const nlohmann::json& dump) { return (*Object(dump, "Player"))["rotation"][1].get<double>(); };
  // 85 degrees a second of sensitivity, at one fixed step (0.02 s) a frame, 30 frames.
  EXPECT_NEAR(Angle180(yaw(run.last) - yaw(before)), 51.0, 2.0);
  EXPECT_NEAR(State(before, "Player", "cameraPitch").get<double>(), 0.0, 0.01);
  // 55 a second, upward, 15 frames.
  const double pitch = State(run.last, "Player", "cameraPitch").get<double>();
  EXPECT_NEAR(pitch, -8.25, 1.2);
  const nlohmann::json* cam = Object(run.last, "Player/PlayerCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(Angle180((*cam)["rotation"][0].get<double>()), pitch, 0.01);
  EXPECT_NEAR(Angle180((*cam)["rotation"][1].get<double>() - yaw(run.last)), 0.0, 0.01);
}

}  // namespace
