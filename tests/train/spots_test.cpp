// The spots around the train: jumping in, manning and leaving the gun
// platform, and the upgrade case.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/content/InputNames.h"
#include "game/train/TerrainTilesOccluder.h"
#include "TrainTestWorld.h"
#include "game/content/InputNames.h"

namespace {

using traintest::TrainWorld;

// Puts the player at three spots of the train, uses each and compares the state at once and after
// short runs of simulated time. Most uses are direct calls to InteractWithObject(), which skip the
// ray and the button. The spots change shared things, such as the player's controller and body,
// the HUD and the gun, so the checks read those as well as the spot itself. Run times are chosen
// to fall just before and just after a delay ends. Shown() asks for the whole chain of parents to
// be active and counts a null object as hidden.
bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

TEST(GetInSpot, UsableFromOutsideOnlyAndJumpsThePlayerIntoTheCab) {
  TrainWorld w;
  w.Load();
  int events = 0;
  w.getIn->_postInteractCallback.AddPersistentListener([&] { ++events; });
  EXPECT_EQ(w.getIn->GetHelpingDescription(), "Get Inside The Train");
  EXPECT_TRUE(w.getIn->CanBeInteractedWith());

  w.getIn->InteractWithObject();
  w.Run(0.5);
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked()) << "blocked during the jump";
  EXPECT_TRUE(w.rig.body->isKinematic());
  // Makes 1.1 s since the jump began, by which time the player has landed and has control back.
  w.Run(0.6);
  EXPECT_EQ(events, 0) << "the flag is not set";
  EXPECT_TRUE(w.train->PlayerIsInsideTrain());
  EXPECT_FALSE(w.getIn->CanBeInteractedWith()) << "no jumping in from inside";
  EXPECT_FALSE(w.rig.controller->PlayerMovesBlocked()) << "released after landing";
  EXPECT_FALSE(w.rig.body->isKinematic());
  // The body is under physics again after landing, so the position is compared with a margin of
  // 0.3.
  const engine::Vec3 at = w.rig.root->transform().position();
  EXPECT_NEAR(at.x, w.landing->transform().position().x, 0.3f);
  EXPECT_NEAR(at.y, w.landing->transform().position().y, 0.3f);

  // With the tutorial's flag set, the event comes one second after the jump starts.
  w.PutPlayerOnGround({4, 0, traintest::kTrainStart});
  // The spot refuses a player who is inside, so the second jump depends on this having been reset.
  ASSERT_FALSE(w.train->PlayerIsInsideTrain());
  w.getIn->SetTriggerPostInteractCallback(true);
  w.getIn->InteractWithObject();
  // The two runs, 0.9 s and then 1.1 s in all, lie on either side of the one-second delay.
  w.Run(0.9);
  EXPECT_EQ(events, 0);
  w.Run(0.2);
  EXPECT_EQ(events, 1);
}

TEST(GunPlatformSpot, EnteringAndLeavingSwapTheControlsTheMarkAndTheCamera) {
  // These three are captured by reference and filled while the scene is built, so they are
  // declared before the world that holds the callback.
  frostrail::TerrainTilesOccluder* culler = nullptr;
  engine::GameObject *onFoot = nullptr, *onGun = nullptr;
  TrainWorld w({.extra = [&](engine::Scene& s) {
    culler = s.CreateObject("Culler")->AddComponent<frostrail::TerrainTilesOccluder>();
    onFoot = s.CreateObject("PlayerFanOrigin");
    onGun = s.CreateObject("GunFanOrigin");
    culler->_terrainRaycastingOriginTR = onFoot;
    // The gun spot must already exist when this callback runs, as it is looked up by its path
    // under the train.
    auto* spot = s.Find("SteamTrain/GunPlatformSpot")->GetComponent<frostrail::GetIntoArmsPlatform>();
    spot->_terrainTilesOccluder = culler;
    spot->_playerTerrainRaycasterOrigin = onFoot;
    spot->_inMachineGunTerrainRaycasterOrigin = onGun;
  }});
  w.Load();
  auto* hud = w.rig.hud.refs;
  EXPECT_FALSE(Shown(w.gunCam)) << "hidden on the first frame";
  EXPECT_FALSE(w.gunSpot->CanBeInteractedWith()) << "not from outside the train";
  EXPECT_EQ(w.gunSpot->GetHelpingDescription(), "");
  w.PutPlayerAboard();
  EXPECT_TRUE(w.gunSpot->CanBeInteractedWith());
  EXPECT_EQ(w.gunSpot->GetHelpingDescription(), "Get Into MachineGun Platform!");

  w.gunSpot->InteractWithObject();
  // The spot's own flag changes within the call, with no frame run. The gun keeps a separate flag
  // that waits for the camera, so for a while the two differ.
  EXPECT_TRUE(w.gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_FALSE(w.gunSpot->CanBeInteractedWith()) << "the ray cannot use it while manned";
  EXPECT_EQ(w.gunSpot->GetHelpingDescription(), "");
  EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
  EXPECT_TRUE(w.rig.controller->PlayerRotationBlocked());
  EXPECT_TRUE(w.rig.body->isKinematic());
  EXPECT_TRUE(Shown(w.gunCam));
  EXPECT_TRUE(Shown(hud->QuitPlatformButton()));
  EXPECT_TRUE(Shown(hud->FireOneButton()));
  EXPECT_FALSE(Shown(hud->RunButton()));
  EXPECT_FALSE(Shown(hud->JumpButton()));
  auto* mark = hud->CenterCircleSprite()->GetComponent<engine::UIImage>();
  auto* rect = hud->CenterCircleSprite()->GetComponent<engine::UIRect>();
  EXPECT_EQ(mark->sprite, w.crossMark);
  EXPECT_EQ(rect->sizeDelta, engine::Vec2(75, 75));
  EXPECT_EQ(culler->_terrainRaycastingOriginTR.get(), onGun) << "the culler looks from the gun";
  // With the next run this brackets the camera's half second: at 0.45 s the gun is not yet manned,
  // at 0.55 s it is.
  w.Run(0.45);
  EXPECT_FALSE(w.gun->PlayerIsInMachineGunPlatform()) << "the camera is still moving";
  w.Run(0.1);
  EXPECT_TRUE(w.gun->PlayerIsInMachineGunPlatform());

  // The quit-platform button leaves.
  rect->anchoredPosition = {30, -20};
  // Held for one frame and released in the next, so the game sees a single press.
  w.eng.GetOrAddSystem<engine::InputState>().SetButtonOverride(frostrail::input_names::kQuitPlatform, true);
  w.eng.RunFrames(1);
  w.eng.GetOrAddSystem<engine::InputState>().SetButtonOverride(frostrail::input_names::kQuitPlatform, false);
  w.eng.RunFrames(1);
  EXPECT_FALSE(w.gunSpot->PlayerIsInMachineGunPlatform());
  // Leaving has no delay, unlike entering: the gun's flag drops together with the spot's.
  EXPECT_FALSE(w.gun->PlayerIsInMachineGunPlatform()) << "at once";
  EXPECT_FALSE(w.rig.controller->PlayerMovesBlocked());
  EXPECT_FALSE(w.rig.controller->PlayerRotationBlocked());
  EXPECT_FALSE(w.rig.body->isKinematic());
  EXPECT_FALSE(Shown(w.gunCam));
  EXPECT_FALSE(Shown(hud->QuitPlatformButton()));
  EXPECT_FALSE(Shown(hud->FireOneButton()));
  EXPECT_TRUE(Shown(hud->RunButton()));
  EXPECT_TRUE(Shown(hud->JumpButton()));
  EXPECT_EQ(mark->sprite, w.normalMark);
  EXPECT_EQ(rect->sizeDelta, engine::Vec2(13, 13));
  // The mark was pushed to 30, -20 before the button was pressed, so zero here shows that leaving
  // moved it back.
  EXPECT_EQ(rect->anchoredPosition, engine::Vec2(0, 0)) << "centred again";
  EXPECT_EQ(culler->_terrainRaycastingOriginTR.get(), onFoot);
  EXPECT_TRUE(w.gunSpot->CanBeInteractedWith());
  // Using the spot switches between manned and left, so a press handled twice would man it again.
  // A full second also gives a leftover entry timer time to show itself.
  w.Run(1);
  EXPECT_FALSE(w.gunSpot->PlayerIsInMachineGunPlatform()) << "one press leaves once";
}

TEST(GunPlatformSpot, LeavingBeforeTheCameraSettlesNeverLeavesTheGunManned) {
  TrainWorld w;
  w.Load();
  w.PutPlayerAboard();
  w.gunSpot->InteractWithObject();
  // Leaves 0.2 s into the half second, while the entry's timer is still pending. The following
  // second runs past the moment it was due, so a timer that was not dropped would man the gun with
  // nobody there.
  w.Run(0.2);
  w.gunSpot->InteractWithObject();
  w.Run(1.0);
  EXPECT_FALSE(w.gunSpot->PlayerIsInMachineGunPlatform());
  EXPECT_FALSE(w.gun->PlayerIsInMachineGunPlatform());
  // Enter, leave and enter again quickly: only the last entry's timer counts.
  w.gunSpot->InteractWithObject();
  w.Run(0.3);
  w.gunSpot->InteractWithObject();
  w.gunSpot->InteractWithObject();
  // Now 0.6 s after the first entry but 0.3 s after the last. The first entry's timer would have
  // fired by now, so an unmanned gun shows that it no longer counts. The next 0.3 s bring the last
  // entry to 0.6 s, past its own delay.
  w.Run(0.3);
  EXPECT_FALSE(w.gun->PlayerIsInMachineGunPlatform()) << "0.3 s into the last entry";
  w.Run(0.3);
  EXPECT_TRUE(w.gun->PlayerIsInMachineGunPlatform());
}

TEST(UpgradesCase, GlowsWhileAimedAtAndOpensTheShopPanel) {
  TrainWorld w;
  w.Load();
  int events = 0;
  w.upgradesCase->_postInteractCallback.AddPersistentListener([&] { ++events; });
  EXPECT_FALSE(Shown(w.shopPanel)) << "hidden on the first frame";
  EXPECT_FALSE(w.caseMat->emissionEnabled());
  EXPECT_EQ(w.upgradesCase->GetHelpingDescription(), "Upgrade Your Train");
  EXPECT_TRUE(w.upgradesCase->CanBeInteractedWith());
  EXPECT_TRUE(w.upgradesCase->HasSpecialEffectsOnHovering());
  // Hovering is reported by direct calls here, and the glow must follow within the call, as no
  // frame runs in between.
  w.upgradesCase->OnHoveringOverObjectStarted();
  EXPECT_TRUE(w.caseMat->emissionEnabled());
  w.upgradesCase->OnHoveringOverObjectEnded();
  EXPECT_FALSE(w.caseMat->emissionEnabled());

  w.upgradesCase->InteractWithObject();
  EXPECT_TRUE(Shown(w.shopPanel));
  EXPECT_EQ(events, 0);
  // Hidden by hand so that the second use has to open the panel again.
  w.shopPanel->SetActive(false);
  w.upgradesCase->SetTriggerPostInteractCallback(true);
  w.upgradesCase->InteractWithObject();
  EXPECT_TRUE(Shown(w.shopPanel));
  // The event comes within the call itself, without the one-second wait of the get-in spot.
  EXPECT_EQ(events, 1);
}

}  // namespace
