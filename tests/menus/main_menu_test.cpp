// The main menu scene: launch loading, the language panel, new game,
// continue and the settings button, with a stand-in gameplay scene.
#include <gtest/gtest.h>

#include <set>

#include "MenusTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "game/menus/MainMenuUIManager.h"
#include "game/services/ads/AdbomAdsManager.h"
#include "scenes/MenuScene.h"
#include "sdk/ads/LevelPlay.h"
#include "sdk/ads/MobileAds.h"

namespace {

using engine::Prefs;
using frostrail::MainMenuUIManager;

// Runs the real menu scene in its own engine and replaces the gameplay scene with a builder that
// only counts. The pointers menu and ads are borrowed from the singletons and stay null until
// Load, so a test may set preferences before Load but has to configure ads after it.
class MenuWorld {
 public:
  // gameplayBuilds is what the gameplay builder returns, so false makes every switch to that scene
  // fail. Two worlds given the same dir, one after the other, act as two runs of the game with
  // shared preferences.
  explicit MenuWorld(bool gameplayBuilds = true, std::filesystem::path dir = menustest::TempDir("menu"))
      : eng(menustest::Options(dir)) {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // No app-open ad to fill the launch screen: these are the menu's own timings.
    sdk::ads::MobileAds::Get()->script.loadFails = true;
    scenes::RegisterMainMenuScene(eng.scenes());
    // The builder writes through this, so a MenuWorld has to stay at its address while the engine
    // can still load scenes.
    eng.scenes().Register("Snow_Scene", [this, gameplayBuilds](engine::Scene&) {
      // Counted before the result is returned, so failed attempts count too.
      ++gameplayBuilds_;
      return gameplayBuilds;
    });
  }
  // These instances outlive a scene switch, so they are dropped by hand for the next world to
  // start with new ones. The body runs before the members are destroyed, so the engine still
  // exists at this point.
  ~MenuWorld() {
    frostrail::UnityLevelPlayAdsManager::instance.Reset();
    MainMenuUIManager::instance.Reset();
  }
  void Load() {
    // A failed ASSERT leaves only Load, not the calling test, and menu and ads would then still be
    // null.
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kMainMenuSceneName));
    eng.RunFrames(1);
    menu = MainMenuUIManager::instance.get();
    ads = frostrail::UnityLevelPlayAdsManager::instance.get();
    // No ad fills: each case decides through the manager what is ready and what it answers.
    auto& sdk = *sdk::ads::LevelPlay::Get();
    sdk.script.interstitialFill = false;
    sdk.script.rewardedFill = false;
  }
  void Run(double s) { eng.RunSeconds(s); }
  engine::UISystem& ui() { return eng.GetOrAddSystem<engine::UISystem>(); }
  bool Press(const char* name) { return ui().Press(name); }
  bool Shown(const char* path) {
    // A missing object reads as hidden, and so does an active one under an inactive parent. A
    // mistyped path therefore passes an EXPECT_FALSE unnoticed.
    engine::GameObject* go = eng.scenes().activeScene()->Find(path);
    return go && go->activeInHierarchy();
  }
  std::string Scene() { return eng.scenes().activeScene()->name(); }
  std::vector<int> ChecksShown() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < menu->_iconsChecksList.size(); ++i) {
      // Looks at each icon's own flag, so the result does not depend on whether the language panel
      // is open.
      if (menu->_iconsChecksList[i]->activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  // Runs until the loading screen of the launch is over.
  void PastLaunch() { Run(15.2); }

  // Declared first, so it is destroyed after the other members.
  engine::Engine eng;
  MainMenuUIManager* menu = nullptr;
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  int gameplayBuilds_ = 0;
};

const char* kLanguagePanel = "LanguageCanvas/LanguagePanel";
const char* kLoadingPanel = "LoadingCanvas/LoadingPanel";

TEST(MainMenu, TheFirstRunLoadsFifteenSecondsThenOffersTheLanguageWithEnglishChecked) {
  MenuWorld w;
  w.Load();
  EXPECT_TRUE(w.Shown(kLoadingPanel));
  // Five ticks of 0.2 s a cycle; the last text stays for two.
  std::vector<std::string> seen;
  // Ten samples 0.2 s apart cover two whole cycles of one second. Each text is read before time
  // moves on, so the first sample is the state right after Load.
  for (int i = 0; i < 10; ++i) {
    seen.push_back(w.menu->_loadingTextSpot->text);
    w.Run(0.2);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading...", "Loading",
                                            "Loading.", "Loading..", "Loading...", "Loading..."}));
  w.Press("NewGameButton");
  EXPECT_FALSE(w.menu->startRequested()) << "the loading screen blocks the menu";
  // The loop took 10 x 0.2 = 2 s, so this reaches 14.8 s, and the 0.3 s further down crosses the
  // 15 s mark.
  w.Run(12.8);
  EXPECT_TRUE(w.Shown(kLoadingPanel));
  // The key is stored when the panel is offered, not when loading begins.
  EXPECT_FALSE(Prefs::HasKey("PREF_ShownLangPanelBefore"));
  w.Run(0.3);
  EXPECT_FALSE(w.Shown(kLoadingPanel));
  EXPECT_TRUE(w.Shown(kLanguagePanel));
  EXPECT_EQ(w.ChecksShown(), std::vector<int>{0});
  EXPECT_EQ(Prefs::GetInt("PREF_ShownLangPanelBefore"), 1);
  EXPECT_TRUE(w.menu->_bgMusicPlayer->isPlaying());
  EXPECT_EQ(w.gameplayBuilds_, 0);
  ASSERT_TRUE(w.Press("Language_4"));
  EXPECT_EQ(w.ChecksShown(), std::vector<int>{4});
  EXPECT_EQ(Prefs::GetInt("PREF_SavedGameLangue"), 4);
  ASSERT_TRUE(w.Press("CloseLanguageButton"));
  EXPECT_FALSE(w.Shown(kLanguagePanel));
}

// The launch screen asks for the start-up app-open ad once, at its 14th
// second, and only if one is ready then: one that loads later waits for the
// app's next return to the foreground.
TEST(MainMenu, TheStartUpAppOpenAdShowsOnlyWhenReadyAtSecondFourteen) {
  struct Case {
    const char* name;
    double readyAt;  // 0: the launch's own load brings it
    int shown;
  } cases[] = {{"ready from the start", 0, 1}, {"ready only after second 14", 14.3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWorld w;
    auto* ads = sdk::ads::MobileAds::Get();
    // Overrides the constructor's setting and has to come before Load, because the launch makes
    // its own ad request.
    ads->script.loadFails = c.readyAt > 0;
    w.Load();
    if (c.readyAt > 0) {
      // Waits are reckoned from the engine clock because Load has already used up a frame.
      w.Run(c.readyAt - engine::Time::time());
      // At 14.3 s the launch's single check has gone by without an ad.
      ASSERT_FALSE(frostrail::AdbomAdsManager::instance->IsAdbomAppOpenAdAvailable());
      ads->script.loadFails = false;
      frostrail::AdbomAdsManager::instance->LoadAppOpenAd();
      w.eng.RunFrames(2);
      ASSERT_TRUE(frostrail::AdbomAdsManager::instance->IsAdbomAppOpenAdAvailable());
    } else {
      // 13.9 s and then 14.2 s enclose the moment of the check.
      w.Run(13.9 - engine::Time::time());
      EXPECT_EQ(ads->adsShown(), 0) << "not before second 14";
      w.Run(0.3);
      EXPECT_EQ(ads->adsShown(), 1) << "at second 14";
    }
    // Past the end of the launch screen, so an ad that became ready late has had its chance to
    // appear wrongly.
    w.Run(15.5 - engine::Time::time());
    EXPECT_EQ(ads->adsShown(), c.shown);
    EXPECT_EQ(frostrail::AdbomAdsManager::AppOpenAdShownAtStartup, c.shown == 1);
  }
}

TEST(MainMenu, ALaterRunOffersNoLanguageAndAnUnknownStoredLanguageReadsAsEnglish) {
  auto dir = menustest::TempDir("second");
  {
    // The inner scope ends the first run completely before the second world starts on the same
    // directory.
    MenuWorld first(true, dir);
    first.Load();
    first.PastLaunch();
    ASSERT_TRUE(first.Shown(kLanguagePanel));
    Prefs::SetInt("PREF_SavedGameLangue", 12);
    // Preferences go to disk as a frame runs, so this puts the 12 where the second world reads it.
    first.eng.RunFrames(1);
  }
  MenuWorld w(true, dir);
  w.Load();
  w.PastLaunch();
  EXPECT_FALSE(w.Shown(kLanguagePanel));
  EXPECT_TRUE(w.menu->_bgMusicPlayer->isPlaying());
  EXPECT_EQ(MainMenuUIManager::SavedLanguage(), 0);
  ASSERT_TRUE(w.Press("LanguageButton"));
  EXPECT_EQ(w.ChecksShown(), std::vector<int>{0});
}

TEST(MainMenu, ContinueIsUsableOnlyWithASavedCheckpoint) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved);
    MenuWorld w;
    // Stored before Load, so the menu finds the checkpoint when it starts.
    if (saved) Prefs::SetInt("PREF_LastSavedMilestone", 3);
    w.Load();
    w.Run(0.1);
    EXPECT_EQ(w.menu->_loadLastGameBtn->interactable, saved);
  }
}

TEST(MainMenu, ANewGameStoresCheckpointOneAndSwitchesOnceAfterSevenAndAHalfSeconds) {
  MenuWorld w;
  w.Load();
  w.PastLaunch();
  ASSERT_TRUE(w.Press("CloseLanguageButton"));
  ASSERT_TRUE(w.Press("NewGameButton"));
  // Taken right after the press, so the waits below are measured from the start request and not
  // from the launch.
  const double start = engine::Time::time();
  w.Press("NewGameButton");  // a double click
  w.Press("ContinueButton");
  // Still 1 after the extra presses: only the first start request counts.
  EXPECT_EQ(Prefs::GetInt("PREF_LastSavedMilestone"), 1);
  EXPECT_TRUE(w.Shown(kLoadingPanel));
  EXPECT_EQ(w.menu->loadingScreensStarted(), 2) << "the launch screen and one start";
  w.Run(5.1);
  EXPECT_FALSE(w.menu->_bgMusicPlayer->isPlaying()) << "the music stops 5 s in";
  // Tops the wait up to 7.4 s after the press; the 0.2 s that follow cross the 7.5 s switch.
  w.Run(7.4 - (engine::Time::time() - start));
  EXPECT_EQ(w.Scene(), "MainMenu");
  w.Run(0.2);
  EXPECT_EQ(w.Scene(), "Snow_Scene");
  EXPECT_EQ(w.gameplayBuilds_, 1);
  EXPECT_TRUE(frostrail::UnityLevelPlayAdsManager::instance) << "the stand-ins outlive the menu";
}

// The gameplay scene is built a stage a frame (here ten slow ones, a tenth of
// a second each): the menu's frames go on between them and its loading dots
// keep moving until the switch.
TEST(MainMenu, TheLoadingDotsKeepMovingWhileTheGameplaySceneIsBuilt) {
  MenuWorld w;
  int stagesBuilt = 0;
  // Takes the place of the builder registered by the constructor under the same name, so here
  // gameplayBuilds_ says nothing.
  w.eng.scenes().RegisterInSteps("Snow_Scene", [&](engine::Scene&) {
    return std::vector<engine::SceneManager::BuildStep>(10, [&] {
      ++stagesBuilt;
      return true;
    });
  });
  w.Load();
  w.PastLaunch();
  ASSERT_TRUE(w.Press("NewGameButton"));
  // Stops 0.05 s short of the switch, so all the building falls inside the loop below.
  w.Run(7.45);
  ASSERT_EQ(stagesBuilt, 0);
  std::set<std::string> dots;
  int frames = 0;
  // The limit of 20 frames ends the test if the scene never switches.
  for (; w.Scene() == "MainMenu" && frames < 20; ++frames) {
    w.eng.RunFrames(1, 0.1);
    // Texts count only once a stage has been built; those seen during the wait before would hide a
    // frozen screen.
    if (stagesBuilt > 0 && w.Shown(kLoadingPanel)) dots.insert(w.menu->_loadingTextSpot->text);
  }
  EXPECT_EQ(w.Scene(), "Snow_Scene");
  EXPECT_EQ(stagesBuilt, 10);
  // Ten stages at one a frame need ten frames, and at least one more goes to the steps around
  // them.
  EXPECT_GE(frames, 11) << "the stages were built in one frame";
  // Ten frames of 0.1 s make one second, or five dot ticks. A cycle has four different texts, so
  // asking for three leaves room for where in the cycle the building starts.
  EXPECT_GE(dots.size(), 3u) << "the dots stood still while the scene was built";
}

TEST(MainMenu, AFailedGameplayLoadIsShownAndTheMenuComesBack) {
  MenuWorld w(false);
  menustest::LogCapture log;
  w.Load();
  w.PastLaunch();
  ASSERT_TRUE(w.Press("NewGameButton"));
  w.Run(8);
  EXPECT_EQ(w.Scene(), "MainMenu");
  EXPECT_EQ(log.Count("could not be loaded"), 1);
  EXPECT_FALSE(w.Shown(kLoadingPanel));
  EXPECT_TRUE(w.Shown("MainMenuCanvas/LoadFailedText"));
  EXPECT_FALSE(w.menu->startRequested());
  ASSERT_TRUE(w.Press("NewGameButton"));
  EXPECT_TRUE(w.menu->startRequested()) << "the menu takes a new start";
  w.Run(8);
  // One build for each request: the failure is not retried by itself, and the second press really
  // tries again.
  EXPECT_EQ(w.gameplayBuilds_, 2);
}

TEST(MainMenu, ContinueKeepsTheCheckpointAndStoresReviveFirst) {
  struct Case {
    const char* name;
    bool videoReady;
    bool rewarded;
    bool holdInterstitials;  // an interstitial is available
    const char* button;
    int rewardedRequests;
    int interstitialRequests;
  } cases[] = {
      {"no video", false, false, false, "ContinuePlainButton", 0, 1},
      {"video watched", true, true, false, "ContinueVideoButton", 1, 0},
      {"video skipped, interstitial ready", true, false, true, "ContinueVideoButton", 1, 1},
      {"video skipped, no interstitial", true, false, false, "ContinueVideoButton", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWorld w;
    Prefs::SetInt("PREF_LastSavedMilestone", 3);
    Prefs::SetInt("PREF_ReviveNextTime", 0);  // left by "no thanks"
    // Marks the language as already offered, so no panel lies over the menu when the launch ends.
    Prefs::SetInt("PREF_ShownLangPanelBefore", 1);
    w.Load();
    // Has to follow Load, which sets ads, and precede the press, since the panel picks its button
    // by whether a video is ready.
    w.ads->SetRewardedVideoReady(c.videoReady);
    w.ads->SetHoldInterstitials(c.holdInterstitials);
    w.PastLaunch();
    ASSERT_TRUE(w.Press("ContinueButton"));
    EXPECT_TRUE(w.Shown("ContinueCanvas/ContinuePanel"));
    EXPECT_EQ(w.Shown("ContinueCanvas/ContinuePanel/ContinueVideoButton"), c.videoReady);
    EXPECT_EQ(w.Shown("ContinueCanvas/ContinuePanel/ContinuePlainButton"), !c.videoReady);
    ASSERT_TRUE(w.Press(c.button));
    w.Press(c.button);  // a double click
    if (c.videoReady) {
      w.Run(0.5);
      EXPECT_NEAR(w.menu->_bgMusicPlayer->volume, 0, 1e-4) << "the music fades out for the video";
      EXPECT_FALSE(w.menu->startRequested()) << "waits for the video";
      w.ads->OnRewardedVideoResult(c.rewarded);
    }
    EXPECT_EQ(w.ads->rewardedRequests(), c.rewardedRequests);
    // With no video the interstitial is asked for even when none is held. After a skipped video it
    // is asked for only when one is available.
    EXPECT_EQ(w.ads->interstitialRequests(), c.interstitialRequests);
    EXPECT_EQ(Prefs::GetInt("PREF_ReviveNextTime"), 1);
    EXPECT_EQ(Prefs::GetInt("PREF_LastSavedMilestone"), 3);
    // Counted from the video's answer, since the 7.5 s start begins only then.
    w.Run(7.6);
    EXPECT_EQ(w.Scene(), "Snow_Scene");
    EXPECT_EQ(w.gameplayBuilds_, 1);
  }
}

TEST(MainMenu, TheSettingsButtonAsksOneInterstitialThenOpensThePausedPanel) {
  MenuWorld w;
  w.Load();
  // The press itself is accepted during loading; it is the request behind it that is held back.
  ASSERT_TRUE(w.Press("SettingsButton"));
  EXPECT_EQ(w.ads->interstitialRequests(), 0) << "blocked while loading";
  w.PastLaunch();
  // Keeps the interstitial open until the test closes it, which makes the order of ad first and
  // panel second visible.
  w.ads->SetHoldInterstitials(true);
  ASSERT_TRUE(w.Press("SettingsButton"));
  EXPECT_EQ(w.ads->interstitialRequests(), 1);
  EXPECT_FALSE(w.Shown("SettingsCanvas/SettingsPanel")) << "opens when the interstitial closes";
  w.ads->OnInterstitialClosed();
  EXPECT_TRUE(w.Shown("SettingsCanvas/SettingsPanel"));
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(w.Press("CloseSettingsButton"));
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
