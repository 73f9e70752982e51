// The settings pop-up: stored look sensitivities and render scale, their
// repair, the render resolution and the pause while it is open.
#include <gtest/gtest.h>

#include "MenusTestWorld.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "game/menus/MenuText.h"
#include "game/menus/SettingsPopUpManager.h"
#include "scenes/menu/SettingsPanel.h"

namespace {

using engine::Prefs;
using frostrail::SettingsPopUpManager;

// Builds a scene with nothing but the settings panel. The builder fills panel during Load, so
// popUp() dereferences a null or stale pointer if it is called earlier. Tests call
// MakeTheDefaultChecks themselves to read, repair and apply what is stored.
class SettingsWorld {
 public:
  SettingsWorld() : eng(menustest::Options(menustest::TempDir("settings"))) {
    eng.scenes().Register("SettingsTest", [this](engine::Scene& s) {
      panel = scenes::menu::BuildSettingsPanel(s, 0);
      return true;
    });
  }
  void Load(int w = 1920, int h = 1080) {
    // The size is set before the scene exists because the first checks record it as the window's
    // original size.
    engine::Screen::state()->SetNativeSize(w, h);
    ASSERT_TRUE(eng.scenes().LoadNow("SettingsTest"));
    eng.RunFrames(1);
  }
  SettingsPopUpManager& popUp() { return *panel.popUp; }
  engine::Engine eng;
  scenes::menu::SettingsPanel panel;
};

TEST(SettingsPopUp, TheFirstRunStoresTheDefaultsAndRendersTheWholeWindow) {
  SettingsWorld w;
  w.Load(1920, 1080);
  w.popUp().MakeTheDefaultChecks();
  // The keys name the axis of rotation: X turns the view up and down, so it belongs to the
  // vertical slider, and Y to the horizontal one.
  EXPECT_EQ(Prefs::GetString("last_Saved_X_Rot"), "55");
  EXPECT_EQ(Prefs::GetString("last_Saved_Y_Rot"), "85");
  EXPECT_EQ(Prefs::GetString("last_Saved_Quality"), "100");
  EXPECT_EQ(Prefs::GetInt("originalPhone_width"), 1920);
  EXPECT_EQ(Prefs::GetInt("originalPhone_height"), 1080);
  EXPECT_EQ(w.popUp().lastResolution(), std::make_pair(1920, 1080));
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1080);
  EXPECT_EQ(w.popUp().horizontalSensiTextSpot->text, "85");
  EXPECT_EQ(w.popUp().verticalSensiTextSpot->text, "55");
  EXPECT_EQ(w.popUp().graphicsQualityTextSpot->text, "100");
}

TEST(SettingsPopUp, OneSensitivityMissingResetsBoth) {
  SettingsWorld w;
  w.Load();
  // 140 is a valid value, so only the missing X key can cause the reset.
  Prefs::SetString("last_Saved_Y_Rot", "140");
  w.popUp().MakeTheDefaultChecks();
  EXPECT_EQ(Prefs::GetString("last_Saved_Y_Rot"), "85");
  EXPECT_EQ(Prefs::GetString("last_Saved_X_Rot"), "55");
  EXPECT_FLOAT_EQ(w.popUp().horizontalSensitivitySlider->value(), 85);
}

TEST(SettingsPopUp, TheScaleAppliesToTheWindowAndTruncates) {
  struct Case {
    int w, h;
    const char* quality;
    int rw, rh;
  } cases[] = {{1920, 1080, "100", 1920, 1080}, {1080, 2340, "33", 356, 772}, {1280, 720, "25", 320, 180}};
  // The second case shows the truncation: 1080 x 0.33 = 356.4 gives 356, and 2340 x 0.33 = 772.2
  // gives 772.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    SettingsWorld w;
    Prefs::SetString("last_Saved_Quality", c.quality);
    w.Load(c.w, c.h);
    w.popUp().MakeTheDefaultChecks();
    EXPECT_EQ(w.popUp().lastResolution(), std::make_pair(c.rw, c.rh));
  }
  // Recorded once: a later window size leaves the keys alone, and repeated
  // changes do not compound.
  SettingsWorld w;
  w.Load(1920, 1080);
  w.popUp().MakeTheDefaultChecks();
  engine::Screen::state()->SetNativeSize(1000, 500);
  w.popUp().graphicsQualitySlider->SetValue(50);
  // 50.4 is rounded to 50 before it is applied, otherwise the width would be 504. Scaling the
  // previous result instead of the window would give 250 x 125.
  w.popUp().graphicsQualitySlider->SetValue(50.4f);
  EXPECT_EQ(Prefs::GetInt("originalPhone_width"), 1920);
  EXPECT_EQ(w.popUp().lastResolution(), std::make_pair(500, 250));
  EXPECT_EQ(Prefs::GetString("last_Saved_Quality"), "50");
}

TEST(SettingsPopUp, DamagedStoredValuesAreLoggedAndRewrittenWithTheirDefaults) {
  struct Case {
    const char* key;
    const char* stored;  // nullptr: an int under the key
    std::string expected;
  } cases[] = {
      {"last_Saved_Y_Rot", "fast", "85"},   {"last_Saved_Y_Rot", "nan", "85"},  {"last_Saved_X_Rot", "inf", "55"},
      {"last_Saved_X_Rot", "9", "55"},      {"last_Saved_Y_Rot", "251", "85"},  {"last_Saved_Quality", "0", "100"},
      {"last_Saved_Quality", "100.5", "100"}, {"last_Saved_Quality", nullptr, "100"}, {"last_Saved_X_Rot", "250", "250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? c.stored : "(int)"));
    SettingsWorld w;
    menustest::LogCapture log;
    // Both sensitivities are stored first, since a missing one would reset the pair and hide what
    // the damaged value does.
    Prefs::SetString("last_Saved_X_Rot", "55");
    Prefs::SetString("last_Saved_Y_Rot", "85");
    // With no text given, a number is stored as an int under a key that is read as a string; it
    // counts as damaged although 70 would be in range.
    if (c.stored) Prefs::SetString(c.key, c.stored);
    else Prefs::SetInt(c.key, 70);
    w.Load();
    w.popUp().MakeTheDefaultChecks();
    EXPECT_EQ(Prefs::GetString(c.key), c.expected);
    // One log line for each repair. 250 is the upper end of the range, so it is kept and nothing
    // is logged.
    EXPECT_EQ(log.Count(c.key), c.expected == "250" ? 0 : 1);
  }
  struct SizeCase {
    const char* what;
    int width;
  } sizes[] = {{"zero", 0}, {"negative", -5}, {"huge", 1000000}};
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.what);
    SettingsWorld w;
    Prefs::SetInt("originalPhone_width", c.width);
    // 700 is a usable height, yet it is replaced as well: width and height are repaired as a pair,
    // so they always describe one window.
    Prefs::SetInt("originalPhone_height", 700);
    w.Load(1600, 900);
    w.popUp().MakeTheDefaultChecks();
    EXPECT_EQ(Prefs::GetInt("originalPhone_width"), 1600);
    EXPECT_EQ(Prefs::GetInt("originalPhone_height"), 900);
  }
}

// Closing gives back the pop-up's own hold only: a pause taken before it
// (another pop-up's) still holds the game.
TEST(SettingsPopUp, OpenPausesAndClosingGivesBackOnlyItsOwnHold) {
  for (bool heldBefore : {false, true}) {
    SCOPED_TRACE(heldBefore ? "another pause before" : "nothing before");
    SettingsWorld w;
    w.Load();
    if (heldBefore) engine::Time::HoldPause("another pop-up");
    w.panel.panel->SetActive(true);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
    // The engine keeps running frames while game time stands still, and the pause has to last
    // through them.
    w.eng.RunSeconds(2);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(w.eng.GetOrAddSystem<engine::UISystem>().Press("CloseSettingsButton"));
    w.eng.RunFrames(1);
    EXPECT_FALSE(w.panel.panel->activeSelf());
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), heldBefore ? 0 : 1);
    // In the pass without another pause this releases a hold that was not taken, which has to
    // leave the time scale at 1.
    engine::Time::ReleasePause("another pop-up");
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
  }
}

TEST(SettingsPopUp, SliderValuesAreStoredAsWholeNumbersRoundedHalfAwayFromZero) {
  SettingsWorld w;
  w.Load();
  w.popUp().MakeTheDefaultChecks();
  w.popUp().horizontalSensitivitySlider->SetValue(120);
  w.popUp().verticalSensitivitySlider->SetValue(300);
  EXPECT_EQ(Prefs::GetString("last_Saved_Y_Rot"), "120");
  EXPECT_EQ(Prefs::GetString("last_Saved_X_Rot"), "250") << "the slider stops at its end";
  w.popUp().graphicsQualitySlider->SetValue(3);
  EXPECT_EQ(Prefs::GetString("last_Saved_Quality"), "25") << "the scale never reaches 0";
  EXPECT_EQ(frostrail::FormatWhole(55.4), "55");
  // Rounding half to even would give 2 here and 0 for -0.5.
  EXPECT_EQ(frostrail::FormatWhole(2.5), "3");
  EXPECT_EQ(frostrail::FormatWhole(-0.5), "-1");
  EXPECT_EQ(frostrail::FormatWhole(std::nan("")), "0");
}

TEST(MenuText, FillsNumberedPlaceholdersAndLeavesOthersAsWritten) {
  using frostrail::FormatText;
  EXPECT_EQ(FormatText("{0} - {1} Plates", {"Level 3", "5"}), "Level 3 - 5 Plates");
  EXPECT_EQ(FormatText("{1}{0}{1}", {"a", "b"}), "bab");
  // With one argument only {0} could be filled. An index past the list, a name, empty braces and
  // an unclosed brace all stay in the text.
  EXPECT_EQ(FormatText("{2} and {x} and {} and {", {"a"}), "{2} and {x} and {} and {");
  EXPECT_EQ(FormatText("YOU HAVE: {0}", {}), "YOU HAVE: {0}");
}

}  // namespace
