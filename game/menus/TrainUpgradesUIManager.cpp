/*
 * Sells train upgrades and repairs and hands out free plates, reading the train, checking the
 * price and writing the result back. Each purchase, repair or payout ends by redrawing the panel
 * from the train, so no level or plate count is cached here. A free-plates claim follows one path
 * whether or not a video is ready: mark it pending, hold the pause, then handle the answer, which
 * pays, starts the wait and restarts the countdown. The wait itself lives in FreeRewardTimer; the
 * countdown routine only shows it and reopens the button.
 */
#include "game/menus/TrainUpgradesUIManager.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/menus/AdsCalls.h"
#include "game/menus/FreeRewardTimer.h"
#include "game/menus/MenuText.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

namespace {

// Held from a claim until the video answers.
constexpr const char* kClaimPauseHold = "shop free plates";

constexpr int kMinLevel = SteamTrainController::kMinLevel;
constexpr int kMaxLevel = SteamTrainController::kMaxLevel;

// The next level's name by current level 1..9, and each name's price.
const std::array<std::string, 9>& LevelNames() {
  // Static, because NextLevelName hands out pointers into this array that must outlive the call.
  static const std::array<std::string, 9> names{"Level 2", "Level 3", "Level 4", "Level 5", "Level 6",
                                                "Level 7", "Level 8", "Level 9", "Level 10"};
  return names;
}
// Keyed by the names above, so a renamed level must change in both tables or the lookup with at()
// throws. Taking one stat from level 1 to level 10 costs 115 plates in total.
const std::map<std::string, int>& LevelPrices() {
  static const std::map<std::string, int> prices{{"Level 2", 3},  {"Level 3", 5},  {"Level 4", 7},
                                                 {"Level 5", 9},  {"Level 6", 12}, {"Level 7", 15},
                                                 {"Level 8", 18}, {"Level 9", 21}, {"Level 10", 25}};
  return prices;
}

// Brings a stored level into the table's range: 0 counts as 1, and 14 counts as 10.
int ClampLevel(int level) { return std::clamp(level, kMinLevel, kMaxLevel); }

void SetText(const engine::Ref<engine::UIText>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}
void SetSlider(const engine::Ref<engine::UISlider>& s, float v) {
  if (auto* slider = s.get()) slider->SetValue(v);
}
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Passes a missing component on as null, which SetShown ignores, so callers can chain the two
// without a test.
engine::GameObject* ObjectOf(const engine::Component* c) { return c ? &c->gameObject() : nullptr; }

}  // namespace

const std::string* TrainUpgradesUIManager::NextLevelName(int level) {
  const int l = ClampLevel(level);
  // The names end at current level 9, so level 10 must leave here: its index would be 9, one past
  // the last entry.
  if (l >= kMaxLevel) return nullptr;
  return &LevelNames()[static_cast<std::size_t>(l - 1)];
}

// Level 1 gives "Level 2" and so 3 plates; level 9 gives 25. The 0 at the top level means nothing
// is for sale, not that the level is free, so callers must check the level before they compare
// prices.
int TrainUpgradesUIManager::PriceOfNextLevel(int level) {
  const std::string* name = NextLevelName(level);
  return name ? LevelPrices().at(*name) : 0;
}

void TrainUpgradesUIManager::Awake() {
  engine::ClaimFirst(instance, this);
  // At scene load, not at the first opening: a wait started in the gift panel
  // before the shop is first opened must stand.
  FreeRewardTimer::Reset();
}

// Without a panel reference the shop counts as shown while this component itself is active and
// enabled.
bool TrainUpgradesUIManager::ShopShown() const {
  auto* panel = _shopPanel.get();
  return panel ? panel->activeInHierarchy() : isActiveAndEnabled();
}

void TrainUpgradesUIManager::RefreshUpgradePanel() {
  auto* train = _steamTrainController.get();
  if (!train) {
    GameLog::LogError("TrainUpgradesUIManager: no train to show");
    return;
  }
  SetSlider(_trainHealthSlider, train->TrainHealth());
  // The clamp affects only what is drawn; the train's stored levels stay as they are.
  const int speed = ClampLevel(train->TrainSpeedLevel());
  const int damage = ClampLevel(train->TrainDamageLevel());
  const int armor = ClampLevel(train->TrainArmorLevel());
  SetSlider(_trainSpeedLvlSlider, static_cast<float>(speed));
  SetSlider(_trainDamageLvlSlider, static_cast<float>(damage));
  SetSlider(_trainArmorLvlSlider, static_cast<float>(armor));
  SetText(_metalPlatesCounterTxt, FormatText("{0} METAL PLATES", {std::to_string(train->PlayerMetalPlatesCount())}));
  SetText(_trainHealthCounterTxt, "TRAIN HEALTH:  " + engine::FormatFixed(train->TrainHealth(), 2) + "%");
  // The text references point at this object's members and are used only within this call.
  struct Row {
    int level;
    const char* pattern;
    const engine::Ref<engine::UIText>& current;
    const engine::Ref<engine::UIText>& upgrade;
  };
  const Row rows[] = {{speed, "SPEED LEVEL:  {0}", _currentSpeedLvlTxt, _speedLvlUpgradeTxt},
                      {damage, "DAMAGE LEVEL:  {0}", _currentDamageLvlTxt, _damageLvlUpgradeTxt},
                      {armor, "SHIELD LEVEL:  {0}", _currentArmorLvlTxt, _armorLvlUpgradeTxt}};
  for (const Row& r : rows) {
    SetText(r.current, FormatText(r.pattern, {std::to_string(r.level)}));
    const std::string* next = NextLevelName(r.level);
    // At the top level the old offer text is left alone, since the next line hides its object.
    // Below the top the object is shown again, so a level that drops brings the offer back.
    if (next) SetText(r.upgrade, FormatText("{0} - {1} Plates", {*next, std::to_string(PriceOfNextLevel(r.level))}));
    SetShown(ObjectOf(r.upgrade.get()), next != nullptr);
  }
}

// The click flash starts before the checks, so a refused purchase flashes too. With speed level 4
// and 10 plates the price is 9, leaving level 5 and 1 plate; with 8 plates nothing changes but the
// redraw.
void TrainUpgradesUIManager::UpgradeLevel(UpgradeStat stat) {
  StartRoutine(AnimateStatClickRoutine(stat));
  auto* train = _steamTrainController.get();
  if (!train) {
    GameLog::LogError("TrainUpgradesUIManager: no train to upgrade");
    return;
  }
  // HEALTH must not be passed here: whatever is not speed or damage is treated as armor.
  const int stored = stat == UpgradeStat::SPEED_LEVEL    ? train->TrainSpeedLevel()
                     : stat == UpgradeStat::DAMAGE_LEVEL ? train->TrainDamageLevel()
                                                         : train->TrainArmorLevel();
  const int level = ClampLevel(stored);
  if (level < kMaxLevel) {
    // Price and plates are read before the level changes; reading the price afterwards would
    // charge for the level after the one bought.
    const int price = PriceOfNextLevel(level);
    const int plates = train->PlayerMetalPlatesCount();
    if (plates >= price) {
      // Plates and level change in the same frame, so they reach the disk in one write.
      switch (stat) {
        case UpgradeStat::SPEED_LEVEL: train->SetTrainSpeedLevel(level + 1); break;
        case UpgradeStat::DAMAGE_LEVEL: train->SetTrainDamageLevel(level + 1); break;
        default: train->SetTrainArmorLevel(level + 1); break;
      }
      train->SetPlayerMetalPlatesCount(plates - price);
      // The train is told only after both level and plates are set, so its handler sees the
      // finished purchase.
      switch (stat) {
        case UpgradeStat::SPEED_LEVEL: train->OnTrainSpeedLevelUpgraded(); break;
        case UpgradeStat::DAMAGE_LEVEL: train->OnTrainDamageLevelUpgraded(); break;
        default: train->OnTrainArmorLevelUpgraded(); break;
      }
    }
  }
  RefreshUpgradePanel();
}

void TrainUpgradesUIManager::OnRepairTrainHealthBtn() {
  StartRoutine(AnimateStatClickRoutine(UpgradeStat::HEALTH));
  auto* train = _steamTrainController.get();
  if (!train) {
    GameLog::LogError("TrainUpgradesUIManager: no train to repair");
    return;
  }
  const int plates = train->PlayerMetalPlatesCount();
  // At full health no plate is taken. A repair near the top still costs a whole plate: 95 becomes
  // 105, clamped to 100.
  if (plates >= 1 && train->TrainHealth() < 100) {
    const float health = std::clamp(train->TrainHealth() + 10.0f, 0.0f, 100.0f);
    train->SetTrainHealth(health);
    train->SetPlayerMetalPlatesCount(plates - 1);
    // The plate is saved at once, so the health it paid for is saved with it:
    // a restart must not keep the payment and lose the repair.
    engine::Prefs::SetString(SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH, engine::FormatFixed(health, 2));
  }
  RefreshUpgradePanel();
}

engine::Routine TrainUpgradesUIManager::AnimateStatClickRoutine(UpgradeStat stat) {
  // The health lists are the starting choice, so HEALTH falls through the switch with them.
  const std::vector<engine::Ref<engine::UIImage>>* images = &_healthStatusToAnimImages;
  const std::vector<engine::Ref<engine::UIText>>* texts = &_healthStatusToAnimTexts;
  switch (stat) {
    case UpgradeStat::SPEED_LEVEL:
      images = &_trainSpeedLvlToAnimImages;
      texts = &_trainSpeedLvlToAnimTexts;
      break;
    case UpgradeStat::DAMAGE_LEVEL:
      images = &_trainDamageLvlToAnimImages;
      texts = &_trainDamageLvlToAnimTexts;
      break;
    case UpgradeStat::ARMOR_LEVEL:
      images = &_trainArmorLvlToAnimImages;
      texts = &_trainArmorLvlToAnimTexts;
      break;
    default: break;
  }
  engine::SoundManager::Play("ClickBip2D");
  // Captures the two list pointers by reference; they live in the routine's own frame and so
  // survive the wait between the two paints.
  auto paint = [&](const engine::Color& c) {
    for (const auto& i : *images) {
      if (auto* img = i.get()) img->color = c;
    }
    for (const auto& t : *texts) {
      if (auto* text = t.get()) text->color = c;
    }
  };
  paint(_onClickedColor);
  co_await engine::WaitForSeconds(0.21);
  paint(_onUnclickedColor);
}

void TrainUpgradesUIManager::WriteWaitText(int secondsLeft) {
  SetText(_timerTextToGetRwrdAgain, FormatText("Wait Time To Get Free Metal Plates: {0}", {std::to_string(secondsLeft)}));
}

void TrainUpgradesUIManager::OnShopShown() {
  RefreshUpgradePanel();
  const int left = FreeRewardTimer::SecondsLeft();
  // A wait may already be running when the shop opens, for example one begun in the gift panel.
  // The text is written here because the countdown skips writing on its first pass.
  if (left >= 1) {
    _freeRewardAvailable = false;
    _countdownRoutine = StartRoutine(FreeRewardCountdownRoutine());
    WriteWaitText(left);
  }
  // A player who has not yet claimed here may do so even during a wait. With 40 seconds left, the
  // first claim is open and the wait text hidden; after a claim, the button is disabled and the
  // text shown.
  if (left <= 0 || _neverGotFreeMpBefore) _freeRewardAvailable = true;
  auto* button = _GetFreeMpBtn.get();
  if (button) button->interactable = _freeRewardAvailable;
  SetShown(ObjectOf(_timerTextToGetRwrdAgain.get()), !_freeRewardAvailable);
  // Hidden for the rest of the scene: nothing in the shop shows it again.
  if (!RewardedVideoReady() && _freeRewardAvailable) SetShown(ObjectOf(button), false);
  auto* director = _gameplayManager.get();
  // During a hunt, or while the director waits for its step-six callback, the button is hidden
  // even if a reward is available.
  if (director && (director->PlayerIsHuntedByMonsterTrain() || director->IsWaitingStepSixCallback())) {
    SetShown(ObjectOf(button), false);
  }
}

// Stops only the display. The wait goes on in FreeRewardTimer, and the next OnShopShown picks up
// whatever is left of it.
void TrainUpgradesUIManager::OnShopHidden() { _countdownRoutine.Stop(); }

void TrainUpgradesUIManager::OnCloseUpgradePanelBtn() { SetShown(_shopPanel.get(), false); }

void TrainUpgradesUIManager::OnMonsterTrainStartHuntingPlayer() { SetShown(_shopPanel.get(), false); }

void TrainUpgradesUIManager::OnPlayerClickedGetFreeMpBtn() {
  // Guards against a second claim while the first is unanswered, which would otherwise pay twice
  // or hold the pause again.
  if (_claimPending) {
    GameLog::LogInfo("TrainUpgradesUIManager: a free-plates claim is already waiting for its answer");
    return;
  }
  if (auto* button = _GetFreeMpBtn.get()) button->interactable = false;
  // Must be set before the answer can arrive: ProcessFreeMpVideoAdCallback refuses an answer with
  // no claim pending, and the branch without a video calls it directly.
  _claimPending = true;
  engine::Time::HoldPause(kClaimPauseHold, this);
  if (RewardedVideoReady()) {
    // The answer may come after this shop is gone, so the callback holds a Ref and tests it rather
    // than capturing this.
    engine::Ref<TrainUpgradesUIManager> self(this);
    ShowRewardedVideo([self](bool rewarded) {
      if (auto* shop = self.get()) shop->ProcessFreeMpVideoAdCallback(rewarded);
    });
  } else {
    ProcessFreeMpVideoAdCallback(false);
  }
}

void TrainUpgradesUIManager::ProcessFreeMpVideoAdCallback(bool rewarded) {
  if (!_claimPending) {
    GameLog::LogError("TrainUpgradesUIManager: a free-plates answer with no claim waiting; ignored");
    return;
  }
  // Cleared before anything is paid, so a repeated answer stops at the check above. The pause is
  // released under the same key and owner that took it.
  _claimPending = false;
  engine::Time::ReleasePause(kClaimPauseHold, this);
  _freeRewardAvailable = false;
  _neverGotFreeMpBefore = false;
  // The plates come whether or not the video was watched.
  if (auto* train = _steamTrainController.get()) {
    train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() + kFreePlates);
  }
  RefreshUpgradePanel();
  // The wait must start before the text and the countdown below, since both read SecondsLeft.
  FreeRewardTimer::StartWait(_thresHoldToGetFreeRwrdAgain);
  SetShown(ObjectOf(_timerTextToGetRwrdAgain.get()), true);
  WriteWaitText(FreeRewardTimer::SecondsLeft());
  // A countdown can still be running when the first claim was made during a wait; without this
  // stop two would run side by side.
  _countdownRoutine.Stop();
  _countdownRoutine = StartRoutine(FreeRewardCountdownRoutine());
  if (!rewarded) ShowInterstitial();
}

// Asks the timer afresh every second instead of counting down itself, so it follows the shared
// wait even if a tick comes late.
engine::Routine TrainUpgradesUIManager::FreeRewardCountdownRoutine() {
  bool first = true;
  while (true) {
    const int left = FreeRewardTimer::SecondsLeft();
    // The first pass skips the text because whoever started the routine writes it.
    if (!first) WriteWaitText(left);
    first = false;
    if (left <= 0) {
      _freeRewardAvailable = true;
      SetShown(ObjectOf(_timerTextToGetRwrdAgain.get()), false);
      // Only makes the button clickable. If OnShopShown hid it, it stays hidden.
      if (auto* button = _GetFreeMpBtn.get()) button->interactable = true;
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
}

void TrainUpgradesUIManager::DumpState(nlohmann::json& out) const {
  out["freeRewardAvailable"] = _freeRewardAvailable;
  out["neverGotFreeMpBefore"] = _neverGotFreeMpBefore;
  out["claimPending"] = _claimPending;
  out["secondsLeft"] = FreeRewardTimer::SecondsLeft();
  out["shown"] = ShopShown();
}

// Covers the Ref fields and Ref lists the header groups as scene references; the colours and the
// wait length are plain values and stay out. A new reference field belongs here as well.
void TrainUpgradesUIManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _shopPanel);
  SCENE_NEED(r, _steamTrainController);
  SCENE_NEED(r, _gameplayManager);
  SCENE_NEED(r, _trainHealthSlider);
  SCENE_NEED(r, _trainSpeedLvlSlider);
  SCENE_NEED(r, _trainDamageLvlSlider);
  SCENE_NEED(r, _trainArmorLvlSlider);
  SCENE_NEED(r, _trainHealthCounterTxt);
  SCENE_NEED(r, _metalPlatesCounterTxt);
  SCENE_NEED(r, _currentSpeedLvlTxt);
  SCENE_NEED(r, _currentDamageLvlTxt);
  SCENE_NEED(r, _currentArmorLvlTxt);
  SCENE_NEED(r, _speedLvlUpgradeTxt);
  SCENE_NEED(r, _damageLvlUpgradeTxt);
  SCENE_NEED(r, _armorLvlUpgradeTxt);
  SCENE_NEED(r, _healthStatusToAnimImages);
  SCENE_NEED(r, _trainSpeedLvlToAnimImages);
  SCENE_NEED(r, _trainDamageLvlToAnimImages);
  SCENE_NEED(r, _trainArmorLvlToAnimImages);
  SCENE_NEED(r, _healthStatusToAnimTexts);
  SCENE_NEED(r, _trainSpeedLvlToAnimTexts);
  SCENE_NEED(r, _trainDamageLvlToAnimTexts);
  SCENE_NEED(r, _trainArmorLvlToAnimTexts);
  SCENE_NEED(r, _GetFreeMpBtn);
  SCENE_NEED(r, _timerTextToGetRwrdAgain);
}

}  // namespace frostrail
