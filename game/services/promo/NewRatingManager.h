#pragma once
// Asks the player to rate the game: a pop-up of stars with submit and not-now
// that holds the game while shown. Three stars or more open the store page;
// not-now closes and asks for an interstitial. It shows only while the rating
// system is on and a minimum real time has passed since launch or since the
// last prompt closed. A single instance kept across scene loads; nothing of
// the rating is saved. RateUsBtnManager is the menus' rate-us button.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/services/promo/MenuButtonState.h"

namespace engine {
class GameObject;
class Sprite;
class UIImage;
}  // namespace engine

namespace frostrail {

class NewRatingManager : public engine::Component {
 public:
  static inline engine::Ref<NewRatingManager> instance;

  bool _ratingSystemIsON = false;
  float _minimumTimeToRequestRating = 240;
  // Scene content; a default pop-up with five stars is built when left empty.
  engine::Ref<engine::GameObject> _ratingUICanvasObj;
  std::vector<engine::Ref<engine::UIImage>> _starsImages;
  std::shared_ptr<engine::Sprite> _emptyStarSprite, _filledStarSprite;
  engine::Event<> _btnClickSFXuiCallback;

  void Awake() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void RequestGameRating();
  void ForceRequestGameRating();
  void OpenAppStoresRatingDirectly();
  void OnStarBtnClicked(int index);
  void OnSubmitRatingBtnClicked();
  void OnNotNowBtnClicked();

  void AfterMetadataGrabbing(bool ratingOn, float minimumTime, std::string appleAppId);
  // The scene's settings stay and the state stays undetected.
  void OnMetaDataGrabFail();

  bool RatingSystemIsON() const { return _ratingSystemIsON; }
  bool StateHasBeenDetected() const { return _stateHasBeenDetected; }
  int selectedStars() const { return _selectedStars; }
  bool popUpShown() const;
  std::string StoreLink() const;

 private:
  void ShowPopUp();
  void HidePopUp();
  void BuildDefaultPopUp();

  float _lastRequestTime = 0;
  bool _stateHasBeenDetected = false;
  int _selectedStars = 0;
  std::string _iOSAppId;
};

class RateUsBtnManager : public ServiceMenuButton {
 public:
  bool _sendDirectlyToStore = false;

 protected:
  bool HasManager() const override { return static_cast<bool>(NewRatingManager::instance); }
  bool StateHasBeenDetected() const override;
  bool ServiceIsOn() const override;
  std::function<void()> ClickAction() const override;
};

}  // namespace frostrail
