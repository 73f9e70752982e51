// The player's health and the monster's hits, the game-over screen and its
// four ways out (revive, revive by video, "no thanks", play again), each
// reloading the scene as it should; victory and the bridge cut-scene set-up.
#include <gtest/gtest.h>

#include "tests/director/DirectorTestWorld.h"

namespace {

using namespace directortest;
using frostrail::GameplayManager;
using Leave = frostrail::GameplayManager::LeaveChoice;

// Reviving stores 1, which is still there after the reload. "No thanks" and "play again" store 0,
// which the next start reads as a fresh game and then removes.
constexpr const char* kRevive = "PREF_ReviveNextTime";
constexpr const char* kCheckpoint = "PREF_LastSavedMilestone";

// Without a mesh the monster's agent is off, so it cannot walk up to the player and disturb the
// counts. The train is there because the game over changes its metal plates.
WorldOptions Quiet() {
  WorldOptions o;
  o.train = true;
  o.navMesh = false;
  o.playerSpawn = {0, 0, 0};
  return o;
}

TEST(DirectorHealth, FeetHitsCostTwentyThreeAtMostOncePerSecondAndStopAtZero) {
  World w(Quiet());
  w.Run(0.1);
  auto hit = [&] {
    // A hit also knocks the player back, so after 0.1 s the player is put back at the origin for
    // the next one. That time counts towards the gap between hits.
    w.director->OnPlayerGotDamageTakenOnFeets();
    w.Run(0.1);
    w.PlacePlayer({0, 0, 0});
  };
  hit();
  EXPECT_EQ(w.director->PlayerHealth(), 77);  // the first hit always counts
  w.Run(0.3);
  hit();
  EXPECT_EQ(w.director->PlayerHealth(), 77);  // 0.5 s after: dropped
  w.Run(0.7);
  // This hit comes 1.2 s after the first but only 0.8 s after the dropped one, so a dropped hit
  // does not start the one-second wait again.
  hit();
  EXPECT_EQ(w.director->PlayerHealth(), 54);  // 1.2 s after the first
  // The hits are 1.1 s apart, so each one counts: 54, 31, 8, then 0.
  for (int i = 0; i < 3; ++i) {
    w.Run(1.0);
    hit();
  }
  EXPECT_EQ(w.director->PlayerHealth(), 0);  // 8 - 23 stops at 0
  // Aboard, feet hits are not taken.
  World v(Quiet());
  v.Run(0.1);
  v.PutPlayerAboard();
  v.director->OnPlayerGotDamageTakenOnFeets();
  EXPECT_EQ(v.director->PlayerHealth(), 100);
}

TEST(DirectorHealth, AKnockBackWithThePlayerAtTheMonsterUsesNoDirection) {
  World w(Quiet());
  w.Run(0.1);
  // With both at the same position the direction between them has zero length, and normalising it
  // by plain division would give values that are not finite.
  w.ai().transform().SetPosition(w.PlayerPos());
  w.director->OnPlayerGotDamageTakenOnFeets();
  w.Run(0.1);
  const Vec3 p = w.PlayerPos();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(std::abs(p.x) + std::abs(p.z), 0.01f);  // straight up only
  EXPECT_EQ(w.director->PlayerHealth(), 77);
}

TEST(DirectorGameOver, TheScreenShowsTakesTwoPlatesAndOffersNoThanksAfterFiveSeconds) {
  World w(Quiet());
  int ratings = 0;
  w.director->_requestGameRating.AddPersistentListener([&] { ++ratings; });
  w.Run(0.1);
  // One plate is fewer than the two a game over takes, so the count has to stop at 0 and not go to
  // -1.
  w.train->SetPlayerMetalPlatesCount(1);
  // The argument means mute, so false asks for the ambience to be heard. The target of 0 further
  // down is then the game over's doing.
  w.director->ControlBGEnvironmentVolumeState(false);
  w.director->OnPlayerGameOverOnFeets();
  w.director->OnPlayerGameOverOnTrain();  // a second game over is ignored
  EXPECT_TRUE(w.director->GameIsOver());
  EXPECT_EQ(w.train->PlayerMetalPlatesCount(), 0);
  EXPECT_TRUE(w.Shown(w.canvases.gameOverCanvas));
  EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
  EXPECT_FLOAT_EQ(w.director->chaseVolumeTarget(), 0.0f);
  EXPECT_TRUE(w.canvases.revive->IsInteractable());
  EXPECT_FALSE(w.Press("NoThanksButton"));
  w.Run(4.8);
  EXPECT_FALSE(w.Press("NoThanksButton"));
  EXPECT_EQ(ratings, 0);
  // 4.8 s and 0.3 s make 5.1 s, just past the five-second mark. The rating request comes at the
  // same step, and a single one shows that the second game over started nothing of its own.
  w.Run(0.3);
  EXPECT_EQ(ratings, 1);
  EXPECT_TRUE(w.canvases.noThanks->IsInteractable());
  // Hits after the game over change nothing.
  w.director->OnPlayerGotDamageTakenOnFeets();
  // Still 100 because the game over was called directly, without any hit before it.
  EXPECT_EQ(w.director->PlayerHealth(), 100);
}

TEST(DirectorGameOver, TheScreenSpeaksThePlayersSubtitleLanguage) {
  // Index 12 expects the same text as index 0, which covers the fallback for a language without
  // its own text.
  const std::pair<int, const char*> cases[] = {
      {0, "THE MONSTER GOT YOU"}, {4, "DAS MONSTER HAT DICH ERWISCHT"}, {2, "怪物に捕まった"}, {12, "THE MONSTER GOT YOU"}};
  for (const auto& [language, text] : cases) {
    WorldOptions o = Quiet();
    o.prefs = {{"PREF_SavedGameLangue", language}};
    // A new World for each case, because the language has to be stored before the scene loads.
    World w(o);
    w.Run(0.1);
    w.director->OnPlayerGameOverOnFeets();
    w.Run(0.1);
    EXPECT_TRUE(w.eng.GetOrAddSystem<engine::UISystem>().IsTextShown(text)) << language;
  }
}

TEST(DirectorGameOver, ReviveReloadsTenSecondsLaterIntoTheLastCheckpoint) {
  WorldOptions o = Quiet();
  o.prefs = {{kCheckpoint, 3}};
  World w(o);
  w.Run(0.1);
  // With no revive preference stored, the first load already starts from the checkpoint, and
  // checkpoint 3 leads to milestone 9.
  ASSERT_EQ(w.director->CurrentGameplayMilestone(), 9);
  // Moves one milestone past the checkpoint. After the revive the value is 9 again, so progress
  // since the checkpoint is not kept.
  w.director->SetCurrentGameplayMilestone(10);
  w.director->OnPlayerGameOverOnFeets();
  ASSERT_TRUE(w.Press("ReviveButton"));
  EXPECT_EQ(w.director->leaveChoice(), Leave::Revive);
  EXPECT_FALSE(w.Shown(w.canvases.gameOverText));
  EXPECT_TRUE(w.Shown(w.canvases.gameOverLoading));
  EXPECT_FALSE(w.canvases.revive->IsInteractable());
  // The late "no thanks" step does nothing once the screen was left.
  w.Run(6);
  EXPECT_FALSE(w.canvases.noThanks->IsInteractable());
  w.Run(3.8);
  // 9.8 s after the press the old scene is still active. The next 0.5 s passes the ten-second
  // mark.
  EXPECT_EQ(w.eng.scenes().activeScene(), w.scene);
  w.Run(0.5);
  w.Rebind();
  EXPECT_NE(w.eng.scenes().activeScene(), nullptr);
  EXPECT_EQ(w.eng.prefs().GetInt(kRevive), 1);
  EXPECT_FALSE(w.director->GameIsOver());
  EXPECT_EQ(w.director->PlayerHealth(), 100);
  EXPECT_EQ(w.director->startedFromCheckpoint(), 3);
  EXPECT_EQ(w.director->CurrentGameplayMilestone(), 9);
}

TEST(DirectorGameOver, NoThanksReloadsAtOnceIntoAFreshGameThatWipesTheProgress) {
  WorldOptions o = Quiet();
  // Both values are stored so that the checks at the end can see them wiped by the fresh start.
  o.prefs = {{kCheckpoint, 4}, {frostrail::SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES, 50}};
  World w(o);
  w.Run(0.1);
  w.director->OnPlayerGameOverOnTrain();
  w.Run(5.1);
  ASSERT_TRUE(w.Press("NoThanksButton"));
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(w.eng.prefs().GetInt(kRevive, -1), 0);
  w.Run(0.5);
  w.Rebind();
  EXPECT_EQ(w.director->startedFromCheckpoint(), 1);
  EXPECT_EQ(w.director->CurrentGameplayMilestone(), 1);
  EXPECT_FALSE(w.eng.prefs().HasKey(kCheckpoint));
  EXPECT_FALSE(w.eng.prefs().HasKey(kRevive));
  EXPECT_FALSE(w.eng.prefs().HasKey(frostrail::SteamTrainController::PREF_LAST_SAVED_PLAYER_MPLATES));
}

// Every case starts from checkpoint 2, so a revive shows as a start from 2 and a fresh game as a
// start from 1.
TEST(DirectorGameOver, TheFirstWayOutWinsAndTheOthersDoNothing) {
  struct Case {
    const char* name;
    std::function<void(World&)> first, second;
    Leave winner;
    int reviveStored;  // after the reload; -1: a fresh game consumed it
    int startedFrom;
  };
  auto revive = [](World& w) { w.Press("ReviveButton"); };
  // Calls the handler directly instead of pressing the button, so the director itself has to
  // refuse a late choice even when a disabled button would have stopped it.
  auto noThanks = [](World& w) { w.director->OnPlayerClickNoThanksAfterGO(); };
  auto rewarded = [](World& w) { w.Press("RewardedReviveButton"); };
  auto videoDone = [](World& w) { w.director->RewardPlayerForVideoAd(true); };
  auto playAgain = [](World& w) { w.director->OnPlayerClickPlayAgainBtn(); };
  const Case cases[] = {
      {"revive then no thanks", revive, noThanks, Leave::Revive, 1, 2},
      {"no thanks then revive", noThanks, revive, Leave::NoThanks, -1, 1},
      {"video then revive", rewarded, revive, Leave::RewardedRevive, 1, 2},
      {"revive then a video's reward", revive, videoDone, Leave::Revive, 1, 2},
      {"play again then revive", playAgain, revive, Leave::PlayAgain, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o = Quiet();
    o.prefs = {{kCheckpoint, 2}};
    World w(o);
    w.ads->SetRewardedVideoReady(true);
    int reloads = 0;
    w.Run(0.1);
    engine::Scene* first = w.scene;
    w.director->OnPlayerGameOverOnFeets();
    w.Run(5.1);  // "no thanks" is offered
    c.first(w);
    c.second(w);
    EXPECT_EQ(w.director->leaveChoice(), c.winner);
    for (auto* b : {w.canvases.revive, w.canvases.noThanks, w.canvases.rewardedRevive}) EXPECT_FALSE(b->IsInteractable());
    // Only the case that begins with the video has one on screen here, and its reload waits for
    // this result.
    if (w.ads->rewardedVideoOnScreen()) w.ads->OnRewardedVideoResult(true);
    // Waits up to 12 s, longer than the ten-second revive delay, and stops at the first reload.
    for (int i = 0; i < 12 * 30 && w.eng.scenes().activeScene() == first; ++i) w.eng.RunFrames(1, 1.0 / 30);
    if (w.eng.scenes().activeScene() != first) ++reloads;
    w.Run(0.1);
    w.Rebind();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(w.eng.prefs().GetInt(kRevive, -1), c.reviveStored);
    EXPECT_EQ(w.director->startedFromCheckpoint(), c.startedFrom);
    // Nothing else reloads it again.
    engine::Scene* second = w.eng.scenes().activeScene();
    // Again longer than the longest delay, so a reload still pending from the losing choice would
    // show as another scene. The coarse step of 0.25 s needs only 48 frames.
    w.Run(12, 0.25);
    EXPECT_EQ(w.eng.scenes().activeScene(), second);
  }
}

TEST(DirectorGameOver, TheRewardedReviveAsksTheAdsAndRevivesOnItsAnswer) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "a video is ready" : "no video");
    WorldOptions o = Quiet();
    o.prefs = {{kCheckpoint, 5}};
    World w(o);
    w.ads->SetRewardedVideoReady(ready);
    w.Run(0.1);
    w.director->OnPlayerGameOverOnFeets();
    ASSERT_TRUE(w.Press("RewardedReviveButton"));
    EXPECT_EQ(w.ads->rewardedRequests(), 1);
    EXPECT_EQ(w.ads->rewardedVideoOnScreen(), ready);
    engine::Scene* first = w.scene;
    if (ready) {
      // While the video plays, nothing reloads.
      w.Run(12);
      // 12 s is more than the revive delay, so the countdown cannot have begun at the press. It
      // starts with the video's result, and without a video it runs from the press.
      EXPECT_EQ(w.eng.scenes().activeScene(), first);
      w.ads->OnRewardedVideoResult(true);
    }
    // Any answer revives, as the free button does.
    w.Run(10.5);
    EXPECT_NE(w.eng.scenes().activeScene(), first);
    w.Rebind();
    EXPECT_EQ(w.director->startedFromCheckpoint(), 5);
    EXPECT_EQ(w.eng.prefs().GetInt(kRevive, -1), 1);
  }
}

TEST(DirectorGameOver, PlayAgainShowsLoadingAndRestartsFromScratchFiveSecondsLater) {
  WorldOptions o = Quiet();
  o.prefs = {{kCheckpoint, 6}};
  World w(o);
  w.Run(0.1);
  w.director->OnPlayerHasWonTheGame();
  ASSERT_TRUE(w.Press("PlayAgainButton"));
  EXPECT_FALSE(w.Shown(w.canvases.textData));
  EXPECT_TRUE(w.Shown(w.canvases.loadingUI));
  w.Run(3.6);
  // 3.6 s after the press the preferences are already reset while the old scene is still active.
  // The 1.6 s below bring the total to 5.2 s, past the five-second reload.
  EXPECT_EQ(w.eng.prefs().GetInt(kRevive, -1), 0);
  EXPECT_FALSE(w.eng.prefs().HasKey(kCheckpoint));
  engine::Scene* first = w.scene;
  EXPECT_EQ(w.eng.scenes().activeScene(), first);
  w.Run(1.6);
  w.Rebind();
  EXPECT_EQ(w.director->startedFromCheckpoint(), 1);
}

TEST(DirectorGameOver, VictoryShowsTheWinScreenAndAsksForARatingAndThePromotion) {
  World w(Quiet());
  int ratings = 0, promos = 0, forced = 0;
  std::vector<int> events;
  // The listeners are added before the first frame, so requests and events raised during the start
  // are counted too.
  w.director->_requestGameRating.AddPersistentListener([&] { ++ratings; });
  w.director->_showCrossPromoPopUp.AddPersistentListener([&](bool force) {
    ++promos;
    forced += force;
  });
  w.director->_oneTimeProgressionEvent.AddPersistentListener([&](int i) { events.push_back(i); });
  w.Run(0.1);
  EXPECT_FALSE(w.Shown(w.canvases.winCanvas));
  w.director->OnPlayerHasWonTheGame();
  EXPECT_TRUE(w.Shown(w.canvases.winCanvas));
  EXPECT_EQ(ratings, 1);
  EXPECT_EQ(promos, 1);
  EXPECT_EQ(forced, 1) << "the victory forces the promotion past its own rules";
  // Compares the whole list, so an extra, repeated or reordered event fails as well.
  EXPECT_EQ(events, (std::vector<int>{0, 25}));
  EXPECT_FALSE(w.director->GameIsOver());
}

TEST(DirectorGameOver, TheBridgeCutSceneStopsTheTrainAndTheAmbience) {
  // The running train has to be shut down, while the standing one must not be switched on by the
  // same call.
  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "running train" : "standing train");
    World w(Quiet());
    w.Run(0.1);
    w.PutPlayerAboard();
    if (running) {
      // The engines go on before the lever, and three seconds are allowed for the input to reach
      // full.
      w.engines->InteractWithObject();
      w.accel->InteractWithObject();
      w.Run(3);
      ASSERT_FLOAT_EQ(w.loco->accelerationInput, 1.0f);
    }
    w.director->ControlBGEnvironmentVolumeState(false);
    w.director->PreparePlayerForExplosionCutscene();
    w.Run(1.1);
    EXPECT_TRUE(w.rig.controller->PlayerMovesBlocked());
    EXPECT_TRUE(w.rig.controller->PlayerRotationBlocked());
    EXPECT_TRUE(w.rig.body->isKinematic());
    EXPECT_NEAR(w.rig.root->transform().localEulerAngles().y, 180, 0.01f);
    EXPECT_TRUE(w.rig.hud.refs->hidingActive());
    EXPECT_FALSE(w.engines->EnginesAreOn());
    EXPECT_FLOAT_EQ(w.director->bgVolumeTarget(), 0.0f);
    w.Run(3);
    // Checked 4.1 s after the call, which gives the lever more time than the engines, whose state
    // is checked after 1.1 s.
    EXPECT_FALSE(w.accel->AccelerationLeverIsOnOne());
  }
}

}  // namespace
