// The upgrade shop: levels, prices, repairs, and its free-plates offer.
#include <gtest/gtest.h>

#include "MenusTestWorld.h"
#include "engine/core/Time.h"

namespace {

using menustest::ShopWorld;
using frostrail::TrainUpgradesUIManager;

TEST(UpgradeShop, BuyingSpeedLevelTwoAppliesTheSpeedTableAndShowsTheNextPrice) {
  ShopWorld w;
  w.Load();
  // Exactly the price of level 2, so the purchase also shows that having just enough is enough.
  w.SetPlates(3);
  w.OpenShop();
  EXPECT_EQ(w.speedUpgradeTxt->text, "Level 2 - 3 Plates");
  w.shop->OnUpgradeTrainSpeedLvlBtn();
  EXPECT_EQ(w.train->TrainSpeedLevel(), 2);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
  EXPECT_FLOAT_EQ(w.loco->maxSpeed, 37);
  EXPECT_FLOAT_EQ(w.loco->accelerationRate, 7);
  EXPECT_EQ(w.speedUpgradeTxt->text, "Level 3 - 5 Plates");
  EXPECT_EQ(w.shop->_currentSpeedLvlTxt->text, "SPEED LEVEL:  2");
  EXPECT_EQ(w.shop->_metalPlatesCounterTxt->text, "0 METAL PLATES");
  EXPECT_FLOAT_EQ(w.shop->_trainSpeedLvlSlider->value(), 2);
}

TEST(UpgradeShop, LevelTenIsTheLastAndAFurtherClickOnlyFlashes) {
  ShopWorld w;
  w.Load();
  // Set before the shop opens, so its texts start from level 9. The last step costs 25, and 30 -
  // 25 leaves 5.
  w.train->SetTrainSpeedLevel(9);
  w.SetPlates(30);
  w.OpenShop();
  w.shop->OnUpgradeTrainSpeedLvlBtn();
  EXPECT_EQ(w.train->TrainSpeedLevel(), 10);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 5);
  EXPECT_FALSE(w.Shown(w.speedUpgradeTxt));
  // Lets the flash of the purchase die out, so the colour checked next can only come from the
  // second click.
  w.Run(0.5);
  w.shop->OnUpgradeTrainSpeedLvlBtn();
  EXPECT_EQ(w.train->TrainSpeedLevel(), 10);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 5);
  EXPECT_EQ(w.speedFlash->color, w.shop->_onClickedColor) << "the click still flashes";
  w.Run(0.25);
  EXPECT_EQ(w.speedFlash->color, w.shop->_onUnclickedColor);
}

TEST(UpgradeShop, TooFewPlatesOnlyFlashes) {
  ShopWorld w;
  w.Load();
  w.SetPlates(2);
  w.OpenShop();
  w.shop->OnUpgradeTrainDamageLvlBtn();
  EXPECT_EQ(w.train->TrainDamageLevel(), 1);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 2);
  // The damage button was clicked, so the speed button's colour has to stay at rest.
  EXPECT_EQ(w.speedFlash->color, w.shop->_onUnclickedColor) << "only the clicked stat flashes";
}

// Stored levels outside 1..10 read as the nearest level for prices and texts.
TEST(UpgradeShop, LevelsOutsideTheRangeClampInLookUps) {
  struct Case {
    int stored;
    int plates;
    const char* levelText;
    bool upgradeShown;
    int levelAfterClick;
    int platesAfterClick;
  } cases[] = {
      {0, 3, "SHIELD LEVEL:  1", true, 2, 0},
      {12, 50, "SHIELD LEVEL:  10", false, 12, 50},
      {-5, 2, "SHIELD LEVEL:  1", true, -5, 2},
  };
  // Clamping happens on reading and does not repair the stored level. 0 counts as 1, so the
  // purchase costs 3 and stores 2. 12 counts as 10, so nothing is for sale and 12 stays. -5 also
  // counts as 1, but 2 plates do not cover the price of 3, so -5 stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ShopWorld w;
    w.Load();
    w.train->SetTrainArmorLevel(c.stored);
    w.SetPlates(c.plates);
    w.OpenShop();
    EXPECT_EQ(w.shop->_currentArmorLvlTxt->text, c.levelText);
    EXPECT_EQ(w.Shown(w.shop->_armorLvlUpgradeTxt.get()), c.upgradeShown);
    w.shop->OnUpgradeTrainArmorLvlBtn();
    EXPECT_EQ(w.train->TrainArmorLevel(), c.levelAfterClick);
    EXPECT_EQ(w.train->PlayerMetalPlatesCount(), c.platesAfterClick);
  }
  // Level 0 is priced like level 1.
  EXPECT_EQ(TrainUpgradesUIManager::PriceOfNextLevel(0), 3);
  EXPECT_EQ(TrainUpgradesUIManager::PriceOfNextLevel(9), 25);
  EXPECT_EQ(TrainUpgradesUIManager::NextLevelName(12), nullptr);
  int total = 0;
  // The nine steps from level 1 to 10 add up to the cost of one stat taken to its end.
  for (int l = 1; l < 10; ++l) total += TrainUpgradesUIManager::PriceOfNextLevel(l);
  EXPECT_EQ(total, 115);
}

TEST(UpgradeShop, EachPurchaseReachesTheDiskAsOneWriteOfPlatesAndLevel) {
  struct Case {
    const char* key;
    // A pointer to the click handler lets one body test all three stats.
    void (TrainUpgradesUIManager::*click)();
  } cases[] = {{"PrefLastSavedTrainSpeed", &TrainUpgradesUIManager::OnUpgradeTrainSpeedLvlBtn},
               {"PrefLastSavedTrainDamage", &TrainUpgradesUIManager::OnUpgradeTrainDamageLvlBtn},
               {"PrefLastSavedTrainArmor", &TrainUpgradesUIManager::OnUpgradeTrainArmorLvlBtn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ShopWorld w;
    w.Load();
    w.SetPlates(10);
    // Puts the starting plates on disk, so the snapshot below is a real earlier state and not a
    // file without them.
    w.eng.RunFrames(1);
    const std::string before = w.PrefsOnDisk();
    ASSERT_NE(before.find("\"PrefLastSavedPlayerMPlates\""), std::string::npos);
    (w.shop->*c.click)();
    // Plates and level change in memory during the click and are written together by the next
    // frame. Writing in between could leave plates spent without the level, or the reverse.
    EXPECT_EQ(w.PrefsOnDisk(), before) << "nothing is written half-way through the purchase";
    w.eng.RunFrames(1);
    // A second store reads the file itself, so values held only in the running engine cannot pass:
    // 10 - 3 = 7 plates and level 2.
    engine::PreferenceStore disk(w.dataDir / "prefs.json");
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetInt("PrefLastSavedPlayerMPlates"), 7);
    EXPECT_EQ(disk.GetInt(c.key), 2);
  }
}

TEST(UpgradeShop, ARepairTakesOnePlateAndIsSavedWithIt) {
  auto dir = menustest::TempDir("repair");
  {
    ShopWorld w({}, dir);
    w.Load();
    // A repair adds 10, so 95 would reach 105 and is cut to 100, while the plate is still charged
    // in full.
    w.train->SetTrainHealth(95);
    w.SetPlates(1);
    w.OpenShop();
    w.shop->OnRepairTrainHealthBtn();
    EXPECT_FLOAT_EQ(w.train->TrainHealth(), 100);
    EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
    EXPECT_EQ(w.shop->_trainHealthCounterTxt->text, "TRAIN HEALTH:  100.00%");
    w.SetPlates(4);
    w.shop->OnRepairTrainHealthBtn();
    EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 4) << "a full train takes no plate";
    // The frame writes health and plates to disk before the scope ends the first run.
    w.eng.RunFrames(1);
  }
  // The next start of the game reads the repaired health with the plates.
  ShopWorld again({}, dir);
  again.Load();
  EXPECT_FLOAT_EQ(again.train->TrainHealth(), 100);
  EXPECT_EQ(again.train->PlayerMetalPlatesCount(), 4);
}

TEST(UpgradeShop, RepairsClampAtAHundredAndNeedAPlate) {
  struct Case {
    float health;
    int plates;
    float healthAfter;
    int platesAfter;
  } cases[] = {{10, 5, 20, 4}, {95, 1, 100, 0}, {50, 0, 50, 0}, {100, 3, 100, 3}, {0, 1, 10, 0}};
  // Health 10 becomes 20 for one plate and 0 becomes 10, so an empty train can be repaired too.
  // With no plates, or at 100, neither value changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    ShopWorld w;
    w.Load();
    w.train->SetTrainHealth(c.health);
    w.SetPlates(c.plates);
    // The shop panel was not opened: the handler works on the train alone.
    w.shop->OnRepairTrainHealthBtn();
    EXPECT_FLOAT_EQ(w.train->TrainHealth(), c.healthAfter);
    EXPECT_EQ(w.train->PlayerMetalPlatesCount(), c.platesAfter);
  }
}

TEST(UpgradeShopFreePlates, AClaimWithNoVideoGivesSevenPlatesAsksAnInterstitialAndWaits) {
  ShopWorld w({.videoReady = false});
  w.Load();
  w.SetPlates(2);
  w.OpenShop();
  EXPECT_FALSE(w.Shown(w.shop->_GetFreeMpBtn.get())) << "no video ready: the button goes for the scene";
  // Called directly, since the hidden button cannot be pressed. With no video to wait for, the
  // claim is settled within the call: 2 + 7 = 9 plates, and the clock runs on.
  w.shop->OnPlayerClickedGetFreeMpBtn();
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 9);
  EXPECT_EQ(w.ads->interstitialRequests(), 1);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(frostrail::FreeRewardTimer::SecondsLeft(), 150);
  EXPECT_EQ(w.shop->_timerTextToGetRwrdAgain->text, "Wait Time To Get Free Metal Plates: 150");
  EXPECT_FALSE(w.shop->_GetFreeMpBtn->interactable);
  w.Run(100.5);
  // 49.5 s are left, but the text still holds the tick of about second 100, which read 50.
  EXPECT_TRUE(menustest::WaitReads(w.shop->_timerTextToGetRwrdAgain->text, menustest::kShopWait, 50));
  // Usable at the first check that finds less than one whole second left.
  w.Run(48);
  // At 148.5 s there are 1.5 s left, so one whole second remains and the button stays locked.
  EXPECT_FALSE(w.shop->_GetFreeMpBtn->interactable);
  w.Run(1.2);
  // By 149.7 s a check has found a fraction of a second, which counts as none.
  EXPECT_TRUE(w.shop->_GetFreeMpBtn->interactable);
  EXPECT_FALSE(w.Shown(w.shop->_timerTextToGetRwrdAgain.get()));
}

TEST(UpgradeShopFreePlates, AClaimPausesUntilItsOneAnswerAndASecondAnswerIsIgnored) {
  ShopWorld w;
  menustest::LogCapture log;
  w.Load();
  w.SetPlates(12);
  w.OpenShop();
  ASSERT_TRUE(w.Shown(w.shop->_GetFreeMpBtn.get()));
  w.shop->OnPlayerClickedGetFreeMpBtn();
  // The first click's claim is still open, so this one must not ask for another video.
  w.shop->OnPlayerClickedGetFreeMpBtn();  // a double click
  EXPECT_EQ(w.ads->rewardedRequests(), 1);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
  w.Run(5);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0) << "paused until the answer";
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 12);
  w.ads->OnRewardedVideoResult(true);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 19);
  EXPECT_EQ(w.ads->interstitialRequests(), 0) << "a watched video needs no interstitial";
  // The claim was closed by the first answer, so a repeated one pays nothing and leaves a log
  // line.
  w.shop->ProcessFreeMpVideoAdCallback(true);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 19);
  EXPECT_EQ(log.Count("no claim waiting"), 1);
}

TEST(UpgradeShopFreePlates, AnUnwatchedVideoStillGivesThePlatesAndAsksAnInterstitial) {
  ShopWorld w;
  w.Load();
  w.OpenShop();
  w.shop->OnPlayerClickedGetFreeMpBtn();
  // The answer decides only whether an interstitial follows, not whether the plates are paid.
  w.ads->OnRewardedVideoResult(false);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 7);
  EXPECT_EQ(w.ads->interstitialRequests(), 1);
}

TEST(UpgradeShopFreePlates, AHuntOrTheTutorialsStepSixHidesTheButtonForTheScene) {
  for (bool hunt : {true, false}) {
    SCOPED_TRACE(hunt ? "hunt" : "step six");
    ShopWorld w;
    w.Load();
    // One condition for each pass, so neither can stand in for the other.
    if (hunt) w.director->SetPlayerIsHuntedByMonsterTrain(true);
    else w.director->SetIsWaitingStepSixCallback(true);
    w.OpenShop();
    EXPECT_FALSE(w.Shown(w.shop->_GetFreeMpBtn.get()));
    w.CloseShop();
    // Both reasons are cleared before the second opening, which shows that the choice made at the
    // first opening is kept.
    w.director->SetPlayerIsHuntedByMonsterTrain(false);
    w.director->SetIsWaitingStepSixCallback(false);
    w.OpenShop();
    EXPECT_FALSE(w.Shown(w.shop->_GetFreeMpBtn.get())) << "nothing in the shop shows it again";
  }
}

TEST(UpgradeShopFreePlates, TheMonstersHuntClosesTheShop) {
  ShopWorld w;
  w.Load();
  w.OpenShop();
  w.shop->OnMonsterTrainStartHuntingPlayer();
  EXPECT_FALSE(w.shopPanel->activeSelf());
}

TEST(UpgradeShopFreePlates, TheWaitRunsOnRealTimeThroughAPause) {
  ShopWorld w;
  w.Load();
  w.OpenShop();
  w.shop->OnPlayerClickedGetFreeMpBtn();
  w.ads->OnRewardedVideoResult(true);
  // The text was last refreshed at about second 10, hence 140 although 139.5 s are left.
  w.Run(10.5);
  const std::string before = w.shop->_timerTextToGetRwrdAgain->text;
  ASSERT_TRUE(menustest::WaitReads(before, menustest::kShopWait, 140));
  engine::Time::SetTimeScale(0);
  w.Run(60);
  EXPECT_EQ(w.shop->_timerTextToGetRwrdAgain->text, before) << "the countdown ticks on game time";
  // 10.5 + 60 = 70.5 s of real time have passed; 79.5 s are left and the fraction is dropped.
  EXPECT_EQ(frostrail::FreeRewardTimer::SecondsLeft(), 79) << "a pause does not stretch the wait";
  engine::Time::SetTimeScale(1);
  // Half a second of game time was missing to the next tick when the pause began. It comes at
  // about 71 s of real time and reads 150 - 71 = 79.
  w.Run(1);
  EXPECT_TRUE(menustest::WaitReads(w.shop->_timerTextToGetRwrdAgain->text, menustest::kShopWait, 79))
      << "the first tick after the pause skips the paused seconds";
  // Brings the real time since the claim to 151.5 s, beyond the deadline.
  w.Run(80);
  EXPECT_TRUE(w.shop->_GetFreeMpBtn->interactable);
}

TEST(UpgradeShopFreePlates, EachLoadAndEachStartBeginsWithNoWait) {
  auto dir = menustest::TempDir("reload");
  {
    ShopWorld w({}, dir);
    w.Load();
    w.OpenShop();
    w.shop->OnPlayerClickedGetFreeMpBtn();
    w.ads->OnRewardedVideoResult(true);
    ASSERT_EQ(frostrail::FreeRewardTimer::SecondsLeft(), 150);
    // Loading the scene again in the same engine has to clear the wait that the claim above has
    // just begun.
    w.Load();  // a revive reloads the scene
    EXPECT_LE(frostrail::FreeRewardTimer::SecondsLeft(), 0);
    w.OpenShop();
    EXPECT_TRUE(w.shop->freeRewardAvailable());
    EXPECT_TRUE(w.shop->_GetFreeMpBtn->interactable);
    // Claims once more so that the first run ends in the middle of a wait; without this the
    // restart below would have nothing to carry over.
    w.shop->OnPlayerClickedGetFreeMpBtn();
    w.ads->OnRewardedVideoResult(true);
  }
  ShopWorld restart({}, dir);
  restart.Load();
  EXPECT_LE(frostrail::FreeRewardTimer::SecondsLeft(), 0);
}

TEST(UpgradeShopFreePlates, AGiftPanelClaimBeforeTheShopsFirstOpeningStands) {
  ShopWorld w;
  w.Load();
  w.OpenGift();
  w.gift->OnPlayerClickedGetFreeMpBtn();
  w.ads->OnRewardedVideoResult(true);
  w.CloseGift();
  // 130.5 s are left of the 150, which the shop shows as 130.
  w.Run(19.5);
  // The shop's own button was not used, but a claim through the gift panel counts for both.
  EXPECT_FALSE(w.shop->NeverGotFreeMpBefore());
  // The first opening must take over the running wait and not start from none, or the plates could
  // be claimed twice in a row.
  w.OpenShop();
  EXPECT_TRUE(w.Shown(w.shop->_timerTextToGetRwrdAgain.get()));
  EXPECT_EQ(w.shop->_timerTextToGetRwrdAgain->text, "Wait Time To Get Free Metal Plates: 130");
  EXPECT_FALSE(w.shop->_GetFreeMpBtn->interactable);
  // 19.5 + 131 = 150.5 s after the gift panel's claim, so the shop unlocks by that same deadline.
  w.Run(131);
  EXPECT_TRUE(w.shop->_GetFreeMpBtn->interactable);
}

}  // namespace
