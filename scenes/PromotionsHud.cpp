/*
 * Builds the promotion buttons as plain UI objects and puts a service component on each button or
 * widget to drive it. BuildPromotionsHud makes one canvas and hands it to the helpers, which
 * create the rect, image, button and label before attaching the component that points to them.
 * Those pointers are set by hand here, so a piece has to exist before the component that uses it
 * is filled in. The child name "Label" is a link between the helpers: it is looked up again after
 * Button has made it.
 */
#include "scenes/PromotionsHud.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/services/promo/MoreGManager.h"
#include "game/services/promo/NewRatingManager.h"
#include "game/services/promo/OneGamePromoManager.h"
#include "game/services/promo/SocialMediaManager.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Vec2;

constexpr int kHudSortOrder = 6;  // just above the player's HUD
// The panel has its own canvas below the HUD's canvas in the tree, so it needs this higher order
// to lie over the HUD buttons.
constexpr int kPanelSortOrder = 800;
constexpr int kMoreGamesSpots = 4;

GameObject* Piece(engine::Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  // The last argument centres the rect on its position. A 150 wide button at x = -90 from the
  // right edge therefore runs from -165 to -15 and leaves a margin of 15.
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

void Label(engine::Scene& s, GameObject* button, const char* text, float size) {
  GameObject* l = s.CreateObject("Label", &button->transform());
  l->AddComponent<engine::UIRect>()->Stretch();
  auto* t = l->AddComponent<engine::UIText>(text, size);
  t->alignment = engine::TextAnchor::MiddleCenter;
}

// A plate with a label (y grows downwards from the anchor); the service components find the image and the button on it.
GameObject* Button(engine::Scene& s, GameObject* parent, const char* name, const char* label, Vec2 anchor, Vec2 pos,
                   Vec2 size, engine::Color color) {
  GameObject* b = Piece(s, parent, name, anchor, pos, size);
  b->AddComponent<engine::UIImage>()->color = color;
  b->AddComponent<engine::UIButton>();
  Label(s, b, label, 26);
  return b;
}

// The label hides with the button's plate.
void FollowPlate(GameObject* button) {
  // Pass an object made by Button: it has the "Label" child and the image that are used here
  // without a check.
  GameObject* label = &button->transform().Find("Label")->gameObject();
  label->AddComponent<frostrail::ServiceButtonLabel>()->_plate = button->GetComponent<engine::UIImage>();
}

void SocialButton(engine::Scene& s, GameObject* canvas, const char* name, const char* label, float y,
                  frostrail::SocialMediaPlatform platform, engine::Color color) {
  GameObject* b = Button(s, canvas, name, label, {1, 0}, {-90, y}, {150, 64}, color);
  b->AddComponent<frostrail::SocialMediaBtns>()->_buttonProfile = platform;
  FollowPlate(b);
}

void BuildMoreGames(engine::Scene& s, GameObject* canvas) {
  GameObject* panelRoot = s.CreateObject("MoreGamesCanvas", &canvas->transform());
  panelRoot->AddComponent<engine::Canvas>()->sortOrder = kPanelSortOrder;
  GameObject* panel = s.CreateObject("MoreGamesPanel", &panelRoot->transform());
  // Hidden before anything wakes: the panel fills its spots when it opens.
  panel->SetActive(false);
  panel->AddComponent<engine::UIRect>()->Stretch();
  panel->AddComponent<engine::UIImage>()->color = {0.02f, 0.04f, 0.08f, 0.9f};
  GameObject* title = Piece(s, panel, "MoreGamesTitle", {0.5f, 0}, {0, 110}, {1200, 100});
  title->AddComponent<engine::UIText>("More games", 60)->alignment = engine::TextAnchor::MiddleCenter;
  auto* user = panel->AddComponent<frostrail::PanelMoreGUser>();
  for (int i = 0; i < kMoreGamesSpots; ++i) {
    const std::string name = "MoreGameSpot" + std::to_string(i);
    // Centres the row on the panel: the four spots land at x = -510, -170, 170 and 510, and 300
    // wide plates leave gaps of 40. The 1.5 is half of (count - 1), so it has to change together
    // with kMoreGamesSpots.
    GameObject* spot = Piece(s, panel, name.c_str(), {0.5f, 0.5f}, {(i - 1.5f) * 340.0f, 0}, {300, 300});
    spot->AddComponent<engine::UIImage>();
    spot->AddComponent<engine::UIButton>();
    user->_moreGamesSpots.emplace_back(spot);
  }
  GameObject* close = Button(s, panel, "MoreGamesCloseBtn", "Close", {0.5f, 1}, {0, -140}, {360, 100},
                             {0.35f, 0.35f, 0.4f, 1});
  // The listener holds an engine reference instead of a raw pointer, so a click that comes after
  // the panel is gone does nothing.
  close->GetComponent<engine::UIButton>()->onClick.AddPersistentListener(
      [p = engine::Ref<GameObject>(panel)] {
        if (auto* go = p.get()) go->SetActive(false);
      });
  panel->AddComponent<engine::UIModal>()->closeButton = close->GetComponent<engine::UIButton>();

  // This button hangs on the HUD canvas and not on the panel, which starts inactive and would hide
  // it too.
  GameObject* button = Button(s, canvas, "MoreGamesBtn", "MORE\nGAMES", {1, 0}, {-90, 330}, {150, 90},
                              {0.25f, 0.45f, 0.75f, 0.9f});
  auto* activator = button->AddComponent<frostrail::MoreGBtnActivator>();
  activator->_moreGamesPanel = panel;
  activator->_textChildren = button->transform().Find("Label")->gameObject().GetComponent<engine::UIText>();
}

void BuildOneGamePromo(engine::Scene& s, GameObject* canvas) {
  GameObject* widget = Piece(s, canvas, "OneGamePromo", {0, 0}, {170, 190}, {260, 300});
  // The content is a child of its own so that it can be switched off while the widget object,
  // which carries the component, stays active.
  GameObject* content = s.CreateObject("OneGamePromoContent", &widget->transform());
  content->AddComponent<engine::UIRect>()->Stretch();
  content->AddComponent<engine::UIImage>()->color = {0.02f, 0.04f, 0.08f, 0.75f};
  GameObject* icon = Piece(s, content, "OneGamePromoIcon", {0.5f, 0}, {0, 90}, {150, 150});
  auto* iconImg = icon->AddComponent<engine::UIImage>();
  GameObject* title = Piece(s, content, "OneGamePromoTitle", {0.5f, 1}, {0, -110}, {250, 50});
  auto* titleText = title->AddComponent<engine::UIText>("", 26);
  titleText->alignment = engine::TextAnchor::MiddleCenter;
  GameObject* cta = Button(s, content, "OneGamePromoGetBtn", "GET", {0.5f, 1}, {0, -45}, {200, 60},
                           {0.2f, 0.6f, 0.3f, 1});
  auto* w = widget->AddComponent<frostrail::OneGamePromoWidget>();
  w->_contentObj = content;
  w->_chapTwoPromoImg = iconImg;
  w->_CTAImage = cta->GetComponent<engine::UIImage>();
  w->_realCTAButton = cta->GetComponent<engine::UIButton>();
  w->_tilteText = titleText;
}
}  // namespace

GameObject* BuildPromotionsHud(engine::Scene& s) {
  GameObject* canvas = s.CreateObject("PromotionsHUD");
  auto* c = canvas->AddComponent<engine::Canvas>();
  c->sortOrder = kHudSortOrder;
  c->matchWidthOrHeight = 1;
  // The social buttons are 64 high and 70 apart, so a gap of 6 remains: the first covers y 28 to
  // 92, the second starts at 98.
  SocialButton(s, canvas, "YoutubeBtn", "YouTube", 60, frostrail::SocialMediaPlatform::YOUTUBE,
               {0.75f, 0.12f, 0.12f, 0.9f});
  SocialButton(s, canvas, "DiscordBtn", "Discord", 130, frostrail::SocialMediaPlatform::DISCORD,
               {0.35f, 0.4f, 0.85f, 0.9f});
  SocialButton(s, canvas, "TwitterBtn", "Twitter", 200, frostrail::SocialMediaPlatform::TWITTER,
               {0.2f, 0.6f, 0.9f, 0.9f});
  GameObject* rate = Button(s, canvas, "RateUsBtn", "RATE US", {1, 0}, {-90, 262}, {150, 56},
                            {0.9f, 0.7f, 0.15f, 0.9f});
  rate->AddComponent<frostrail::RateUsBtnManager>();
  FollowPlate(rate);
  BuildMoreGames(s, canvas);
  BuildOneGamePromo(s, canvas);
  return canvas;
}

}  // namespace scenes
