// The HUD's gift panel and the wait it shares with the shop.
#include <gtest/gtest.h>

#include "MenusTestWorld.h"
#include "engine/core/Time.h"

namespace {

using menustest::ShopWorld;

TEST(FreePlatesPanel, ShownWithNoWaitAndAVideoReady) {
  ShopWorld w;
  w.Load();
  w.SetPlates(12);
  w.OpenGift();
  EXPECT_EQ(w.gift->_platesCounterTxtSpot->text, "YOU HAVE: 12");
  EXPECT_TRUE(w.Shown(w.gift->_getFreePlatesBtn.get()));
  EXPECT_TRUE(w.gift->_getFreePlatesBtn->interactable);
  EXPECT_FALSE(w.Shown(w.gift->_remainingTimeTxtSpot.get()));
}

TEST(FreePlatesPanel, AWatchedVideoGivesSevenAndTheButtonGoesForTheWait) {
  ShopWorld w;
  w.Load();
  w.SetPlates(12);
  w.OpenGift();
  w.gift->OnPlayerClickedGetFreeMpBtn();
  // The claim holds the game clock while its video is pending, and the answer below both releases
  // the clock and pays: 12 + 7 = 19.
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
  w.ads->OnRewardedVideoResult(true);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 19);
  EXPECT_EQ(w.gift->_platesCounterTxtSpot->text, "YOU HAVE: 19");
  EXPECT_FALSE(w.Shown(w.gift->_getFreePlatesBtn.get()));
  EXPECT_EQ(w.gift->_remainingTimeTxtSpot->text, "Wait Time To Get Free Metal Plates: 150 seconds");
  // The line is refreshed in ticks, so 3.5 s in it still shows what it read at about second 3: 150
  // - 3 = 147.
  w.Run(3.5);
  EXPECT_TRUE(menustest::WaitReads(w.gift->_remainingTimeTxtSpot->text, menustest::kShopWait, 147, " seconds"));
  EXPECT_EQ(w.ads->interstitialRequests(), 0);
  // 3.5 + 148 = 151.5 s, just past the 150 s wait.
  w.Run(148);
  EXPECT_TRUE(w.Shown(w.gift->_getFreePlatesBtn.get()));
  EXPECT_TRUE(w.gift->_getFreePlatesBtn->interactable);
}

TEST(FreePlatesPanel, AVideoNoLongerReadyStillPaysAndAsksAnInterstitial) {
  ShopWorld w;
  w.Load();
  w.OpenGift();
  // Readiness is withdrawn between opening and click, so the panel still offers a video that the
  // claim can no longer get. The claim then pays at once and leaves no pause behind.
  w.ads->SetRewardedVideoReady(false);
  w.gift->OnPlayerClickedGetFreeMpBtn();
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 7);
  EXPECT_EQ(w.ads->interstitialRequests(), 1);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1);
}

TEST(FreePlatesPanel, NoVideoOrAHuntLeavesTheButtonShownButUnusable) {
  for (bool hunt : {true, false}) {
    SCOPED_TRACE(hunt ? "hunt" : "no video");
    // The video is ready exactly when there is a hunt, so each pass has a single reason for the
    // unusable button.
    ShopWorld w({.videoReady = hunt});
    w.Load();
    w.director->SetPlayerIsHuntedByMonsterTrain(hunt);
    w.OpenGift();
    EXPECT_TRUE(w.Shown(w.gift->_getFreePlatesBtn.get()));
    EXPECT_FALSE(w.gift->_getFreePlatesBtn->interactable);
  }
}

TEST(FreePlatesPanel, AShopClaimMakesThePanelWaitForTheSameDeadline) {
  ShopWorld w;
  menustest::LogCapture log;
  w.Load();
  w.OpenShop();
  w.shop->OnPlayerClickedGetFreeMpBtn();
  w.ads->OnRewardedVideoResult(true);
  w.CloseShop();
  // 29.9 s leaves 120.1 s, which reads as 120 because fractions are dropped. Waiting a full 30 s
  // would put the reading on the edge between 120 and 119.
  w.Run(29.9);
  w.OpenGift();
  EXPECT_FALSE(w.Shown(w.gift->_getFreePlatesBtn.get()));
  EXPECT_EQ(w.gift->_remainingTimeTxtSpot->text, "Wait Time To Get Free Metal Plates: 120 seconds");
  // Counting stops while hidden; shown again it reads the deadline afresh.
  w.CloseGift();
  w.Run(60);
  EXPECT_EQ(w.gift->_remainingTimeTxtSpot->text, "Wait Time To Get Free Metal Plates: 120 seconds");
  w.OpenGift();
  EXPECT_EQ(w.gift->_remainingTimeTxtSpot->text, "Wait Time To Get Free Metal Plates: 60 seconds");
  // The shop's claim was already answered, so this call finds nothing to pay and only logs.
  w.gift->ProcessFreeMpVideoAdCallback(true);
  EXPECT_EQ(log.Count("no claim waiting"), 1) << "an answer without a claim is ignored";
}

TEST(FreePlatesPanel, WithoutATrainThePlatesLineHasNoCount) {
  ShopWorld w;
  w.Load();
  // The plates line is filled when the panel opens, so the train has to be gone before that.
  frostrail::SteamTrainController::instance.Reset();
  w.OpenGift();
  EXPECT_EQ(w.gift->_platesCounterTxtSpot->text, "YOU HAVE: ");
}

}  // namespace
