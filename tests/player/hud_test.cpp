// The HUD holder's temporary hiding and the gift panel behind interstitials.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "PlayerTestWorld.h"

namespace {

using playertest::PlayerWorld;

// Checks how the HUD hides its buttons for a time and brings them back, and how the gift panel
// waits for an interstitial. Tests hide the buttons through the HUD holder, let simulated time
// pass, and read each button's own active flag. The holder keeps a record of the buttons it hid,
// and both the timed and the immediate re-show work from that record.
class HudTest : public ::testing::Test {
 protected:
  HudTest() : w({.lever = false}) {
    hud = w.rig.hud.refs;
    jump = hud->JumpButton();
    sprint = hud->RunButton();
    map = hud->MapButton();
    w.Run(0.1);
  }
  PlayerWorld w;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  engine::GameObject *jump = nullptr, *sprint = nullptr, *map = nullptr;
};

TEST_F(HudTest, HidesForTheDurationAndASecondHidingIsIgnored) {
  hud->DeactivateMobileRigUIForAWhile(2.0f);
  EXPECT_FALSE(jump->activeSelf());
  EXPECT_TRUE(hud->SpritesMomentarilyDeactivated);
  w.Run(1.0);
  hud->DeactivateMobileRigUIForAWhile(10.0f);  // neither extends
  w.Run(0.5);
  hud->DeactivateMobileRigUIForAWhile(0.1f);  // nor shortens
  // Now at 1.7 s: had the 0.1 s call counted, the buttons would have returned at 1.6 s. The next
  // run ends at 2.1 s, just past the original 2 s and far short of the 11 s the second call would
  // have meant.
  w.Run(0.2);
  EXPECT_FALSE(jump->activeSelf());
  w.Run(0.4);
  EXPECT_TRUE(jump->activeSelf());
  EXPECT_TRUE(sprint->activeSelf());
  EXPECT_FALSE(hud->SpritesMomentarilyDeactivated);
  EXPECT_FALSE(hud->hidingActive());
}

TEST_F(HudTest, ButtonsHiddenBeforeTheHidingStayHidden) {
  // Already inactive when the hiding starts, so it is not recorded and the re-show leaves it
  // alone.
  map->SetActive(false);
  hud->DeactivateMobileRigUIForAWhile(1.0f);
  w.Run(1.5);
  EXPECT_TRUE(jump->activeSelf());
  EXPECT_FALSE(map->activeSelf());
}

TEST_F(HudTest, ImmediateReshowBringsBackTheLastRecordedButtons) {
  hud->DeactivateMobileRigUIForAWhile(1.0f);
  w.Run(1.5);
  // Something else hides the jump button later; an immediate re-show with
  // nothing hidden still shows what the last hiding recorded.
  jump->SetActive(false);
  hud->ReactivateMobileRigUIImmediately();
  EXPECT_TRUE(jump->activeSelf());
}

TEST_F(HudTest, ImmediateReshowCancelsThePendingOne) {
  hud->DeactivateMobileRigUIForAWhile(1.0f);
  hud->ReactivateMobileRigUIImmediately();
  EXPECT_TRUE(jump->activeSelf());
  hud->DeactivateMobileRigUIForAWhile(3.0f);
  w.Run(1.5);  // the first routine's time has passed: it must not show them
  EXPECT_FALSE(jump->activeSelf());
  // Brings the second hiding to 3.5 s, past its own 3 s.
  w.Run(2.0);
  EXPECT_TRUE(jump->activeSelf());
}

TEST_F(HudTest, PausedGameKeepsButtonsHidden) {
  hud->DeactivateMobileRigUIForAWhile(1.0f);
  engine::Time::SetTimeScale(0);
  // The wait counts scaled time, so these 5 s add nothing to it; the 1.1 s after unpausing use up
  // the full second.
  w.Run(5.0);
  EXPECT_FALSE(jump->activeSelf());
  engine::Time::SetTimeScale(1);
  w.Run(1.1);
  EXPECT_TRUE(jump->activeSelf());
}

TEST_F(HudTest, GiftPanelOpensAndClosesAfterTheInterstitial) {
  auto* panel = w.eng.scenes().activeScene()->Find("MobileRigHUD/FreeMpGiftPanel");
  ASSERT_NE(panel, nullptr);
  // Holding keeps the interstitial open until the test closes it, which makes the wait in between
  // visible.
  w.ads->SetHoldInterstitials(true);
  hud->ShowFreeMpGiftsPanelClicked();
  EXPECT_FALSE(panel->activeSelf());
  w.ads->OnInterstitialClosed();
  EXPECT_TRUE(panel->activeSelf());
  w.ads->SetHoldInterstitials(false);
  // With holding off, the panel closes within this call, no frame needed, yet it still costs a
  // second request.
  hud->CloseFreeMpGiftsPanelClicked();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(w.ads->interstitialRequests(), 2);
}

}  // namespace
