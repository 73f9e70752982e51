#pragma once
// The train's upgrade shop: speed, damage and armor (SHIELD on the panel)
// levels 1 to 10 bought with metal plates, repairs at one plate per 10
// points of health, and 7 free plates for a rewarded video once per wait,
// a wait shared with the HUD's gift panel. Levels, health and plates belong
// to the train; the shop changes them and has the train apply and save them.
// The component sits on an object that is always there; the panel it fills
// is shown and hidden by the upgrade case, its close button, the tutorial and
// the monster's hunt, and tells the shop through a PanelShownRelay.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/UITypes.h"

namespace engine {
class UIButton;
class UIImage;
class UISlider;
class UIText;
}  // namespace engine

namespace frostrail {

class GameplayManager;
class SteamTrainController;

enum class UpgradeStat { HEALTH = 0, SPEED_LEVEL = 1, DAMAGE_LEVEL = 2, ARMOR_LEVEL = 3 };

class TrainUpgradesUIManager : public engine::Component {
 public:
  // The first shop created keeps it.
  static inline engine::Ref<TrainUpgradesUIManager> instance;

  static constexpr int kFreePlates = 7;

  // Scene references.
  engine::Ref<engine::GameObject> _shopPanel;  // the shop object the case shows
  engine::Ref<SteamTrainController> _steamTrainController;
  engine::Ref<GameplayManager> _gameplayManager;
  engine::Ref<engine::UISlider> _trainHealthSlider, _trainSpeedLvlSlider, _trainDamageLvlSlider, _trainArmorLvlSlider;
  engine::Ref<engine::UIText> _trainHealthCounterTxt, _metalPlatesCounterTxt;
  engine::Ref<engine::UIText> _currentSpeedLvlTxt, _currentDamageLvlTxt, _currentArmorLvlTxt;
  engine::Ref<engine::UIText> _speedLvlUpgradeTxt, _damageLvlUpgradeTxt, _armorLvlUpgradeTxt;
  std::vector<engine::Ref<engine::UIImage>> _healthStatusToAnimImages, _trainSpeedLvlToAnimImages,
      _trainDamageLvlToAnimImages, _trainArmorLvlToAnimImages;
  std::vector<engine::Ref<engine::UIText>> _healthStatusToAnimTexts, _trainSpeedLvlToAnimTexts,
      _trainDamageLvlToAnimTexts, _trainArmorLvlToAnimTexts;
  engine::Color _onUnclickedColor{1, 1, 1, 1};
  engine::Color _onClickedColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  engine::Ref<engine::UIButton> _GetFreeMpBtn;
  engine::Ref<engine::UIText> _timerTextToGetRwrdAgain;
  float _thresHoldToGetFreeRwrdAgain = 150;

  void Awake() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // Button handlers.
  void OnUpgradeTrainSpeedLvlBtn() { UpgradeLevel(UpgradeStat::SPEED_LEVEL); }
  void OnUpgradeTrainDamageLvlBtn() { UpgradeLevel(UpgradeStat::DAMAGE_LEVEL); }
  void OnUpgradeTrainArmorLvlBtn() { UpgradeLevel(UpgradeStat::ARMOR_LEVEL); }
  void OnRepairTrainHealthBtn();
  void OnPlayerClickedGetFreeMpBtn();
  void OnCloseUpgradePanelBtn();

  // The monster started a hunt: the shop closes.
  void OnMonsterTrainStartHuntingPlayer();
  // The answer to a free-plates claim; one per claim.
  void ProcessFreeMpVideoAdCallback(bool rewarded);

  // Shown and hidden, from the panel's relay.
  void OnShopShown();
  void OnShopHidden();

  float ThresholdToGetFreeRwrdAgain() const { return _thresHoldToGetFreeRwrdAgain; }
  bool NeverGotFreeMpBefore() const { return _neverGotFreeMpBefore; }
  void SetNeverGotFreeMpBefore(bool v) { _neverGotFreeMpBefore = v; }
  bool freeRewardAvailable() const { return _freeRewardAvailable; }
  bool claimPending() const { return _claimPending; }

  // The next level's text and price for a current level (clamped to 1..10);
  // nothing to buy at 10.
  static const std::string* NextLevelName(int level);
  static int PriceOfNextLevel(int level);

 private:
  void UpgradeLevel(UpgradeStat stat);
  void RefreshUpgradePanel();
  void WriteWaitText(int secondsLeft);
  void RestartCountdown();
  bool ShopShown() const;
  engine::Routine AnimateStatClickRoutine(UpgradeStat stat);
  engine::Routine FreeRewardCountdownRoutine();

  bool _freeRewardAvailable = true;
  bool _neverGotFreeMpBefore = true;
  bool _claimPending = false;
  engine::RoutineHandle _countdownRoutine;
};

}  // namespace frostrail
