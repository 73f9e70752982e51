// Orrin's missions and Tobiah on the real snow map, as a player plays them:
// a replayed first area skipped through, the drive through the volume that
// sends Wendel to Orrin's house and on to it, Orrin's first speech and the
// first hunt; the checkpoint-3 box brought to Orrin, once heard and once
// skipped when the checkpoint is played again; the rockets box, the ride to
// Tobiah, his two speeches around the box from his hidden house and his
// rewards, and his checkpoint played again, which reports nothing twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

using frostrail::FirstStoryNPCController;
using Weapon = frostrail::TrainWeaponsManager::TrainWeaponKind;

class OrrinMissionsPlay : public WholeStory {
 protected:
  // The game started on what is saved, in English, the configuration's flags
  // in with the tutorials off.
  void Load() {
    snow.trees = false;
    Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, 0);
    TutorialsOffByTheConfiguration();
    EnterTheSnow(0);
    NoAdFills();
  }
  frostrail::CrazyManNPCManager* Tobiah() const { return gm()->_crazyManNPCManager.get(); }
};

TEST_F(OrrinMissionsPlay, TheDriveThroughTheVolumeSendsWendelToOrrinWhoStartsTheFirstHunt) {
  // A replay: Wendel's three series were heard before, so the player skips them.
  HeardBefore({FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
               FirstStoryNPCController::PREF_SEEN_SPEECH_THREE});
  Load();
  SkipThroughTheOpeningToTheOpenTrainHouse();
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";
  WalkToWendelByTheTrain();
  Skip();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 6; }, 10));
  ASSERT_TRUE(walker.Until([&] { return wendel->isInsideTrain() && !Tweens::IsTweening(&wendel->gameObject()); }, 20));
  walker.Wait(2.0);
  EXPECT_EQ(Sent(1), 2) << "GameAnalytics and ByteBrew heard of the skipped second series";

  // Aboard, engines on, lever forward: along A1 through the volume.
  Board();
  UseCab("EnginesSwitch", "Turn Engines ON");
  ASSERT_TRUE(loco->enginesOn);
  UseCab("AccelerationLever", "Switch Lever");
  auto* fader = gm()->FaderInAndOutMMFPlayer();
  ASSERT_NE(fader, nullptr);
  const float volumeAt = Find("Volumes/Milestone6Trigger")->transform().position().x;
  ASSERT_TRUE(walker.Until([&] { return fader->IsPlaying(); }, 120)) << "no fade: the volume at x " << volumeAt
                                                                      << " was not felt; train at " << loco->distance();
  EXPECT_TRUE(OnRoute("A1"));
  EXPECT_NEAR(loco->distance(), 420, 20) << "the locomotive's front meets the volume first";
  EXPECT_EQ(Milestone(), 6);
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 7; }, 2));
  const Vec3 w = wendel->transform().position();
  EXPECT_NEAR(w.x, 326.91f, 0.05f);
  EXPECT_NEAR(w.y, 16.064f, 0.05f);
  EXPECT_NEAR(w.z, -276.921f, 0.05f);
  EXPECT_EQ(wendel->transform().parent(), nullptr) << "out of the cab";
  EXPECT_TRUE(wendel->waitRunning());

  // The ride on along A1 onto A2, braked by Orrin's house; then off the train.
  GameObject* orrinObj = Find("Orrin");
  RideTo("A2", NearestOn("A2", orrinObj->transform().position()), 300);
  ASSERT_LT(TrainSpeed(), 0.5f);
  ASSERT_TRUE(Aboard());
  GetOff(orrinObj->transform().position());
  ASSERT_FALSE(Aboard());

  // Up to Wendel: the ambience goes, his introduction, then Orrin.
  int ratings = 0;
  gm()->_requestGameRating.AddListener([&] { ++ratings; });
  const std::size_t firstShown = shown.size();
  WalkUpToWendel(3.5f);
  ASSERT_TRUE(walker.Until([&] { return FindShown("Wendel: ", firstShown) < shown.size(); }, 3));
  EXPECT_EQ(gm()->bgVolumeTarget(), 0.0f) << "the ambience is muted";
  EXPECT_FALSE(monster()->visible()) << "the monster waits unseen";
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::IDLE);
  int checkpointAtFirstLine = -1, milestoneAtFirstLine = -1;
  ASSERT_TRUE(walker.Until([&] {
    if (Subtitle().rfind("Orrin: ", 0) != 0) return false;
    checkpointAtFirstLine = Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1);
    milestoneAtFirstLine = Milestone();
    return true;
  }, 15));
  EXPECT_EQ(checkpointAtFirstLine, 2);
  EXPECT_EQ(milestoneAtFirstLine, 8);
  EXPECT_EQ(Sent(12), 2);
  ASSERT_TRUE(walker.Until([&] { return !gm()->orrinSpeechRunning() || gm()->firstHuntRunning(); }, 70));
  ASSERT_TRUE(walker.Until([&] { return Subtitle().empty(); }, 2));
  const std::size_t intro = FindShown("Wendel: ", firstShown);
  const std::size_t orrin = FindShown("Orrin: ", firstShown);
  ASSERT_LT(orrin, shown.size());
  EXPECT_EQ(shown[intro].text, wendel->_orrinIntroSpeechBlock->GetSpeakerLine(0, "Wendel"));
  for (int i = 0; i < gm()->_orrinNPCSpeechBlockOne->lineCount(); ++i) {
    ASSERT_LT(orrin + i, shown.size());
    EXPECT_EQ(shown[orrin + i].text, gm()->_orrinNPCSpeechBlockOne->GetSpeakerLine(i, "Orrin"));
    EXPECT_FALSE(shown[orrin + i].skipShown) << "never heard before";
  }
  EXPECT_EQ(ratings, 1);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_LISTENED_ORRIN_ONE), 1);
  EXPECT_TRUE(gm()->_orrinMissionOneTargetUpdater->isShowing());
  EXPECT_TRUE(walker.Hud()->GetFreeMetalPlatesBtnObj()->activeSelf());
  EXPECT_FALSE(walker.Body()->PlayerMovesBlocked());

  // Back aboard: 3.5 s later the monster shows itself and hunts.
  walker.Wait(2.0);
  EXPECT_FALSE(monster()->visible()) << "it waits for the player to board";
  Board();
  const auto shows = WhenFirst([&] { return monster()->visible(); });
  const double boarded = Time::time();
  ASSERT_TRUE(walker.Until([&] { return monster()->visible(); }, 5));
  EXPECT_NEAR(*shows - boarded, 3.5, 1.6) << "3.5 s after the boarding was seen";
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::HUNTING_PLAYER);
  EXPECT_TRUE(gm()->firstHuntRunning());
}

TEST_F(OrrinMissionsPlay, TheFirstBoxEarnsTheRocketsKeyOnceReportedAndPaidAgainByTheSkipWhenPlayedAgain) {
  Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 3);
  Load();
  ASSERT_EQ(Milestone(), 9);
  auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
  ASSERT_TRUE(inventory->IsItemInInventory("MetalBoxPlates1")) << "the restore gives the box back";
  walker.Wait(2.5);
  const int plates = train()->PlayerMetalPlatesCount();

  WalkUpToWendel(3.5f);
  ASSERT_TRUE(walker.Until([&] { return Subtitle().rfind("Orrin: ", 0) == 0; }, 3));
  EXPECT_FALSE(inventory->IsItemInInventory("MetalBoxPlates1")) << "Orrin took the box";
  EXPECT_FALSE(SkipShown());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 10; }, 60));
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 3);
  EXPECT_TRUE(inventory->IsItemInInventory("R65RocketsBoxKey"));
  EXPECT_EQ(train()->PlayerMetalPlatesCount(), plates + 15);
  EXPECT_EQ(Sent(17), 2);
  EXPECT_EQ(StoredMark(17), 99);
  EXPECT_EQ(Sent(8), 0);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_TRUE(gm()->_rocketsAmnutionsTargetUpdater->isShowing());

  // The game loaded again at checkpoint 3 (as a revive or a continue loads
  // it): the speech is skippable now; the skip pays again, reports nothing.
  Load();
  ASSERT_EQ(Milestone(), 9);
  walker.Wait(2.5);
  const int platesAfterRevive = train()->PlayerMetalPlatesCount();
  WalkUpToWendel(3.5f);
  Skip();
  walker.Wait(1.0);
  EXPECT_EQ(Milestone(), 10);
  EXPECT_EQ(train()->PlayerMetalPlatesCount(), platesAfterRevive + 15);
  EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("R65RocketsBoxKey"));
  EXPECT_FALSE(SkipShown());
  walker.Wait(3.0);
  EXPECT_EQ(train()->PlayerMetalPlatesCount(), platesAfterRevive + 15) << "one skip, one payment";
  EXPECT_EQ(Sent(17), 2) << "still reported once";
  EXPECT_EQ(StoredMark(17), 99);
}

TEST_F(OrrinMissionsPlay, TheRocketsBoxThenTobiahsTwoSpeechesArmTheTrainAndHisCheckpointPlayedAgainReportsNothing) {
  Saved(4, {.plates = 30, .health = "75.00"});
  Load();
  ASSERT_EQ(Milestone(), 11);
  auto* weapons = frostrail::TrainWeaponsManager::instance.get();
  EXPECT_FALSE(weapons->TrainHasWeaponMounted(Weapon::R65_ROCKETS_LAUNCHER));
  walker.Wait(2.5);

  // The rockets box to Orrin: speech three, the launcher, Tobiah's house opens.
  HearOrrinsThirdSpeech();
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::R65_ROCKETS_LAUNCHER));
  EXPECT_EQ(Sent(19), 2);
  EXPECT_TRUE(gm()->_bigManHouseBigFireVFX->isPlaying());
  EXPECT_FALSE(gm()->_crazyManHouseDoor->activeSelf());
  auto* tobiah = Tobiah();
  ASSERT_NE(tobiah, nullptr);
  EXPECT_TRUE(tobiah->waitRunning());
  // The second box waits unseen in his hidden house: taken now it would skip him.
  GameObject* secondBox = Find("Items/MetalPlatesBoxTwo");
  ASSERT_NE(secondBox, nullptr);
  EXPECT_FALSE(secondBox->activeInHierarchy());

  // The ride to Tobiah's hill; he notices the player at 5 m: his first speech.
  RideToTobiah();
  const auto noticed = WhenFirst([&] { return Subtitle().rfind("Tobiah: ", 0) == 0; });
  MeetTobiah();
  EXPECT_GT(*noticed, 0);
  EXPECT_EQ(Sent(20), 2);
  EXPECT_TRUE(tobiah->_crazyManHiddenHouseObj->activeSelf());
  EXPECT_TRUE(secondBox->activeInHierarchy()) << "the box shows with the house";
  EXPECT_EQ(Subtitle(), "");

  // The second box from his hidden house, back to him: his second speech.
  FetchTobiahsBox();
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::SUPER_MACHINE_GUN));
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::FIRE_THROWER));
  EXPECT_FALSE(gm()->_bigManHouseBigFireVFX->isPlaying()) << "the fire is out";
  EXPECT_EQ(Sent(22), 2);
  EXPECT_FALSE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("MetalBoxPlates2"));
  EXPECT_TRUE(wendel->waitRunning()) << "the story goes back to Wendel";

  // The game loaded again at checkpoint 5 (milestone 12): Tobiah speaks
  // again, nothing is reported again.
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 5);
  const std::size_t callsBefore = sdk::analytics::AnalyticsService::Get()->record().size();
  Load();
  ASSERT_EQ(Milestone(), 12);
  walker.Wait(2.5);
  TalkTo(&Tobiah()->gameObject());
  ASSERT_TRUE(walker.Until([&] { return Subtitle().rfind("Tobiah: ", 0) == 0; }, 3));
  EXPECT_TRUE(SkipShown()) << "heard before";
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 13; }, 60));
  EXPECT_EQ(sdk::analytics::AnalyticsService::Get()->record().size(), callsBefore);
  EXPECT_EQ(Sent(20), 2);
}

}  // namespace
}  // namespace storywalk
