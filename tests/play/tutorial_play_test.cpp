// A first game with no remote flags: the forced tutorial takes over when
// Wendel's third speech ends. The darkened panel leads the scripted player,
// line by line, through boarding, the engines, the acceleration lever, the
// map lesson (opened and closed with the HUD's buttons) and the upgrade
// case; the train rolls on to Orrin's house, where the player is set down
// and the second stop is armed.
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/TextCase.h"
#include "game/world/DoorManaging.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"
#include "game/tutorial/ForcedTutorial.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

using frostrail::FirstStoryNPCController;
using frostrail::ForcedTutorial;
using Lang = frostrail::SpeechBlock::GameLanguage;

class TutorialPlay : public StoryWalk {
 protected:
  void Begin() {
    // Heard before, so the first two series can be skipped; the third plays to its end.
    HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO});
    EnterTheSnow(0);
    NoAdFills();
    tuto = tutorial();
    ASSERT_NE(tuto, nullptr);
    hud = walker.Hud();
  }
  // Line i as a player at the keyboard reads it, or, once a finger touched the screen, in the touch words.
  std::string Line(int i) const {
    if (!touchScreen) return TutorialLine(i);
    return engine::UpperCaseUtf8("TUTORIAL: " + tuto->_tutorialsSpeechBlock->Lines(Lang::ENGLISH)[i], "en");
  }
  bool touchScreen = false;
  // Waits for line i on the panel, then checks it stays about `seconds`.
  void ExpectLine(int i, double within, double seconds = -1) {
    ASSERT_TRUE(walker.Until([&] { return Panel() == Line(i); }, within)) << "line " << i << " never showed; panel: " << Panel();
    if (seconds < 0) return;
    const double from = Time::time();
    ASSERT_TRUE(walker.Until([&] { return Panel() != Line(i); }, seconds + 2)) << "line " << i << " stays";
    EXPECT_NEAR(Time::time() - from, seconds, 0.15) << "line " << i;
  }

  // Wendel's series `m` (1 or 2), heard before, skipped with Enter.
  void SkipSeries(int m) {
    if (m == 2) {
      ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30));
      WalkUpToWendel();
    }
    SkipWithTheKey();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == m + 1; }, 3));
  }
  // The second series, the key, and the player beside Wendel at the train for the third.
  void PlayToTheThirdSeries() {
    SkipSeries(2);
    FetchTheKey();
    WalkUpToWendel();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 5; }, 40));
    ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";
    WalkToWendelByTheTrain();
  }
  // West from the start, up to the fence of the first area.
  void WalkToTheFence() {
    GameObject* fence = Find("Volumes/FirstTutorialBoundaries");
    ASSERT_NE(fence, nullptr);
    ASSERT_TRUE(fence->activeInHierarchy());
    const Vec3 c = fence->transform().position();
    const float west = c.x - 75.0f + 1.2f;  // its west wall, 150 m across
    const float z = walker.Feet().z;
    ASSERT_TRUE(walker.WalkTo([&] { return Vec3(west, 0, z); }, 0.4f, 60));
  }

  ForcedTutorial* tuto = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
};

TEST_F(TutorialPlay, ANewGameIsLedFromTheThirdSpeechThroughTheCabTheMapAndTheCaseToOrrinsHouse) {
  Begin();
  // Between the first two series the player walks up to the first area's
  // fence: step zero, once, on the big background.
  SkipSeries(1);
  WalkToTheFence();
  ExpectLine(22, 2);
  EXPECT_TRUE(tuto->_bigTextBackgroundObj->activeSelf());
  EXPECT_TRUE(tuto->_stepZeroArrowSpriteObj->activeSelf());
  ExpectLine(22, 0, 11.7);
  EXPECT_EQ(tuto->stepZeroRuns(), 1);
  // The lesson over, the player is free: he walks on along the fence, which
  // has nothing more to say in this game.
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerRotationBlocked());
  EXPECT_FALSE(hud->hidingActive());
  const Vec3 byTheFence = walker.Feet();
  ASSERT_TRUE(walker.WalkTo(byTheFence + Vec3(0, 0, 8), 0.4f, 20)) << "still held";
  walker.Wait(2.0);
  EXPECT_EQ(tuto->stepZeroRuns(), 1);
  EXPECT_EQ(Panel(), "");
  PlayToTheThirdSeries();

  // The third series to its end: the tutorial takes over, once.
  ASSERT_TRUE(walker.Until([&] { return tuto->forcedTutorialOneStarts() == 1; }, 80));
  EXPECT_EQ(Subtitle(), "");
  ExpectLine(0, 1);
  EXPECT_TRUE(tuto->_stepOneArrowSpriteObj->activeSelf());
  EXPECT_TRUE(hud->hidingActive());
  ExpectLine(0, 0, 10.0);
  EXPECT_EQ(Milestone(), 6);
  EXPECT_TRUE(tuto->WaitingStep(1));
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
  EXPECT_FALSE(hud->MapButton()->activeSelf()) << "the map waits for its lesson";

  // Board at the marked spot.
  // Through the train house's open door, then along the train to the spot.
  ASSERT_TRUE(walker.WalkTo(Vec3(-515.5f, 0, 44.0f), 1.0f, 20));
  ASSERT_TRUE(walker.WalkTo([&] { return Part("BeforeJumpLeftSide")->transform().position(); }, 0.3f, 40));
  ASSERT_TRUE(walker.Use(Part("GetInSpotLeft"), "Get Inside The Train"));
  ExpectLine(1, 3);
  EXPECT_TRUE(tuto->_stepTwoCubeObj->activeSelf());
  ExpectLine(1, 0, 10.0);
  auto* trainCtl = frostrail::SteamTrainController::instance.get();
  ASSERT_TRUE(trainCtl->PlayerIsInsideTrain());
  EXPECT_TRUE(tuto->WaitingStep(2));

  // The engines, then three lines on the lever.
  UseCab("EnginesSwitch", "Turn Engines ON");
  ASSERT_TRUE(gm()->_trainEnginesCotnroller->EnginesAreOn());
  ExpectLine(2, 2, 7.7);
  ExpectLine(3, 0.2, 7.7);
  ExpectLine(4, 0.2, 7.7);
  EXPECT_TRUE(tuto->WaitingStep(3));
  UseCab("AccelerationLever", "Switch Lever");
  walker.Wait(1.0);
  EXPECT_TRUE(gm()->_trainAccelerationLeverController->AccelerationLeverIsOnOne());
  const double leverAt = Time::time();

  // Line 5, in the keyboard's words, and the pulsing map button; the player
  // presses M within 7 s.
  ExpectLine(5, 11);
  EXPECT_EQ(Panel(), "TUTORIAL: THE TRAIN IS MOVING. PRESS M OR CLICK THE MAP BUTTON TO OPEN THE MAP.");
  EXPECT_TRUE(hud->MapButton()->activeInHierarchy());
  EXPECT_TRUE(hud->MapBtnShowImgObj()->activeInHierarchy());
  EXPECT_FALSE(tuto->_fakeVignettePanelObj->activeSelf());
  walker.Wait(2.0);
  const int interstitials = Ads()->interstitialRequests();
  walker.PressKey(routewalk::in::kMap);
  EXPECT_TRUE(gm()->MapViewIsOpen());
  EXPECT_EQ(Ads()->interstitialRequests(), interstitials + 1);
  EXPECT_FALSE(hud->MapBtnShowImgObj()->activeSelf());
  walker.Wait(6.0);
  EXPECT_EQ(Ads()->interstitialRequests(), interstitials + 1) << "the map opened a second time";

  // The lesson: the back button hidden until line 14, four slides.
  ExpectLine(6, 0.5);
  EXPECT_FALSE(tuto->_mapBackBtnObj->activeSelf());
  EXPECT_TRUE(tuto->_orrinHouseCircleSpriteObj->activeSelf());
  ExpectLine(7, 12);
  ExpectLine(8, 14);
  ASSERT_EQ(tuto->_tutoSpritesList.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const std::string slide = engine::UpperCaseUtf8(tuto->_desktopSpeechBlock->Lines(Lang::ENGLISH)[9 + i], "en");
    ASSERT_TRUE(walker.Until([&] { return Panel() == slide; }, 14)) << "slide " << i;
    EXPECT_EQ(tuto->_tutoImage->sprite, tuto->_tutoSpritesList[i]);
    EXPECT_FALSE(tuto->WaitingStep(5));
  }
  ExpectLine(13, 10);
  ExpectLine(14, 12);
  EXPECT_EQ(Panel(), "TUTORIAL: PRESS M OR CLICK CLOSE TO GO BACK TO THE TRAIN.");
  EXPECT_TRUE(tuto->_mapBackBtnObj->activeInHierarchy());
  EXPECT_TRUE(tuto->_arrowSignMapBackBtnObj->activeSelf());
  walker.Wait(1.0);
  ASSERT_TRUE(walker.Tap(tuto->_mapBackBtnObj->name()));
  EXPECT_FALSE(gm()->MapViewIsOpen());

  // The case: seated in the cab facing it, the player uses it before the 7 s run out.
  ExpectLine(15, 1.5, 9.7);
  EXPECT_TRUE(gm()->IsWaitingStepSixCallback());
  ASSERT_TRUE(walker.Use(Part("UpgradesCase"), "Upgrade Your Train"));
  auto* shop = scene->FindObjectOfType<frostrail::TrainUpgradesUIManager>(true);
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->_shopPanel->activeInHierarchy());
  EXPECT_FALSE(shop->_GetFreeMpBtn->gameObject().activeSelf()) << "the free plates wait for the tutorial's end";
  EXPECT_FALSE(gm()->IsWaitingStepSixCallback());
  ExpectLine(16, 1, 11.7);
  EXPECT_FALSE(shop->_shopPanel->activeInHierarchy());
  ExpectLine(17, 1.5, 11.7);
  EXPECT_TRUE(tuto->WaitingStep(7));

  // The train reaches Orrin's house by itself; the lever is pulled back.
  ExpectLine(18, 120);
  EXPECT_GE(Time::time() - leverAt, 154.2) << "the train came before step seven could be armed";
  walker.Wait(1.5);
  EXPECT_FALSE(gm()->_trainAccelerationLeverController->AccelerationLeverIsOnOne());
  // The player stays aboard: about ten seconds later he is set down anyway.
  ExpectLine(19, 20);
  EXPECT_FALSE(trainCtl->PlayerIsInsideTrain());
  const Vec3 at = walker.Feet();
  EXPECT_NEAR(at.x, 367.88f, 0.2f);
  EXPECT_NEAR(at.z, -283.58f, 0.2f);
  ASSERT_TRUE(walker.Until([&] { return tuto->WaitingStep(8); }, 9));
  EXPECT_TRUE(hud->GetFreeMetalPlatesBtnObj()->activeSelf());
  for (int e = 5; e <= 11; ++e) {
    EXPECT_EQ(Raised(e), 1) << "event " << e;
  }
  EXPECT_FALSE(Prefs::HasKey(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished));

  // Orrin's first speech comes with his missions. The player walks back,
  // boards and drives on, past the storage house onto the loop round it: the
  // HUD hides at the prepare volume.
  ASSERT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 20)) << "the train does not stop at Orrin's";
  Board();
  ASSERT_TRUE(trainCtl->PlayerIsInsideTrain());
  EXPECT_TRUE(tuto->WaitingStep(8)) << "boarding again ends nothing";
  UseCab("AccelerationLever", "Switch Lever");
  ASSERT_TRUE(walker.Until([&] { return hud->hidingActive(); }, 120)) << "the prepare volume did not hide the HUD";
  EXPECT_EQ(loco->currentRoute()->name(), "C1");

  // The second stop: seated in the cab, line 20, then the gun platform.
  ExpectLine(20, 40);
  ExpectLine(20, 0, 7.7);
  EXPECT_TRUE(tuto->WaitingStep(9));
  ManTheGun();
  ExpectLine(21, 2.0);
  EXPECT_TRUE(tuto->_tutoStepNineVirtualCam->activeSelf()) << "the shot of the storage door";
  // Its 7.7 s, and the panel stays while the view comes back from the shot.
  ExpectLine(21, 0, 7.7 + 0.75);
  EXPECT_FALSE(tuto->_tutoStepNineVirtualCam->activeSelf());
  for (int s = 1; s <= 9; ++s) EXPECT_FALSE(tuto->WaitingStep(s)) << "step " << s;
  // The storage door, its box and the finish hint wait for the mission events.
}


// A continue at checkpoint 2 with the tutorial unfinished: the second stop
// is armed again; driving on gives its line, the gun platform the last.
TEST_F(TutorialPlay, ACheckpointTwoRestoreRearmsTheSecondStopAndLeadsToTheGunPlatform) {
  Prefs::SetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING, 2);
  Begin();
  walker.Frame();
  ASSERT_EQ(gm()->startedFromCheckpoint(), 2);
  EXPECT_TRUE(tuto->WaitingStep(8));
  walker.Wait(2.5);
  // Aboard by the nearer spot, engines on, lever pushed.
  Board();
  ASSERT_TRUE(Aboard());
  Drive();
  ExpectLine(20, 120);
  ExpectLine(20, 0, 7.7);
  ASSERT_TRUE(tuto->WaitingStep(9));
  WaitFree();
  ManTheGun();
  ExpectLine(21, 2.0);
  ExpectLine(21, 0, 7.7 + 0.75);
  for (int s = 1; s <= 9; ++s) EXPECT_FALSE(tuto->WaitingStep(s)) << "step " << s;
  EXPECT_FALSE(Prefs::HasKey(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished));
}

// On a touch screen (a finger in the view before the lesson, which also
// swaps the HUD to its touch buttons) the same lines speak of taps.
TEST_F(TutorialPlay, AFinishedPlayerMeetsNoFenceLessonButTheForcedStepsAgain) {
  Prefs::SetInt(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished, 1);
  Begin();
  Ui().Tap({900, 500}, 7);
  touchScreen = true;
  walker.Frame();
  ASSERT_EQ(gm()->startedFromCheckpoint(), 1);
  EXPECT_FALSE(tuto->WaitingStep(8));
  SkipSeries(1);
  WalkToTheFence();
  walker.Wait(3.0);
  EXPECT_EQ(tuto->stepZeroRuns(), 0);
  EXPECT_EQ(Panel(), "");
  // Back to where Wendel waits.
  const Vec3 w = wendel->transform().position();
  ASSERT_TRUE(walker.WalkTo(w, 6.0f, 60));
  PlayToTheThirdSeries();
  ASSERT_TRUE(walker.Until([&] { return tuto->forcedTutorialOneStarts() == 1; }, 80));
  ExpectLine(0, 1, 10.0);
  EXPECT_TRUE(Ui().touchInput());
  EXPECT_TRUE(tuto->WaitingStep(1));
  EXPECT_EQ(Raised(5), 1);
}

// While the HUD is hidden for a while (a talk, a tutorial line), the use
// button is hidden with it and the interact key does nothing. A test of the
// key's gate in isolation: the HUD hidden by a call, the player set down
// before the shed's door.
TEST_F(TutorialPlay, TheUseButtonHidesAndTheInteractKeyUsesNothingWhileTheHudIsHidden) {
  Begin();
  GameObject* shedDoor = Find("Buildings/KeyShed/KeyShedDoor");
  ASSERT_NE(shedDoor, nullptr);
  auto* door = shedDoor->GetComponent<frostrail::DoorManaging>();
  const Vec3 doorAt = shedDoor->transform().position() + Vec3(0.8f, 0, 0);
  walker.Frame();
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "HUD hidden" : "HUD shown");
    hud->ReactivateMobileRigUIImmediately();
    if (hidden) hud->DeactivateMobileRigUIForAWhile(30);
    SetDown(doorAt - Vec3(0, 0, 1.1f), doorAt + Vec3(0, 1.2f, 0), 50);
    walker.Wait(0.3);
    EXPECT_EQ(walker.Aimed(), shedDoor);
    EXPECT_EQ(walker.UseShown(), !hidden) << "the use button hides with the HUD";
    walker.PressKey(routewalk::in::kInteract);
    walker.Wait(1.0);
    EXPECT_EQ(door->IsDoorOpened(), !hidden);
  }
}

}  // namespace
}  // namespace storywalk
