#pragma once
// The main menu: the launch loading screen, the subtitle language offered on
// the first run, new game and continue (after a rewarded video or an
// interstitial), and the settings button. What it leaves for the gameplay
// scene is in the preferences: the checkpoint to start from and the
// subtitle language. While a loading screen shows, the menu's buttons do
// nothing, and a game is started at most once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncLoad;
class AudioSource;
class UIButton;
class UIText;
}  // namespace engine

namespace frostrail {

class SettingsPopUpManager;

class MainMenuUIManager : public engine::Component {
 public:
  // The first menu created keeps it; never cleared.
  static inline engine::Ref<MainMenuUIManager> instance;

  static constexpr const char* PREF_PROGRESS_SAVING = "PREF_LastSavedMilestone";
  static constexpr const char* PREF_SAVED_GAME_LANGUE = "PREF_SavedGameLangue";
  static constexpr const char* PREF_SHOWN_LANG_PANEL_BEFORE = "PREF_ShownLangPanelBefore";
  static constexpr const char* PREF_REVIVE_OR_NOT = "PREF_ReviveNextTime";
  static constexpr const char* kGameplaySceneName = "Snow_Scene";
  static constexpr int kLanguageCount = 9;
  static constexpr int kLaunchLoadingSeconds = 15;
  static constexpr int kStartLoadingSeconds = 100;

  // Scene references.
  engine::Ref<SettingsPopUpManager> _settingsPopupManager;
  engine::Ref<engine::GameObject> _loadingPanel;
  engine::Ref<engine::GameObject> _subsLanguagePanel;
  engine::Ref<engine::GameObject> _settingsPanel;
  engine::Ref<engine::GameObject> _loadLastSavedGamePanel;
  engine::Ref<engine::UIText> _loadingTextSpot;
  engine::Ref<engine::AudioSource> _btnClickSFXPlayer;
  std::vector<engine::Ref<engine::GameObject>> _iconsChecksList;
  engine::Ref<engine::UIButton> _newGameBtn;
  engine::Ref<engine::UIButton> _loadLastGameBtn;
  engine::Ref<engine::AudioSource> _bgMusicPlayer;
  engine::Ref<engine::GameObject> _reviveFrrBtnObj;
  engine::Ref<engine::GameObject> _reviveDaaBtnObj;
  // Shows why a start failed; hidden otherwise.
  engine::Ref<engine::UIText> _loadFailedTextSpot;

  void Awake() override;
  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Button handlers.
  void OnPlayNewGameBtnClicked();
  void OnLoadLastSavedGameBtnClick();
  void OnReviveFromLastPtBtnClick();
  void RewardPlayerByLoadingLastGameAfterAd(bool rewarded);
  void OnPlayerChoosedSubtitlesLanguage(int language);
  void OnSubtitlesPanelShown();
  void DebugShowSettingsBtn();
  void ShowAdsOnBtnClick();
  void OnBtnClickedUISFX();
  // The desktop's quit: the run ends after this frame (what is saved is on disk by then).
  void OnQuitGameBtnClicked();

  // The saved subtitle language, English for anything outside 0..8.
  static int SavedLanguage();
  bool loadingScreenShown() const;
  bool startRequested() const { return _startRequested; }
  int loadingScreensStarted() const { return _loadingScreensStarted; }

 private:
  bool MenuBlocked(const char* what) const;
  void ShowLoadingScreen(bool showUnlimitely);
  void AnimateLoadingText();
  void StartNewGame();
  void LoadSavedGame();
  void OpenSettingsPanel();
  void OnStartFailed();
  engine::Routine LoadingScreenRoutine(bool showUnlimitely);
  engine::Routine LoadingDotsRoutine();
  engine::Routine StartNewGameRoutine();
  engine::Routine LoadSavedGameRoutine();
  engine::Routine LoadGameplaySceneRoutine();

  engine::RoutineHandle _loadingDotsRoutine;
  engine::RoutineHandle _launchLoadingRoutine, _startLoadingRoutine, _startRoutine;
  std::shared_ptr<engine::AsyncLoad> _gameplayLoad;
  bool _startRequested = false;
  bool _continueAskedVideo = false;
  int _loadingScreensStarted = 0;
};

}  // namespace frostrail
