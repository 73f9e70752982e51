// The director's talk canvas (every subtitle of the story characters), the
// cut-scene skip offered over a speech heard before, and the full-screen map.
#include <algorithm>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"

namespace frostrail {

namespace {

// Held from the skip's press until its video answers.
constexpr const char* kSkipPauseHold = "skip";

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

// False also when there is no ads manager. OnSkipCutSceneBtnClicked relies on this: after a true
// answer it uses the manager without another test.
bool RewardedVideoReady() {
  auto* ads = UnityLevelPlayAdsManager::instance.get();
  return ads && ads->IsRewardedVideoAdReady();
}

void RequestInterstitial() { ShowInterstitialThen(nullptr); }

}  // namespace

void GameplayManager::SetUpTalkAndMap() {
  if (_skipCutsceneBtn && !_skipCutsceneButton) _skipCutsceneButton = _skipCutsceneBtn->GetComponent<engine::UIButton>();
  SetShown(_skipCutsceneBtn, false);
  SetShown(_NpcsTalkingUICanvas, false);
  SetShown(_playerMapPosCanvasObj, false);
  if (_mobileRigBtnsRefs && !_mapBtn) {
    if (engine::GameObject* map = _mobileRigBtnsRefs->MapButton()) _mapBtn = map->GetComponent<engine::UIButton>();
  }
  if (auto* btn = _mapBtn.get()) {
    // The listener holds a reference, not a bare pointer, so a click that comes after the director
    // is gone does nothing.
    engine::Ref<GameplayManager> self(this);
    btn->onClick.AddListener([self] {
      if (auto* gm = self.get()) gm->OnMapBtnClicked();
    });
  }
}

void GameplayManager::ShowAndUpdateTalkingUICanvas(const std::string& line, const std::string& prefKey) {
  // The skip shows only if the line comes with a key, the current milestone can be skipped, and
  // the key is stored, meaning that the speech was heard before. This is worked out for every
  // line, so a line without a key hides the button again.
  bool showSkip = false;
  if (!prefKey.empty() && CanSkipCurrentCutscene()) showSkip = engine::Prefs::HasKey(prefKey);
  SetShown(_skipCutsceneBtn, showSkip);
  // The picture tells the player whether a rewarded video is ready; it is chosen anew with each
  // line, as that can change during a speech.
  if (auto* img = _skipCutsceneImg.get()) img->sprite = RewardedVideoReady() ? _skipBtnSpriteWhenAd : _skipBtnSpriteWhenNoAds;
  if (_NpcsTalkingUICanvas && !_NpcsTalkingUICanvas->activeSelf()) _NpcsTalkingUICanvas->SetActive(true);
  if (auto* text = _talkingUITextSpot.get()) {
    text->gameObject().SetActive(true);
    text->text = line;
  }
}

void GameplayManager::HideCinematicsAndTalksCanvas() {
  SetShown(_NpcsTalkingUICanvas, false);
  // The skip belongs to the speech on screen: it must not skip the next one unheard.
  SetShown(_skipCutsceneBtn, false);
  if (auto* text = _talkingUITextSpot.get()) {
    text->text.clear();
    text->gameObject().SetActive(false);
  }
}

// More than a query: a true answer also makes the skip button pressable again, which is how it
// recovers after a press has disabled it.
bool GameplayManager::CanSkipCurrentCutscene() {
  const int m = _currentGameplayMilestone;
  // Milestone 15 ignores the list of skippable milestones and depends only on the player being
  // ready for the final battle. ProcessSkipCutSceneCallback makes the same test before it skips
  // speech four.
  const bool can = m == 15 ? _playerIsReadyForFinalBattle
                           : std::find(_skippableMilestones.begin(), _skippableMilestones.end(), m) !=
                                 _skippableMilestones.end();
  if (can) {
    if (auto* b = _skipCutsceneButton.get()) b->interactable = true;
  }
  return can;
}

void GameplayManager::OnSkipCutSceneBtnClicked() {
  if (auto* b = _skipCutsceneButton.get()) b->interactable = false;
  const bool ready = RewardedVideoReady();
  // Taken before the branch, because both ways end in ProcessSkipCutSceneCallback, which releases
  // it under the same name and owner.
  engine::Time::HoldPause(kSkipPauseHold, this);
  // Each press gets its own number, which the callback remembers. If press 3 is answered after
  // press 4 was made, 3 no longer equals _skipRequest and the answer is dropped.
  const int request = ++_skipRequest;
  _skipAnswerPending = true;
  if (!ready) {
    ProcessSkipCutSceneCallback(false);
    return;
  }
  engine::Ref<GameplayManager> self(this);
  UnityLevelPlayAdsManager::instance->ShowRewardedVideoForAReward([self, request](bool result) {
    auto* gm = self.get();
    // A late or repeated answer of an earlier press changes nothing.
    if (!gm || request != gm->_skipRequest) return;
    gm->ProcessSkipCutSceneCallback(result);
  });
}

void GameplayManager::ProcessSkipCutSceneCallback(bool result) {
  // The first answer clears the flag, so a second one for the same press neither skips again nor
  // releases the pause twice.
  if (!_skipAnswerPending) return;
  _skipAnswerPending = false;
  engine::Time::ReleasePause(kSkipPauseHold, this);
  FirstStoryNPCController* wendel = _firstStoryNPCController.get();
  // The milestone alone decides which speech is skipped, read when the answer arrives. Milestones
  // without a case skip nothing, but the pause has been released by then.
  switch (_currentGameplayMilestone) {
    case 1:
      if (wendel) wendel->SkipNPCFirstSpeechCustScene();
      break;
    case 2:
      if (wendel) wendel->SkipNPCSecondSpeechCustScene();
      break;
    case 5:
      if (wendel) wendel->SkipNPCThirdSpeechSeries();
      break;
    case 7:
    case 8:
      SkipOrrinSpeechOne();
      break;
    case 9:
      SkipOrrinSpeechTwo();
      break;
    case 11:
      SkipOrrinSpeechThree();
      break;
    case 12:
      _skipCrazyManSpeechOne.Invoke();
      break;
    case 14:
      _skipCrazyManSpeechTwo.Invoke();
      break;
    case 15:
      if (_playerIsReadyForFinalBattle) SkipOrrinSpeechFour();
      break;
    default:
      break;
  }
  // The skip is carried out whatever the result. False, which also stands for no video being
  // ready, only adds an interstitial.
  if (!result) RequestInterstitial();
}

void GameplayManager::OnMapBtnClicked() { OpenMapView(); }

void GameplayManager::SetFog(bool on) {
  if (auto* look = _renderSettings.get()) look->look.fog = on;
}

void GameplayManager::OpenMapView() {
  // Whatever the ads-allowed flag says, also during a chase.
  RequestInterstitial();
  if (auto* b = _mapBtn.get()) b->interactable = false;
  SetShown(_playerMapPosCanvasObj, true);
  SetFog(false);
  SetShown(_myMapSystemObj, true);
  // The main camera is off while the map is open, and OnCloseMapBtnClicked turns it on again.
  // Whatever is switched here needs its counterpart there: map button, canvas, fog, map system,
  // camera and the open flag.
  if (auto* cam = _mainCamera.get()) cam->SetEnabled(false);
  _mapViewOpen = true;
  OnTutorialStepFourCallbackEvent();
}

void GameplayManager::OnCloseMapBtnClicked() {
  if (auto* cam = _mainCamera.get()) cam->SetEnabled(true);
  if (auto* b = _mapBtn.get()) b->interactable = true;
  SetFog(true);
  SetShown(_playerMapPosCanvasObj, false);
  SetShown(_myMapSystemObj, false);
  _mapViewOpen = false;
  OnTutorialStepFiveCallbackEvent();
}

}  // namespace frostrail
