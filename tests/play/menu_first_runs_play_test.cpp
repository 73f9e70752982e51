// The game started twice on one fresh data folder, as a player starts it:
// the first run chooses German, changes two settings and begins a new game;
// the second finds the choices kept.
#include <gtest/gtest.h>

#include "GameRuns.h"

namespace {

using namespace gameruns;

constexpr const char* kMenu = "MainMenuUIManager";
constexpr const char* kLoading = "LoadingCanvas/LoadingPanel";
constexpr const char* kLanguage = "LanguageCanvas/LanguagePanel";
constexpr const char* kSettings = "SettingsCanvas/SettingsPanel";
constexpr const char* kPopUp = "SettingsCanvas/SettingsPanel/SettingsPopUp/";

std::string ValueText(const nlohmann::json& dump, const char* row) {
  auto t = State(dump, std::string(kPopUp) + row + "Value/Label", "text");
  return t.is_string() ? t.get<std::string>() : "";
}

double RenderScale(const nlohmann::json& dump) {
  return dump["systems"]["screen"]["renderScale"].get<double>();
}

TEST(MenuFirstRunsPlay, LanguageSettingsAndANewGameAreKeptForTheNextStart) {
  fs::path dir = Scratch("menu-runs");
  fs::path data = dir / "data";
  // Script seconds run on the unscaled clock: the start-up app-open test ad
  // (at 14 s of the launch screen, closed at 14.2) and the settings pause
  // (16.5 to 18) put game time 1.7 s behind from then on.
  const std::string script =
      "1.0 press NewGameButton\n"  // the loading screen blocks the menu
      "14.2 press AppOpenTestAdContinue\n"
      "15.5 press Language_4\n"
      "16.0 press CloseLanguageButton\n"
      "16.5 press SettingsButton\n"
      "17.0 slide HorizontalSensitivitySlider 120\n"
      "17.5 slide GraphicsQualitySlider 80\n"
      "18.0 press CloseSettingsButton\n"
      "18.5 press ContinueButton\n"  // no checkpoint: not usable
      "19.0 press NewGameButton\n";
  GameRun one = Play(dir, "run1", data, 28, script, {14.5, 15.3, 15.7, 17.2, 18.3, 19.2, 26.3, 26.8});
  ASSERT_EQ(one.exitCode, 0) << one.output;

  // 15 s of loading, then the language panel with English checked.
  const auto& loading = one.At(14.5);
  EXPECT_TRUE(Active(loading, kLoading));
  EXPECT_FALSE(one.Said("no button 'AppOpenTestAdContinue' to press")) << "the start-up ad was up";
  EXPECT_FALSE(Active(loading, kLanguage));
  EXPECT_FALSE(State(loading, kMenu, "startRequested").get<bool>()) << "the click at 1 s did nothing";
  const auto& offered = one.At(15.3);
  EXPECT_FALSE(Active(offered, kLoading));
  EXPECT_TRUE(Active(offered, kLanguage));
  EXPECT_TRUE(Active(offered, std::string(kLanguage) + "/Language_0/Check"));
  EXPECT_EQ(Pref(offered, "PREF_ShownLangPanelBefore"), 1);
  // German: the fifth mark, key 4.
  const auto& german = one.At(15.7);
  EXPECT_TRUE(Active(german, std::string(kLanguage) + "/Language_4/Check"));
  EXPECT_FALSE(Active(german, std::string(kLanguage) + "/Language_0/Check"));
  EXPECT_EQ(Pref(german, "PREF_SavedGameLangue"), 4);
  // Settings: one interstitial asked for, the game paused, the defaults shown.
  const auto& settings = one.At(17.2);
  EXPECT_TRUE(Active(settings, kSettings));
  EXPECT_EQ(settings["timeScale"].get<double>(), 0);
  EXPECT_EQ(State(settings, "UnityLevelPlayAdsManager", "interstitialRequests"), 1);
  EXPECT_EQ(ValueText(settings, "HorizontalSensitivity"), "120") << "moved at 17 s";
  EXPECT_EQ(ValueText(settings, "VerticalSensitivity"), "55");
  EXPECT_EQ(ValueText(settings, "GraphicsQuality"), "100");
  EXPECT_EQ(Pref(one.At(15.3), "last_Saved_Y_Rot"), "85");
  const auto& closed = one.At(18.3);
  EXPECT_FALSE(Active(closed, kSettings));
  EXPECT_EQ(closed["timeScale"].get<double>(), 1);
  EXPECT_EQ(Pref(closed, "last_Saved_Y_Rot"), "120");
  EXPECT_EQ(Pref(closed, "last_Saved_X_Rot"), "55");
  EXPECT_EQ(Pref(closed, "last_Saved_Quality"), "80");
  EXPECT_NEAR(RenderScale(closed), 0.8, 0.002);
  // Continue is not usable without a checkpoint.
  EXPECT_FALSE(State(closed, "MainMenuCanvas/ContinueButton", "interactable").get<bool>());
  EXPECT_TRUE(one.Said("no button 'ContinueButton' to press"));
  // New game: checkpoint 1, the long loading screen, the snow map 7.5 s later.
  const auto& starting = one.At(19.2);
  EXPECT_EQ(Pref(starting, "PREF_LastSavedMilestone"), 1);
  EXPECT_TRUE(Active(starting, kLoading));
  EXPECT_EQ(one.At(26.3)["scene"], "MainMenu");
  EXPECT_EQ(one.At(26.8)["scene"], "Snow_Scene");
  EXPECT_EQ(one.last["scene"], "Snow_Scene");
  EXPECT_NE(Object(one.last, "UnityLevelPlayAdsManager"), nullptr) << "the ads stand-in outlives the menu";
  EXPECT_EQ(Pref(one.last, "PREF_SavedGameLangue"), 4);

  // The second start: no language panel, the choices kept, the view at 80 %.
  GameRun two = Play(dir, "run2", data, 17, "14.2 press AppOpenTestAdContinue\n", {15.5});
  ASSERT_EQ(two.exitCode, 0) << two.output;
  const auto& later = two.At(15.5);
  EXPECT_FALSE(Active(later, kLanguage));
  EXPECT_FALSE(Active(later, kLoading));
  EXPECT_EQ(Pref(later, "PREF_SavedGameLangue"), 4);
  EXPECT_EQ(ValueText(later, "HorizontalSensitivity"), "120");
  EXPECT_EQ(ValueText(later, "VerticalSensitivity"), "55");
  EXPECT_EQ(ValueText(later, "GraphicsQuality"), "80");
  EXPECT_NEAR(RenderScale(later), 0.8, 0.002);
  EXPECT_FALSE(State(later, "MainMenuCanvas/ContinueButton", "interactable").get<bool>())
      << "the fresh game removed checkpoint 1 again";
}

}  // namespace
