/*
 * Runs the rate-us pop-up: builds one in code when the scene brings none, pauses the game while it
 * is up and leads good ratings to the store. A normal request respects the configuration's switch
 * and a minimum wait, while a forced one ignores both. Clicking a star only records the choice,
 * which submitting reads; both closing buttons end in HidePopUp, which releases the pause and
 * restarts the wait. The menu button's class reads the same single instance for its state and its
 * click action.
 */
#include "game/services/promo/NewRatingManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "sdk/links/Links.h"

namespace frostrail {

namespace {
constexpr int kPopUpSortOrder = 800;
// ShowPopUp takes the pause under this name and HidePopUp must release it under the same one, or
// the game could stay paused.
constexpr const char* kPauseHold = "rating";
constexpr int kDefaultStars = 5;

// A five-pointed star: gold when filled, a pale outline when empty.
std::shared_ptr<engine::Sprite> StarSprite(const char* name, bool filled) {
  constexpr int kSide = 96;
  constexpr double kPi = 3.14159265358979323846;
  double px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    // Even corners are the points, odd ones the notches: 0.48 and 0.2 of 96 give radii of 46.08
    // and 19.2 pixels.
    const double r = (i % 2 == 0 ? 0.48 : 0.2) * kSide;
    const double a = -kPi / 2 + i * kPi / 5;
    px[i] = kSide / 2.0 + r * std::cos(a);
    // The star reaches 46.08 pixels from its centre towards row 0 but only about 37.3 the other
    // way. Moving the centre by 3.84 evens the margins, to about 5.8 and 6.9 pixels.
    py[i] = kSide / 2.0 + 0.04 * kSide + r * std::sin(a);
  }
  // Counts the edges that a ray from the point towards larger x crosses; an odd count means
  // inside. The first test keeps only edges that span y, so a level edge never reaches the
  // division.
  auto inside = [&](double x, double y) {
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
      if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    }
    return in;
  };
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Pixels are tested at their centres. The probes below lie 3 pixels from that centre on each
      // side, which sets the rim's thickness.
      if (!inside(x + 0.5, y + 0.5)) continue;
      // The empty star keeps a rim: a pixel whose neighbours are all inside is left clear.
      const bool rim = !inside(x - 2.5, y + 0.5) || !inside(x + 3.5, y + 0.5) || !inside(x + 0.5, y - 2.5) ||
                       !inside(x + 0.5, y + 3.5);
      if (!filled && !rim) continue;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
      p[0] = filled ? 250 : 200;
      p[1] = filled ? 205 : 205;
      p[2] = filled ? 50 : 215;
      p[3] = 255;
    }
  }
  return engine::Sprite::FromPixels(name, kSide, kSide, std::move(rgba));
}
}  // namespace

void NewRatingManager::Awake() {
  if (!engine::ClaimFirstOrDestroy(instance, this)) return;
  if (!_emptyStarSprite) _emptyStarSprite = StarSprite("StarEmpty", false);
  if (!_filledStarSprite) _filledStarSprite = StarSprite("StarFilled", true);
  // Comes after the sprites, because the built pop-up gives the empty star to its images.
  if (!_ratingUICanvasObj) BuildDefaultPopUp();
  if (auto* p = _ratingUICanvasObj.get()) p->SetActive(false);
}

std::string NewRatingManager::StoreLink() const {
  return "market://details?id=" + ServicesSettings::Current().applicationIdentifier;
}

bool NewRatingManager::popUpShown() const {
  auto* p = _ratingUICanvasObj.get();
  return p && p->activeSelf();
}

// Does nothing while the wait is running or the switch is off. With a minimum of 300 and a last
// close at 1000, a request at 1200 is ignored and one at 1300 shows the pop-up.
void NewRatingManager::RequestGameRating() {
  const double now = engine::Time::realtimeSinceStartup();
  if (now - _lastRequestTime >= _minimumTimeToRequestRating && _ratingSystemIsON) ShowPopUp();
}

void NewRatingManager::ForceRequestGameRating() { ShowPopUp(); }

void NewRatingManager::ShowPopUp() {
  for (auto& s : _starsImages) {
    if (auto* img = s.get()) img->sprite = _emptyStarSprite;
  }
  engine::Time::HoldPause(kPauseHold, this);
  if (auto* p = _ratingUICanvasObj.get()) p->SetActive(true);
}

// The wait restarts at closing, so the time the pop-up spends on screen doesn't count towards it.
void NewRatingManager::HidePopUp() {
  _lastRequestTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  engine::Time::ReleasePause(kPauseHold, this);
  if (auto* p = _ratingUICanvasObj.get()) p->SetActive(false);
}

void NewRatingManager::OpenAppStoresRatingDirectly() {
  sdk::links::OpenURL(StoreLink());
  _lastRequestTime = static_cast<float>(engine::Time::realtimeSinceStartup());
}

// The index starts at 0: the third star passes 2, fills stars 0 to 2 and records 3. Clicking a
// lower star afterwards empties those above it.
void NewRatingManager::OnStarBtnClicked(int index) {
  _btnClickSFXuiCallback.Invoke();
  for (int i = 0; i < static_cast<int>(_starsImages.size()); ++i) {
    if (auto* img = _starsImages[i].get()) img->sprite = i <= index ? _filledStarSprite : _emptyStarSprite;
  }
  _selectedStars = index + 1;
}

void NewRatingManager::OnSubmitRatingBtnClicked() {
  _btnClickSFXuiCallback.Invoke();
  // Three stars or more open the store page; one or two only close the pop-up.
  if (_selectedStars >= 3) sdk::links::OpenURL(StoreLink());
  HidePopUp();
}

void NewRatingManager::OnNotNowBtnClicked() {
  _btnClickSFXuiCallback.Invoke();
  HidePopUp();
  // Asked for after HidePopUp, so the ad doesn't start while the pop-up is up and holding the
  // pause.
  if (auto* ads = UnityLevelPlayAdsManager::instance.get()) ads->ShowInterstitialsAds(nullptr);
}

void NewRatingManager::AfterMetadataGrabbing(bool ratingOn, float minimumTime, std::string appleAppId) {
  NoteServiceCall("NewRatingManager", "AfterMetadataGrabbing");
  _iOSAppId = std::move(appleAppId);
  _ratingSystemIsON = ratingOn;
  // With NaN or positive infinity the comparison in RequestGameRating would always fail and no
  // normal request would show the pop-up, so the earlier value is kept.
  if (!std::isfinite(minimumTime)) {
    engine::Log::Warning("rating: the document's minimum time is not a number; the scene's stays");
  } else {
    _minimumTimeToRequestRating = minimumTime;
  }
  // Set after the switch, so whoever sees the state as detected reads the new switch.
  _stateHasBeenDetected = true;
}

// Changes no field: the switch and the wait keep their values, and the state isn't marked as
// detected.
void NewRatingManager::OnMetaDataGrabFail() {
  NoteServiceCall("NewRatingManager", "OnMetaDataGrabFail");
}

void NewRatingManager::BuildDefaultPopUp() {
  engine::Scene& s = gameObject().scene();
  engine::GameObject* root = s.CreateObject("RatingCanvas", &transform());
  root->AddComponent<engine::Canvas>()->sortOrder = kPopUpSortOrder;
  auto* modal = root->AddComponent<engine::UIModal>();
  auto piece = [&](const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* go = s.CreateObject(name, &parent->transform());
    go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
    return go;
  };
  engine::GameObject* back = s.CreateObject("Background", &root->transform());
  back->AddComponent<engine::UIRect>()->Stretch();
  back->AddComponent<engine::UIImage>()->color = {0.03f, 0.05f, 0.09f, 0.88f};
  engine::GameObject* title = piece("RatingTitle", root, {0.5f, 0.5f}, {0, -260}, {1400, 160});
  title->AddComponent<engine::UIText>("Enjoying Frostrail? Rate the ride!", 64)->alignment =
      engine::TextAnchor::MiddleCenter;
  for (int i = 0; i < kDefaultStars; ++i) {
    std::string name = "StarBtn" + std::to_string(i);
    // Five stars 180 apart give x of -360, -180, 0, 180 and 360. The 2 is the middle index, so it
    // has to change together with kDefaultStars.
    engine::GameObject* star = piece(name.c_str(), root, {0.5f, 0.5f}, {(i - 2) * 180.0f, -40}, {150, 150});
    auto* img = star->AddComponent<engine::UIImage>();
    img->sprite = _emptyStarSprite;
    star->AddComponent<engine::UIButton>()->onClick.AddPersistentListener([this, i] { OnStarBtnClicked(i); });
    // Added in the order of i, so a star's place in the list is the index its button passes to
    // OnStarBtnClicked. This relies on the list being empty beforehand.
    _starsImages.emplace_back(img);
  }
  // Returns the button, so the modal can be given the second one as its close button.
  auto button = [&](const char* name, const char* label, engine::Vec2 pos, engine::Color color, std::function<void()> fn) {
    engine::GameObject* b = piece(name, root, {0.5f, 0.5f}, pos, {460, 110});
    b->AddComponent<engine::UIImage>()->color = color;
    auto* btn = b->AddComponent<engine::UIButton>();
    btn->onClick.AddPersistentListener(std::move(fn));
    engine::GameObject* l = s.CreateObject("Label", &b->transform());
    l->AddComponent<engine::UIRect>()->Stretch();
    l->AddComponent<engine::UIText>(label, 46)->alignment = engine::TextAnchor::MiddleCenter;
    return btn;
  };
  button("SubmitRatingBtn", "Submit", {-260, 200}, {0.2f, 0.55f, 0.3f, 1}, [this] { OnSubmitRatingBtnClicked(); });
  // Esc is "not now".
  modal->closeButton = button("NotNowBtn", "Not now", {260, 200}, {0.35f, 0.35f, 0.4f, 1}, [this] { OnNotNowBtnClicked(); });
  _ratingUICanvasObj = root;
}

bool RateUsBtnManager::StateHasBeenDetected() const {
  auto* m = NewRatingManager::instance.get();
  return m && m->StateHasBeenDetected();
}

bool RateUsBtnManager::ServiceIsOn() const {
  auto* m = NewRatingManager::instance.get();
  return m && m->RatingSystemIsON();
}

// Both actions look the manager up at click time, so a click after it has gone does nothing. Store
// or pop-up is decided when the listener is set, and the pop-up is the forced one, so a click
// isn't held to the minimum wait.
std::function<void()> RateUsBtnManager::ClickAction() const {
  if (_sendDirectlyToStore)
    return [] { if (auto* m = NewRatingManager::instance.get()) m->OpenAppStoresRatingDirectly(); };
  return [] { if (auto* m = NewRatingManager::instance.get()) m->ForceRequestGameRating(); };
}

// All optional: Awake makes the missing sprites and pop-up, and the star loops accept an empty
// list.
void NewRatingManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_OPTIONAL(r, _ratingUICanvasObj);
  SCENE_OPTIONAL(r, _starsImages);
  SCENE_OPTIONAL(r, _emptyStarSprite);
  SCENE_OPTIONAL(r, _filledStarSprite);
}

}  // namespace frostrail
