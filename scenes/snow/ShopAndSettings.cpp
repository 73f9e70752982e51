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
  return g;
}

// One stat row: its text, gauge and button (whose label is the upgrade text).
struct StatRow {
  engine::UIText* current = nullptr;
  engine::UISlider* gauge = nullptr;
  engine::UIButton* button = nullptr;
  engine::UIText* buttonText = nullptr;
};

StatRow Row(engine::Scene& s, GameObject* panel, const std::string& name, float y, float lo, float hi) {
  StatRow r;
  r.current = TextAt(s, name + "Text", panel, {-300, y - 26}, {460, 44}, 32);
  r.gauge = Gauge(s, name + "Gauge", panel, {-210, y + 22}, lo, hi);
  r.gauge->gameObject().GetComponent<engine::UIRect>()->sizeDelta = {460, 26};
  r.button = ui::Button(s, name + "Button", panel, {300, y}, {400, 90}, "", ui::kButtonColor, nullptr);
  r.buttonText = r.button->gameObject().GetComponentInChildren<engine::UIText>();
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
    shop->_shopPanel = panel;
    shop->_steamTrainController = train;
    shop->_gameplayManager = director;
    shop->_metalPlatesCounterTxt = TextAt(_scene, "MetalPlatesCounter", panel, {-300, -250}, {460, 50}, 36);
    StatRow health = Row(_scene, panel, "Repair", -150, 0, 100);
    StatRow speed = Row(_scene, panel, "UpgradeSpeed", -40, 1, 10);
    StatRow damage = Row(_scene, panel, "UpgradeDamage", 70, 1, 10);
    StatRow armor = Row(_scene, panel, "UpgradeArmor", 180, 1, 10);
    health.buttonText->text = "REPAIR +10";
    shop->_trainHealthCounterTxt = health.current;
    shop->_trainHealthSlider = health.gauge;
    shop->_trainSpeedLvlSlider = speed.gauge;
    shop->_trainDamageLvlSlider = damage.gauge;
    shop->_trainArmorLvlSlider = armor.gauge;
    shop->_currentSpeedLvlTxt = speed.current;
    shop->_currentDamageLvlTxt = damage.current;
    shop->_currentArmorLvlTxt = armor.current;
    shop->_speedLvlUpgradeTxt = speed.buttonText;
    shop->_damageLvlUpgradeTxt = damage.buttonText;
    shop->_armorLvlUpgradeTxt = armor.buttonText;
    auto flash = [](const StatRow& r, std::vector<engine::Ref<engine::UIImage>>& images,
                    std::vector<engine::Ref<engine::UIText>>& texts) {
      texts.emplace_back(r.current);
      texts.emplace_back(r.buttonText);
      images.emplace_back(r.button->gameObject().GetComponent<engine::UIImage>());
    };
    flash(health, shop->_healthStatusToAnimImages, shop->_healthStatusToAnimTexts);
    flash(speed, shop->_trainSpeedLvlToAnimImages, shop->_trainSpeedLvlToAnimTexts);
    flash(damage, shop->_trainDamageLvlToAnimImages, shop->_trainDamageLvlToAnimTexts);
    flash(armor, shop->_trainArmorLvlToAnimImages, shop->_trainArmorLvlToAnimTexts);
    // Images rest at the buttons' own colour.
    shop->_onUnclickedColor = {1, 1, 1, 1};
    for (auto* list : {&shop->_healthStatusToAnimImages, &shop->_trainSpeedLvlToAnimImages,
                       &shop->_trainDamageLvlToAnimImages, &shop->_trainArmorLvlToAnimImages}) {
      for (auto& img : *list) {
        if (img) img->color = {1, 1, 1, 1};
      }
    }
    Wire(health.button, shop, &TrainUpgradesUIManager::OnRepairTrainHealthBtn);
    Wire(speed.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainSpeedLvlBtn);
    Wire(damage.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainDamageLvlBtn);
    Wire(armor.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainArmorLvlBtn);
    shop->_GetFreeMpBtn = ui::Button(_scene, "GetFreePlatesShopButton", panel, {0, 290}, {620, 90},
                                     "GET 7 FREE METAL PLATES", {0.25f, 0.45f, 0.2f, 1}, nullptr);
    Wire(shop->_GetFreeMpBtn.get(), shop, &TrainUpgradesUIManager::OnPlayerClickedGetFreeMpBtn);
    shop->_timerTextToGetRwrdAgain = TextAt(_scene, "FreePlatesWaitText", panel, {0, 240}, {900, 40}, 28);
    shop->_timerTextToGetRwrdAgain->alignment = engine::TextAnchor::MiddleCenter;
    shop->_timerTextToGetRwrdAgain->gameObject().SetActive(false);
    auto* relay = panel->AddComponent<frostrail::PanelShownRelay>();
    relay->onShown.AddPersistentListener([ref = engine::Ref<TrainUpgradesUIManager>(shop)] {
      if (auto* s = ref.get()) s->OnShopShown();
    });
    relay->onHidden.AddPersistentListener([ref = engine::Ref<TrainUpgradesUIManager>(shop)] {
      if (auto* s = ref.get()) s->OnShopHidden();
    });
    // Hidden from the start, so its "when shown" work never runs at load.
    panel->SetActive(false);
    if (auto* monster = _scene.FindObjectOfType<frostrail::MonsterTrainAIController>(true)) {
      monster->_onMonsterTrainStartHuntingPlayer.AddPersistentListener([ref = engine::Ref<TrainUpgradesUIManager>(shop)] {
        if (auto* s = ref.get()) s->OnMonsterTrainStartHuntingPlayer();
      });
    }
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
    btn->GetComponent<engine::UIRect>()->Place({1, 0}, {-90, 90}, {110, 110}, {0.5f, 0.5f});
    if (_director) _director->AddComponent<frostrail::PauseKey>()->_pauseButton = btn->GetComponent<engine::UIButton>();
  }
}

}  // namespace scenes
