// A first game with no remote flags: the forced tutorial takes over when
// Wendel's third speech ends. The darkened panel leads the scripted player,
// line by line, through boarding, the engines, the acceleration lever, the
// map lesson (opened and closed with the HUD's buttons) and the upgrade
// case; the train rolls on to Orrin's house, where the player is set down
// and the second stop is armed.
#include "GuidePlayWorld.h"

#include "PlayerActions.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/ui/TextCase.h"
#include "game/world/DoorManaging.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"
#include "game/tutorial/ForcedTutorial.h"

namespace guideplay {
namespace {

using frostrail::FirstStoryNPCController;
using frostrail::ForcedTutorial;
using Lang = frostrail::SpeechBlock::GameLanguage;

class TutorialPlay : public GuidePlayWorld {
 protected:
  void Begin() {
    // Heard before, so the first two series can be skipped; the third plays to its end.
    for (const char* key : {FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO}) {
      Prefs::SetInt(key, 1);
    }
    StartNewGame(0, false);
    tuto = gm->_forcedTutorial.get();
    ASSERT_NE(tuto, nullptr);
    hud = frostrail::MobileRigBtnsRefs::instance.get();
    act = std::make_unique<playtest::PlayerActions>(eng, player);
    train = scene->Find(scenes::names::kSteamTrain);
    ASSERT_NE(train, nullptr);
    gm->_oneTimeProgressionEvent.AddListener([this](int i) { events.push_back(i); });
  }
  std::string Panel() const {
    auto* t = tuto->_stepDataTextSpot.get();
    return t && tuto->_fakeVignetteUICanvas->activeInHierarchy() ? t->text : "";
  }
  // Line i as a player at the keyboard reads it, or, once a finger touched the screen, in the touch words.
  std::string Line(int i) const {
    const auto& block = touchScreen ? tuto->_tutorialsSpeechBlock : tuto->_desktopSpeechBlock;
    return engine::UpperCaseUtf8("TUTORIAL: " + block->Lines(Lang::ENGLISH)[i], "en");
  }
  // A press of a key bound to `input` (held for a frame), as at the keyboard.
  void PressKey(const char* input) {
    auto& state = eng.GetOrAddSystem<engine::InputState>();
    state.SetButtonOverride(input, true);
    Step();
    state.SetButtonOverride(input, false);
    Step();
  }
  bool touchScreen = false;
  // Waits for line i on the panel, then checks it stays about `seconds`.
  void ExpectLine(int i, double within, double seconds = -1) {
    ASSERT_TRUE(RunUntil([&] { return Panel() == Line(i); }, within)) << "line " << i << " never showed; panel: " << Panel();
    if (seconds < 0) return;
    const double from = eng.time().time;
    ASSERT_TRUE(RunUntil([&] { return Panel() != Line(i); }, seconds + 2)) << "line " << i << " stays";
    EXPECT_NEAR(eng.time().time - from, seconds, 0.15) << "line " << i;
  }
  GameObject* TrainPart(const char* name) const {
    Transform* t = train->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
  // Steps up to a part of the train (in the cab: `back` metres behind it along
  // the train, or in front for a negative `back`; 0 stays put), looks at it
  // and uses it with the HUD's button.
  void UseTrainPart(const char* name, const std::string& prompt, float back = 0.8f) {
    GameObject* part = TrainPart(name);
    ASSERT_NE(part, nullptr) << name;
    if (back != 0) {
      auto at = [&] { return part->transform().position() - train->transform().forward() * back; };
      ASSERT_TRUE(act->WalkTo(at, 0.15f, 10)) << "could not reach " << name;
    }
    // Aimed at it, not at the control beside it.
    auto* ray = frostrail::InteractController::instance.get();
    auto aimed = [&] {
      GameObject* t = ray->currentTarget();
      return t && (t == part || t->transform().IsChildOf(part->transform())) && act->PromptButton() &&
             act->Prompt() == prompt;
    };
    const Vec3 offsets[] = {{0, 0, 0}, {0, 0.1f, 0}, {0, -0.1f, 0}, {0.05f, 0.05f, 0}, {-0.05f, 0.05f, 0}};
    for (int tries = 0; tries < 10 && !aimed(); ++tries) {
      act->LookAt(part->transform().position() + offsets[tries % 5]);
      Run(0.1);
    }
    ASSERT_TRUE(aimed()) << "nothing to use at " << name << "; prompt: " << act->Prompt();
    act->Use();
    CloseTestAd();
  }
  // An interstitial loaded before the test turned the fill off may come up
  // first: the player waits out its countdown and closes it.
  void CloseTestAd() {
    auto* sdk = sdk::ads::LevelPlay::Get();
    if (!sdk || !sdk->adOnScreen()) return;
    for (int i = 0; i < 100 && !ui->Press("TestAdCloseBtn"); ++i) eng.RunSeconds(0.1);
    eng.RunFrames(3);
    ASSERT_FALSE(sdk->adOnScreen());
  }

  // Wendel's series `m` (1 or 2), heard before, skipped with Enter.
  void SkipSeries(int m) {
    if (m == 2) {
      ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30));
      StandNearWendel(3.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return SkipShown(); }, 5)) << "no skip in series " << m;
    input->SetButtonOverride(frostrail::input_names::kSkipCutscene, true);
    Step();
    input->SetButtonOverride(frostrail::input_names::kSkipCutscene, false);
    ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == m + 1; }, 3));
  }
  // The second series, the key, and the player beside Wendel at the train for the third.
  void PlayToTheThirdSeries() {
    SkipSeries(2);
    FetchTheKey();
    StandNearWendel(3.0f);
    ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 5; }, 40));
    ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";
    StandNearWendel(2.5f);
  }
  // Walks to the nearer get-in spot and jumps aboard.
  void BoardByTheNearerSpot() {
    GameObject* right = TrainPart("GetInSpotRight");
    GameObject* left = TrainPart("GetInSpotLeft");
    const Vec3 p = player->transform().position();
    GameObject* near = glm::distance(p, right->transform().position()) < glm::distance(p, left->transform().position())
                           ? right
                           : left;
    ASSERT_TRUE(act->WalkTo([&] { return near->transform().position(); }, 1.2f, 60));
    UseTrainPart(near->name().c_str(), "Get Inside The Train", 0);
    Run(1.5);
  }
  // West from the start, up to the fence of the first area.
  void WalkToTheFence() {
    GameObject* fence = scene->Find("Volumes/FirstTutorialBoundaries");
    ASSERT_NE(fence, nullptr);
    ASSERT_TRUE(fence->activeInHierarchy());
    const Vec3 c = fence->transform().position();
    const float west = c.x - 75.0f + 1.2f;  // its west wall, 150 m across
    const float z = player->transform().position().z;
    ASSERT_TRUE(act->WalkTo([&] { return Vec3(west, 0, z); }, 0.4f, 60));
  }

  ForcedTutorial* tuto = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  std::unique_ptr<playtest::PlayerActions> act;
  GameObject* train = nullptr;
  std::vector<int> events;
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
  const Vec3 byTheFence = player->transform().position();
  ASSERT_TRUE(act->WalkTo([&] { return byTheFence + Vec3(0, 0, 8); }, 0.4f, 20)) << "still held";
  Run(2.0);
  EXPECT_EQ(tuto->stepZeroRuns(), 1);
  EXPECT_EQ(Panel(), "");
  PlayToTheThirdSeries();

  // The third series to its end: the tutorial takes over, once.
  ASSERT_TRUE(RunUntil([&] { return tuto->forcedTutorialOneStarts() == 1; }, 80));
  EXPECT_EQ(Subtitle(), "");
  ExpectLine(0, 1);
  EXPECT_TRUE(tuto->_stepOneArrowSpriteObj->activeSelf());
  EXPECT_TRUE(hud->hidingActive());
  ExpectLine(0, 0, 10.0);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 6);
  EXPECT_TRUE(tuto->WaitingStep(1));
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
  EXPECT_FALSE(hud->MapButton()->activeSelf()) << "the map waits for its lesson";

  // Board at the marked spot.
  // Through the train house's open door, then along the train to the spot.
  GameObject* spot = TrainPart("GetInSpotLeft");
  ASSERT_TRUE(act->WalkTo([] { return Vec3(-516.0f, 0, 44.0f); }, 1.0f, 20));
  ASSERT_TRUE(act->WalkTo([&] { return spot->transform().position(); }, 1.2f, 40));
  UseTrainPart("GetInSpotLeft", "Get Inside The Train", 0);
  ExpectLine(1, 3);
  EXPECT_TRUE(tuto->_stepTwoCubeObj->activeSelf());
  ExpectLine(1, 0, 10.0);
  auto* trainCtl = frostrail::SteamTrainController::instance.get();
  ASSERT_TRUE(trainCtl->PlayerIsInsideTrain());
  EXPECT_TRUE(tuto->WaitingStep(2));

  // The engines, then three lines on the lever.
  UseTrainPart("EnginesSwitch", "Turn Engines ON");
  ASSERT_TRUE(gm->_trainEnginesCotnroller->EnginesAreOn());
  ExpectLine(2, 2, 7.7);
  ExpectLine(3, 0.2, 7.7);
  ExpectLine(4, 0.2, 7.7);
  EXPECT_TRUE(tuto->WaitingStep(3));
  UseTrainPart("AccelerationLever", "Switch Lever");
  Run(1.0);
  EXPECT_TRUE(gm->_trainAccelerationLeverController->AccelerationLeverIsOnOne());
  const double leverAt = eng.time().time;

  // Line 5, in the keyboard's words, and the pulsing map button; the player
  // presses M within 7 s.
  ExpectLine(5, 11);
  EXPECT_EQ(Panel(), "TUTORIAL: THE TRAIN IS MOVING. PRESS M OR CLICK THE MAP BUTTON TO OPEN THE MAP.");
  EXPECT_TRUE(hud->MapButton()->activeInHierarchy());
  EXPECT_TRUE(hud->MapBtnShowImgObj()->activeInHierarchy());
  EXPECT_FALSE(tuto->_fakeVignettePanelObj->activeSelf());
  Run(2.0);
  const int interstitials = ads->interstitialRequests();
  PressKey(frostrail::input_names::kMap);
  EXPECT_TRUE(gm->MapViewIsOpen());
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1);
  EXPECT_FALSE(hud->MapBtnShowImgObj()->activeSelf());
  Run(6.0);
  EXPECT_EQ(ads->interstitialRequests(), interstitials + 1) << "the map opened a second time";

  // The lesson: the back button hidden until line 14, four slides.
  ExpectLine(6, 0.5);
  EXPECT_FALSE(tuto->_mapBackBtnObj->activeSelf());
  EXPECT_TRUE(tuto->_orrinHouseCircleSpriteObj->activeSelf());
  ExpectLine(7, 12);
  ExpectLine(8, 14);
  ASSERT_EQ(tuto->_tutoSpritesList.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const std::string slide = engine::UpperCaseUtf8(tuto->_desktopSpeechBlock->Lines(Lang::ENGLISH)[9 + i], "en");
    ASSERT_TRUE(RunUntil([&] { return Panel() == slide; }, 14)) << "slide " << i;
    EXPECT_EQ(tuto->_tutoImage->sprite, tuto->_tutoSpritesList[i]);
    EXPECT_FALSE(tuto->WaitingStep(5));
  }
  ExpectLine(13, 10);
  ExpectLine(14, 12);
  EXPECT_EQ(Panel(), "TUTORIAL: PRESS M OR CLICK CLOSE TO GO BACK TO THE TRAIN.");
  EXPECT_TRUE(tuto->_mapBackBtnObj->activeInHierarchy());
  EXPECT_TRUE(tuto->_arrowSignMapBackBtnObj->activeSelf());
  Run(1.0);
  act->TapHud(tuto->_mapBackBtnObj.get());
  EXPECT_FALSE(gm->MapViewIsOpen());

  // The case: seated in the cab facing it, the player uses it before the 7 s run out.
  ExpectLine(15, 1.5, 9.7);
  EXPECT_TRUE(gm->IsWaitingStepSixCallback());
  UseTrainPart("UpgradesCase", "Upgrade Your Train", 0);
  auto* shop = scene->FindObjectOfType<frostrail::TrainUpgradesUIManager>(true);
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->_shopPanel->activeInHierarchy());
  EXPECT_FALSE(shop->_GetFreeMpBtn->gameObject().activeSelf()) << "the free plates wait for the tutorial's end";
  EXPECT_FALSE(gm->IsWaitingStepSixCallback());
  ExpectLine(16, 1, 11.7);
  EXPECT_FALSE(shop->_shopPanel->activeInHierarchy());
  ExpectLine(17, 1.5, 11.7);
  EXPECT_TRUE(tuto->WaitingStep(7));

  // The train reaches Orrin's house by itself; the lever is pulled back.
  ExpectLine(18, 120);
  EXPECT_GE(eng.time().time - leverAt, 154.2) << "the train came before step seven could be armed";
  Run(1.5);
  EXPECT_FALSE(gm->_trainAccelerationLeverController->AccelerationLeverIsOnOne());
  // The player stays aboard: about ten seconds later he is set down anyway.
  ExpectLine(19, 20);
  EXPECT_FALSE(trainCtl->PlayerIsInsideTrain());
  const Vec3 at = player->transform().position();
  EXPECT_NEAR(at.x, 367.88f, 0.2f);
  EXPECT_NEAR(at.z, -283.58f, 0.2f);
  ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(8); }, 9));
  EXPECT_TRUE(hud->GetFreeMetalPlatesBtnObj()->activeSelf());
  for (int e = 5; e <= 11; ++e) {
    EXPECT_EQ(std::count(events.begin(), events.end(), e), 1) << "event " << e;
  }
  EXPECT_FALSE(Prefs::HasKey(frostrail::GameplayManager::PREF_FORCE_TUTO_Finished));

  // Orrin's first speech comes with his missions. The player walks back,
  // boards and drives on, past the storage house onto the loop round it: the
  // HUD hides at the prepare volume.
  auto* loco = train->GetComponent<engine::Locomotive>();
  ASSERT_TRUE(RunUntil([&] { return loco->speed() == 0; }, 20)) << "the train does not stop at Orrin's";
  BoardByTheNearerSpot();
  ASSERT_TRUE(trainCtl->PlayerIsInsideTrain());
  EXPECT_TRUE(tuto->WaitingStep(8)) << "boarding again ends nothing";
  UseTrainPart("AccelerationLever", "Switch Lever");
  ASSERT_TRUE(RunUntil([&] { return hud->hidingActive(); }, 120)) << "the prepare volume did not hide the HUD";
  EXPECT_EQ(loco->currentRoute()->name(), "C1");

  // The second stop: seated in the cab, line 20, then the gun platform.
  ExpectLine(20, 40);
  ExpectLine(20, 0, 7.7);
  EXPECT_TRUE(tuto->WaitingStep(9));
  UseTrainPart("GunPlatformSpot", "Get Into MachineGun Platform!", -0.8f);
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
  Step();
  ASSERT_EQ(gm->startedFromCheckpoint(), 2);
  EXPECT_TRUE(tuto->WaitingStep(8));
  Run(2.5);
  // Aboard by the nearer spot, engines on, lever pushed.
  auto* trainCtl = frostrail::SteamTrainController::instance.get();
  BoardByTheNearerSpot();
  ASSERT_TRUE(trainCtl->PlayerIsInsideTrain());
  if (!gm->_trainEnginesCotnroller->EnginesAreOn()) UseTrainPart("EnginesSwitch", "Turn Engines ON");
  UseTrainPart("AccelerationLever", "Switch Lever");
  ExpectLine(20, 120);
  ExpectLine(20, 0, 7.7);
  ASSERT_TRUE(tuto->WaitingStep(9));
  UseTrainPart("GunPlatformSpot", "Get Into MachineGun Platform!", -0.8f);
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
  auto& ui = eng.GetOrAddSystem<engine::UISystem>();
  ui.Tap({900, 500}, 7);
  touchScreen = true;
  Step();
  ASSERT_EQ(gm->startedFromCheckpoint(), 1);
  EXPECT_FALSE(tuto->WaitingStep(8));
  SkipSeries(1);
  WalkToTheFence();
  Run(3.0);
  EXPECT_EQ(tuto->stepZeroRuns(), 0);
  EXPECT_EQ(Panel(), "");
  // Back to where Wendel waits.
  const Vec3 w = wendel->transform().position();
  ASSERT_TRUE(act->WalkTo([&] { return w; }, 6.0f, 60));
  PlayToTheThirdSeries();
  ASSERT_TRUE(RunUntil([&] { return tuto->forcedTutorialOneStarts() == 1; }, 80));
  ExpectLine(0, 1, 10.0);
  EXPECT_TRUE(ui.touchInput());
  EXPECT_TRUE(tuto->WaitingStep(1));
  EXPECT_EQ(std::count(events.begin(), events.end(), 5), 1);
}

// While the HUD is hidden for a while (a talk, a tutorial line), the
// interact key does nothing, as the hidden button would not.
TEST_F(TutorialPlay, TheInteractKeyUsesNothingWhileTheHudIsHidden) {
  Begin();
  GameObject* shedDoor = scene->Find("Buildings/KeyShed/KeyShedDoor");
  ASSERT_NE(shedDoor, nullptr);
  auto* door = shedDoor->GetComponent<frostrail::DoorManaging>();
  const Vec3 doorAt = shedDoor->transform().position() + Vec3(0.8f, 0, 0);
  Step();
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "HUD hidden" : "HUD shown");
    hud->ReactivateMobileRigUIImmediately();
    if (hidden) hud->DeactivateMobileRigUIForAWhile(30);
    frostrail::PlayerMoveController::instance->ReleasePlayerBlocks();
    PlaceOnGround(doorAt.x, doorAt.z - 1.1f, doorAt + Vec3(0, 1.2f, 0));
    Run(0.3);
    PressInteract();
    Run(1.0);
    EXPECT_EQ(door->IsDoorOpened(), !hidden);
  }
}

}  // namespace
}  // namespace guideplay
