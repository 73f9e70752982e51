/*
 * Builds a small shop-and-gift scene inside a real engine and gives menu tests handles to drive
 * it. The constructor registers a builder, Load() runs it and then settles which ads and director
 * objects the test uses, and the open and close helpers each run one frame so the panels can react
 * before a test looks. The game classes find each other through static instances, so the
 * destructor clears those before the engine goes. Log capture and wait-text matching are separate
 * helpers that need no world.
 */
#pragma once
// A small gameplay scene for the shop and the gift panel: the train's state
// with a locomotive, a director (left inactive: only its flags are read), the
// ads stand-in, the shop with its panel and the gift panel. Preferences live
// in a fresh data folder; Reload() loads the scene again in the same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Prefs.h"
#include "engine/rail/Locomotive.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/menus/FreeMetalPlatesPanel.h"
#include "game/menus/FreeRewardTimer.h"
#include "game/menus/PanelShownRelay.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/train/SteamTrainController.h"
#include "scenes/snow/ShopWiring.h"
#include "tests/support/ScratchDir.h"

namespace menustest {

inline std::filesystem::path TempDir(const std::string& tag) { return testsupport::KeptScratchDir(tag); }

inline engine::EngineOptions Options(const std::filesystem::path& dir) {
  engine::EngineOptions o;
  o.dataDir = dir;
  // Prefs writes are not forced through to the device; reading the file back in the same run
  // doesn't need that.
  o.fsyncPrefs = false;
  return o;
}

// Collects what the game logs while it lives.
struct LogCapture {
  LogCapture() {
    // The sink holds this object's address, so a capture must stay where it was built until its
    // destructor takes the sink away. Each message is copied into a string, as the view may not
    // outlive the call.
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { lines.emplace_back(m); });
  }
  ~LogCapture() { frostrail::GameLog::SetSink(nullptr); }
  int Count(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// The whole seconds a wait text shows. A tick lands on the deadline's whole
// seconds, so it may read the second it reaches or the one below it.
inline ::testing::AssertionResult WaitReads(const std::string& text, const std::string& prefix, int seconds,
                                            const std::string& suffix = "") {
  // With seconds = 30 the text may end in 30 or 29 but not 31, and the whole string must match,
  // prefix and suffix included.
  for (int s : {seconds, seconds - 1}) {
    if (text == prefix + std::to_string(s) + suffix) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "\"" << text << "\" is not " << prefix << seconds << suffix << " (or one less)";
}
inline constexpr const char* kShopWait = "Wait Time To Get Free Metal Plates: ";

struct ShopWorldOptions {
  // Read while the scene is built; to change it in a loaded world, call SetRewardedVideoReady on
  // ads.
  bool videoReady = true;
};

class ShopWorld {
 public:
  // One folder serves both the engine's data and PrefsOnDisk(). Pass an earlier world's folder to
  // start from the preferences it left.
  explicit ShopWorld(ShopWorldOptions o = {}, std::filesystem::path dir = TempDir("shop"))
      : opt(o), dataDir(dir), eng(Options(dir)) {
    engine::AudioSystem::SetDefaultOptions({engine::AudioOutput::None, {}, 44100});
    // Pieces in isolation: the neighbours they leave out are not missing references.
    eng.scenes().Register("ShopTest", [this](engine::Scene& s) {
      Build(s);
      return true;
    }, engine::SceneManager::References::Unchecked);
  }
  // Runs before the members are destroyed, so the instances are cleared while the engine still
  // exists and the next world in the process starts without them.
  ~ShopWorld() {
    frostrail::UnityLevelPlayAdsManager::instance.Reset();
    frostrail::TrainUpgradesUIManager::instance.Reset();
    frostrail::SteamTrainController::instance.Reset();
    frostrail::GameplayManager::instance.Reset();
  }

  void Load() {
    // A failed assertion returns from Load() only; the calling test carries on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(eng.scenes().LoadNow("ShopTest"));
    eng.RunFrames(2);
    // The first stand-in lives across loads; a reload's own copy goes.
    ads = frostrail::UnityLevelPlayAdsManager::instance.get();
    // The director's object stays inactive (its start-up would wipe the train);
    // the panel finds it through its instance.
    frostrail::GameplayManager::instance = director;
  }
  void Run(double seconds) { eng.RunSeconds(seconds); }
  void OpenShop() {
    shopPanel->SetActive(true);
    eng.RunFrames(1);
  }
  void CloseShop() {
    // Closes through the shop's own button handler, so its closing logic runs too; the gift panel
    // is simply switched off.
    shop->OnCloseUpgradePanelBtn();
    eng.RunFrames(1);
  }
  void OpenGift() {
    giftPanel->SetActive(true);
    eng.RunFrames(1);
  }
  void CloseGift() {
    giftPanel->SetActive(false);
    eng.RunFrames(1);
  }
  void SetPlates(int n) { train->SetPlayerMetalPlatesCount(n); }
  // False for null, and also for a piece that is active itself but sits under a closed panel.
  bool Shown(const engine::Component* c) const { return c && c->gameObject().activeInHierarchy(); }
  // The preferences as they are on disk now.
  std::string PrefsOnDisk() const {
    std::ifstream in(dataDir / "prefs.json");
    std::stringstream ss;
    // A missing file gives an empty string, not an error.
    ss << in.rdbuf();
    return ss.str();
  }

  ShopWorldOptions opt;
  std::filesystem::path dataDir;
  // Declared after opt and dataDir, so it is destroyed before them; the build callback reads opt.
  engine::Engine eng;

  // Borrowed pointers into the loaded scene: null before the first Load() and set afresh by each
  // one.
  frostrail::UnityLevelPlayAdsManager* ads = nullptr;
  frostrail::GameplayManager* director = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  engine::Locomotive* loco = nullptr;
  frostrail::TrainUpgradesUIManager* shop = nullptr;
  engine::GameObject* shopPanel = nullptr;
  engine::UIText* speedUpgradeTxt = nullptr;
  engine::UIImage* speedFlash = nullptr;
  frostrail::FreeMetalPlatesPanel* gift = nullptr;
  engine::GameObject* giftPanel = nullptr;

 private:
  engine::UIText* Text(engine::Scene& s, const char* name, engine::GameObject* parent) {
    return s.CreateObject(name, &parent->transform())->AddComponent<engine::UIText>();
  }
  engine::UISlider* Gauge(engine::Scene& s, const char* name, engine::GameObject* parent, float lo, float hi) {
    auto* g = s.CreateObject(name, &parent->transform())->AddComponent<engine::UISlider>();
    g->SetRange(lo, hi);
    return g;
  }

  void Build(engine::Scene& s) {
    ads = s.CreateObject("Ads")->AddComponent<frostrail::UnityLevelPlayAdsManager>();
    ads->SetRewardedVideoReady(opt.videoReady);
    auto* directorObj = s.CreateObject("GameplayManager");
    director = directorObj->AddComponent<frostrail::GameplayManager>();
    // Switched off within the build, before Load() runs its first frames.
    directorObj->SetActive(false);
    auto* trainObj = s.CreateObject("SteamTrain");
    loco = trainObj->AddComponent<engine::Locomotive>();
    train = trainObj->AddComponent<frostrail::SteamTrainController>();
    train->_steamTrainSystemManager = loco;

    auto* canvas = s.CreateObject("ShopCanvas");
    shop = canvas->AddComponent<frostrail::TrainUpgradesUIManager>();
    shopPanel = s.CreateObject("ShopPanel", &canvas->transform());
    // This is the wiring struct from scenes, not the enclosing class of the same name.
    scenes::ShopWorld world{.train = train, .director = director, .panel = shopPanel};
    world.health.gauge = Gauge(s, "HealthGauge", shopPanel, 0, 100);
    world.speed.gauge = Gauge(s, "SpeedGauge", shopPanel, 1, 10);
    world.damage.gauge = Gauge(s, "DamageGauge", shopPanel, 1, 10);
    world.armor.gauge = Gauge(s, "ArmorGauge", shopPanel, 1, 10);
    world.health.current = Text(s, "HealthCounter", shopPanel);
    world.plates = Text(s, "PlatesCounter", shopPanel);
    world.speed.current = Text(s, "SpeedLevel", shopPanel);
    world.damage.current = Text(s, "DamageLevel", shopPanel);
    world.armor.current = Text(s, "ArmorLevel", shopPanel);
    speedUpgradeTxt = Text(s, "SpeedUpgrade", shopPanel);
    world.speed.upgrade = speedUpgradeTxt;
    world.damage.upgrade = Text(s, "DamageUpgrade", shopPanel);
    world.armor.upgrade = Text(s, "ArmorUpgrade", shopPanel);
    speedFlash = s.CreateObject("SpeedFlash", &shopPanel->transform())->AddComponent<engine::UIImage>();
    world.speed.flashImages = {speedFlash};
    // Copies the pointer as it is now, so speed.current has to be set above. Only speed gets flash
    // pieces here.
    world.speed.flashTexts = {world.speed.current};
    world.freePlatesButton = s.CreateObject("ShopFreeButton", &shopPanel->transform())->AddComponent<engine::UIButton>();
    world.freePlatesWait = Text(s, "ShopWaitText", shopPanel);
    world.relay = shopPanel->AddComponent<frostrail::PanelShownRelay>();
    // Needs the struct filled in first: gauges, texts, button and relay are handed over in this
    // one call.
    scenes::WireShop(*shop, world);
    // Hidden only after wiring, so OpenShop() is a real change from inactive to active.
    shopPanel->SetActive(false);

    giftPanel = s.CreateObject("GiftPanel");
    gift = giftPanel->AddComponent<frostrail::FreeMetalPlatesPanel>();
    gift->_platesCounterTxtSpot = Text(s, "PlatesLine", giftPanel);
    gift->_remainingTimeTxtSpot = Text(s, "WaitLine", giftPanel);
    gift->_getFreePlatesBtn = s.CreateObject("GiftButton", &giftPanel->transform())->AddComponent<engine::UIButton>();
    // Starts hidden with its fields already set, ready for OpenGift().
    giftPanel->SetActive(false);
  }
};

}  // namespace menustest
