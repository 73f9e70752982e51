// The forced tutorial in the real "Snow_Scene": when it runs (flags and the
// finished key), its handlers unarmed, armed and called twice, the automatic
// actions against a quicker player, the map lesson's slides, the ways step
// seven ends, the gun platform in the last steps, the prepare call, a late
// message disarming a step, and its texts: upper-cased per language and
// fitting the panel in all nine. The chain is driven by its handlers and the
// world set directly: each case checks the tutorial alone.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"
#include "game/story/DialogueLibrary.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/story/ProgressMilestoneTrigger.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/ads/UnityLevelPlayAdsManager.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"
#include "game/tutorial/ForcedTutorial.h"
#include "scenes/SnowScene.h"
#include "sdk/ads/LevelPlay.h"
#include "scenes/map/MapData.h"
#include "scenes/map/PlayerMap.h"
#include "tests/support/SnowScene.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;
using frostrail::ForcedTutorial;
using frostrail::GameplayManager;
using Lang = frostrail::SpeechBlock::GameLanguage;

// Thirty frames a second: the 0.1 s tolerances below are three of these frames.
constexpr double kDt = 1.0 / 30.0;

// Holds one engine for a whole test, while the looping tests call Load again for each case. Load
// neither deletes stored keys nor empties `lines` and `events`, so such a loop must call
// Prefs::DeleteAll() and clear what it counts before it loads.
class ForcedTutorialTest : public ::testing::Test {
 protected:
  // A fresh game with the remote flags as given (none: `received` false), the
  // finished key stored or not; Wendel's opening is switched off.
  void Load(bool received = false, bool tutorialsOn = true, bool finished = false, int checkpoint = 1) {
    // Flags and keys go in before LoadNow, because the scene starts from them: after a load with
    // checkpoint 2, startedFromCheckpoint() is 2. Without `received`, `tutorialsOn` is not used
    // and the flags are reset, or those of an earlier case would still hold.
    if (received) {
      frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, tutorialsOn);
    } else {
      frostrail::RemoteGameplayFlags::ResetToDefaults();
    }
    if (finished) Prefs::SetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 1);
    if (checkpoint > 1) Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, checkpoint);
    // The engine outlives a single Load, so the scene is registered with it once.
    if (!registered) {
      testsupport::RegisterSnowScene(eng);
      registered = true;
    }
    // A failed ASSERT leaves Load but not the test that called it; the same holds for the other
    // helpers and lambdas here.
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    scene = eng.scenes().activeScene();
    // No ad fills: an interstitial would stop the game under the lesson.
    sdk::ads::LevelPlay::Get()->script.interstitialFill = false;
    sdk::ads::LevelPlay::Get()->script.rewardedFill = false;
    eng.RunFrames(1);
    gm = GameplayManager::instance.get();
    tuto = gm->_forcedTutorial.get();
    ASSERT_NE(tuto, nullptr);
    hud = frostrail::MobileRigBtnsRefs::instance.get();
    train = frostrail::SteamTrainController::instance.get();
    player = scene->Find(scenes::names::kPlayer);
    if (auto* wendel = gm->_firstStoryNPCController.get()) {
      // Deactivating the object ends the opening; activating it again leaves Wendel in the scene
      // for the steps that follow.
      wendel->gameObject().SetActive(false);
      wendel->gameObject().SetActive(true);
    }
    gm->HideCinematicsAndTalksCanvas();
    if (hud) hud->ReactivateMobileRigUIImmediately();
    // Added after the first frame, so events sent while the scene starts are not counted. The
    // listener appends to the fixture's `events`, which therefore runs on across loads.
    gm->_oneTimeProgressionEvent.AddListener([this](int i) { events.push_back(i); });
  }
  // The flags are static and would outlast this test's engine, so the next test would start with
  // them.
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  // One frame, keeping the lines the panel showed, in order.
  void Step() {
    eng.RunFrames(1, kDt);
    const int line = tuto->_fakeVignetteUICanvas->activeInHierarchy() ? tuto->lastLineShown() : -1;
    if (line >= 0 && (lines.empty() || lines.back() != line || !wasShowing)) lines.push_back(line);
    wasShowing = line >= 0;
  }
  // Looks before each frame, so a condition that already holds costs no time, and once more after
  // the last frame. The two spare frames make up for a quotient rounded down: 15 s gives 450 + 2
  // frames.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int steps = static_cast<int>(seconds / kDt) + 2; steps > 0; --steps) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The condition never holds, so the whole allowance is used, spare frames included: Run(2.0) is
  // 62 frames, or about 2.07 s. Checks against the clock must leave room for that.
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  // Counts showings since `lines` was last cleared, not frames on the panel.
  int Shown(int line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
  int Sent(int e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  // Plays the chain by its events, as fast as each step allows, until `step` is armed.
  void ArmThrough(int step) {
    // Waits for each step to be armed before firing its event, since an event that comes earlier
    // is ignored. Returns with `step` armed and its own event not yet sent; the lines shown on the
    // way stay in `lines`.
    tuto->StartForcedTutorialOne();
    for (int s = 1; s <= step; ++s) {
      ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(s); }, 120)) << "step " << s << " never armed";
      if (s == step) return;
      switch (s) {
        case 1: gm->OnTutorialStepOneCallbackEvent(); break;
        case 2: gm->OnTutorialStepTwoCallbackEvent(); break;
        case 3: gm->OnTutorialStepThreeCallbackEvent(); break;
        // Steps four to six go through the map and the upgrades case themselves, not the step
        // handlers, so the map really is open during the lesson and closed after it.
        case 4: gm->OpenMapView(); break;
        case 5: gm->OnCloseMapBtnClicked(); break;
        case 6: gm->_forcedTutorial->_trainUpgradesCase->InteractWithObject(); break;
        case 7: gm->OnTutorialStepSevenCallbackEvent(); break;
        case 8: gm->OnTutorialStepEightCallbackEvent(); break;
        default: break;
      }
    }
  }
  // The player on foot, `metres` from Orrin's house marker.
  void OnFootNearOrrin(float metres) {
    // He is taken off any parent first, or a moving train would carry him along. The offset is
    // along x alone, so his distance from the marker is exactly `metres`; the tests use 49 and 51
    // to stand either side of the limit.
    const Vec3 m = tuto->_orrinHouseTargetUpdater->transform().position();
    player->transform().SetParent(nullptr, true);
    player->transform().SetPosition(m + Vec3(metres, 0, 0));
    frostrail::PlayerMoveController::instance->PlayerRigidBody()->SetKinematic(true);  // held there
    train->RegisterPlayerAboardNow(false);
  }
  // The train, with the player aboard, at a distance along A2.
  void TrainOnA2(float distance) {
    // A2 becomes the locomotive's one route, so index 0 means A2 and the distance counts along it.
    // Nobody is seated here: the player must already be aboard.
    auto* loco = train->gameObject().GetComponent<Locomotive>();
    auto* a2 = scene->Find("Rails/A2")->GetComponent<RouteSpline>();
    loco->routes = {Ref<RouteSpline>(a2)};
    loco->PlaceAt(0, distance);
  }

  testsupport::TestEngine eng;
  // These pointers lead into the loaded scene and are taken afresh by each Load. A test that loads
  // again must also fetch its own pointers again.
  Scene* scene = nullptr;
  GameplayManager* gm = nullptr;
  ForcedTutorial* tuto = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  GameObject* player = nullptr;
  std::vector<int> lines, events;
  bool wasShowing = false;
  bool registered = false;
};

TEST_F(ForcedTutorialTest, FlagsAndTheFinishedKeyDecideWhichPartsRun) {
  struct Case {
    const char* name;
    bool received, on, finished;
    bool stepOne, stepZero, late;
  };
  const Case cases[] = {
      {"no flags, new player", false, true, false, true, true, true},
      {"no flags, finished before", false, true, true, true, false, false},
      {"flags on, new player", true, true, false, true, true, true},
      {"flags on, finished before", true, true, true, true, false, false},
      {"flags off", true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases that run to the end store the finished key, which would make the next case start
    // as a finished game.
    Prefs::DeleteAll();
    lines.clear();
    Load(c.received, c.on, c.finished);
    // The guide hands over only when the tutorial is on; the handler itself runs it whatever the key.
    if (frostrail::RemoteGameplayFlags::TutorialsSystemIsOn()) gm->StartForcedTutorialOne();
    Run(0.5);
    EXPECT_EQ(tuto->forcedTutorialOneStarts(), c.stepOne ? 1 : 0);
    Run(10.0);
    gm->TriggerSpecialTutoStepZero();
    Run(1.0);
    EXPECT_EQ(tuto->stepZeroRuns(), c.stepZero ? 1 : 0);
    Run(12.0);
    gm->CleanRayFireStorageFragments(3.5f);
    Run(4.0);
    EXPECT_EQ(Shown(23), c.late ? 1 : 0);
    Run(8.0);
    gm->OnPlayerFoundMetalPlatesBox();
    Run(0.5);
    EXPECT_EQ(Shown(24), c.late ? 1 : 0);
    EXPECT_EQ(tuto->finishHintRunning(), c.late);
    // Time for the finish hint to end and store the key. It is there if the late part ran or if it
    // was stored at the start, so the "flags off" case alone ends without it.
    Run(11.0);
    EXPECT_EQ(Prefs::HasKey(GameplayManager::PREF_FORCE_TUTO_Finished), c.late || c.finished);
  }
}

// Step one brings the story to milestone 6, never back from a later one (the
// send-off to Orrin's house may come first when the train passed its volume
// before Wendel's third speech).
TEST_F(ForcedTutorialTest, StepOneMovesTheMilestoneOnToSixButNeverBack) {
  // Below, at and above the target: 5 becomes 6, 6 stays, and 7 stays because max(7, 6) is 7.
  for (int before : {5, 6, 7}) {
    SCOPED_TRACE(before);
    Prefs::DeleteAll();
    Load();
    // Set before the start, because the milestone has moved by the time step one is armed.
    gm->SetCurrentGameplayMilestone(before);
    tuto->StartForcedTutorialOne();
    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(1); }, 15));
    EXPECT_EQ(gm->CurrentGameplayMilestone(), std::max(before, 6));
  }
}

// First calls every handler with nothing armed, then walks the chain firing each step twice, and
// at the end compares the full record of lines and events. A handler that acted twice would show
// as a repeated line or event.
TEST_F(ForcedTutorialTest, EachHandlerActsOnlyWhileArmedAndOnceWhenCalledTwice) {
  Load();
  struct Handler {
    int step;
    std::function<void()> call;
    int nextLine;  // the first line of the routine it starts
  };
  const Handler handlers[] = {
      {1, [&] { gm->OnTutorialStepOneCallbackEvent(); }, 1},
      {2, [&] { gm->OnTutorialStepTwoCallbackEvent(); }, 2},
      {3, [&] { gm->OnTutorialStepThreeCallbackEvent(); }, 5},
      {4, [&] { gm->OnTutorialStepFourCallbackEvent(); }, 6},
      {5, [&] { gm->OnTutorialStepFiveCallbackEvent(); }, 15},
      {6, [&] { gm->OnTutorialStepSixCallbackEvent(); }, 16},
      {7, [&] { gm->OnTutorialStepSevenCallbackEvent(); }, 18},
      {8, [&] { gm->OnTutorialStepEightCallbackEvent(); }, 20},
      {9, [&] { gm->OnTutorialStepNineCallbackEvent(); }, 21},
  };
  // Unarmed: nothing at all.
  for (const Handler& h : handlers) h.call();
  // Two seconds give a wrongly started routine time to show its first line.
  Run(2.0);
  EXPECT_TRUE(lines.empty());
  for (int s = 1; s <= 9; ++s) EXPECT_FALSE(tuto->WaitingStep(s));

  tuto->StartForcedTutorialOne();
  tuto->StartForcedTutorialOne();  // a second hand-over restarts nothing
  for (const Handler& h : handlers) {
    SCOPED_TRACE("step " + std::to_string(h.step));
    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(h.step); }, 120));
    // Step four's handler is what the map's opening calls; step five's its closing.
    if (h.step == 4) {
      gm->OpenMapView();
    } else if (h.step == 5) {
      gm->OnCloseMapBtnClicked();
    } else {
      h.call();
    }
    // The second call comes before any frame has run, so the step must be disarmed within the
    // first call and not by its routine later. For steps four and five this is the handler itself,
    // after the map has already called it.
    h.call();
    EXPECT_FALSE(tuto->WaitingStep(h.step));
    ASSERT_TRUE(RunUntil([&] { return !lines.empty() && lines.back() == h.nextLine; }, 20));
  }
  Run(12.0);
  EXPECT_EQ(tuto->forcedTutorialOneStarts(), 1);
  // Every line of the chain once, in order, the slides as lines 9 to 12.
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
  for (int e = 5; e <= 11; ++e) EXPECT_EQ(Sent(e), 1) << "event " << e;
  for (int s = 1; s <= 9; ++s) EXPECT_FALSE(tuto->WaitingStep(s));
}

// Each of the three actions falls due 7 s after its step is armed. The player either comes first,
// after 2, 1 and 3 s, or does nothing; in both cases the action must happen once.
TEST_F(ForcedTutorialTest, TheMapAndTheCaseActByThemselvesOnlyWhenThePlayerDidNot) {
  for (bool playerFirst : {true, false}) {
    SCOPED_TRACE(playerFirst ? "player first" : "after 7 s");
    Prefs::DeleteAll();
    lines.clear();
    Load();
    auto* ads = frostrail::UnityLevelPlayAdsManager::instance.get();
    ArmThrough(4);
    // The map's opening asks for one interstitial, so the rise in this count tells how often it
    // opened. The base is taken here because earlier requests do not matter.
    const int asked = ads->interstitialRequests();
    const double armed = eng.time().time;
    if (playerFirst) {
      Run(2.0);
      gm->OnMapBtnClicked();
    }
    ASSERT_TRUE(RunUntil([&] { return gm->MapViewIsOpen(); }, 8));
    // The player's Run(2.0) takes about 2.07 s, which the tolerance of 0.1 s still admits.
    EXPECT_NEAR(eng.time().time - armed, playerFirst ? 2.0 : 7.0, 0.1);
    // In the player's case this reaches about 10 s after arming, past the 7 s mark, so an
    // automatic opening that was not called off would add a second request.
    Run(8.0);
    EXPECT_EQ(ads->interstitialRequests(), asked + 1) << "the map opened once";
    EXPECT_FALSE(hud->MapBtnShowImgObj()->activeSelf());
    EXPECT_EQ(hud->MapBtnShowImgObj()->transform().localScale(), Vec3(1)) << "the stopped pulse left it enlarged";

    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(5); }, 120));
    const double closeArmed = eng.time().time;
    if (playerFirst) {
      Run(1.0);
      gm->OnCloseMapBtnClicked();
    }
    ASSERT_TRUE(RunUntil([&] { return !gm->MapViewIsOpen(); }, 8));
    EXPECT_NEAR(eng.time().time - closeArmed, playerFirst ? 1.0 : 7.0, 0.1);
    EXPECT_TRUE(tuto->stepFiveDone());

    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(6); }, 20));
    auto* shop = scene->FindObjectOfType<frostrail::TrainUpgradesUIManager>(true);
    int opened = 0;
    const double caseArmed = eng.time().time;
    double openedAt = 0;
    if (playerFirst) {
      Run(3.0);
      tuto->_trainUpgradesCase->InteractWithObject();
    }
    // Nine seconds of single frames, counting each change of the shop panel from hidden to shown.
    // When the player was first, the panel is already open before the loop, so no change may be
    // seen although the 7 s mark passes inside it.
    for (int i = 0; i < 9 * 30; ++i) {
      const bool was = shop->_shopPanel->activeInHierarchy();
      Step();
      if (!was && shop->_shopPanel->activeInHierarchy()) {
        ++opened;
        openedAt = eng.time().time;
      }
    }
    if (playerFirst) {
      EXPECT_EQ(opened, 0) << "it opened again after the player's use";
      EXPECT_TRUE(shop->_shopPanel->activeInHierarchy());
    } else {
      EXPECT_EQ(opened, 1);
      EXPECT_NEAR(openedAt - caseArmed, 7.0, 0.1);
    }
    EXPECT_TRUE(tuto->stepSixDone());
    EXPECT_EQ(Shown(16), 1);
  }
}

// Swaps the slide list for one of each length and plays the lesson. A short list leaves out the
// lines of the missing slides without moving the later ones up.
TEST_F(ForcedTutorialTest, TheLessonShowsAtMostFourSlidesThenLineThirteen) {
  for (int count : {0, 2, 4, 6}) {
    SCOPED_TRACE(std::to_string(count) + " slides");
    Prefs::DeleteAll();
    lines.clear();
    Load();
    auto slides = tuto->_tutoSpritesList;
    ASSERT_EQ(slides.size(), 4u);
    tuto->_tutoSpritesList.clear();
    // Six slides are made by going round the four: 0, 1, 2, 3, 0, 1.
    for (int i = 0; i < count; ++i) tuto->_tutoSpritesList.push_back(slides[i % 4]);
    // Called again because the list has changed since the scene was set up; this is the call that
    // cuts it to four.
    tuto->SetUpPanel();
    EXPECT_EQ(tuto->_tutoSpritesList.size(), static_cast<std::size_t>(std::min(count, 4)));
    ArmThrough(4);
    gm->OpenMapView();
    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(5); }, 120));
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < std::min(count, 4); ++i) expected.push_back(9 + i);
    expected.push_back(13);
    expected.push_back(14);
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(ForcedTutorialTest, StepSevenEndsByTheTrainOrOnFootNearOrrinsHouseOnce) {
  // On foot, `near` is 49 m against 51 m from the marker. Aboard, it puts the train 80 m along A2;
  // otherwise the train stays where it was.
  struct Case {
    bool aboard;
    bool near;
    bool eventFirst;
  };
  for (const Case c : {Case{true, true, true}, Case{true, true, false}, Case{true, false, true}, Case{true, false, false},
                       Case{false, true, true}, Case{false, true, false}, Case{false, false, true},
                       Case{false, false, false}}) {
    SCOPED_TRACE(std::string(c.aboard ? "aboard" : "on foot") + (c.near ? ", 49 m off" : ", 51 m off") +
                 (c.eventFirst ? ", the train's event first" : ", the walk first"));
    Prefs::DeleteAll();
    lines.clear();
    events.clear();
    Load();
    ArmThrough(7);
    // Where the player is when the watch looks.
    if (c.aboard) {
      ASSERT_TRUE(train->PlayerIsInsideTrain());
      if (c.near) TrainOnA2(80);
    } else {
      OnFootNearOrrin(c.near ? 49.0f : 51.0f);
    }
    // No frame has run since the player was placed, so here the event comes before the watch can
    // see him near the house.
    if (c.eventFirst) gm->OnTutorialStepSevenCallbackEvent();
    Run(2.0);
    // Sent in every case. It ends the step where nothing has yet, and must be ignored where the
    // first event or the walk already did.
    gm->OnTutorialStepSevenCallbackEvent();  // the train arrives now, or again
    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(8); }, 30));
    // On foot near the house, the walk ends the step before any train.
    const bool byFoot = !c.aboard && c.near && !c.eventFirst;
    EXPECT_EQ(Shown(18), byFoot ? 0 : 1);
    EXPECT_EQ(Shown(19), 1);
    EXPECT_EQ(Sent(11), 1);
    EXPECT_FALSE(train->PlayerIsInsideTrain());
    Run(5.0);
    EXPECT_EQ(Shown(19), 1) << "the other way ran too";
  }
}

// Both steps move the player, to the house or into the cab, so the gun platform must let go of him
// first: its two flags cleared and its camera off.
TEST_F(ForcedTutorialTest, StepsSevenAndEightTakeThePlayerOffTheGunPlatformFirst) {
  for (int step : {7, 8}) {
    SCOPED_TRACE("step " + std::to_string(step));
    Prefs::DeleteAll();
    lines.clear();
    Load();
    ArmThrough(step);
    auto* spot = tuto->_getIntoArmsPlatformScript.get();
    auto* gun = tuto->_playerInWeaponPlatormController.get();
    // The chain has taken him off the train by the time step eight is armed, so he is counted
    // aboard again before he mans the gun.
    train->RegisterPlayerAboardNow(true);
    spot->InteractWithObject();
    Run(1.0);
    ASSERT_TRUE(gun->PlayerIsInMachineGunPlatform());
    if (step == 7) {
      gm->OnTutorialStepSevenCallbackEvent();
    } else {
      gm->OnTutorialStepEightCallbackEvent();
    }
    const int line = step == 7 ? 19 : 20;
    ASSERT_TRUE(RunUntil([&] { return !lines.empty() && lines.back() == line; }, 30));
    EXPECT_FALSE(spot->PlayerIsInMachineGunPlatform());
    EXPECT_FALSE(gun->PlayerIsInMachineGunPlatform());
    EXPECT_FALSE(tuto->_getIntoArmsPlatformScript->_machineGunViewCam->activeSelf()) << "the view is the player's again";
    // Set down before Orrin's house, or seated in the cab.
    const Vec3 at = player->transform().position();
    // Height is left out, as only the place on the ground is fixed here.
    if (step == 7) {
      EXPECT_NEAR(at.x, tuto->_beforeOrrinHousePos.x, 0.05f);
      EXPECT_NEAR(at.z, tuto->_beforeOrrinHousePos.z, 0.05f);
    } else {
      EXPECT_EQ(player->transform().parent(), &train->transform());
    }
  }
}

// Using the platform toggles it: the first use puts the player on, the next takes him off. Either
// one must end step nine, so the leaving case needs him there before the step is armed.
TEST_F(ForcedTutorialTest, EitherUseOfTheGunPlatformEndsStepNine) {
  for (bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "leaving it" : "manning it");
    Prefs::DeleteAll();
    lines.clear();
    Load();
    ArmThrough(8);
    gm->OnTutorialStepEightCallbackEvent();
    auto* spot = tuto->_getIntoArmsPlatformScript.get();
    if (leaving) {
      // On the platform during line 20, after the step has looked for him there.
      ASSERT_TRUE(RunUntil([&] { return !lines.empty() && lines.back() == 20; }, 3));
      spot->InteractWithObject();
      ASSERT_TRUE(spot->PlayerIsInMachineGunPlatform());
    }
    ASSERT_TRUE(RunUntil([&] { return tuto->WaitingStep(9); }, 12));
    spot->InteractWithObject();
    EXPECT_EQ(spot->PlayerIsInMachineGunPlatform(), !leaving);
    // Checked with no frame in between: the use itself disarms the step.
    EXPECT_FALSE(tuto->WaitingStep(9));
    EXPECT_TRUE(RunUntil([&] { return !lines.empty() && lines.back() == 21; }, 3));
  }
}

// The volume must fire again on a later pass. If the first firing used it up, a train that went by
// before the lesson would leave step seven without its event.
TEST_F(ForcedTutorialTest, TheStepSevenVolumeFiresOnEveryPassOfTheTrain) {
  Load();
  auto* volume = scene->Find("Volumes/TutoStepSevenTrigger")->GetComponent<frostrail::ProgressMilestoneTrigger>();
  ASSERT_NE(volume, nullptr);
  auto* loco = train->gameObject().GetComponent<Locomotive>();
  // The train driven through the volume, 72 m along A2, from 40 m.
  auto pass = [&] {
    // Each pass starts from 40 m again and ends beyond 100 m, so the volume at 72 m is crossed
    // once. The engines are off afterwards, which keeps the train from running on during the
    // steps.
    TrainOnA2(40);
    loco->enginesOn = true;
    loco->accelerationInput = 1;
    ASSERT_TRUE(RunUntil([&] { return loco->distance() > 100; }, 30));
    loco->accelerationInput = 0;
    loco->enginesOn = false;
  };
  pass();  // before the lesson: the step is not armed yet
  // The number of firings in one pass is not fixed by this test; it asks for some on the first
  // pass and for more after the second.
  const int firstPass = volume->firings();
  EXPECT_GT(firstPass, 0);
  EXPECT_EQ(Shown(18), 0);
  ArmThrough(7);
  pass();
  EXPECT_GT(volume->firings(), firstPass);
  EXPECT_TRUE(RunUntil([&] { return Shown(18) == 1; }, 2)) << "the train's arrival at Orrin's ended step seven";
}

TEST_F(ForcedTutorialTest, APlayerStayingAboardAfterLineEighteenIsTakenOutAfterAboutTenSeconds) {
  Load();
  ArmThrough(7);
  ASSERT_TRUE(train->PlayerIsInsideTrain());
  gm->OnTutorialStepSevenCallbackEvent();
  ASSERT_TRUE(RunUntil([&] { return !lines.empty() && lines.back() == 18; }, 2));
  ASSERT_TRUE(RunUntil([&] { return !tuto->_fakeVignetteUICanvas->activeSelf(); }, 9));
  const double lineEnded = eng.time().time;
  ASSERT_TRUE(RunUntil([&] { return lines.back() == 19; }, 15));
  // Ten waits of a second aboard, then the turn toward Orrin.
  EXPECT_NEAR(eng.time().time - lineEnded, 10.75, 0.2);
  EXPECT_FALSE(train->PlayerIsInsideTrain());
  const Vec3 at = player->transform().position();
  EXPECT_NEAR(at.x, tuto->_beforeOrrinHousePos.x, 0.05f);
  EXPECT_NEAR(at.z, tuto->_beforeOrrinHousePos.z, 0.05f);
}

// A game restored at checkpoint 2 has not played the chain, so step eight has to be armed by the
// load itself. That needs the tutorials on and the finished key absent; each of the last three
// cases breaks one of these.
TEST_F(ForcedTutorialTest, ACheckpointTwoRestoreRearmsStepEightOnlyForAnUnfinishedTutorial) {
  struct Case {
    const char* name;
    bool received, on, finished;
    bool armed;
  };
  const Case cases[] = {{"no flags, unfinished", false, true, false, true},
                        {"no flags, finished", false, true, true, false},
                        {"flags on, finished", true, true, true, false},
                        {"flags off", true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    Load(c.received, c.on, c.finished, 2);
    ASSERT_EQ(gm->startedFromCheckpoint(), 2);
    // Read straight after Load, without ArmThrough: the single frame run there is enough to arm
    // it.
    EXPECT_EQ(tuto->WaitingStep(8), c.armed);
    // The train's stop at the second volume then gives line 20, or nothing.
    lines.clear();
    gm->OnTutorialStepEightCallbackEvent();
    Run(2.0);
    EXPECT_EQ(Shown(20), c.armed ? 1 : 0);
  }
}

// Step eight stays armed throughout, and the first two cases each fail one other condition. The
// hiding case comes last, so that its 15 s can be timed after the loop.
TEST_F(ForcedTutorialTest, ThePrepareCallHidesTheHudOnlyAboardWithStepEightArmedAndTheKeyAbsent) {
  Load(false, true, false, 2);  // a checkpoint-2 restore re-arms step eight
  ASSERT_TRUE(tuto->WaitingStep(8));
  struct Case {
    const char* name;
    bool aboard, keyStored, hides;
  };
  const Case cases[] = {
      {"on foot", false, false, false}, {"aboard, finished", true, true, false}, {"aboard", true, false, true}};
  const Vec3 onFoot = player->transform().position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud->ReactivateMobileRigUIImmediately();
    if (c.keyStored) {
      Prefs::SetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 1);
    } else {
      Prefs::DeleteKey(GameplayManager::PREF_FORCE_TUTO_Finished);
    }
    // Put where he is said to be: only a detector that holds him counts him aboard.
    player->transform().SetParent(nullptr, true);
    // The cab spot is given in the train's own space, so it is turned into a world position
    // wherever the train stands.
    player->transform().SetPosition(c.aboard ? train->transform().TransformPoint(frostrail::ForcedTutorial::kCabSpot)
                                             : onFoot);
    train->RegisterPlayerAboardNow(c.aboard);
    ASSERT_EQ(train->PlayerIsInsideTrain(), c.aboard);
    gm->PrepareForSecondAutoStopTrigger();
    EXPECT_EQ(hud->hidingActive(), c.hides);
    EXPECT_TRUE(tuto->WaitingStep(8)) << "the call arms and disarms nothing";
  }
  // Half a second beyond the hiding time, counted from the last case, the one that hid the HUD.
  Run(15.5);
  EXPECT_FALSE(hud->hidingActive()) << "hidden for 15 s";
}

// A message from outside the chain clears the armed step when it ends, not when it starts. The
// message lasts 7.7 s: after about 7.1 s the step is still armed, after about 8.1 s it is not.
TEST_F(ForcedTutorialTest, ALateMessageEndingWhileAStepIsArmedDisarmsIt) {
  Load();
  ArmThrough(1);
  gm->ShowTutorialMessage(23, 7.7f);
  Run(7.0);
  EXPECT_TRUE(tuto->WaitingStep(1));
  Run(1.0);
  EXPECT_FALSE(tuto->WaitingStep(1)) << "kept as the game had it";
  // The boarding spots keep their event, but it ends nothing now.
  for (auto& spot : tuto->_stepOneGetPlayerInTrainList) EXPECT_TRUE(spot->TriggerPostInteractCallback());
  gm->OnTutorialStepOneCallbackEvent();
  Run(2.0);
  EXPECT_EQ(Shown(1), 0);
}

TEST_F(ForcedTutorialTest, TheMapKeysDoOnlyWhatTheShownButtonsWould) {
  Load();
  auto& input = eng.GetOrAddSystem<InputState>();
  // One frame down and one frame up, so that every call is a new press. An override left on would
  // keep the button held into the next one.
  auto press = [&](const char* name) {
    input.SetButtonOverride(name, true);
    eng.RunFrames(1, kDt);
    input.SetButtonOverride(name, false);
    eng.RunFrames(1, kDt);
  };
  GameObject* mapButton = hud->MapButton();
  // A fresh game hides the map button until its lesson: M opens nothing.
  ASSERT_FALSE(mapButton->activeInHierarchy());
  press(frostrail::input_names::kMap);
  EXPECT_FALSE(gm->MapViewIsOpen());
  // No lesson runs in this test, so the button is shown by hand; from then on M may do what the
  // button does.
  mapButton->SetActive(true);
  press(frostrail::input_names::kMap);
  ASSERT_TRUE(gm->MapViewIsOpen());
  // The lesson hides the back button: neither M nor Esc closes the map then.
  tuto->_mapBackBtnObj->SetActive(false);
  for (const char* key : {frostrail::input_names::kMap, frostrail::input_names::kPause}) {
    press(key);
    EXPECT_TRUE(gm->MapViewIsOpen()) << key;
  }
  // Each key closes the map once while the back button is shown. The map is opened again after
  // each, with its button shown first, because M opens nothing while that is hidden.
  for (const char* key : {frostrail::input_names::kPause, frostrail::input_names::kMap}) {
    tuto->_mapBackBtnObj->SetActive(true);
    press(key);
    EXPECT_FALSE(gm->MapViewIsOpen()) << key;
    mapButton->SetActive(true);
    press(frostrail::input_names::kMap);
    ASSERT_TRUE(gm->MapViewIsOpen());
  }
}

// Compares places as fractions of the map picture, once computed from world positions and once
// read from the laid-out interface, so the result does not depend on the window's size.
TEST_F(ForcedTutorialTest, TheMapCirclesAndThePlayerMarkerStandWhereThePictureShowsTheirPlaces) {
  Load();
  gm->OpenMapView();
  tuto->_orrinHouseCircleSpriteObj->SetActive(true);
  eng.RunFrames(2, kDt);
  auto* ui = eng.GetSystem<UISystem>();
  ASSERT_NE(ui, nullptr);
  auto picture = ui->ScreenRectOf(*scene->Find(std::string(scenes::names::kMapView) + "/MapPicture"));
  ASSERT_TRUE(picture.has_value());
  auto map = scenes::SnowMapData();
  const scenes::MapArea whole = scenes::WholeMap(*map);
  // Where on the picture (0..1 from its top left: the whole map, north up) a world point and a piece stand.
  auto expected = [&](const Vec3& at) {
    return Vec2((at.x - whole.westX) / whole.width, (whole.northZ - at.z) / whole.depth);
  };
  // Takes the centre of the piece's rectangle, since that is what marks the place, relative to the
  // picture's top left corner.
  auto shown = [&](GameObject& piece) {
    auto r = ui->ScreenRectOf(piece);
    EXPECT_TRUE(r.has_value());
    return Vec2((r->x + r->w * 0.5f - picture->x) / picture->w, (r->y + r->h * 0.5f - picture->y) / picture->h);
  };
  const Vec2 orrin = shown(*tuto->_orrinHouseCircleSpriteObj);
  const Vec2 orrinAt = expected(map->FindHouse("OrrinHouse")->position);
  // A hundredth of the picture's width or height.
  EXPECT_NEAR(orrin.x, orrinAt.x, 0.01f);
  EXPECT_NEAR(orrin.y, orrinAt.y, 0.01f);
  GameObject* marker = scene->Find(std::string(scenes::names::kPlayerMapPos) + "/Frame/PlayerMarker");
  ASSERT_NE(marker, nullptr);
  const Vec2 me = shown(*marker);
  const Vec2 meAt = expected(player->transform().position());
  EXPECT_NEAR(me.x, meAt.x, 0.01f);
  EXPECT_NEAR(me.y, meAt.y, 0.01f) << "the player's marker is upside down";
}

// The German case needs a result longer than its input, as one ß becomes two letters. Accents must
// survive, and Japanese text must come through unchanged, Latin capitals included.
TEST(ForcedTutorialText, UpperCasesEachLanguageByItsOwnRules) {
  struct Case {
    Lang language;
    const char* text;
    const char* upper;
  };
  const Case cases[] = {
      {Lang::GERMAN, "Straße und Brücke", "STRASSE UND BRÜCKE"},
      {Lang::FRENCH, "l'élève à côté", "L'ÉLÈVE À CÔTÉ"},
      {Lang::RUSSIAN, "ящик улучшений", "ЯЩИК УЛУЧШЕНИЙ"},
      {Lang::JAPANESE, "列車はここで止まる", "列車はここで止まる"},
      {Lang::JAPANESE, "「MAP」ボタン", "「MAP」ボタン"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForcedTutorial::UpperCaseFor(c.text, c.language), c.upper) << c.text;
}

// Both wordings (touch and keyboard), every language, in the panel as the
// scene lays it out in the narrowest (4:3) and the widest (21:9) desktop window:
// each line wraps inside the text box and ends on its background.
TEST_F(ForcedTutorialTest, EveryLineEndsOnItsBackgroundInEveryLanguageAndWindowShape) {
  Load();
  ASSERT_NE(tuto->_desktopSpeechBlock, nullptr);
  const auto& fonts = engine::UIFonts::Get();
  ASSERT_TRUE(fonts.loaded());
  auto* ui = eng.GetSystem<UISystem>();
  ASSERT_NE(ui, nullptr);
  // All three are shown together to be measured; for a given line just one of the two backgrounds
  // counts.
  for (auto* shown : {tuto->_fakeVignetteUICanvas.get(), tuto->_bigTextBackgroundObj.get(),
                      tuto->_normalTextBackgroundObj.get()}) {
    shown->SetActive(true);
  }
  const UIText& text = *tuto->_stepDataTextSpot;
  // 1440 by 1080 is 4:3 and 2520 by 1080 is 21:9. The third size is 4:3 again but smaller, where
  // rounding of the glyph sizes weighs more.
  for (const Vec2 screen : {Vec2(1440, 1080), Vec2(2520, 1080), Vec2(800, 600)}) {
    ui->SetScreenSize(screen);
    const auto box = ui->ScreenRectOf(text.gameObject());
    const auto normal = ui->ScreenRectOf(*tuto->_normalTextBackgroundObj);
    const auto big = ui->ScreenRectOf(*tuto->_bigTextBackgroundObj);
    ASSERT_TRUE(box && normal && big);
    EXPECT_GE(box->x, normal->x);
    EXPECT_LE(box->xMax(), normal->xMax());
    // Font sizes are given for a window 1080 high and shrink with it: a size of 36 in a window 600
    // high is 20 pixels.
    const float px = text.fontSize * screen.y / 1080.0f;
    // Both blocks are read with the same line numbers, so each language in each of them must have
    // exactly kLineCount lines.
    for (const auto& block : {tuto->_tutorialsSpeechBlock, tuto->_desktopSpeechBlock}) {
      ASSERT_EQ(block->lineCount(), ForcedTutorial::kLineCount) << block->name();
      for (int l = 0; l < frostrail::SpeechBlock::kLanguageCount; ++l) {
        const auto language = static_cast<Lang>(l);
        const auto& lines = block->Lines(language);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(ForcedTutorial::kLineCount))
            << block->name() << " " << frostrail::SpeechBlock::LanguageKey(language);
        for (int i = 0; i < ForcedTutorial::kLineCount; ++i) {
          SCOPED_TRACE(block->name() + " " + frostrail::SpeechBlock::LanguageKey(language) + " line " +
                       std::to_string(i) + " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                       std::to_string(static_cast<int>(screen.y)));
          const std::string prefix = (i >= 9 && i <= 12) ? "" : frostrail::SpeechBlock::TutorialPrefix(language);
          const std::string upper = ForcedTutorial::UpperCaseFor(prefix + lines[i], language);
          // Measured after upper-casing, which can make a text wider or longer. The text wraps at
          // the box's width, so more words add height; a width above the box means a piece that
          // could not be broken.
          const Vec2 size = fonts.Measure(upper, px, box->w);
          const auto& background = (i == 16 || i == 22) ? *big : *normal;
          EXPECT_LE(size.x, box->w);
          // The text runs down from the top of the box and may pass the box's lower edge, but not
          // that of its background.
          EXPECT_LE(box->y + size.y, background.yMax());
          // DecodeUtf8 moves `at` past the character it reads, which is why the loop has no step
          // of its own.
          for (std::size_t at = 0; at < upper.size();) EXPECT_TRUE(fonts.HasGlyph(engine::DecodeUtf8(upper, at)));
        }
      }
    }
  }
}

// Loads the scene from a copy of the assets with one thing taken out. The load must give no scene,
// and an error must name what is absent.
TEST(ForcedTutorialScene, AMissingBlockOrPlaceStopsTheSceneNamingIt) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    bool withoutBlock;  // else without the place
    const char* named;
  };
  const Case cases[] = {{"no tutorial block", true, "TutorialMessages"},
                        {"no place for step one", false, "TutorialOneStart"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::ScratchDir scratch("tutorial-refs");
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "dialogue");
    // Without a recursive option this copies the files directly in the folder and creates the
    // target folder for them.
    fs::copy(scenes::DefaultAssetsDir() / "map", dir / "map");
    for (const auto& f : fs::directory_iterator(scenes::DefaultAssetsDir() / "dialogue")) {
      if (c.withoutBlock && f.path().filename() == "tutorial.json") continue;
      fs::copy_file(f.path(), dir / "dialogue" / f.path().filename());
    }
    if (!c.withoutBlock) {
      std::ifstream in(dir / "map" / "places.json");
      // The file is read whole before the same path is opened for writing below, which empties it.
      nlohmann::json j = nlohmann::json::parse(in);
      auto& places = j["places"];
      places.erase(std::remove_if(places.begin(), places.end(),
                                  [](const nlohmann::json& p) { return p["name"] == "TutorialOneStart"; }),
                   places.end());
      // The stream is a temporary, closed at the end of this statement, so the file is complete
      // before the scene reads it.
      std::ofstream(dir / "map" / "places.json") << j.dump(1);
    }
    std::vector<std::string> errors;
    // Set before the engine exists, to catch every error of the load. The sink holds a reference
    // to `errors`, which lasts for one case, so it has to be replaced before the case ends.
    Log::SetSink([&](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors.emplace_back(m);
    });
    {
      testsupport::TestEngine eng;
      EXPECT_EQ(testsupport::LoadSnowScene(eng, {.mapDir = dir / "map", .dialogueDir = dir / "dialogue"}), nullptr);
    }
    Log::SetSink({});
    // One error with the name in it is enough; other errors may stand beside it.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.find(c.named) != std::string::npos; }));
  }
}

}  // namespace
