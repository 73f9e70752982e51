// Orrin's speeches, their skips and the first hunt, Tobiah's milestone wait,
// the guide's wait for the final battle and the free-plates pulse, in the
// real "Snow_Scene" started at the checkpoint each case needs.
#include <gtest/gtest.h>

#include "engine/nav/Nav.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/world/FinalBridgeDestructionSystem.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "sdk/analytics/Analytics.h"
#include "tests/play/StoryWalk.h"

namespace {

using namespace engine;
using frostrail::GameplayManager;
using State = frostrail::MonsterTrainAIController::MonsterTrainState;
using Weapon = frostrail::TrainWeaponsManager::TrainWeaponKind;

// Every case begins with LoadAt, which loads the scene and fills the pointers at the end of the
// class. A case that loops calls it again for each run, so nothing taken from an earlier scene may
// be kept across that call. Preferences and the analytics record are a different matter: several
// cases depend on what an earlier run left in them, or clear it by hand.
class Missions : public storywalk::StoryWalk {
 protected:
  // The scene at `checkpoint` (1: a fresh game), with Wendel's and Tobiah's
  // waits and the fresh game's first speech ended, so each case starts what it tests.
  void LoadAt(int checkpoint) {
    // The checkpoint has to be in the preferences before EnterTheSnow, because the scene restores
    // its milestone from there. In the cases below checkpoint 2 gives milestone 7, 3 gives 9, 5
    // gives 12 and 6 gives 15.
    if (checkpoint > 1) Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, checkpoint);
    Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, 0);
    TutorialsOffByTheConfiguration();
    EnterTheSnow(0);
    NoAdFills();
    walker.Frame();
    walker.Wait(2.5);  // past the restore's black canvas
    // Switching the object off ends the wait running on it, and switching it on again leaves him
    // present but idle. Cases that need the wait start it themselves with
    // TriggerWaitForNextMilestoneRoutine, once the player and the flags are in place.
    wendel->gameObject().SetActive(false);
    wendel->gameObject().SetActive(true);
    tobiah = gm()->_crazyManNPCManager.get();
    ASSERT_NE(tobiah, nullptr);
    tobiah->gameObject().SetActive(false);
    tobiah->gameObject().SetActive(true);
    gm()->HideCinematicsAndTalksCanvas();
    train = frostrail::SteamTrainController::instance.get();
    monster = frostrail::MonsterTrainAIController::instance.get();
    weapons = frostrail::TrainWeaponsManager::instance.get();
    hud = frostrail::MobileRigBtnsRefs::instance.get();
    ASSERT_TRUE(train && monster && weapons && hud);
    // This has to stay last: lines said during loading would otherwise shift the indexes and
    // counts that the cases read from this list.
    shown.clear();
  }
  // The player held `metres` from `who` (on its level).
  void HoldPlayerNear(const GameObject& who, float metres) {
    // The distance is laid along the world x axis, whichever way the other object faces, with a
    // lift of 5 cm.
    player->transform().SetPosition(who.transform().position() + Vec3(metres, 0.05f, 0));
    // A kinematic body is not moved by gravity or contacts, so the distance holds for the whole
    // wait. A case that lets the player move again must set this back to false.
    if (auto* rb = frostrail::PlayerMoveController::instance->PlayerRigidBody()) rb->SetKinematic(true);
    walker.Frame();
  }
  // Boarding goes through the same interaction the player uses. It takes time to complete, so the
  // helper returns when the train reports the player inside, with 3 s as the limit.
  void BoardByTheRightSpot() {
    GameObject* spot = scene->Find(std::string(scenes::names::kSteamTrain) + "/GetInSpotRight");
    ASSERT_NE(spot, nullptr);
    spot->GetComponent<frostrail::GetPlayerInTrain>()->InteractWithObject();
    ASSERT_TRUE(walker.Until([&] { return train->PlayerIsInsideTrain(); }, 3));
  }
  // Counts the recorded calls that carry the name at this index. The record is not cleared here,
  // so a case with several runs sees the total of them all; two records give 1 and four give 2.
  int Sent(int index) const {
    const std::string& name = gm()->AnalyticsEventsNames().at(index);
    int n = 0;
    for (const auto& c : sdk::analytics::AnalyticsService::Get()->record()) n += c.value("name", "") == name;
    return n / 2;  // each send reaches both services
  }
  // Compares whole texts with the speaker's line at index 0 of the block, so a block's later lines
  // are not counted.
  int LinesOf(const frostrail::SpeechBlockPtr& block, const std::string& speaker) const {
    int n = 0;
    for (const auto& s : shown) n += s.text == block->GetSpeakerLine(0, speaker);
    return n;
  }

  // Plain pointers into the loaded scene, not owned here and valid until the next LoadAt.
  frostrail::CrazyManNPCManager* tobiah = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  frostrail::MonsterTrainAIController* monster = nullptr;
  frostrail::TrainWeaponsManager* weapons = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
};

// ---- Orrin ----

TEST_F(Missions, ASpeechShowsEachLineForItsClipAndASecondThenReleasesAndPays) {
  LoadAt(3);
  ASSERT_EQ(gm()->CurrentGameplayMilestone(), 9);
  HoldPlayerNear(wendel->gameObject(), 8.0f);
  // Taken before the speech, so the reward is measured as a difference and does not depend on what
  // the checkpoint restores.
  const int plates = train->PlayerMetalPlatesCount();
  gm()->ControlBGEnvironmentVolumeState(true);  // as the guide's wait does before
  gm()->PlayOrrinNPCSpeechTwo();
  ASSERT_TRUE(walker.Until([&] { return gm()->CurrentGameplayMilestone() == 10; }, 60));
  const auto& block = gm()->_orrinNPCSpeechBlockTwo;
  const auto& clips = gm()->_orrinNPCSpeechTwoClips;
  ASSERT_EQ(clips.size(), 3u);
  // Both sizes are asserted before the loop, which indexes the two lists together and would read
  // past the end of the shorter one.
  ASSERT_EQ(shown.size(), clips.size());
  for (std::size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    EXPECT_EQ(shown[i].text, block->GetSpeakerLine(static_cast<int>(i), "Orrin"));
    // A clip of 4 s, for example, must keep its line up for between 4.95 and 5.05 s.
    EXPECT_NEAR(shown[i].to - shown[i].from, clips[i]->length() + 1.0, 0.05);
    EXPECT_FALSE(shown[i].skipShown) << "never heard before";
  }
  EXPECT_EQ(Subtitle(), "");
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerRotationBlocked());
  EXPECT_FLOAT_EQ(gm()->bgVolumeTarget(), 0.12f) << "the ambience is back";
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_LISTENED_ORRIN_TWO), 1);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 3);
  EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("R65RocketsBoxKey"));
  EXPECT_EQ(train->PlayerMetalPlatesCount(), plates + 15);
  // The pair fixes which event the speech reports: index 17 once, and index 8 not at all.
  EXPECT_EQ(Sent(17), 1);
  EXPECT_EQ(Sent(8), 0);
}

struct HuntCase {
  const char* name;
  bool board;           // 10 s after the speech
  bool skipped;         // through the skip, during Wendel's introduction
  double monsterAfter;  // seconds from the end of the speech (or the skip) to the hunt
};

TEST_F(Missions, TheFirstHuntStartsAfterBoardingOrAtTheBoardingLimit) {
  // The sums come to 13.5, 178.5 and 124 s. The final 3.5 s is common to all three rows; what
  // differs is the wait before it, which boarding cuts short and which otherwise runs 175 s after
  // a heard speech or 120 s after a skip.
  const HuntCase cases[] = {
      {"boards after 10 s", true, false, 10 + 3.5},
      {"never boards", false, false, 175 + 3.5},
      {"skipped, never boards", false, true, 0.5 + 120 + 3.5},
  };
  for (const HuntCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The heard runs take the appearance of this key as the end of the speech. Left over from the
    // run before, it would end that wait at once and start the clock too early.
    Prefs::DeleteKey(GameplayManager::PREF_LISTENED_ORRIN_ONE);
    LoadAt(2);
    ASSERT_EQ(gm()->CurrentGameplayMilestone(), 7);
    GameObject* trainObj = scene->Find(scenes::names::kSteamTrain);
    HoldPlayerNear(*trainObj, 5.0f);
    // Puts the monster out of sight and idle, so that its becoming visible later can serve as the
    // moment the hunt starts.
    gm()->SetTrainAIForOrrinMissionOneAttack();
    EXPECT_FALSE(monster->visible());
    EXPECT_EQ(monster->GetMonsterTrainState(), State::IDLE);
    double from = 0;
    if (c.skipped) {
      gm()->SkipOrrinSpeechOne();
      // The clock starts at the skip itself here, while in the other branch it starts when the
      // speech has been stored as heard.
      from = Time::time();
      EXPECT_EQ(gm()->CurrentGameplayMilestone(), 8);
      EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 2);
    } else {
      gm()->PlayerOrrinNPCSpeechOne();
      EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 2) << "stored as the speech begins";
      ASSERT_TRUE(walker.Until([&] { return Prefs::HasKey(GameplayManager::PREF_LISTENED_ORRIN_ONE); }, 70));
      from = Time::time();
    }
    if (c.board) {
      // HoldPlayerNear left the body kinematic; it is released so that the player can move into
      // the train.
      if (auto* rb = frostrail::PlayerMoveController::instance->PlayerRigidBody()) rb->SetKinematic(false);
      // One second is held back for the boarding that follows, so the player is inside roughly 10
      // s after the speech. The wider tolerance of 1.2 s below absorbs the rest.
      walker.Wait(10.0 - 1.0);
      BoardByTheRightSpot();
    }
    // The limit of 200 s lies above the longest expected delay, 178.5 s, so a late hunt fails on
    // the measured time and not on this wait.
    ASSERT_TRUE(walker.Until([&] { return monster->visible(); }, 200));
    // Boarding is seen up to a second after the press (the jump).
    EXPECT_NEAR(Time::time() - from, c.monsterAfter, c.board ? 1.2 : 0.2);
    EXPECT_EQ(monster->GetMonsterTrainState(), State::HUNTING_PLAYER);
    EXPECT_TRUE(gm()->firstHuntRunning());
    EXPECT_TRUE(monster->_runAwayIfHeavyDamageTakenOnChase);
  }
}

TEST_F(Missions, ASkipOfWendelsIntroductionEndsHisWaitWithNoSpeechOneAfterIt) {
  // Restored at checkpoint 2 with the player held by Wendel: his introduction and its skip alone.
  Prefs::SetInt(GameplayManager::PREF_LISTENED_ORRIN_ONE, 1);  // heard in an earlier game
  LoadAt(2);
  ASSERT_EQ(gm()->CurrentGameplayMilestone(), 7);
  HoldPlayerNear(wendel->gameObject(), 3.0f);
  // LoadAt ended his wait, so it is started here, with the player already 3 m away.
  wendel->TriggerWaitForNextMilestoneRoutine();
  ASSERT_TRUE(walker.Until([&] { return !Subtitle().empty(); }, 3));
  EXPECT_EQ(Subtitle(), wendel->_orrinIntroSpeechBlock->GetSpeakerLine(0, "Wendel"));
  EXPECT_TRUE(SkipShown()) << "Orrin's first speech was heard before";
  // The press goes through the button on the screen, which also covers the path from the button to
  // the right skip.
  ASSERT_TRUE(Ui().Press(scenes::names::kSkipButton));
  walker.Frame();
  EXPECT_EQ(gm()->CurrentGameplayMilestone(), 8);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 2);
  // If his wait were still running, it could carry on from the introduction into Orrin's speech.
  EXPECT_FALSE(wendel->waitRunning());
  EXPECT_EQ(Subtitle(), "");
  // Over the time the line, the turn to Orrin and his speech would take:
  // nothing is said, and the only hunt to come is the skip's own.
  shown.clear();
  walker.Wait(60.0);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(gm()->orrinSpeechRunning());
  EXPECT_EQ(Sent(12), 0) << "Orrin's speech one never began";
  // Sixty seconds is well short of the 124 s at which the monster appears after a skip, so this
  // flag already holds while the hunt is still pending.
  EXPECT_TRUE(gm()->firstHuntRunning());
}

TEST_F(Missions, AfterASkipTheMonsterMayNotRunOffForDamageDuringItsFiftySecondsOnly) {
  LoadAt(2);
  GameObject* trainObj = scene->Find(scenes::names::kSteamTrain);
  HoldPlayerNear(*trainObj, 5.0f);
  gm()->SetTrainAIForOrrinMissionOneAttack();
  gm()->SkipOrrinSpeechOne();
  // The monster is due 124 s after the skip, so 130 s leaves a small margin.
  ASSERT_TRUE(walker.Until([&] { return monster->visible(); }, 130));
  // Held where it waited, far off: the hunt's 3.5 s pass and more, and no approach yet.
  monster->RicheAIController()->SetCanMove(false);
  walker.Wait(8.0);
  // Checks the premise: were the monster already within 35 m, the next expectation would say
  // nothing about distance.
  ASSERT_GE(monster->RicheAIController()->remainingDistance(), 35.0f);
  EXPECT_TRUE(monster->_runAwayIfHeavyDamageTakenOnChase) << "far yet";
  // The monster comes within 35 m of the player.
  const Vec3 p = player->transform().position();
  // 25 m is inside the 35 m limit, with room to spare.
  monster->TeleportToPoint(p + Vec3(25, 0, 0));
  ASSERT_TRUE(walker.Until([&] { return !monster->_runAwayIfHeavyDamageTakenOnChase; }, 8));
  // The fifty seconds are counted from the moment the flag is seen to drop, not from the teleport,
  // since the approach may take up to 8 s to be noticed.
  const double near = Time::time();
  ASSERT_TRUE(walker.Until([&] { return monster->_runAwayIfHeavyDamageTakenOnChase; }, 60));
  EXPECT_NEAR(Time::time() - near, 50.0, 0.2);
  // The flag coming back and the end of the first hunt belong together: once the monster may run
  // off again, the hunt is no longer running.
  EXPECT_FALSE(gm()->firstHuntRunning());
}

TEST_F(Missions, EachSkipOfSpeechTwoPaysOnceAndReportsSeventeen) {
  // The skip button is offered for a speech stored as heard, so without this key the wait for
  // SkipShown would run out.
  Prefs::SetInt(GameplayManager::PREF_LISTENED_ORRIN_TWO, 1);
  LoadAt(3);
  const int plates = train->PlayerMetalPlatesCount();
  HoldPlayerNear(wendel->gameObject(), 3.0f);
  wendel->TriggerWaitForNextMilestoneRoutine();
  ASSERT_TRUE(walker.Until([&] { return SkipShown(); }, 3)) << "heard before: the skip is offered";
  gm()->OnSkipCutSceneBtnClicked();
  walker.Frame();
  EXPECT_EQ(gm()->CurrentGameplayMilestone(), 10);
  EXPECT_FALSE(SkipShown());
  EXPECT_EQ(Subtitle(), "");
  // A second press finds no speech to skip.
  gm()->OnSkipCutSceneBtnClicked();
  walker.Wait(3.0);
  // One reward of 15 although the button was pressed twice; a second payment would show as 30.
  EXPECT_EQ(train->PlayerMetalPlatesCount(), plates + 15);
  EXPECT_EQ(Sent(17), 1);
  EXPECT_EQ(Sent(8), 0);
  EXPECT_FALSE(gm()->orrinSpeechRunning());
}

TEST_F(Missions, SpeechFourAndItsSkipArmTheBridgeAndStoreCheckpointSix) {
  // Both runs have to reach the same state. The preferences last from one to the other, so event
  // 23, sent in the first run, is already marked as sent when the second one ends.
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "heard");
    LoadAt(6);
    ASSERT_EQ(gm()->CurrentGameplayMilestone(), 15);
    // Speech four is called directly here. In the normal course the guide's wait at milestone 15
    // sets this flag before the speech, so the case sets it by hand.
    gm()->SetPlayerIsReadyForFinalBattle(true);
    auto* bridge = gm()->_finalBridgeDestructionSys.get();
    ASSERT_NE(bridge, nullptr);
    EXPECT_FALSE(bridge->BridgeCanBeDestroyed());
    gm()->PlayOrrinNPCSpeechFour();
    walker.Wait(1.2);
    EXPECT_TRUE(gm()->_exploDevicesObjects.at(0)->activeSelf()) << "the bombs on Orrin's table";
    if (skip) {
      // The skip falls about 2.7 s into the speech. Half a second later the milestone is still 15,
      // so the outcome of a skip is delayed and not applied inside the call.
      walker.Wait(1.5);
      gm()->SkipOrrinSpeechFour();
      walker.Wait(0.5);
      EXPECT_EQ(gm()->CurrentGameplayMilestone(), 15) << "a second before the outcome";
    }
    ASSERT_TRUE(walker.Until([&] { return gm()->CurrentGameplayMilestone() == 16; }, 60));
    EXPECT_TRUE(bridge->BridgeCanBeDestroyed());
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 6);
    EXPECT_EQ(Sent(23), 1) << "once, also over the two runs";
    EXPECT_EQ(Subtitle(), "");
    // Long enough for the rest of the skipped speech to have played out. If the skip had left its
    // routine running, its ending would act on the story again in this time.
    walker.Wait(20);
    EXPECT_EQ(gm()->CurrentGameplayMilestone(), 16) << "the stopped speech never ends a second time";
  }
}

// The volume on A1 sends Wendel to Orrin's house when the train passes it at
// milestone 6. A train that passed it earlier (the player drove off before
// Wendel's third speech) cannot come back onto A1: the send-off then follows
// milestone 6 wherever the train is. A pass after milestone 6 does nothing.
TEST_F(Missions, TheVolumeSendsWendelToOrrinOnceWhenMilestoneSixMeetsTheTrainsPass) {
  struct Case {
    const char* name;
    int passAt;
    bool sends;
  } cases[] = {{"at six", 6, true}, {"early, at five", 5, true}, {"early, at four", 4, true}, {"late, at seven", 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadAt(1);
    // The fader playing is the visible start of the send-off, so it tells whether a pass was
    // accepted before the milestone has changed.
    auto* fader = gm()->FaderInAndOutMMFPlayer();
    gm()->SetCurrentGameplayMilestone(c.passAt);
    // The train's three colliders enter together.
    for (int i = 0; i < 3; ++i) gm()->OnMilestoneProgressTriggered();
    // An early pass has no effect of its own but is remembered: the send-off starts within a frame
    // of the milestone reaching 6, with no new trigger.
    if (c.passAt < 6) {
      walker.Wait(2.0);
      EXPECT_FALSE(fader->IsPlaying());
      EXPECT_EQ(gm()->CurrentGameplayMilestone(), c.passAt) << "nothing before milestone 6";
      gm()->SetCurrentGameplayMilestone(6);
      walker.Frame();
    }
    EXPECT_EQ(fader->IsPlaying(), c.sends);
    walker.Wait(1.0);
    // The milestone changes between 1.0 and 1.4 s after the fade begins, so it is read once on
    // each side of that moment.
    EXPECT_EQ(gm()->CurrentGameplayMilestone(), c.passAt < 6 ? 6 : c.passAt);
    walker.Wait(0.4);
    if (!c.sends) {
      EXPECT_EQ(gm()->CurrentGameplayMilestone(), c.passAt);
      continue;
    }
    EXPECT_EQ(gm()->CurrentGameplayMilestone(), 7);
    const Vec3 w = wendel->transform().position();
    EXPECT_NEAR(glm::distance(w, Vec3(326.91f, 16.064f, -276.921f)), 0.0f, 0.05f);
    // Both angles are wrapped to one range first, since -167 and 193 degrees are the same heading
    // but would differ by 360 when compared as numbers.
    EXPECT_NEAR(WrapAngle360(wendel->transform().eulerAngles().y), WrapAngle360(-167.0f), 0.5f);
    EXPECT_TRUE(wendel->waitRunning());
    // Back at 6 (a later volume pass), nothing more.
    gm()->SetCurrentGameplayMilestone(6);
    walker.Wait(2.0);
    gm()->OnMilestoneProgressTriggered();
    walker.Wait(2.0);
    EXPECT_EQ(gm()->CurrentGameplayMilestone(), 6);
  }
}

// The early pass seen from Wendel: his third speech skipped at milestone 5,
// he runs for a train that is no longer there; the send-off calls his
// boarding off, so a later teleport (the bridge's) never jumps him into it.
TEST_F(Missions, WendelSentToOrrinWhileRunningForTheTrainStaysOffIt) {
  LoadAt(1);
  // The order matters: the pass is recorded at milestone 5, and the skip that follows sets him
  // running and lets the story move on to the send-off.
  gm()->SetCurrentGameplayMilestone(5);
  gm()->OnMilestoneProgressTriggered();
  wendel->SkipNPCThirdSpeechSeries();
  ASSERT_TRUE(walker.Until([&] { return gm()->CurrentGameplayMilestone() == 7; }, 8));
  EXPECT_TRUE(wendel->boardingStarted());
  // Guards the case itself. Had he reached the train first, there would be no boarding left to
  // call off and the checks below would prove nothing.
  EXPECT_EQ(wendel->boardingJumps(), 0) << "he boarded before the send-off; the case shows nothing";
  walker.Wait(1.0);
  const Vec3 spot(330, 16.5f, -280);
  // The teleport ends his run at a place of the case's choosing. A boarding still pending could
  // take this as an arrival, so six seconds are given for a jump to happen.
  wendel->TeleportToPoint(spot);
  walker.Wait(6.0);
  EXPECT_EQ(wendel->boardingJumps(), 0);
  EXPECT_FALSE(wendel->isInsideTrain());
  EXPECT_EQ(wendel->transform().parent(), nullptr);
  EXPECT_LT(glm::distance(wendel->transform().position(), spot), 1.0f);
}

TEST_F(Missions, TheFreePlatesPulseGrowsFromTheAuthoredScaleAndARestartStopsTheRunningOne) {
  LoadAt(1);
  GameObject* btn = hud->GetFreeMetalPlatesBtnObj();
  ASSERT_NE(btn, nullptr);
  btn->SetActive(true);
  // A scale other than 1 shows what the pulse multiplies: from 0.8 the top is 0.8 x 1.2 = 0.96,
  // while a pulse that assumed 1 would climb to 1.2.
  const Vec3 authored(0.8f, 0.8f, 0.8f);
  btn->transform().SetLocalScale(authored);
  gm()->PulseFreeMpButton();
  walker.Wait(0.9);
  EXPECT_GT(btn->transform().localScale().x, 0.9f);
  EXPECT_LE(btn->transform().localScale().x, 0.8f * 1.2f + 1e-3f);
  // Restarted half-way up: it starts from the authored scale again.
  gm()->PulseFreeMpButton();
  // Read with no frame in between, so the restart itself must put the scale back. Starting from an
  // enlarged button, say 0.95, would make the new top 1.14 and the growth would build up with each
  // restart.
  EXPECT_FLOAT_EQ(btn->transform().localScale().x, 0.8f);
  walker.Wait(1.0);
  EXPECT_NEAR(btn->transform().localScale().x, 0.96f, 0.02f) << "the top of a pulse: authored x 1.2";
  // Allows 7.25 s for five pulses of 1.45 s and 1.5 s of margin, on top of the second already
  // waited. The count of 5 then covers the restarted run alone.
  walker.Wait(5 * 1.45 + 1.5);
  EXPECT_EQ(gm()->freeMpButtonPulses(), 5);
  EXPECT_FLOAT_EQ(btn->transform().localScale().x, 0.8f) << "not left enlarged";
}

// ---- Tobiah ----

TEST_F(Missions, TobiahsFirstSpeechWaitsOutAHuntAndItsOutcomeMatchesItsSkip) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "heard");
    LoadAt(5);
    ASSERT_EQ(gm()->CurrentGameplayMilestone(), 12);
    // The house must be hidden at the start, or finding it active later would not show that the
    // speech or its skip revealed it.
    EXPECT_FALSE(tobiah->_crazyManHiddenHouseObj->activeSelf());
    HoldPlayerNear(tobiah->gameObject(), 3.0f);
    // Set before the wait starts, so he never has a free moment in which to begin speaking.
    gm()->SetPlayerIsHuntedByMonsterTrain(true);
    tobiah->TriggerWaitForNextMilestoneRoutine();
    walker.Wait(3.0);
    EXPECT_EQ(Subtitle(), "") << "not while hunted";
    EXPECT_TRUE(tobiah->waitRunning());
    gm()->SetPlayerIsHuntedByMonsterTrain(false);
    ASSERT_TRUE(walker.Until([&] { return !Subtitle().empty(); }, 2.0));
    EXPECT_EQ(Subtitle(), tobiah->_firstSpeechBlock->GetSpeakerLine(0, "Tobiah"));
    EXPECT_FLOAT_EQ(gm()->bgVolumeTarget(), 0.0f);
    if (skip) tobiah->SkipCrazyManSpeechOne();
    ASSERT_TRUE(walker.Until([&] { return gm()->CurrentGameplayMilestone() == 13; }, 40));
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 5);
    EXPECT_TRUE(tobiah->_crazyManHiddenHouseObj->activeSelf());
    EXPECT_TRUE(tobiah->_hiddenHousePosUpdater->isShowing());
    EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
    EXPECT_EQ(Subtitle(), "");
    // The box is found (milestone 14) while the speech would still run: he says no more, and the story stays on.
    shown.clear();
    gm()->SetCurrentGameplayMilestone(14);
    walker.Wait(40.0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(gm()->CurrentGameplayMilestone(), 14);
    // The key is stored when the speech is heard to its end, and a skip leaves it absent, although
    // both give the same outcome in the story.
    EXPECT_EQ(Prefs::HasKey(frostrail::CrazyManNPCManager::PREF_LISTENED_SPEECH_ONE), !skip);
    EXPECT_EQ(Sent(20), 1);
    // Cleared so that the second run begins with the speech unheard, as the first did.
    Prefs::DeleteKey(frostrail::CrazyManNPCManager::PREF_LISTENED_SPEECH_ONE);
  }
}

TEST_F(Missions, OnlyThePlayersOwnSolidCollidersCountAsNearTobiah) {
  LoadAt(5);
  const Vec3 t = tobiah->transform().position();
  // The real player is moved 60 m away, so whatever stands near him now is one of the two objects
  // made below.
  player->transform().SetPosition(t + Vec3(60, 0, 0));
  // Each object fails one condition: the crate is solid but not on the player's layer, and the
  // volume is on that layer but is a trigger. Both stand about 2 m away, nearer than the 4.5 m at
  // which the player is noticed later.
  GameObject* box = scene->CreateObject("Crate");
  box->transform().SetPosition(t + Vec3(2.0f, 0.5f, 0));
  box->AddComponent<BoxCollider>(Vec3(1, 1, 1));
  GameObject* volume = scene->CreateObject("PlayerVolume");
  volume->SetLayer(scenes::layers::kPlayer);
  volume->transform().SetPosition(t + Vec3(-2.0f, 0.5f, 0));
  volume->AddComponent<BoxCollider>(Vec3(1, 1, 1))->SetTrigger(true);
  tobiah->TriggerWaitForNextMilestoneRoutine();
  walker.Wait(2.0);
  EXPECT_EQ(Subtitle(), "");
  HoldPlayerNear(tobiah->gameObject(), 4.5f);
  walker.Wait(2.0);
  EXPECT_NE(Subtitle(), "");
}

// The box's presence at the start and the skip are set separately, so the rows show that the
// reward depends on the first and not on the second.
struct BoxCase {
  const char* name;
  bool boxBeforeStart;
  bool skip;
  bool rewarded;
};

TEST_F(Missions, AtFourteenTobiahWantsTheBoxCarriedWhenHisWaitStarts) {
  const BoxCase cases[] = {
      {"box carried, heard", true, false, true},
      {"box carried, skipped", true, true, true},
      {"box picked up after the start", false, false, false},
  };
  // The record grows over all three runs, so each run is judged by what it adds to this count.
  int sent22Before = 0;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteKey(frostrail::CrazyManNPCManager::PREF_LISTENED_SPEECH_TWO);
    LoadAt(5);
    gm()->SetCurrentGameplayMilestone(14);
    auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
    auto box = frostrail::MakeItem("Metal Plates Box", "MetalBoxPlates2");
    if (c.boxBeforeStart) inventory->AddItemToInventory(box);
    // At 40 m he has nobody to speak to, which leaves time to start his wait and then, in the last
    // row, to hand over the box after it has begun.
    player->transform().SetPosition(tobiah->transform().position() + Vec3(40, 0, 0));
    tobiah->TriggerWaitForNextMilestoneRoutine();
    walker.Wait(3.0);
    if (!c.boxBeforeStart) inventory->AddItemToInventory(box);
    const int plates = train->PlayerMetalPlatesCount();
    HoldPlayerNear(tobiah->gameObject(), 3.0f);
    if (c.skip) {
      ASSERT_TRUE(walker.Until([&] { return !Subtitle().empty(); }, 3));
      tobiah->SkipCrazyManSpeechTwo();
    }
    // The result is not asserted, because in the last row running out of time is the expected
    // outcome; the next line compares it with the row.
    walker.Until([&] { return gm()->CurrentGameplayMilestone() == 15; }, 40);
    EXPECT_EQ(gm()->CurrentGameplayMilestone() == 15, c.rewarded);
    EXPECT_EQ(weapons->TrainHasWeaponMounted(Weapon::SUPER_MACHINE_GUN), c.rewarded);
    EXPECT_EQ(weapons->TrainHasWeaponMounted(Weapon::FIRE_THROWER), c.rewarded);
    EXPECT_EQ(train->PlayerMetalPlatesCount(), plates + (c.rewarded ? 30 : 0));
    // The box is handed over with the reward, so it must be gone exactly when the reward was
    // given.
    EXPECT_EQ(inventory->IsItemInInventory("MetalBoxPlates2"), !c.rewarded);
    EXPECT_EQ(Sent(22) - sent22Before, c.rewarded ? 1 : 0);
    if (c.rewarded) {
      EXPECT_FALSE(gm()->_bigManHouseBigFireVFX->isPlaying());
      EXPECT_EQ(scene->Find("Props/OnTableFireThrower"), nullptr);
      EXPECT_TRUE(wendel->waitRunning());
      EXPECT_EQ(Prefs::HasKey(frostrail::CrazyManNPCManager::PREF_LISTENED_SPEECH_TWO), !c.skip);
    } else {
      EXPECT_TRUE(tobiah->waitRunning()) << "it polls the distance for ever";
      EXPECT_EQ(Subtitle(), "");
    }
    // The event's name is also its key in the preferences. While that key exists the event is not
    // sent again, and the second rewarded row would add 0 instead of 1.
    Prefs::DeleteKey(gm()->AnalyticsEventsNames()[22]);
    sent22Before = Sent(22);
  }
}

// ---- the guide at milestone 15 ----

TEST_F(Missions, AtFifteenALowLevelBringsOrrinsNotReadyLineAgainWhenThePlayerComesBack) {
  LoadAt(6);
  weapons->AddWeaponToTrainArsenal(Weapon::SUPER_MACHINE_GUN);
  weapons->AddWeaponToTrainArsenal(Weapon::FIRE_THROWER);
  // Damage level 4 is the one that falls short, as both levels have to be at least 5. Armor at 6
  // does not make up for it.
  train->SetTrainDamageLevel(4);
  train->SetTrainArmorLevel(6);
  HoldPlayerNear(wendel->gameObject(), 3.0f);
  wendel->TriggerWaitForNextMilestoneRoutine();
  // The house marker stands over Wendel: a player who stays by him hears the
  // line once, and the wait polls until he has gone beyond its distance.
  walker.Wait(25.0);
  EXPECT_EQ(LinesOf(wendel->_orrinTrainNotReadySpeechBlock, "Orrin"), 1);
  EXPECT_FALSE(wendel->_thirdTargetUpdater->isShowing());
  // Away past the marker's distance it shows again; back by Wendel, the line again.
  HoldPlayerNear(wendel->gameObject(), 15.0f);
  walker.Wait(1.5);
  EXPECT_TRUE(wendel->_thirdTargetUpdater->isShowing());
  HoldPlayerNear(wendel->gameObject(), 3.0f);
  walker.Wait(1.0);
  EXPECT_EQ(LinesOf(wendel->_orrinTrainNotReadySpeechBlock, "Orrin"), 2);
  EXPECT_FALSE(gm()->orrinSpeechRunning());
  EXPECT_FALSE(gm()->PlayerIsReadyForFinalBattle());
}

TEST_F(Missions, AtFifteenLevelsRaisedDuringTheNotReadyLoopPassAtOnce) {
  LoadAt(6);
  weapons->AddWeaponToTrainArsenal(Weapon::SUPER_MACHINE_GUN);
  weapons->AddWeaponToTrainArsenal(Weapon::FIRE_THROWER);
  train->SetTrainDamageLevel(4);
  // Armor is already sufficient, so raising damage from 4 to 5 is the single change that can let
  // the wait pass.
  train->SetTrainArmorLevel(5);
  HoldPlayerNear(wendel->gameObject(), 3.0f);
  wendel->TriggerWaitForNextMilestoneRoutine();
  walker.Frame();
  ASSERT_EQ(LinesOf(wendel->_orrinTrainNotReadySpeechBlock, "Orrin"), 1);
  // During the line the player walks to the house marker, within its distance:
  // after the line the wait polls the levels every second.
  player->transform().SetPosition(wendel->_thirdTargetUpdater->transform().position());
  walker.Wait(12.0);
  EXPECT_FALSE(gm()->orrinSpeechRunning());
  train->SetTrainDamageLevel(5);
  // The levels are polled once a second, so 1.2 s holds at least one poll.
  walker.Wait(1.2);
  EXPECT_TRUE(gm()->orrinSpeechRunning()) << "speech four, on the proximity sampled before the line";
  EXPECT_TRUE(gm()->PlayerIsReadyForFinalBattle());
}

TEST_F(Missions, AtFifteenAMissingWeaponPollsSilently) {
  for (Weapon missing : {Weapon::FIRE_THROWER, Weapon::SUPER_MACHINE_GUN}) {
    SCOPED_TRACE(frostrail::TrainWeaponsManager::GetCorrectWeaponName(missing));
    LoadAt(6);
    // Just one weapon is taken away. The other stays as checkpoint 6 restores it, and since the
    // speech begins once the missing one is added, both must be mounted by then.
    weapons->RemoveWeaponFromTrainArsenal(missing);
    train->SetTrainDamageLevel(5);
    train->SetTrainArmorLevel(5);
    HoldPlayerNear(wendel->gameObject(), 3.0f);
    wendel->TriggerWaitForNextMilestoneRoutine();
    walker.Wait(5.0);
    // Low levels bring a spoken line, a missing weapon does not, even with both levels high enough
    // and the player close by.
    EXPECT_TRUE(shown.empty()) << "no line at all";
    EXPECT_FALSE(gm()->orrinSpeechRunning());
    EXPECT_TRUE(wendel->waitRunning());
    weapons->AddWeaponToTrainArsenal(missing);
    walker.Wait(1.0);
    EXPECT_TRUE(gm()->orrinSpeechRunning());
  }
}

}  // namespace
