#pragma once
// The story of "Snow_Scene" as a walkthrough: one chapter a step, in the
// order a new player meets them, each as a player does it (walk there, look
// at it, use it, take the train) and each checking what the player sees.
// The whole-story scenario and its benchmark play these chapters.
#include "tests/play/StoryWalk.h"

#include <cstdlib>

#include "engine/destruction/Destructible.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/world/FinalBridgeDestructionSystem.h"

namespace storywalk {

class WholeStory : public StoryWalk {
 protected:
  using StoryWalk::StoryWalk;
  // The whole walkthrough, chapter by chapter.
  void PlayANewGameToTheVictory() {
    ASSERT_NO_FATAL_FAILURE(StartANewGame());
    HearWendelAndFetchTheKey();
    LearnTheTrain();
    RideToOrrin();
    MeetOrrin();
    RepairTheTrainAndRideOn();
    FightOffTheHunt();
    BreakTheStorageDoor();
    TakeTheFirstBox();
    BringTheFirstBoxToOrrin();
    FetchTheRocketsBox();
    RideBackToOrrin();
    HearOrrinsThirdSpeech();
    RideToTobiah();
    MeetTobiah();
    FetchTobiahsBox();
    ArmTheTrain();
    RideBackToOrrin();
    HearOrrinsLastSpeech();
    MineTheBridge();
    LureTheMonsterOntoTheBridge();
    HearWendelsLastLine();
  }

  // ---- chapter 1: waking up in the train house's yard ----
  void HearWendelAndFetchTheKey() {
    ASSERT_EQ(Milestone(), 1);
    EXPECT_EQ(Subtitle(), Line(wendel->_speechBlockOneData, 0, "Wendel"));
    // He talks with the HUD's buttons put away, and no marker yet.
    EXPECT_FALSE(HudShows(walker.Hud()->JumpButton()));
    EXPECT_FALSE(HudShows(walker.Hud()->MapButton()));
    EXPECT_TRUE(MarkersShown().empty());
    // He runs ahead and waits under his arrow.
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 60));
    EXPECT_TRUE(MarkerShown("WendelFirstTargetMarker"));
    EXPECT_TRUE(walker.Until([&] { return HudShows(walker.Hud()->JumpButton()); }, 40)) << "the HUD comes back";
    TalkTo(&wendel->gameObject());
    EXPECT_EQ(Subtitle(), Line(wendel->_speechBlockTwoData, 0, "Wendel"));
    Listen();
    ASSERT_EQ(Milestone(), 3);
    EXPECT_TRUE(MarkerShown("HouseKeyMarker"));

    // The key lies in the shed up the hill.
    FetchTheKey();

    // Back to Wendel: his thanks, the train house's door, and his third speech by the train.
    TalkTo(&wendel->gameObject());
    EXPECT_EQ(Subtitle(), Line(wendel->_thanksForKeySpeechBlock, 0, "Wendel"));
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 5 && wendel->waitRunning(); }, 60));
    // In through the open door to him beside the train.
    WalkToWendelByTheTrain();
    TalkTo(&wendel->gameObject());
    EXPECT_EQ(Subtitle(), Line(wendel->_speechBlockThreeData, 0, "Wendel"));
  }

  // ---- chapter 2: the tutorial in the cab, the map and the case ----
  void LearnTheTrain() {
    // The third speech hands over to the tutorial: the marked boarding spot.
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(0); }, 60));
    EXPECT_EQ(Milestone(), 6);
    EXPECT_EQ(Subtitle(), "");
    EXPECT_TRUE(tutorial()->_stepOneArrowSpriteObj->activeInHierarchy());
    // Set down before the train house, west of its door, as the tutorial's first step says.
    EXPECT_LT(glm::distance(walker.Feet(), Vec3(-522.39f, 23.506f, 36.528f)), 0.5f);
    Read(0);
    WaitFree();
    GameObject* spot = Part("GetInSpotLeft");
    // Through the train house's open door, then along the train.
    ASSERT_TRUE(walker.WalkTo(Vec3(-515.5f, 0, 44.0f), 1.0f));
    ASSERT_TRUE(walker.WalkTo([&] { return Part("BeforeJumpLeftSide")->transform().position(); }, 0.3f));
    ASSERT_TRUE(walker.Use(spot, "Get Inside The Train"));
    // The engines, within reach of where the lesson turns the player.
    Read(1);
    WaitFree();
    ASSERT_TRUE(walker.Use(Part("EnginesSwitch"), "Turn Engines ON")) << "the switch is out of reach after boarding";
    Read(2);
    Read(3);
    Read(4);
    WaitFree();
    // The lever, within reach of the cab spot the lesson stands the player on.
    ASSERT_TRUE(walker.Use(Part("AccelerationLever"), "Switch Lever"));
    // The train rolls; the map button pulses.
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(5); }, 15));
    EXPECT_TRUE(HudShows(walker.Hud()->MapButton()));
    EXPECT_TRUE(HudShows(walker.Hud()->MapBtnShowImgObj()));
    ASSERT_TRUE(walker.Tap(walker.Hud()->MapButton()->name()));
    EXPECT_TRUE(gm()->MapViewIsOpen());
    for (int i : {6, 7, 8, 13}) Read(i, 60);
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(14); }, 5));
    ASSERT_TRUE(walker.Tap("CloseMapButton"));
    EXPECT_FALSE(gm()->MapViewIsOpen());
    // The case, from the cab spot, the player held facing it.
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(15); }, 5));
    Read(15);
    // Held facing the case, within the ray's reach of it; used if the view is
    // on it (a curve of the line may have turned it off), else it opens by itself.
    GameObject* upgradesCase = Part("UpgradesCase");
    EXPECT_LT(glm::distance(walker.Eye(), upgradesCase->GetComponent<Collider>()->ClosestPoint(walker.Eye())), 1.5f)
        << "the case is out of reach of the cab spot";
    if (walker.Aimed() == upgradesCase && walker.UseShown() && walker.Prompt() == "Upgrade Your Train") {
      ASSERT_TRUE(walker.Tap(walker.Hud()->InteractButton()->name()));
    }
    EXPECT_TRUE(walker.Until([&] { return HudShows(Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel")); }, 10));
    Read(16);
    Read(17);
  }

  // ---- chapter 3: the ride to Orrin's house ----
  void RideToOrrin() {
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(18); }, 240)) << "the train never reached Orrin's";
    ASSERT_TRUE(walker.Until([&] { return Panel().empty(); }, 10));
    ASSERT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 60));
    GetOff();
    // Set down before Orrin's house, facing it.
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(19); }, 15));
    Read(19);
    WaitFree();
    // His house's marker stands over the place where he meets the player.
    EXPECT_TRUE(MarkerShown("OrrinHouseMarker"));
    EXPECT_LT(glm::distance(Find("Points/Markers/OrrinHouseMarker")->transform().position(), wendel->transform().position()), 5.0f);
  }

  // ---- chapter 4: Orrin, and the first hunt ----
  void MeetOrrin() {
    GameObject* orrin = Find("Orrin");
    ASSERT_NE(orrin, nullptr);
    // Orrin's arrow points where he stands, by Wendel.
    EXPECT_TRUE(HudShows(Find("OrrinArrowIndicator")));
    auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
    EXPECT_LT(glm::distance(flat(Find("OrrinArrowIndicator")->transform().position()), flat(orrin->transform().position())), 3.0f);
    TalkTo(orrin);
    EXPECT_EQ(Subtitle(), Line(wendel->_orrinIntroSpeechBlock, 0, "Wendel"));
    ASSERT_TRUE(walker.Until([&] { return Subtitle().rfind("Orrin: ", 0) == 0; }, 15));
    EXPECT_EQ(Milestone(), 8);
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1), 2);
    // His voice is heard in full where the player stands.
    auto* voice = gm()->_orrinNPCSpeechSFXPlayer.get();
    ASSERT_NE(voice, nullptr);
    EXPECT_LE(glm::distance(walker.Eye(), orrin->transform().position()), voice->minDistance);
    Listen();
    EXPECT_TRUE(MarkerShown("StorageHouseMarker"));
    EXPECT_TRUE(HudShows(walker.Hud()->GetFreeMetalPlatesBtnObj()));
  }

  Vec3 OrrinsHouseEastCorner() const { return Find("Buildings/OrrinHouse")->transform().TransformPoint({9.0f, 0, 7.0f}); }

  // ---- chapter 5: the first hunt and the storage door ----
  // The pulsing free-plates button: seven plates for a video, then the train
  // repaired with them, and off along the line, hunted.
  void RepairTheTrainAndRideOn() {
    ClaimFreePlates();
    Board();
    OpenTheCase();
    while (train()->TrainHealth() < 95 && train()->PlayerMetalPlatesCount() > 0) ASSERT_TRUE(walker.Tap("RepairButton"));
    EXPECT_GT(train()->TrainHealth(), 70);
    ASSERT_TRUE(walker.Tap("CloseUpgradesButton"));
    Drive();
  }
  void ClaimFreePlates() {
    const int before = train()->PlayerMetalPlatesCount();
    ASSERT_TRUE(walker.Tap(walker.Hud()->GetFreeMetalPlatesBtnObj()->name()));
    ASSERT_TRUE(walker.Until([&] { return HudShows(walker.Hud()->_freeMpGiftPanel.get()); }, 10));
    ASSERT_TRUE(walker.Tap("GetFreePlatesGiftButton"));
    // The video plays; closed when it lets the player.
    ASSERT_TRUE(walker.Until([&] { return train()->PlayerMetalPlatesCount() == before + 7; }, 40));
    ASSERT_TRUE(walker.Tap("CloseGiftPanelButton"));
    walker.Wait(0.5);
  }
  void OpenTheCase() {
    UseCab("UpgradesCase", "Upgrade Your Train");
    ASSERT_TRUE(walker.Until([&] { return HudShows(Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel")); }, 10));
  }
  // From the gun platform: shots at the monster while it hunts the train.
  void FightOffTheHunt(double limit = 120) {
    ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20))
        << "no hunt";
    ManTheGun();
    ShootTheMonsterUntil([&] { return monster()->GetMonsterTrainState() != MonsterState::HUNTING_PLAYER || !OnTheGun() ||
                                      gm()->GameIsOver(); }, limit);
    ASSERT_FALSE(gm()->GameIsOver()) << "the train was lost in the hunt";
  }
  // The second stop on the loop: seated, line 20, up on the gun, line 21; the door shot down.
  void BreakTheStorageDoor() {
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(20); }, 240)) << "no second stop";
    EXPECT_NE(monster()->GetMonsterTrainState(), MonsterState::HUNTING_PLAYER) << "the lesson came inside the first hunt";
    EXPECT_TRUE(OnRoute("C1"));
    Read(20);
    ASSERT_TRUE(walker.Until([&] { return tutorial()->WaitingStep(9); }, 3)) << "the gun's step waits";
    WaitFree();
    EXPECT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 40)) << "the second stop stops the train";
    ManTheGun();
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(21); }, 5));
    ASSERT_TRUE(walker.Until([&] { return Panel().empty() && HudShows(walker.Hud()->FireOneButton()); }, 20));
    GameObject* doorObj = Find("Buildings/StorageHouse/StorageHouseDoor");
    auto* door = gm()->TargetDoorToDestroy();
    ASSERT_TRUE(doorObj && door);
    const Vec3 aim = routewalk::CentreOf(*doorObj);
    EXPECT_LT(glm::distance(Pivot().position(), aim), 50.0f) << "the door is out of the gun's reach";
    for (int i = 0; i < 20 && !walker.AimGunAt(Pivot(), aim); ++i) {
    }
    auto* body = doorObj->GetComponent<Destructible>();
    ASSERT_NE(body, nullptr);
    const auto collapsed = WhenFirst([body] { return body->demolished(); });
    const auto line23 = WhenFirst([&] { return Panel() == TutorialLine(23); });
    walker.HoldKey(routewalk::in::kFire1, true);
    ASSERT_TRUE(walker.Until([&] {
      walker.AimGunAt(Pivot(), aim);
      return door->IsDoorDestroyed();
    }, 20)) << "hits " << door->bulletTakenCounter();
    walker.HoldKey(routewalk::in::kFire1, false);
    // Line 23 after the clean-up, 3.5 s after the collapse; the HUD comes back with its end.
    Read(23, 8);
    ASSERT_GT(*collapsed, 0) << "the door never collapsed";
    EXPECT_NEAR(*line23 - *collapsed, 3.5, 0.3);
    LeaveTheGun();
  }

  // ---- chapter 6: the box inside, back to Orrin ----
  void TakeTheFirstBox() {
    ASSERT_TRUE(walker.Until([&] { return TrainSpeed() == 0; }, 40));
    GameObject* box = Find("Items/MetalPlatesBoxOne");
    GameObject* house = Find("Buildings/StorageHouse");
    ASSERT_TRUE(box && house);
    GetOff(house->transform().position());
    const Vec3 doorway = house->transform().TransformPoint({0, 0, -8.0f});
    ASSERT_TRUE(walker.WalkTo(house->transform().TransformPoint({0, 0, -11.0f}), 1.0f));
    ASSERT_TRUE(walker.WalkTo(doorway, 0.8f));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*box) + house->transform().TransformDirection({0, 0, -1.2f}), 0.3f));
    ASSERT_TRUE(walker.Use(box, "Pick Metal Plates Box"));
    const double picked = Time::time();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 9; }, 2));
    ASSERT_TRUE(walker.Until([&] { return Panel() == TutorialLine(24); }, 3));
    EXPECT_LT(Time::time() - picked, 2.1) << "line 24 follows the box";
    EXPECT_TRUE(MarkerShown("OrrinHouseMarker"));
    // Ten seconds after it the tutorial counts as finished, not before.
    auto finished = [] { return Prefs::GetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 0) == 1; };
    EXPECT_FALSE(finished()) << "finished before its time";
    lineTwentyFourAt = Time::time();
    tutorialFinishedAt = WhenFirst(finished);
  }
  double lineTwentyFourAt = -1;
  std::shared_ptr<double> tutorialFinishedAt;
  void ExpectTheTutorialFinishedTenSecondsAfterLineTwentyFour() {
    ASSERT_TRUE(walker.Until([] { return Prefs::GetInt(GameplayManager::PREF_FORCE_TUTO_Finished, 0) == 1; }, 12))
        << "the tutorial is done";
    if (tutorialFinishedAt) {
      EXPECT_NEAR(*tutorialFinishedAt - lineTwentyFourAt, 10.0, 0.5) << "ten seconds after line 24";
    }
  }
  void BringTheFirstBoxToOrrin() {
    GameObject* house = Find("Buildings/StorageHouse");
    if (house && glm::distance(walker.Feet(), house->transform().position()) < 40) {
      WalkFromTheStorageHouseToOrrin();
      ExpectTheTutorialFinishedTenSecondsAfterLineTwentyFour();
    }
    TalkTo(Find("Orrin"));
    EXPECT_EQ(Subtitle(), Line(gm()->_orrinNPCSpeechBlockTwo, 0, "Orrin"));
    Listen();
    EXPECT_EQ(Milestone(), 10);
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1), 3);
    EXPECT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("R65RocketsBoxKey"));
    EXPECT_TRUE(MarkerShown("RocketsBoxMarker"));
  }

  // Out, round the storage house and north over the rails to Orrin's, past
  // the east side of his house to the front, where he stands.
  void WalkFromTheStorageHouseToOrrin() {
    GameObject* house = Find("Buildings/StorageHouse");
    for (Vec3 local : {Vec3(0, 0, -11.0f), Vec3(-13.0f, 0, -11.0f), Vec3(-13.0f, 0, 11.0f)}) {
      ASSERT_TRUE(walker.WalkTo(house->transform().TransformPoint(local), 1.2f));
    }
    ASSERT_TRUE(walker.WalkTo(OrrinsHouseEastCorner(), 1.5f, 150));
  }

  // ---- chapter 7: the rockets box by the frozen pond, round the line ----
  // Back past Orrin's house to the loop: its lever set to leave it over the
  // bridge, aboard, and the long way round the B line to the hut.
  void FetchTheRocketsBox() {
    RideToTheRocketsHutAndOpenIt();
    GameObject* hut = Find("Buildings/RocketsHut");
    GameObject* door = Find("Buildings/RocketsHut/RocketsHutDoor");
    GameObject* box = Find("Items/R65RocketsBox");
    ASSERT_NE(box, nullptr);
    auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
    ASSERT_TRUE(walker.Use(box, "Unlock the Box!"));
    EXPECT_FALSE(inventory->IsItemInInventory("R65RocketsBoxKey")) << "the key is used up at once";
    EXPECT_FALSE(walker.UseShown()) << "no prompt while the lid opens";
    walker.Wait(1.2);
    ASSERT_TRUE(walker.Use(box, "Pick R65 Rockets Box"));
    EXPECT_TRUE(inventory->IsItemInInventory("R65RocketsBoxAmnu1"));
    EXPECT_NE(box->layer(), scenes::layers::kInteractable);
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 11; }, 2));
    EXPECT_TRUE(MarkerShown("OrrinHouseMarker"));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*door), 0.5f));
    ASSERT_TRUE(walker.WalkTo(hut->transform().TransformPoint({0, 0, -6.0f}), 1.0f));
  }
  // From Orrin's front by train to the rockets hut, a step before its door.
  void RideToTheRocketsHut() {
    ASSERT_TRUE(walker.WalkTo(OrrinsHouseEastCorner(), 1.5f));
    TakeTheWayOverTheBridge();
    GameObject* hut = Find("Buildings/RocketsHut");
    ASSERT_NE(hut, nullptr);
    RideTo("B4-INV", NearestOn("B4-INV", hut->transform().position()), 600);
    GetOff(hut->transform().position());
    GameObject* door = Find("Buildings/RocketsHut/RocketsHutDoor");
    ASSERT_TRUE(walker.WalkTo(hut->transform().TransformPoint({0, 0, -6.0f}), 0.8f, 60));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*door) - hut->transform().TransformDirection({0, 0, 1.3f}), 0.3f));
  }
  // The hut's panel slid open, and in before the box.
  void RideToTheRocketsHutAndOpenIt() {
    RideToTheRocketsHut();
    GameObject* hut = Find("Buildings/RocketsHut");
    GameObject* door = Find("Buildings/RocketsHut/RocketsHutDoor");
    ASSERT_TRUE(walker.UseDoor(door));
    walker.Wait(1.8);
    GameObject* box = Find("Items/R65RocketsBox");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*door) + hut->transform().TransformDirection({0, 0, 0.8f}), 0.4f));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*box) - hut->transform().TransformDirection({0, 0, 1.2f}), 0.3f));
  }
  // ---- chapter 8: the launcher, and off to Tobiah ----
  // On round the B line and back onto the A line by Orrin's house.
  void RideBackToOrrin() {
    GameObject* orrin = Find("Orrin");
    BoardAndDriveTo("A2", NearestOn("A2", orrin->transform().position()), 900);
    GetOff(orrin->transform().position());
  }
  void HearOrrinsThirdSpeech() {
    GameObject* orrin = Find("Orrin");
    TalkTo(orrin);
    EXPECT_EQ(Subtitle(), Line(gm()->_orrinNPCSpeechBlockThree, 0, "Orrin"));
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 12 && walker.Free() && !Talking(); }, 90));
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1), 4);
    EXPECT_TRUE(MarkerShown("TobiahHouseMarker"));
    EXPECT_EQ(Find("Props/OnTableR65RocketsLauncher"), nullptr) << "the launcher went onto the train";
  }
  // Along the A line to the loop, off it over the bridge (its lever still
  // set so), and along the B line to the hill where Tobiah's house burns.
  void RideToTobiah() {
    GameObject* tobiah = Find("Tobiah");
    TakeTheWayOverTheBridge();
    RideTo("B1-INV", NearestOn("B1-INV", tobiah->transform().position()), 600);
    GetOff(tobiah->transform().position());
  }
  void MeetTobiah() {
    GameObject* tobiah = Find("Tobiah");
    TalkTo(tobiah);
    EXPECT_EQ(Subtitle(), Line(gm()->_crazyManNPCManager->_firstSpeechBlock, 0, "Tobiah"));
    Listen();
    EXPECT_EQ(Milestone(), 13);
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1), 5);
    EXPECT_TRUE(MarkerShown("TobiahHiddenHouseMarker"));
  }
  // ---- chapter 9: the second box, from Tobiah's hidden house ----
  void FetchTobiahsBox() {
    GameObject* house = Find("Buildings/TobiahHiddenHouse");
    ASSERT_TRUE(house && house->activeInHierarchy()) << "the hidden house shows after his speech";
    GameObject* door = Find("Buildings/TobiahHiddenHouse/TobiahHiddenHouseDoor");
    GameObject* box = Find("Items/MetalPlatesBoxTwo");
    ASSERT_TRUE(door && box && box->activeInHierarchy());
    // Down the valley to its door on the north side, both leaves swung in.
    const Vec3 doorway = routewalk::CentreOf(*door);
    ASSERT_TRUE(walker.WalkTo(doorway + Vec3(0, 0, 6.0f), 1.0f, 150));
    ASSERT_TRUE(walker.WalkTo(doorway + Vec3(0, 0, 1.3f), 0.3f));
    ASSERT_TRUE(walker.UseDoor(door));
    walker.Wait(1.0);
    ASSERT_TRUE(walker.WalkTo(doorway - Vec3(0, 0, 1.0f), 0.3f));
    ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*box) + Vec3(0, 0, 1.2f), 0.3f));
    ASSERT_TRUE(walker.Use(box, "Pick Metal Plates Box"));
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 14; }, 2));
    EXPECT_TRUE(MarkerShown("TobiahHouseMarker"));
    ASSERT_TRUE(walker.WalkTo(doorway + Vec3(0, 0, 2.0f), 0.8f));
    // Back up the hill to Tobiah: the super machine gun, the fire thrower, thirty plates.
    const int plates = train()->PlayerMetalPlatesCount();
    TalkTo(Find("Tobiah"), 150);
    EXPECT_EQ(Subtitle(), Line(gm()->_crazyManNPCManager->_secondSpeechBlock, 0, "Tobiah"));
    Listen();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 15; }, 5));
    EXPECT_EQ(train()->PlayerMetalPlatesCount(), plates + 30);
    EXPECT_TRUE(MarkerShown("OrrinHouseMarker"));
  }

  // ---- chapter 10: the train made ready, Orrin's last speech ----
  // Seven free plates more, and the damage and armor levels bought up to five.
  void ArmTheTrain() {
    if (HudShows(walker.Hud()->GetFreeMetalPlatesBtnObj())) ClaimFreePlates();
    ASSERT_TRUE(walker.WalkTo(trainObj->transform().position() + trainObj->transform().right() * 5.0f, 2.0f, 90));
    Board();
    OpenTheCase();
    for (const char* upgrade : {"UpgradeDamageButton", "UpgradeArmorButton"}) {
      for (int i = 0; i < 4; ++i) ASSERT_TRUE(walker.Tap(upgrade));
    }
    EXPECT_EQ(train()->TrainDamageLevel(), 5);
    EXPECT_EQ(train()->TrainArmorLevel(), 5);
    ASSERT_TRUE(walker.Tap("CloseUpgradesButton"));
    KeepTheTrainUp();
  }
  // At the case: free plates when offered, the train repaired, the rest on
  // its speed while a level is affordable (the price the button says).
  void KeepTheTrainUp() {
    OpenTheCase();
    if (UIButton* free = Ui().FindButton("GetFreePlatesShopButton"); free && Ui().IsShown(free->gameObject()) && free->IsInteractable()) {
      const int before = train()->PlayerMetalPlatesCount();
      ASSERT_TRUE(walker.Tap("GetFreePlatesShopButton"));
      ASSERT_TRUE(walker.Until([&] { return train()->PlayerMetalPlatesCount() == before + 7; }, 40));
    }
    while (train()->TrainHealth() < 100 && train()->PlayerMetalPlatesCount() > 0) ASSERT_TRUE(walker.Tap("RepairButton"));
    auto price = [&] {
      const std::string label = Find("TrainUpgradesUICanvas/TrainUpgradeUIPanel/UpgradeSpeedButton")->GetComponentInChildren<UIText>()->text;
      const auto dash = label.find(" - ");
      return dash == std::string::npos ? 1000 : std::atoi(label.c_str() + dash + 3);
    };
    while (train()->TrainSpeedLevel() < 10 && train()->PlayerMetalPlatesCount() >= price()) ASSERT_TRUE(walker.Tap("UpgradeSpeedButton"));
    ASSERT_TRUE(walker.Tap("CloseUpgradesButton"));
  }
  void HearOrrinsLastSpeech() {
    GameObject* orrin = Find("Orrin");
    TalkTo(orrin);
    ASSERT_TRUE(walker.Until([&] { return Subtitle() == Line(gm()->_orrinNPCSpeechBlockFour, 0, "Orrin"); }, 10));
    EXPECT_TRUE(Find("Items/ExploDevices")->activeInHierarchy()) << "the bombs on his table";
    Listen(180);
    EXPECT_EQ(Milestone(), 16);
    EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING, -1), 6);
    EXPECT_TRUE(MarkerShown("HeavyRocksMarker"));
  }

  // ---- chapter 11: the bombs on the bridge ----
  // `onTheDeck`: the train is stopped on the bridge itself, not short of it.
  void MineTheBridge(bool onTheDeck = false) {
    // The four bombs from Orrin's table.
    auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
    for (int i = 1; i <= 4; ++i) {
      const std::string id = "K23Bomb" + std::to_string(i);
      GameObject* bomb = Find("Items/ExploDevices/" + id);
      ASSERT_NE(bomb, nullptr);
      ASSERT_TRUE(walker.WalkTo(routewalk::CentreOf(*bomb) + Vec3(0, 0, 1.0f), 0.25f)) << id;
      ASSERT_TRUE(walker.Use(bomb, "Pick K23 Bomb"));
      EXPECT_TRUE(inventory->IsItemInInventory(id));
    }
    // The super machine gun onto the gun platform, at the rack; the train repaired for the chase.
    Board();
    KeepTheTrainUp();
    GameObject* smg = Part("WeaponRack/RackSuperMachineGun");
    if (walker.Shown(smg)) {
      ASSERT_TRUE(walker.WalkTo([&] { return smg->transform().position() - trainObj->transform().right() * 0.9f; }, 0.2f, 10));
      ASSERT_TRUE(walker.Use(smg, "Use Weapon: SUPER MACHINE GUN"));
    }
    // Along the A line and the loop to the bridge, stopped short of it.
    const auto& b = scenes::SnowMapData({})->bridge;
    TakeTheWayOverTheBridge();
    RideTo(b.route.c_str(), onTheDeck ? (b.s0 + b.s1) * 0.5f : b.s0 - 30.0f, 600);
    GameObject* bridge = Find(b.name);
    ASSERT_NE(bridge, nullptr);
    // On foot along the track onto the deck; a bomb on each pillar's post.
    GetOff(std::nullopt, 2.2f);
    auto* route = Find("Rails/" + b.route)->GetComponent<RouteSpline>();
    for (int i = 1; i <= 4; ++i) {
      Transform* pillar = bridge->transform().Find("Pillar_" + std::to_string(i));
      ASSERT_NE(pillar, nullptr);
      const Vec3 post = pillar->Find("Post")->position();
      const Vec3 rail = route->PointAt(NearestOn(b.route, post));
      const Vec3 toTrack = glm::normalize(Vec3(rail.x - post.x, 0, rail.z - post.z));
      ASSERT_TRUE(walker.WalkTo(post + toTrack * 1.0f, 0.3f, 60)) << "to pillar " << i;
      EXPECT_FALSE(gm()->finalChaseStarted()) << "the chase waits for the fourth bomb";
      ASSERT_TRUE(walker.UseAt(&pillar->gameObject(), [&] { return pillar->Find("Post")->position(); }, "Mount K23 Bomb In This Pillar"));
      // The use may land a frame after the tap.
      GameObject& bomb = pillar->Find("BombModel")->gameObject();
      EXPECT_TRUE(walker.Until([&] { return bomb.activeSelf(); }, 1.0)) << i;
    }
    EXPECT_TRUE(gm()->finalChaseStarted());
    // Back along the deck to the train.
    if (!onTheDeck) {
      ASSERT_TRUE(walker.WalkTo(route->PointAt(b.s0 + 2.0f), 1.5f, 60));
    }
  }

  // ---- chapter 12: the final chase over the bridge ----
  // Aboard again before the bridge, the monster comes and hunts the train:
  // shot down to a quarter from the gun platform, it follows the train over
  // the bridge and falls with it.
  void LureTheMonsterOntoTheBridge() {
    auto* bridge = gm()->_finalBridgeDestructionSys.get();
    Board();
    ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 20));
    ManTheGun();
    ASSERT_TRUE(ShootTheMonsterUntil([&] { return monster()->CurrentMonsterTrainHealth() <= 25; }, 120))
        << "the monster's health stays at " << monster()->CurrentMonsterTrainHealth();
    EXPECT_TRUE(HudShows(walker.Hud()->EnemyHealthBarObj())) << "its health shows";
    LeaveTheGun();
    // Over the bridge and off it, hunted.
    Drive();
    RideUntil([&] { return bridge->explosionStarted(); }, 300);
    EXPECT_LE(monster()->CurrentMonsterTrainHealth(), 25.0f);
    // The pillars go under the monster: it is over the ravine when they fall and when it vanishes.
    ASSERT_TRUE(walker.Until([&] { return PillarsDown(); }, 15));
    ExpectOverTheRavine(monster()->transform().position(), "when the pillars fall");
    ASSERT_TRUE(walker.Until([&] { return !monster()->visible(); }, 5));
    ExpectOverTheRavine(monster()->transform().position(), "when it vanishes");
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 17; }, 30));
  }
  bool PillarsDown() const {
    GameObject* bridge = Find(scenes::SnowMapData({})->bridge.name);
    auto* body = bridge->transform().Find("Pillar_1")->gameObject().GetComponent<Destructible>();
    return body && body->demolished();
  }
  // Between the first and the last pillar along the bridge, within its deck.
  void ExpectOverTheRavine(const Vec3& at, const char* when) const {
    const auto& b = scenes::SnowMapData({})->bridge;
    const Vec3 dir = glm::normalize(b.b - b.a);
    const float s = glm::dot(at - b.pillarTops.front(), dir), span = glm::dot(b.pillarTops.back() - b.pillarTops.front(), dir);
    const Vec3 side = at - b.pillarTops.front() - dir * s;
    EXPECT_GE(s, 0.0f) << "short of the first pillar " << when;
    EXPECT_LE(s, span) << "past the last pillar " << when;
    EXPECT_LT(glm::length(Vec3(side.x, 0, side.z)), b.deckWidth) << "off the deck " << when;
  }

  // ---- chapter 13: Wendel's last line ----
  void HearWendelsLastLine() {
    ASSERT_TRUE(walker.Until([&] { return Subtitle() == Line(wendel->_lastSpeechBlock, 0, "Wendel"); }, 30))
        << "Wendel's last line";
    GameObject* win = gm()->_gameWinUICanvasObj.get();
    ASSERT_TRUE(walker.Until([&] { return HudShows(win); }, 30)) << "no victory screen";
    EXPECT_EQ(Milestone(), 17);
  }

  void BoardAndDriveTo(const char* route, float distance, double limit = 600) {
    Board();
    Drive();
    RideTo(route, distance, limit);
  }

  // From where the train stands, aboard and on the way to the bridge: the
  // lever at junction D set toward it (the loop's own lever when the train
  // stands on the loop, else the A line's, from a stop before it).
  void TakeTheWayOverTheBridge() {
    auto lever = [&](const char* zone) {
      return Find(std::string("Rails/Levers/Lever_") + zone)->GetComponent<frostrail::RailShifterController>();
    };
    if (OnRoute("C1")) {
      if (lever("C1")->CurrentlyInRightDirection()) SetLever("C1", false);
      ASSERT_TRUE(walker.WalkTo(trainObj->transform().position() - trainObj->transform().right() * 6.0f, 2.0f, 90));
      Board();
      Drive();
      return;
    }
    if (!Aboard()) Board();
    Drive();
    if (lever("A4")->CurrentlyInRightDirection() && lever("C1")->CurrentlyInRightDirection()) {
      GameObject* a4 = Find("Rails/Levers/Lever_A4");
      RideTo("A4", NearestOn("A4", a4->transform().position()) - 12.0f, 300);
      GetOff(a4->transform().position());
      SetLever("A4", false);
      Board();
      Drive();
    }
  }
  // The nearest distance along `route` to a point.
  float NearestOn(const std::string& route, const Vec3& at) const {
    float best = 0, bestD = 1e30f;
    auto* spline = Find("Rails/" + route)->GetComponent<RouteSpline>();
    for (float s = 0; s <= spline->length(); s += 1.0f) {
      const float d = glm::distance(spline->PointAt(s), at);
      if (d < bestD) {
        bestD = d;
        best = s;
      }
    }
    return best;
  }
};

}  // namespace storywalk
