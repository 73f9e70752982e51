/*
 * Hands the upgrade shop the pointers gathered in a ShopWorld, then hooks the events that drive
 * it: button clicks, the panel being shown or hidden, and the monster's hunts. Fields are stored
 * first and listeners added last. Each listener holds an engine::Ref to the shop and looks it up
 * when the event fires, so an event that outlives the shop does nothing.
 */
#include "scenes/snow/ShopWiring.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/director/GameplayManager.h"
#include "game/menus/PanelShownRelay.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/train/SteamTrainController.h"

namespace scenes {

namespace {

using frostrail::TrainUpgradesUIManager;

// Takes the handler as a member pointer, so one helper serves all five buttons. A null button is
// skipped.
void OnClick(engine::UIButton* button, TrainUpgradesUIManager& shop, void (TrainUpgradesUIManager::*fn)()) {
  if (!button) return;
  engine::Ref<TrainUpgradesUIManager> ref(&shop);
  button->onClick.AddPersistentListener([ref, fn] {
    if (auto* s = ref.get()) (s->*fn)();
  });
}

// Replaces both lists rather than adding to them, and turns the raw pointers into Refs. A row from
// ShopAndSettings.cpp gives one image, its frame, and two texts, its level and its button label.
void Flash(const ShopStat& stat, std::vector<engine::Ref<engine::UIImage>>& images,
           std::vector<engine::Ref<engine::UIText>>& texts) {
  images.assign(stat.flashImages.begin(), stat.flashImages.end());
  texts.assign(stat.flashTexts.begin(), stat.flashTexts.end());
}

}  // namespace

// Nothing here removes earlier listeners, so wire a shop once.
void WireShop(TrainUpgradesUIManager& shop, const ShopWorld& w) {
  shop._shopPanel = w.panel;
  shop._steamTrainController = w.train;
  shop._gameplayManager = w.director;
  shop._metalPlatesCounterTxt = w.plates;
  // Health has no upgrade text to store: its button's words are fixed, and reach the shop only
  // through the flash list.
  shop._trainHealthCounterTxt = w.health.current;
  shop._trainHealthSlider = w.health.gauge;
  shop._trainSpeedLvlSlider = w.speed.gauge;
  shop._trainDamageLvlSlider = w.damage.gauge;
  shop._trainArmorLvlSlider = w.armor.gauge;
  shop._currentSpeedLvlTxt = w.speed.current;
  shop._currentDamageLvlTxt = w.damage.current;
  shop._currentArmorLvlTxt = w.armor.current;
  shop._speedLvlUpgradeTxt = w.speed.upgrade;
  shop._damageLvlUpgradeTxt = w.damage.upgrade;
  shop._armorLvlUpgradeTxt = w.armor.upgrade;
  Flash(w.health, shop._healthStatusToAnimImages, shop._healthStatusToAnimTexts);
  Flash(w.speed, shop._trainSpeedLvlToAnimImages, shop._trainSpeedLvlToAnimTexts);
  Flash(w.damage, shop._trainDamageLvlToAnimImages, shop._trainDamageLvlToAnimTexts);
  Flash(w.armor, shop._trainArmorLvlToAnimImages, shop._trainArmorLvlToAnimTexts);
  shop._GetFreeMpBtn = w.freePlatesButton;
  shop._timerTextToGetRwrdAgain = w.freePlatesWait;

  OnClick(w.health.button, shop, &TrainUpgradesUIManager::OnRepairTrainHealthBtn);
  OnClick(w.speed.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainSpeedLvlBtn);
  OnClick(w.damage.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainDamageLvlBtn);
  OnClick(w.armor.button, shop, &TrainUpgradesUIManager::OnUpgradeTrainArmorLvlBtn);
  OnClick(w.freePlatesButton, shop, &TrainUpgradesUIManager::OnPlayerClickedGetFreeMpBtn);
  engine::Ref<TrainUpgradesUIManager> ref(&shop);
  if (w.relay) {
    w.relay->onShown.AddPersistentListener([ref] {
      if (auto* s = ref.get()) s->OnShopShown();
    });
    w.relay->onHidden.AddPersistentListener([ref] {
      if (auto* s = ref.get()) s->OnShopHidden();
    });
  }
  if (w.monster) {
    w.monster->_onMonsterTrainStartHuntingPlayer.AddPersistentListener([ref] {
      if (auto* s = ref.get()) s->OnMonsterTrainStartHuntingPlayer();
    });
  }
}

}  // namespace scenes
