/*
 * Drives the menu from the launch loading screen to the loading of the gameplay scene. Awake hides
 * the panels and starts the launch screen; once that ends, the buttons react. New game and
 * continue both set _startRequested, write their preferences and meet in LoadGameplaySceneRoutine,
 * which shows the long loading screen, waits, and loads the scene. A failed load goes to
 * OnStartFailed, which undoes those flags so the player can try again. Ad answers come back
 * through callbacks that check the menu still exists.
 */
#include "game/menus/MainMenuUIManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/menus/AdsCalls.h"
#include "game/menus/SettingsPopUpManager.h"
#include "game/services/ads/AdbomAdsManager.h"

namespace frostrail {

namespace {

using engine::Prefs;

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (auto* g = go.get()) g->SetActive(shown);
}

constexpr const char* kLoadFailedText = "The game could not be loaded. Please try again.";

}  // namespace

// Panels are hidden before the launch screen starts, so nothing left visible in the scene shows
// through or stays open behind it.
void MainMenuUIManager::Awake() {
  if (!instance) instance = this;
  SetShown(_subsLanguagePanel, false);
  SetShown(_settingsPanel, false);
  SetShown(_loadLastSavedGamePanel, false);
  if (auto* t = _loadFailedTextSpot.get()) t->gameObject().SetActive(false);
  ShowLoadingScreen(false);
}

void MainMenuUIManager::Start() {
  if (auto* settings = _settingsPopupManager.get()) settings->MakeTheDefaultChecks();
  // Continue depends on the key being present, not on its value; a new game writes that key too.
  if (auto* b = _loadLastGameBtn.get()) b->interactable = Prefs::HasKey(PREF_PROGRESS_SAVING);
}

bool MainMenuUIManager::loadingScreenShown() const {
  auto* panel = _loadingPanel.get();
  return panel && panel->activeSelf();
}

// Guards the button handlers. The start loading screen needs no test of its own, because
// _startRequested is set before it appears and is cleared only when the start fails.
bool MainMenuUIManager::MenuBlocked(const char* what) const {
  if (_launchLoadingRoutine.running()) {
    GameLog::LogInfo(std::string("MainMenuUIManager: ") + what + " ignored while the loading screen shows");
    return true;
  }
  if (_startRequested) {
    GameLog::LogInfo(std::string("MainMenuUIManager: ") + what + " ignored: the game is already starting");
    return true;
  }
  return false;
}

// ---- loading screens ----

void MainMenuUIManager::ShowLoadingScreen(bool showUnlimitely) {
  ++_loadingScreensStarted;
  // The two kinds of screen keep separate handles: MenuBlocked asks whether the launch one is
  // running, and OnStartFailed stops the start one.
  auto handle = StartRoutine(LoadingScreenRoutine(showUnlimitely));
  (showUnlimitely ? _startLoadingRoutine : _launchLoadingRoutine) = handle;
}

void MainMenuUIManager::AnimateLoadingText() { _loadingDotsRoutine = StartRoutine(LoadingDotsRoutine()); }

// Counts whole seconds, 15 at launch or 100 for a start, then hides the panel. The start-up ad is
// asked for when the timer reaches 14, one second before the launch screen closes.
engine::Routine MainMenuUIManager::LoadingScreenRoutine(bool showUnlimitely) {
  SetShown(_loadingPanel, true);
  AnimateLoadingText();
  const int maxTime = showUnlimitely ? kStartLoadingSeconds : kLaunchLoadingSeconds;
  int timer = 0;
  while (timer < maxTime) {
    co_await engine::WaitForSeconds(1);
    ++timer;
    // Near the end of the launch screen, once a run: the start-up app-open ad.
    if (maxTime == kLaunchLoadingSeconds && timer == kLaunchLoadingSeconds - 1) {
      auto* ads = AdbomAdsManager::instance.get();
      if (ads && ads->IsAdbomAppOpenAdAvailable() && !AdbomAdsManager::AppOpenAdShownAtStartup) {
        // The flag belongs to the class, not to this menu, so coming back to the menu does not ask
        // for the ad again.
        AdbomAdsManager::AppOpenAdShownAtStartup = true;
        ads->ShowAppOpenAd();
      }
    }
  }
  // The dots routine loops without end and has to be stopped from outside.
  _loadingDotsRoutine.Stop();
  SetShown(_loadingPanel, false);
  // The key is written before the panel opens, so the offer is not repeated even if the player
  // leaves without choosing. The check marks are set first, so the panel appears with the right
  // one.
  if (!Prefs::HasKey(PREF_SHOWN_LANG_PANEL_BEFORE)) {
    Prefs::SetInt(PREF_SHOWN_LANG_PANEL_BEFORE, 1);
    OnSubtitlesPanelShown();
    SetShown(_subsLanguagePanel, true);
  }
  if (auto* music = _bgMusicPlayer.get()) music->Play();
}

engine::Routine MainMenuUIManager::LoadingDotsRoutine() {
  static const char* const kTexts[] = {"Loading", "Loading.", "Loading..", "Loading..."};
  if (auto* t = _loadingTextSpot.get()) t->text = "Loading";
  int pointsToAdd = 0;
  while (true) {
    // The counter runs 0 to 4 but there are four texts: at 4 nothing is written, so "Loading..."
    // stays for two steps and the whole cycle takes five steps of 0.2 s.
    if (pointsToAdd < 4) {
      if (auto* t = _loadingTextSpot.get()) t->text = kTexts[pointsToAdd];
    }
    pointsToAdd = pointsToAdd + 1 > 4 ? 0 : pointsToAdd + 1;
    co_await engine::WaitForSeconds(0.2);
  }
}

// ---- starting the game ----

void MainMenuUIManager::OnPlayNewGameBtnClicked() {
  if (MenuBlocked("new game")) return;
  StartNewGame();
}

void MainMenuUIManager::StartNewGame() {
  // Set before the routine starts, so a second click in the same frame is already refused.
  _startRequested = true;
  _startRoutine = StartRoutine(StartNewGameRoutine());
}

void MainMenuUIManager::LoadSavedGame() {
  // Checked again here because a video answer arrives long after the button's own check, and
  // another start may have begun meanwhile.
  if (_startRequested) {
    GameLog::LogInfo("MainMenuUIManager: the game is already starting");
    return;
  }
  _startRequested = true;
  _startRoutine = StartRoutine(LoadSavedGameRoutine());
}

engine::Routine MainMenuUIManager::StartNewGameRoutine() {
  // Puts the starting checkpoint back to 1, replacing whatever progress was stored.
  Prefs::SetInt(PREF_PROGRESS_SAVING, 1);
  co_await LoadGameplaySceneRoutine();
}

engine::Routine MainMenuUIManager::LoadSavedGameRoutine() {
  // A 0 left by "no thanks" or play again would start a fresh game and delete
  // the very save the player asked to continue.
  Prefs::SetInt(PREF_REVIVE_OR_NOT, 1);
  co_await LoadGameplaySceneRoutine();
}

// Shared end of both starts. The load begins 7.5 s after the loading screen appears, with the
// music stopped after the first 5; the routine then polls once a frame until the load is done.
engine::Routine MainMenuUIManager::LoadGameplaySceneRoutine() {
  SetShown(_loadLastSavedGamePanel, false);
  ShowLoadingScreen(true);
  co_await engine::WaitForSeconds(5);
  if (auto* music = _bgMusicPlayer.get()) music->Stop();
  co_await engine::WaitForSeconds(2.5);
  _gameplayLoad = engine::Engine::Current()->scenes().LoadSceneAsync(kGameplaySceneName);
  // A copy of the shared pointer keeps the load object alive while this loop uses it, whatever
  // happens to the member.
  auto load = _gameplayLoad;
  while (!load->isDone()) co_await engine::NextFrame();
  if (load->failed()) OnStartFailed();
}

void MainMenuUIManager::OnStartFailed() {
  GameLog::LogError(std::string("MainMenuUIManager: \"") + kGameplaySceneName + "\" could not be loaded; back to the menu");
  // Left running, this routine would hide the panel and start the music again when its 100 seconds
  // ran out.
  _startLoadingRoutine.Stop();
  _loadingDotsRoutine.Stop();
  SetShown(_loadingPanel, false);
  if (auto* t = _loadFailedTextSpot.get()) {
    t->text = kLoadFailedText;
    t->gameObject().SetActive(true);
  }
  if (auto* music = _bgMusicPlayer.get()) {
    // The continue path fades the volume to 0 while a video plays, so it is set outright before
    // the music returns.
    music->volume = 0.5f;
    music->Play();
  }
  // Both flags must go: the first blocks every start, the second blocks the continue button.
  _startRequested = false;
  _continueAskedVideo = false;
}

// ---- continue ----

void MainMenuUIManager::OnLoadLastSavedGameBtnClick() {
  if (MenuBlocked("continue")) return;
  // Read once, so exactly one of the two continue buttons is shown even if a video becomes ready
  // in between.
  const bool video = RewardedVideoReady();
  SetShown(_reviveDaaBtnObj, video);
  SetShown(_reviveFrrBtnObj, !video);
  SetShown(_loadLastSavedGamePanel, true);
}

void MainMenuUIManager::OnReviveFromLastPtBtnClick() {
  if (MenuBlocked("continue") || _continueAskedVideo) return;
  auto* videoBtn = _reviveDaaBtnObj.get();
  // The button on show decides, not whether a video is ready now, so the player gets what the
  // panel offered.
  if (videoBtn && videoBtn->activeInHierarchy()) {
    // Set before the request, because with no ads manager the answer comes at once and would be
    // taken for a stray one.
    _continueAskedVideo = true;
    if (auto* music = _bgMusicPlayer.get()) music->FadeVolume(0, 0.25);
    engine::Ref<MainMenuUIManager> self(this);
    ShowRewardedVideo([self](bool rewarded) {
      if (auto* menu = self.get()) menu->RewardPlayerByLoadingLastGameAfterAd(rewarded);
    });
    return;
  }
  ShowInterstitial();
  LoadSavedGame();
}

// Brings the music back and continues the game. The waiting flag stays set, so the continue button
// remains dead until a failed start clears it.
void MainMenuUIManager::RewardPlayerByLoadingLastGameAfterAd(bool rewarded) {
  if (!_continueAskedVideo) {
    GameLog::LogError("MainMenuUIManager: a video answer with no continue waiting; ignored");
    return;
  }
  if (auto* music = _bgMusicPlayer.get()) music->FadeVolume(0.5f, 0.25);
  if (!rewarded && InterstitialAvailable()) ShowInterstitial();
  // The game continues whether or not the video was watched to its end.
  LoadSavedGame();
}

// ---- language, settings, sounds ----

int MainMenuUIManager::SavedLanguage() {
  const int saved = Prefs::GetInt(PREF_SAVED_GAME_LANGUE, 0);
  if (saved < 0 || saved >= kLanguageCount) {
    GameLog::LogError("MainMenuUIManager: stored language " + std::to_string(saved) + " is unknown; English");
    return 0;
  }
  return saved;
}

void MainMenuUIManager::OnSubtitlesPanelShown() {
  const int saved = SavedLanguage();
  // The position in the list is the language number, so the icons must be in the same order as the
  // languages. An entry with no object is skipped.
  for (std::size_t i = 0; i < _iconsChecksList.size(); ++i) {
    if (auto* check = _iconsChecksList[i].get()) check->SetActive(static_cast<int>(i) == saved);
  }
}

void MainMenuUIManager::OnPlayerChoosedSubtitlesLanguage(int language) {
  if (language < 0 || language >= kLanguageCount) {
    GameLog::LogError("MainMenuUIManager: no language " + std::to_string(language));
    return;
  }
  // Stored before the marks are redrawn, since OnSubtitlesPanelShown reads the choice back from
  // the preferences.
  Prefs::SetInt(PREF_SAVED_GAME_LANGUE, language);
  OnSubtitlesPanelShown();
}

void MainMenuUIManager::DebugShowSettingsBtn() {
  if (MenuBlocked("settings")) return;
  OnBtnClickedUISFX();
  engine::Ref<MainMenuUIManager> self(this);
  // The panel opens from the interstitial's callback, so it does not appear under the ad; with no
  // ads manager it opens at once.
  ShowInterstitial([self] {
    if (auto* menu = self.get()) menu->OpenSettingsPanel();
  });
}

void MainMenuUIManager::OpenSettingsPanel() { SetShown(_settingsPanel, true); }

void MainMenuUIManager::ShowAdsOnBtnClick() { ShowInterstitial(); }

void MainMenuUIManager::OnBtnClickedUISFX() {
  if (auto* click = _btnClickSFXPlayer.get()) click->Play();
}

void MainMenuUIManager::OnQuitGameBtnClicked() {
  GameLog::LogInfo("MainMenuUIManager: quit");
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

void MainMenuUIManager::DumpState(nlohmann::json& out) const {
  out["loadingScreenShown"] = loadingScreenShown();
  out["launchLoading"] = _launchLoadingRoutine.running();
  out["startRequested"] = _startRequested;
  out["loadingScreensStarted"] = _loadingScreensStarted;
}

void MainMenuUIManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _settingsPopupManager);
  SCENE_NEED(r, _loadingPanel);
  SCENE_NEED(r, _subsLanguagePanel);
  SCENE_NEED(r, _settingsPanel);
  SCENE_NEED(r, _loadLastSavedGamePanel);
  SCENE_NEED(r, _loadingTextSpot);
  SCENE_NEED(r, _btnClickSFXPlayer);
  SCENE_NEED(r, _iconsChecksList);
  SCENE_NEED(r, _newGameBtn);
  SCENE_NEED(r, _loadLastGameBtn);
  SCENE_NEED(r, _bgMusicPlayer);
  SCENE_NEED(r, _reviveFrrBtnObj);
  SCENE_NEED(r, _reviveDaaBtnObj);
  SCENE_NEED(r, _loadFailedTextSpot);
}

}  // namespace frostrail
