// The train's upgrade shop in the panel the upgrade case opens, the HUD's
// free-plates gift panel, and the settings pop-up with its HUD button. Runs
// after the train, the monster and the player's HUD exist.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/director/GameplayManager.h"
#include "game/menus/FreeMetalPlatesPanel.h"
#include "game/menus/PanelShownRelay.h"
#include "game/menus/PauseKey.h"
#include "game/menus/SettingsPopUpManager.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/SteamTrainController.h"
#include "scenes/menu/MenuWidgets.h"
#include "scenes/menu/SettingsPanel.h"
#include "scenes/snow/PlayerRig.h"
#include "scenes/snow/ShopWiring.h"
#include "scenes/snow/SnowAssembly.h"

namespace scenes {

using engine::GameObject;
using frostrail::TrainUpgradesUIManager;
namespace ui = scenes::menu;

namespace {

engine::UIText* TextAt(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, float font) {
  GameObject* go = ui::Box(s, name, parent, {0.5f, 0.5f}, pos, size);
  auto* t = go->AddComponent<engine::UIText>("", font);
  t->alignment = engine::TextAnchor::MiddleLeft;
  return t;
}

engine::UISlider* Gauge(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 pos, float lo, float hi) {
  auto* g = ui::Slider(s, name, parent, pos, lo, hi);
  g->interactable = false;
  g->showHandle = false;
  g->SetWholeNumbers(false);
  // The track shows on the dark panel (an unusable slider is drawn dimmed).
  g->backgroundColor = {0.42f, 0.46f, 0.54f, 1};
  return g;
}

// One stat row: its text and gauge on the left, its button on the right
// (whose label is the upgrade text) in a frame that flashes with the words.
struct StatRow {
  engine::UIText* current = nullptr;
  engine::UISlider* gauge = nullptr;
  engine::UIButton* button = nullptr;
  engine::UIText* buttonText = nullptr;
  engine::UIImage* frame = nullptr;
};

constexpr Vec2 kRowButtonSize{420, 86};
constexpr float kFrameWidth = 4;

StatRow Row(engine::Scene& s, GameObject* panel, const std::string& name, float y, float lo, float hi,
            const std::string& whenMaxed) {
  StatRow r;
  r.current = TextAt(s, name + "Text", panel, {-290, y - 24}, {480, 44}, 32);
  r.gauge = Gauge(s, name + "Gauge", panel, {-290, y + 24}, lo, hi);
  r.gauge->gameObject().GetComponent<engine::UIRect>()->sizeDelta = {480, 24};
  // The frame first, so the button is drawn over all but its rim.
  GameObject* frame = ui::Box(s, name + "Frame", panel, {0.5f, 0.5f}, {290, y},
                              kRowButtonSize + Vec2(2 * kFrameWidth, 2 * kFrameWidth));
  r.frame = frame->AddComponent<engine::UIImage>();
  r.frame->raycastTarget = false;
  GameObject* go = ui::Box(s, name + "Button", panel, {0.5f, 0.5f}, {290, y}, kRowButtonSize);
  go->AddComponent<engine::UIImage>()->color = ui::kButtonColor;
  r.button = go->AddComponent<engine::UIButton>();
  // Under the label, which covers it on its own plate: seen only once the
  // shop hides the label of a level it cannot raise any more.
  if (!whenMaxed.empty()) ui::Label(s, go, whenMaxed, 32, "MaxedLabel")->color = {0.75f, 0.8f, 0.88f, 1};
  r.buttonText = ui::Label(s, go, "", 32);
  auto* plate = r.buttonText->gameObject().AddComponent<engine::UIImage>();
  plate->color = ui::kButtonColor;
  plate->raycastTarget = false;
  return r;
}

template <class T>
void Wire(engine::UIButton* b, T* target, void (T::*fn)()) {
  engine::Ref<T> ref(target);
  b->onClick.AddPersistentListener([ref, fn] {
    if (auto* t = ref.get()) (t->*fn)();
  });
}

}  // namespace

void SnowAssembly::BuildShopAndSettings(const frostrail::PlayerRig& rig) {
  auto* train = _train ? _train->GetComponent<frostrail::SteamTrainController>() : nullptr;
  auto* director = _director ? _director->GetComponent<frostrail::GameplayManager>() : nullptr;
  frostrail::MobileRigBtnsRefs* hud = rig.hud.refs;

  // The shop: on the shop's canvas, which is always there; the panel starts hidden.
  GameObject* shopCanvas = _scene.Find("TrainUpgradesUICanvas");
  GameObject* panel = _scene.Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel");
  if (shopCanvas && panel) {
    auto* shop = shopCanvas->AddComponent<TrainUpgradesUIManager>();
    ShopWorld world{.train = train, .director = director, .panel = panel};
    world.plates = TextAt(_scene, "MetalPlatesCounter", panel, {0, -265}, {900, 50}, 38);
    world.plates->alignment = engine::TextAnchor::MiddleCenter;
    world.plates->color = {1.0f, 0.86f, 0.4f, 1};
    // A click flashes the row's words and the button's frame; they rest white.
    auto stat = [](const StatRow& r) {
      return ShopStat{.current = r.current,
                      .gauge = r.gauge,
                      .upgrade = r.buttonText,
                      .button = r.button,
                      .flashImages = {r.frame},
                      .flashTexts = {r.current, r.buttonText}};
    };
    StatRow health = Row(_scene, panel, "Repair", -170, 0, 100, "");
    StatRow speed = Row(_scene, panel, "UpgradeSpeed", -65, 1, 10, "MAX LEVEL");
    StatRow damage = Row(_scene, panel, "UpgradeDamage", 40, 1, 10, "MAX LEVEL");
    StatRow armor = Row(_scene, panel, "UpgradeArmor", 145, 1, 10, "MAX LEVEL");
    // A repair always costs one plate.
    health.buttonText->text = "REPAIR +10 - 1 Plate";
    world.health = stat(health);
    world.speed = stat(speed);
    world.damage = stat(damage);
    world.armor = stat(armor);
    world.freePlatesButton = ui::Button(_scene, "GetFreePlatesShopButton", panel, {0, 305}, {620, 86},
                                        "GET 7 FREE METAL PLATES", {0.25f, 0.45f, 0.2f, 1}, nullptr);
    world.freePlatesWait = TextAt(_scene, "FreePlatesWaitText", panel, {0, 228}, {900, 40}, 28);
    world.freePlatesWait->alignment = engine::TextAnchor::MiddleCenter;
    world.freePlatesWait->gameObject().SetActive(false);
    world.relay = panel->AddComponent<frostrail::PanelShownRelay>();
    world.monster = _scene.FindObjectOfType<frostrail::MonsterTrainAIController>(true);
    WireShop(*shop, world);
    // Hidden from the start, so its "when shown" work never runs at load.
    panel->SetActive(false);
  } else {
    engine::Log::Error("Snow_Scene: no upgrade shop panel to fill");
  }

  // The gift panel the HUD's free-plates button opens.
  if (hud && hud->_freeMpGiftPanel && hud->_getFreeMpBtnObj) {
    GameObject* gift = hud->_freeMpGiftPanel.get();
    GameObject* title = ui::Box(_scene, "Title", gift, {0.5f, 0}, {0, 70}, {800, 60});
    ui::Label(_scene, title, "FREE METAL PLATES", 46);
    auto* giftPanel = gift->AddComponent<frostrail::FreeMetalPlatesPanel>();
    giftPanel->_platesCounterTxtSpot = TextAt(_scene, "PlatesLine", gift, {0, -100}, {700, 50}, 38);
    giftPanel->_platesCounterTxtSpot->alignment = engine::TextAnchor::MiddleCenter;
    giftPanel->_remainingTimeTxtSpot = TextAt(_scene, "WaitLine", gift, {0, 10}, {800, 50}, 30);
    giftPanel->_remainingTimeTxtSpot->alignment = engine::TextAnchor::MiddleCenter;
    giftPanel->_getFreePlatesBtn = ui::Button(_scene, "GetFreePlatesGiftButton", gift, {0, 130}, {620, 100},
                                              "GET 7 FREE METAL PLATES", {0.25f, 0.45f, 0.2f, 1}, nullptr);
    Wire(giftPanel->_getFreePlatesBtn.get(), giftPanel, &frostrail::FreeMetalPlatesPanel::OnPlayerClickedGetFreeMpBtn);
    auto* close = ui::Button(_scene, "CloseGiftPanelButton", gift, {400, -250}, {70, 70}, "X", ui::kCloseColor, nullptr);
    Wire(close, hud, &frostrail::MobileRigBtnsRefs::CloseFreeMpGiftsPanelClicked);
    gift->AddComponent<engine::UIModal>()->closeButton = close;
    if (auto* open = hud->_getFreeMpBtnObj->GetComponent<engine::UIButton>()) {
      Wire(open, hud, &frostrail::MobileRigBtnsRefs::ShowFreeMpGiftsPanelClicked);
    }
  }

  // The settings pop-up and the HUD button that opens it.
  ui::SettingsPanel settings = ui::BuildSettingsPanel(_scene, 35);
  if (rig.hud.canvas) {
    engine::Ref<frostrail::SettingsPopUpManager> popUp(settings.popUp);
    engine::Ref<GameObject> settingsPanel(settings.panel);
    GameObject* btn = &ui::Button(_scene, "SettingsButton", rig.hud.canvas, {0, 0}, {110, 110}, "| |",
                                  {0.35f, 0.38f, 0.42f, 0.85f}, [popUp, settingsPanel] {
                                    if (auto* p = popUp.get()) p->OnPlayerClickedSettingsBtnInGame();
                                    if (GameObject* panel = settingsPanel.get()) panel->SetActive(true);
                                  })
                            ->gameObject();
    // The top left corner: the right one holds the map and the light, and the skip beside the subtitles.
    btn->GetComponent<engine::UIRect>()->Place({0, 0}, {90, 90}, {110, 110}, {0.5f, 0.5f});
    if (_director) _director->AddComponent<frostrail::PauseKey>()->_pauseButton = btn->GetComponent<engine::UIButton>();
  }
}

}  // namespace scenes
