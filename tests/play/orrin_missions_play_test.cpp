// Orrin's missions and Tobiah on the real snow map, as a player plays them:
// a replayed first area skipped through, the drive through the volume that
// sends Wendel to Orrin's house, Orrin's first speech and the first hunt;
// the checkpoint-3 box brought to Orrin, once heard and once skipped after a
// revive; the rockets box, Tobiah's two speeches and his rewards, and a
// revive that hears him again without reporting anything twice.
#include "GuidePlayWorld.h"

#include <algorithm>

#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/CabControls.h"
#include "game/train/SteamTrainController.h"
#include "PlayerActions.h"
#include "sdk/analytics/Analytics.h"

namespace guideplay {
namespace {

using frostrail::FirstStoryNPCController;
using frostrail::GameplayManager;
using State = frostrail::MonsterTrainAIController::MonsterTrainState;
using Weapon = frostrail::TrainWeaponsManager::TrainWeaponKind;

class OrrinMissionsPlay : public GuidePlayWorld {
 protected:
  void Load() {
    StartNewGame(0);
    trainObj = scene->Find(scenes::names::kSteamTrain);
    ASSERT_NE(trainObj, nullptr);
    train = trainObj->GetComponent<frostrail::SteamTrainController>();
    loco = trainObj->GetComponent<Locomotive>();
    monster = frostrail::MonsterTrainAIController::instance.get();
    actions = std::make_unique<playtest::PlayerActions>(eng, player);
    Step();
  }

  GameObject* Part(const std::string& path) const {
    Transform* t = trainObj->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  // How many times event `index` reached the two services.
  int Sent(int index) const {
    const std::string& name = gm->AnalyticsEventsNames().at(index);
    int n = 0;
    for (const auto& c : sdk::analytics::AnalyticsService::Get()->record()) n += c.value("name", "") == name;
    return n;
  }
  int StoredMark(int index) const { return Prefs::GetInt(gm->AnalyticsEventsNames().at(index), -1); }

  void PressSkip() {
    ASSERT_TRUE(SkipShown()) << "no skip offered over \"" << Subtitle() << "\"";
    ASSERT_TRUE(ui->Press(scenes::names::kSkipButton));
    Step();
  }
  // Waits for a subtitle line that offers the skip, then presses it.
  void SkipWhenOffered(double within) {
    ASSERT_TRUE(RunUntil([&] { return SkipShown(); }, within)) << "the skip never came";
    PressSkip();
  }
  std::size_t FindShown(const std::string& prefix, std::size_t from = 0) const {
    for (std::size_t i = from; i < shown.size(); ++i) {
      if (shown[i].text.rfind(prefix, 0) == 0) return i;
    }
    return shown.size();
  }
  // On the ground (every terrain tile, also those the culler hides from here) at (x, z).
  void PlaceFarAway(float x, float z, Vec3 lookAt) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 300, z}, {0, -1, 0}, &hit, 600,
                                 scenes::layers::kTerrainLayers | LayerBit(scenes::layers::kDefault),
                                 QueryTriggers::Ignore));
    player->transform().SetPosition(hit.point + Vec3(0, 0.05f, 0));
    if (auto* rb = frostrail::PlayerMoveController::instance->PlayerRigidBody()) rb->SetVelocity({0, 0, 0});
    const Vec3 d = lookAt - player->transform().position();
    player->transform().SetEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
    Run(1.0);
  }
  // Walks up to the person at `at`, `within` metres.
  void WalkUpTo(Vec3 at, float within) {
    ASSERT_TRUE(actions->WalkTo([at] { return at; }, within)) << "could not reach the speaker";
  }
  // Up a get-in spot of the standing train: walk beside it, look, use.
  void Board(const char* side) {
    const std::string before = std::string("BeforeJump") + side + "Side";
    // From the other side, round the front of the train.
    const float x = std::string(side) == "Right" ? 3.0f : -3.0f;
    Transform& t = trainObj->transform();
    if (t.InverseTransformPoint(player->transform().position()).x * x < 0) {
      ASSERT_TRUE(actions->WalkTo([&] { return t.TransformPoint({-x, 0, 12.5f}); }, 0.6f));
      ASSERT_TRUE(actions->WalkTo([&] { return t.TransformPoint({x, 0, 12.5f}); }, 0.6f));
    }
    ASSERT_TRUE(actions->WalkTo([&] { return Part(before)->transform().position(); }, 0.4f)) << "beside the cab";
    actions->LookAt(Part(std::string("GetInSpot") + side)->transform().position());
    ASSERT_TRUE(actions->PromptButton()) << actions->Prompt();
    actions->Use();
    Run(1.5);
    ASSERT_TRUE(train->PlayerIsInsideTrain());
  }
  void UseCabControl(const char* name) {
    // Behind the control in the cab, wherever the train has got to.
    auto at = [&] { return Part(name)->transform().position() - trainObj->transform().forward() * 0.8f; };
    ASSERT_TRUE(actions->WalkTo(at, 0.2f)) << "could not reach " << name;
    actions->LookAt(Part(name)->transform().position());
    ASSERT_TRUE(actions->PromptButton()) << name << ": " << actions->Prompt();
    actions->Use();
    Run(0.5);
  }

  GameObject* trainObj = nullptr;
  frostrail::SteamTrainController* train = nullptr;
  Locomotive* loco = nullptr;
  frostrail::MonsterTrainAIController* monster = nullptr;
  std::unique_ptr<playtest::PlayerActions> actions;
};

TEST_F(OrrinMissionsPlay, TheDriveThroughTheVolumeSendsWendelToOrrinWhoStartsTheFirstHunt) {
  // A replay: Wendel's three series were heard before, so the player skips them.
  for (const char* key : {FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
                          FirstStoryNPCController::PREF_SEEN_SPEECH_THREE}) {
    Prefs::SetInt(key, 1);
  }
  Load();
  SkipWhenOffered(5);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 2 && wendel->waitRunning(); }, 40));
  StandNearWendel(3.0f);
  SkipWhenOffered(5);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 3; }, 5));
  FetchTheKey();
  StandNearWendel(3.0f);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 5; }, 60));
  ASSERT_TRUE(RunUntil([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";
  StandNearWendel(2.5f);
  SkipWhenOffered(5);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 6; }, 10));
  ASSERT_TRUE(RunUntil([&] { return wendel->isInsideTrain() && !Tweens::IsTweening(&wendel->gameObject()); }, 20));
  Run(2.0);
  EXPECT_EQ(Sent(1), 2) << "GameAnalytics and ByteBrew heard of the skipped second series";

  // Aboard from the right, engines on, lever forward: along A1 through the volume.
  Board("Right");
  UseCabControl("EnginesSwitch");
  ASSERT_TRUE(loco->enginesOn);
  UseCabControl("AccelerationLever");
  auto* fader = gm->FaderInAndOutMMFPlayer();
  ASSERT_NE(fader, nullptr);
  const float volumeAt = scene->Find("Volumes/Milestone6Trigger")->transform().position().x;
  ASSERT_TRUE(RunUntil([&] { return fader->IsPlaying(); }, 120)) << "no fade: the volume at x " << volumeAt
                                                                  << " was not felt; train at " << loco->distance();
  EXPECT_EQ(loco->currentRoute()->name(), "A1");
  EXPECT_NEAR(loco->distance(), 420, 20) << "the locomotive's front meets the volume first";
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 6);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 7; }, 2));
  const Vec3 w = wendel->transform().position();
  EXPECT_NEAR(w.x, 326.91f, 0.05f);
  EXPECT_NEAR(w.y, 16.064f, 0.05f);
  EXPECT_NEAR(w.z, -276.921f, 0.05f);
  EXPECT_EQ(wendel->transform().parent(), nullptr) << "out of the cab";
  EXPECT_TRUE(wendel->waitRunning());

  // The ride on to Orrin's house, as far as the checkpoint's start on A2; then off the train.
  UseCabControl("AccelerationLever");
  loco->routes.clear();
  loco->routes.emplace_back(scene->Find("Rails/A2")->GetComponent<RouteSpline>());
  loco->PlaceAt(0, 88);
  Run(6.0);
  ASSERT_LT(loco->speed(), 0.5f);
  ASSERT_TRUE(train->PlayerIsInsideTrain());
  ASSERT_TRUE(actions->WalkTo([&] { return trainObj->transform().position() + trainObj->transform().right() * 4.0f; },
                              0.5f));
  ASSERT_FALSE(train->PlayerIsInsideTrain());

  // Up to Wendel: the ambience goes, his introduction, then Orrin.
  int ratings = 0;
  gm->_requestGameRating.AddListener([&] { ++ratings; });
  const std::size_t firstShown = shown.size();
  WalkUpTo(wendel->transform().position(), 3.5f);
  ASSERT_TRUE(RunUntil([&] { return FindShown("Wendel: ", firstShown) < shown.size(); }, 3));
  EXPECT_EQ(gm->bgVolumeTarget(), 0.0f) << "the ambience is muted";
  EXPECT_FALSE(monster->visible()) << "the monster waits unseen";
  EXPECT_EQ(monster->GetMonsterTrainState(), State::IDLE);
  int checkpointAtFirstLine = -1, milestoneAtFirstLine = -1;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Subtitle().rfind("Orrin: ", 0) != 0) return false;
        checkpointAtFirstLine = Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1);
        milestoneAtFirstLine = gm->CurrentGameplayMilestone();
        return true;
      },
      15));
  EXPECT_EQ(checkpointAtFirstLine, 2);
  EXPECT_EQ(milestoneAtFirstLine, 8);
  EXPECT_EQ(Sent(12), 2);
  ASSERT_TRUE(RunUntil([&] { return !gm->orrinSpeechRunning() || gm->firstHuntRunning(); }, 70));
  ASSERT_TRUE(RunUntil([&] { return Subtitle().empty(); }, 2));
  const std::size_t intro = FindShown("Wendel: ", firstShown);
  const std::size_t orrin = FindShown("Orrin: ", firstShown);
  ASSERT_LT(orrin, shown.size());
  EXPECT_EQ(shown[intro].text, wendel->_orrinIntroSpeechBlock->GetSpeakerLine(0, "Wendel"));
  for (int i = 0; i < gm->_orrinNPCSpeechBlockOne->lineCount(); ++i) {
    ASSERT_LT(orrin + i, shown.size());
    EXPECT_EQ(shown[orrin + i].text, gm->_orrinNPCSpeechBlockOne->GetSpeakerLine(i, "Orrin"));
    EXPECT_FALSE(shown[orrin + i].skipShown) << "never heard before";
  }
  EXPECT_EQ(ratings, 1);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_LISTENED_ORRIN_ONE), 1);
  EXPECT_TRUE(gm->_orrinMissionOneTargetUpdater->isShowing());
  EXPECT_TRUE(frostrail::MobileRigBtnsRefs::instance->GetFreeMetalPlatesBtnObj()->activeSelf());
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());

  // Back aboard: 3.5 s later the monster shows itself and hunts.
  Run(2.0);
  EXPECT_FALSE(monster->visible()) << "it waits for the player to board";
  Board("Right");
  const double boarded = eng.time().time;
  ASSERT_TRUE(RunUntil([&] { return monster->visible(); }, 5));
  EXPECT_NEAR(eng.time().time - boarded, 3.5, 1.6) << "3.5 s after the boarding was seen";
  EXPECT_EQ(monster->GetMonsterTrainState(), State::HUNTING_PLAYER);
  EXPECT_TRUE(gm->firstHuntRunning());
}

TEST_F(OrrinMissionsPlay, TheFirstBoxEarnsTheRocketsKeyOnceReportedAndPaidAgainByTheSkipAfterARevive) {
  Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 3);
  Load();
  ASSERT_EQ(gm->CurrentGameplayMilestone(), 9);
  auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
  ASSERT_TRUE(inventory->IsItemInInventory("MetalBoxPlates1")) << "the restore gives the box back";
  Run(2.5);
  const int plates = train->PlayerMetalPlatesCount();

  WalkUpTo(wendel->transform().position(), 3.5f);
  ASSERT_TRUE(RunUntil([&] { return Subtitle().rfind("Orrin: ", 0) == 0; }, 3));
  EXPECT_FALSE(inventory->IsItemInInventory("MetalBoxPlates1")) << "Orrin took the box";
  EXPECT_FALSE(SkipShown());
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 10; }, 60));
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 3);
  EXPECT_TRUE(inventory->IsItemInInventory("R65RocketsBoxKey"));
  EXPECT_EQ(train->PlayerMetalPlatesCount(), plates + 15);
  EXPECT_EQ(Sent(17), 2);
  EXPECT_EQ(StoredMark(17), 99);
  EXPECT_EQ(Sent(8), 0);
  EXPECT_EQ(Subtitle(), "");
  EXPECT_TRUE(gm->_rocketsAmnutionsTargetUpdater->isShowing());

  // A revive to checkpoint 3: the speech is skippable now; the skip pays again, reports nothing.
  Load();
  ASSERT_EQ(gm->CurrentGameplayMilestone(), 9);
  Run(2.5);
  const int platesAfterRevive = train->PlayerMetalPlatesCount();
  WalkUpTo(wendel->transform().position(), 3.5f);
  SkipWhenOffered(5);
  Run(1.0);
  EXPECT_EQ(gm->CurrentGameplayMilestone(), 10);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), platesAfterRevive + 15);
  EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("R65RocketsBoxKey"));
  EXPECT_FALSE(SkipShown());
  Run(3.0);
  EXPECT_EQ(train->PlayerMetalPlatesCount(), platesAfterRevive + 15) << "one skip, one payment";
  EXPECT_EQ(Sent(17), 2) << "still reported once";
  EXPECT_EQ(StoredMark(17), 99);
}

TEST_F(OrrinMissionsPlay, TheRocketsBoxThenTobiahsTwoSpeechesArmTheTrainAndARevivedHearingReportsNothing) {
  Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 4);
  Load();
  ASSERT_EQ(gm->CurrentGameplayMilestone(), 11);
  auto* weapons = frostrail::TrainWeaponsManager::instance.get();
  EXPECT_FALSE(weapons->TrainHasWeaponMounted(Weapon::R65_ROCKETS_LAUNCHER));
  Run(2.5);

  // The rockets box to Orrin: speech three, the launcher, Tobiah's house opens.
  WalkUpTo(wendel->transform().position(), 3.5f);
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 12; }, 60));
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::R65_ROCKETS_LAUNCHER));
  EXPECT_EQ(scene->Find("Props/OnTableR65RocketsLauncher"), nullptr);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 4);
  EXPECT_EQ(Sent(19), 2);
  EXPECT_TRUE(gm->_bigManHouseBigFireVFX->isPlaying());
  EXPECT_FALSE(gm->_crazyManHouseDoor->activeSelf());
  auto* tobiah = gm->_crazyManNPCManager.get();
  ASSERT_NE(tobiah, nullptr);
  EXPECT_TRUE(tobiah->waitRunning());
  // The second box waits unseen in his hidden house: taken now it would skip him.
  GameObject* secondBox = scene->Find("Items/MetalPlatesBoxTwo");
  ASSERT_NE(secondBox, nullptr);
  EXPECT_FALSE(secondBox->activeInHierarchy());

  // Near Tobiah (the ride there is the test's): his first speech.
  const Vec3 t = tobiah->transform().position();
  PlaceFarAway(-213.927f, -324.44f, t);
  WalkUpTo(t, 4.7f);  // he notices the player at 5 m
  ASSERT_TRUE(RunUntil([&] { return Subtitle().rfind("Tobiah: ", 0) == 0; }, 3))
      << "player at " << player->transform().position().x << " " << player->transform().position().y << " "
      << player->transform().position().z << ", Tobiah at " << t.x << " " << t.y << " " << t.z << ", waiting "
      << tobiah->waitRunning() << ", hunted " << gm->PlayerIsHuntedByMonsterTrain();
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 13; }, 60));
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 5);
  EXPECT_EQ(Sent(20), 2);
  EXPECT_TRUE(tobiah->_crazyManHiddenHouseObj->activeSelf());
  EXPECT_TRUE(secondBox->activeInHierarchy()) << "the box shows with the house";
  EXPECT_EQ(Subtitle(), "");

  // What the second box's pickup will do: the box carried, milestone 14, his wait again.
  frostrail::PlayerSimpleInventory::instance->AddItemToInventory(frostrail::MakeItem("Metal Plates Box", "MetalBoxPlates2"));
  gm->SetCurrentGameplayMilestone(14);
  tobiah->TriggerWaitForNextMilestoneRoutine();
  const int plates = train->PlayerMetalPlatesCount();
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 15; }, 60));
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::SUPER_MACHINE_GUN));
  EXPECT_TRUE(weapons->TrainHasWeaponMounted(Weapon::FIRE_THROWER));
  EXPECT_EQ(train->PlayerMetalPlatesCount(), plates + 30);
  EXPECT_FALSE(gm->_bigManHouseBigFireVFX->isPlaying()) << "the fire is out";
  EXPECT_EQ(Sent(22), 2);
  EXPECT_FALSE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("MetalBoxPlates2"));
  EXPECT_TRUE(wendel->waitRunning()) << "the story goes back to Wendel";

  // A revive to checkpoint 5 (milestone 12): Tobiah speaks again, nothing is reported again.
  const std::size_t callsBefore = sdk::analytics::AnalyticsService::Get()->record().size();
  Load();
  ASSERT_EQ(gm->CurrentGameplayMilestone(), 12);
  tobiah = gm->_crazyManNPCManager.get();
  Run(2.5);
  WalkUpTo(tobiah->transform().position(), 4.7f);
  ASSERT_TRUE(RunUntil([&] { return Subtitle().rfind("Tobiah: ", 0) == 0; }, 3));
  EXPECT_TRUE(SkipShown()) << "heard before";
  ASSERT_TRUE(RunUntil([&] { return gm->CurrentGameplayMilestone() == 13; }, 60));
  EXPECT_EQ(sdk::analytics::AnalyticsService::Get()->record().size(), callsBefore);
  EXPECT_EQ(Sent(20), 2);
}

}  // namespace
}  // namespace guideplay
