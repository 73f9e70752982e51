// Wendel in the real "Snow_Scene" with its navigation mesh: his run targets
// on the mesh, the milestone wait's branches and their edge cases (hunts,
// reminders, the door opened once, the last line's reach, who counts as the
// player), and what boarding changes for good.
#include <gtest/gtest.h>


#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIText.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/tutorial/ForcedTutorial.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "scenes/snow/PlayerRig.h"
#include "tests/support/SnowScene.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace engine;
using frostrail::FirstStoryNPCController;

// Loads the scene with its navigation mesh afresh for each test and keeps plain pointers to the
// manager, Wendel and the player, which belong to the scene held by eng. A typical test places the
// player, starts Wendel's wait at a milestone, steps the engine and reads the outcome from the
// subtitle, the milestone and his routines.
class GuideWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flags are static and outlast a test, so TearDown resets them. With these values the
    // forced tutorial does not take over after boarding; the boarding test resets them to get it.
    frostrail::RemoteGameplayFlags::ApplyRemoteFlags(false, false, true, false);
    ASSERT_TRUE(testsupport::LoadSnowScene(eng, {.navMesh = true}));
    scene = eng.scenes().activeScene();
    eng.RunFrames(1);
    gm = frostrail::GameplayManager::instance.get();
    wendel = gm->_firstStoryNPCController.get();
    ASSERT_NE(wendel, nullptr);
    player = scene->Find(scenes::names::kPlayer);
    // The fresh game's first speech is not what these tests are about:
    // switching him off and on ends every routine of his.
    wendel->gameObject().SetActive(false);
    wendel->gameObject().SetActive(true);
    // Ending his routines does not by itself promise a clear screen, and a line left over would be
    // taken by Subtitle() for a new one.
    gm->HideCinematicsAndTalksCanvas();
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }

  // The player's feet `metres` from Wendel (on his level), no velocity left.
  void PlayerAt(float metres) {
    // Measured from where he stands at the call, along x only. If he walks off afterwards the
    // distance is not kept.
    const Vec3 w = wendel->transform().position();
    player->transform().SetPosition(w + Vec3(metres, 0.05f, 0));
    if (auto* rb = frostrail::PlayerMoveController::instance->PlayerRigidBody()) {
      rb->SetKinematic(true);  // held where the test puts it
    }
  }
  // Text on a hidden canvas counts as none, so an empty result means that nothing is being said on
  // screen.
  std::string Subtitle() const {
    auto* t = gm->_talkingUITextSpot.get();
    return t && t->gameObject().activeInHierarchy() ? t->text : "";
  }
  void StartWaitAt(int milestone) {
    // The milestone goes first, because the wait picks its branch by it.
    gm->SetCurrentGameplayMilestone(milestone);
    wendel->TriggerWaitForNextMilestoneRoutine();
  }

  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  frostrail::GameplayManager* gm = nullptr;
  FirstStoryNPCController* wendel = nullptr;
  GameObject* player = nullptr;
};

TEST_F(GuideWaitTest, HisRunTargetsAreReachableOnTheMesh) {
  auto* nav = eng.GetSystem<NavMeshSystem>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->built());
  // Each target is checked from the one before it, starting where he stands: five points, four
  // paths.
  const GameObject* legs[] = {&wendel->gameObject(), wendel->_firstMoveTargetTR.get(), wendel->_secondMoveTargetTR.get(),
                              wendel->_secondBisMoveTargetTR.get(), wendel->_beforeJumpLeftSide.get()};
  for (std::size_t i = 0; i + 1 < std::size(legs); ++i) {
    ASSERT_NE(legs[i + 1], nullptr);
    SCOPED_TRACE(legs[i + 1]->name());
    NavPath path;
    ASSERT_TRUE(nav->FindPath(legs[i]->transform().position(), legs[i + 1]->transform().position(), &path));
    // A path can be found and still stop short of its target, so success alone is not enough.
    EXPECT_FALSE(path.partial);
    Vec3 end = path.corners.back(), want = legs[i + 1]->transform().position();
    // Compared on the ground plane only, so a difference in height between mesh and target does
    // not count.
    EXPECT_LT(glm::distance(Vec2(end.x, end.z), Vec2(want.x, want.z)), 0.35f);
  }
}

TEST_F(GuideWaitTest, MilestonesWithoutABranchEndTheWaitAtOnce) {
  // Close enough for any radius in his table, so a wait that ends without a word did not end for
  // want of the player.
  PlayerAt(2.0f);
  for (int m : {6, 8, 10, 12, 13, 14, 16}) {
    SCOPED_TRACE(m);
    StartWaitAt(m);
    eng.RunFrames(2);
    EXPECT_FALSE(wendel->waitRunning());
    EXPECT_EQ(gm->CurrentGameplayMilestone(), m);
    EXPECT_EQ(Subtitle(), "");
  }
}

TEST_F(GuideWaitTest, AWaitStartedDuringAHuntRunsItsBranchOnceTheHuntIsOver) {
  // Inside the 4.5 m radius of milestone 2, so only the hunt can be holding the speech back.
  PlayerAt(3.0f);
  gm->SetPlayerIsHuntedByMonsterTrain(true);
  StartWaitAt(2);
  eng.RunSeconds(3.0);
  // The hunt suspends the wait and does not end it; nobody triggers it again below.
  EXPECT_TRUE(wendel->waitRunning());
  EXPECT_FALSE(wendel->speechRunning());
  gm->SetPlayerIsHuntedByMonsterTrain(false);
  eng.RunSeconds(0.5);
  EXPECT_TRUE(wendel->speechRunning()) << "the second series after the hunt";
  EXPECT_FALSE(wendel->_downIndicatorSpriteObj->activeSelf());
}

TEST_F(GuideWaitTest, OnlyThePlayersOwnSolidCollidersCountAsNearHim) {
  player->transform().SetPosition(wendel->transform().position() + Vec3(60, 0, 0));
  const Vec3 w = wendel->transform().position();
  // A solid box on the default layer and a trigger on the player's layer beside him.
  GameObject* box = scene->CreateObject("Crate");
  box->transform().SetPosition(w + Vec3(1.5f, 0.5f, 0));
  box->AddComponent<BoxCollider>(Vec3(1, 1, 1));
  GameObject* volume = scene->CreateObject("PlayerVolume");
  volume->SetLayer(scenes::layers::kPlayer);
  volume->transform().SetPosition(w + Vec3(-1.5f, 0.5f, 0));
  // Each decoy lacks one condition: the crate is solid but not on the player's layer, this volume
  // is on the layer but is a trigger. Both stand 1.5 m away, well within the 4.5 m radius.
  volume->AddComponent<BoxCollider>(Vec3(1, 1, 1))->SetTrigger(true);
  StartWaitAt(2);
  eng.RunSeconds(2.0);
  EXPECT_FALSE(wendel->speechRunning());
  PlayerAt(3.0f);
  eng.RunSeconds(1.0);
  EXPECT_TRUE(wendel->speechRunning());
}

TEST_F(GuideWaitTest, TheKeyReminderComesAtTheFirstNearPollAndThenNoSoonerThanFiveSeconds) {
  PlayerAt(3.0f);
  StartWaitAt(3);
  const double start = eng.time().time;
  std::vector<double> starts, ends;
  std::string last;
  const std::string reminder = wendel->_goGrabKeySpeechBlock->GetSpeakerLine(0, "Wendel");
  while (eng.time().time - start < 30) {
    // Small fixed steps, so that the start and end of each subtitle are timed to within one frame.
    eng.RunFrames(1, 1.0 / 60.0);
    const std::string now = Subtitle();
    // A start is the first frame that shows the reminder and an end is the first without it, so
    // one line on screen for many frames is recorded once.
    if (now == reminder && last != reminder) starts.push_back(eng.time().time - start);
    if (now != reminder && last == reminder) {
      ends.push_back(eng.time().time - start);
      EXPECT_TRUE(wendel->_secondTargetUpdater->isShowing()) << "the key's marker after each reminder";
    }
    last = now;
  }
  // With fewer than two reminders the check of the gaps below would have nothing to compare and
  // would pass unnoticed.
  ASSERT_GE(starts.size(), 2u);
  EXPECT_NEAR(starts[0], 5.75, 0.05);
  EXPECT_TRUE(wendel->_downIndicatorSpriteObj->activeSelf());
  // The gap runs from the end of one line to the start of the next, so the line's own length is
  // not in it. The 0.05 allows for three frames of 1/60 s.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - ends[i - 1], 5.25 - 0.05);
  // Without the key the reminders go on and the milestone stays put.
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 3);
}

TEST_F(GuideWaitTest, AKeyBroughtAlreadyIsHandedOverAfterFiveSecondsWithoutAReminder) {
  PlayerAt(3.0f);
  frostrail::PlayerSimpleInventory::instance->AddItemToInventory(frostrail::MakeItem("House Key", "houseKey1"));
  StartWaitAt(3);
  // Just past the five seconds: the key has to be gone from the inventory by now, while the
  // milestone changes only after the thanks.
  eng.RunSeconds(5.2);
  EXPECT_FALSE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("houseKey1"));
  const std::string thanks = wendel->_thanksForKeySpeechBlock->GetSpeakerLine(0, "Wendel");
  bool thanked = false;
  for (int i = 0; i < 60 * 8 && gm->CurrentGameplayMilestone() == 3; ++i) {
    eng.RunFrames(1);
    // Remembered from frame to frame, because the line may already be gone when the milestone
    // changes and the loop stops.
    thanked = thanked || Subtitle() == thanks;
  }
  EXPECT_TRUE(thanked);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 4);
  EXPECT_EQ(wendel->keyReminders(), 0);
}

TEST_F(GuideWaitTest, TheDoorOpensOnceEvenWhenHisNextTargetIsAStepAway) {
  // At 0.3 m he has arrived almost as soon as he sets off; the count below shows that so early an
  // arrival does not open the door twice.
  wendel->_secondBisMoveTargetTR->transform().SetPosition(wendel->transform().position() + Vec3(0.3f, 0, 0));
  StartWaitAt(4);
  eng.RunSeconds(15.0);
  EXPECT_EQ(wendel->doorOpenings(), 1);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 5);
  EXPECT_NEAR(wendel->_bigTrainHouseDoorTR->transform().localEulerAngles().y, 20.0f, 0.5f);
  // The scene with the door must also give the player's movement back.
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
}

// His table of wait radii: at each milestone that waits only for the player
// to come near, a player just outside the radius is not near, just inside is.
TEST_F(GuideWaitTest, EachMilestoneWaitsForThePlayerWithinItsOwnRadius) {
  struct Case {
    int milestone;
    float radius;
  };
  // These repeat the radii his own code uses, so a change there needs the same change here.
  const Case cases[] = {{2, 4.5f}, {5, 3.5f}, {7, 4.5f}, {17, 5.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milestone);
    wendel->gameObject().SetActive(false);  // ends the last case's routines
    wendel->gameObject().SetActive(true);
    gm->HideCinematicsAndTalksCanvas();
    // Either sign will do, since a branch may begin with a series or with a single subtitle.
    auto begun = [&] { return wendel->speechRunning() || !Subtitle().empty(); };
    // The sphere meets the player's capsule, not his feet.
    PlayerAt(c.radius + frostrail::kPlayerRadius + 0.3f);
    StartWaitAt(c.milestone);
    eng.RunSeconds(2.0);
    EXPECT_FALSE(begun()) << "just outside";
    // Together the two distances pin the radius to 0.3 m either way; for milestone 2, to between
    // 4.2 and 4.8 m.
    PlayerAt(c.radius + frostrail::kPlayerRadius - 0.3f);
    eng.RunSeconds(1.5);
    EXPECT_TRUE(begun()) << "just inside";
  }
}

TEST_F(GuideWaitTest, TheLastLineReachesFiveMetresButNotSix) {
  PlayerAt(6.0f);
  StartWaitAt(17);
  eng.RunSeconds(2.0);
  EXPECT_EQ(Subtitle(), "");
  PlayerAt(5.0f);
  eng.RunSeconds(0.3);
  EXPECT_EQ(Subtitle(), wendel->_lastSpeechBlock->GetSpeakerLine(0, "Wendel"));
  EXPECT_FALSE(gm->_skipCutsceneBtn->activeSelf());
  // The win screen follows the clip's end, so the wait is taken from the clip's length and not
  // from a fixed time.
  eng.RunSeconds(wendel->_lastSpeechClip->length() + 1.2);
  EXPECT_TRUE(gm->_gameWinUICanvasObj->activeSelf());
}

TEST_F(GuideWaitTest, OrrinSaysTheTrainIsNotReadyWhileALevelIsBelowFive) {
  PlayerAt(3.0f);
  // Damage 4, armor 6 (a scene without the train reads both as 0).
  if (auto* train = frostrail::SteamTrainController::instance.get()) {
    // One level below five is enough for the refusal: armor at 6 does not make up for damage at 4.
    train->SetTrainDamageLevel(4);
    train->SetTrainArmorLevel(6);
  }
  gm->SetPlayerIsReadyForFinalBattle(true);
  StartWaitAt(15);
  eng.RunFrames(2);
  EXPECT_EQ(Subtitle(), wendel->_orrinTrainNotReadySpeechBlock->GetSpeakerLine(0, "Orrin"));
  // The refusal takes the readiness back, yet the wait itself goes on, as the last check shows.
  EXPECT_FALSE(gm->PlayerIsReadyForFinalBattle());
  eng.RunSeconds(10.2);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_TRUE(wendel->waitRunning());
}

TEST_F(GuideWaitTest, ASkipWithNoSeriesRunningStillAppliesItsOutcomeAndMarksNothingHeard) {
  gm->SetCurrentGameplayMilestone(1);
  // Milestone 1 is where the first speech belongs; the skip must move it to 2 and send him running
  // although no speech is there to cut short.
  wendel->SkipNPCFirstSpeechCustScene();
  eng.RunSeconds(1.2);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 2);
  EXPECT_TRUE(wendel->_downIndicatorSpriteObj->activeSelf());
  EXPECT_TRUE(wendel->_firstPosUICanvasUpdater->isShowing());
  EXPECT_TRUE(wendel->_npcAnimator->GetBool("RUN")) << "on his way to the first target";
  for (const char* key : {FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
                          FirstStoryNPCController::PREF_SEEN_SPEECH_THREE}) {
    // Asks whether the key exists at all, so even a stored 0 would fail.
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  }
}

TEST_F(GuideWaitTest, OnceInTheCabHeRunsNowhereAndIsPlacedByTeleportOnly) {
  // Without the remote flags the tutorial takes over after his boarding: it
  // hides the talk canvas and keeps the player until its first line is read.
  frostrail::RemoteGameplayFlags::ResetToDefaults();
  gm->SetCurrentGameplayMilestone(5);
  // A line on screen and a held player, as in the middle of a speech, give the tutorial's takeover
  // something to clear.
  gm->ShowAndUpdateTalkingUICanvas("Wendel: last words", "");
  frostrail::PlayerMoveController::instance->SetPlayerMovesBlocked(true);
  wendel->SkipNPCThirdSpeechSeries();
  ASSERT_TRUE([&] {
    // Waits for both the boarding and milestone 6, for at most 2400 frames. The assertion covers
    // only the boarding; the milestone is checked on its own below.
    for (int i = 0; i < 60 * 40 && !(wendel->isInsideTrain() && gm->CurrentGameplayMilestone() == 6); ++i) eng.RunFrames(1);
    return wendel->isInsideTrain();
  }()) << "he never boarded";
  eng.RunSeconds(5.0);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 6);
  ASSERT_NE(gm->_forcedTutorial.get(), nullptr);
  EXPECT_EQ(gm->_forcedTutorial->forcedTutorialOneStarts(), 1);
  EXPECT_EQ(gm->_forcedTutorial->lastLineShown(), 0);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_EQ(wendel->mapButtonPulses(), 0);

  const Vec3 seated = wendel->transform().position();
  // An order to run 30 m must have no effect now: no run animation, no wait, and less than half a
  // metre of movement in three seconds.
  wendel->RunToTargetPosition(seated + Vec3(30, 0, 0));
  eng.RunSeconds(3.0);
  EXPECT_FALSE(wendel->_npcAnimator->GetBool("RUN"));
  EXPECT_FALSE(wendel->waitRunning());
  EXPECT_LT(glm::distance(wendel->transform().position(), seated), 0.5f);
  // Placed at the bridge's end, agent off as it is.
  wendel->transform().SetParent(nullptr, true);
  const Vec3 there = seated + Vec3(0, 0, 40);
  wendel->TeleportToPoint(there);
  // Two frames pass before the check, so anything that pulled him back to his seat would show.
  eng.RunFrames(2);
  EXPECT_LT(glm::distance(wendel->transform().position(), there), 0.01f);
}

}  // namespace
