// The end of the story in the real "Snow_Scene", from checkpoint 6 with a
// train of damage and armor level 5: the player walks to Wendel and hears
// Orrin's fourth speech, takes the four K23 bombs, rides to the bridge, mounts
// them in its pillars from the deck, boards again and is hunted. A first
// crossing with the monster still strong changes nothing; from the gun
// platform the player shoots it down to a quarter of its health, goes round
// the line and crosses again: the bridge blows under the monster, Wendel says
// his last line and the game is won, and the rating prompt and the promotion
// come up over the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/destruction/Destructible.h"
#include "engine/ui/UIText.h"
#include "game/common/GameLog.h"
#include "game/world/FinalBridgeDestructionSystem.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/services/promo/GleyCrossPromoManager.h"
#include "game/services/promo/NewRatingManager.h"
#include "game/train/RailSwitchLevers.h"
#include "sdk/crosspromo/CrossPromo.h"
#include "tests/play/TrainPlay.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::MonsterTrainAIController;
using State = MonsterTrainAIController::MonsterTrainState;

class FinalChasePlay : public playtest::TrainPlay {
 protected:
  void SetUp() override {
    // The fastest train: it must still come to rest for the ending.
    Load(6, 5, 5, 10);
    bridge = director()._finalBridgeDestructionSys.get();
    ASSERT_NE(bridge, nullptr);
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // What the story asks of the publishing services, counted at the director.
    director()._requestGameRating.AddListener([this] { ++ratingAsks; });
    director()._showCrossPromoPopUp.AddListener([this](bool force) { promoAsks.push_back(force); });
    // With no configuration server both services stay switched off; switch
    // them on as its document's rating and promotion sections would.
    auto* rating = frostrail::NewRatingManager::instance.get();
    auto* promo = frostrail::GleyCrossPromoManager::instance.get();
    ASSERT_TRUE(rating && promo);
    EXPECT_FALSE(rating->RatingSystemIsON());
    rating->AfterMetadataGrabbing(true, 240, "");
    promo->AfterMetadataGrabbing(true);
  }

  void TearDown() override {
    frostrail::GameLog::SetSink(nullptr);
    TrainPlay::TearDown();
  }
  bool Logged(const std::string& text) const {
    return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  frostrail::FinalBridgeDestructionSystem* bridge = nullptr;
  std::vector<std::string> logs;
  int ratingAsks = 0;
  std::vector<bool> promoAsks;
};

TEST_F(FinalChasePlay, MountTheBombsCrossTwiceAndTheBridgeFallsUnderTheMonster) {
  ASSERT_EQ(director().CurrentGameplayMilestone(), 15);
  // 1. To Wendel: he finds the train ready, and Orrin's fourth speech plays.
  EXPECT_FALSE(bridge->BridgeCanBeDestroyed());
  GameObject* wendel = scene->Find(scenes::names::kWendel);
  ASSERT_TRUE(act->WalkTo([&] { return wendel->transform().position(); }, 2.5f));
  ASSERT_TRUE(RunUntil([&] { return director().PlayerIsReadyForFinalBattle(); }, 3));
  auto* talk = director()._talkingUITextSpot.get();
  ASSERT_NE(talk, nullptr);
  const auto& speech = director()._orrinNPCSpeechBlockFour;
  ASSERT_NE(speech, nullptr);
  ASSERT_GT(speech->lineCount(), 0);
  std::vector<std::string> heard;
  auto listen = [&] {
    if (!talk->text.empty() && (heard.empty() || heard.back() != talk->text)) heard.push_back(talk->text);
  };
  GameObject* firstBomb = scene->Find("Items/ExploDevices/K23Bomb1");
  ASSERT_NE(firstBomb, nullptr);
  EXPECT_FALSE(firstBomb->activeInHierarchy()) << "the bombs wait for the speech";
  ASSERT_TRUE(RunUntil([&] { return director().CurrentGameplayMilestone() == 16; }, 240, listen))
      << "speech four never ended; heard " << heard.size() << " lines";
  for (int i = 0; i < speech->lineCount(); ++i) {
    EXPECT_NE(std::find(heard.begin(), heard.end(), speech->GetSpeakerLine(i, "Orrin")), heard.end()) << "line " << i;
  }
  EXPECT_TRUE(firstBomb->activeInHierarchy()) << "the bombs show";
  EXPECT_TRUE(bridge->BridgeCanBeDestroyed()) << "the speech arms the bridge the chase blows";
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_PROGRESS_SAVING), 6);
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_LISTENED_ORRIN_FOUR), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), 23), 1);
  EXPECT_EQ(StoredMark(23), 99);
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked()) << "released";
  EXPECT_TRUE(director()._heavyRocksPlatformPosUpdater->isShowing()) << "the marker leads to the rocks";

  // 2. The four bombs from Orrin's table.
  auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
  ASSERT_NE(inventory, nullptr);
  for (int i = 1; i <= 4; ++i) {
    const std::string id = "K23Bomb" + std::to_string(i);
    GameObject* bomb = scene->Find("Items/ExploDevices/" + id);
    ASSERT_TRUE(act->WalkTo([&] { return bomb->transform().position() + Vec3(0, 0, -1.0f); }, 0.3f)) << id;
    UseLookingAt(bomb->transform().position(), "Pick K23 Bomb");
    eng.RunSeconds(0.3);
    EXPECT_TRUE(inventory->IsItemInInventory(id)) << id;
  }

  // 3. Aboard and off along A2, A3 and A4; the A4 lever set by hand toward the bridge.
  Board();
  Drive();
  ASSERT_TRUE(RideUntil([&] { return OnRoute("A4") && loco->distance() > 200; }, 120)) << "the ride to A4";
  Brake();
  GameObject* leverA4 = scene->Find("Rails/Levers/Lever_A4");
  const Vec3 leverAt = leverA4->transform().position();
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + trainObj->transform().right() * 4.0f, 0.5f));
  ASSERT_TRUE(WalkToPoint(leverAt + Vec3(0, 0, -1.1f), 0.7f));
  UseLookingAt(leverAt + Vec3(0, 1.0f, 0), "Switch Lever");
  eng.RunSeconds(1.7);
  ASSERT_FALSE(leverA4->GetComponent<frostrail::RailShifterController>()->CurrentlyInRightDirection());
  Board();
  Drive();

  // Onto the bridge, and a stop on its deck.
  const auto mapData = scenes::SnowMapData({});
  ASSERT_NE(mapData, nullptr);
  const scenes::MapData& map = *mapData;
  const float s0 = map.bridge.s0;
  ASSERT_TRUE(RideUntil([&] { return OnRoute("B6-INV") && loco->distance() > s0 - 12; }, 90)) << "to the bridge";
  Brake();
  ASSERT_GT(loco->distance(), s0 + 3);
  ASSERT_LT(loco->distance(), s0 + 60);
  EXPECT_TRUE(bridge->steamTrainEnteredBridgeZone());

  // 4. Off on the deck, a bomb on each pillar's post; the chase turns B5 toward the bridge.
  GameObject* bridgeObj = scene->Find(map.bridge.name);
  const Vec3 side = trainObj->transform().right();
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + side * 2.2f, 0.4f)) << "onto the deck";
  auto* b5 = scene->Find("Rails/Levers/Lever_B5")->GetComponent<frostrail::RailShifterController>();
  ASSERT_TRUE(b5->CurrentlyInRightDirection());
  for (int i = 1; i <= 4; ++i) {
    Transform* pt = bridgeObj->transform().Find("Pillar_" + std::to_string(i));
    ASSERT_NE(pt, nullptr);
    GameObject* pillar = &pt->gameObject();
    const Vec3 post = pillar->transform().Find("Post")->position();
    Vec3 stand = post - side * 1.0f;
    ASSERT_TRUE(act->WalkTo([&] { return stand; }, 0.3f)) << "to pillar " << i;
    EXPECT_FALSE(director().finalChaseStarted());
    UseLookingAt(post + Vec3(0, 0.3f, 0), "Mount K23 Bomb In This Pillar");
    EXPECT_TRUE(pillar->transform().Find("BombModel")->gameObject().activeSelf()) << i;
  }
  EXPECT_TRUE(director().finalChaseStarted());
  EXPECT_TRUE(bridge->waitingForTrain());
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(inventory->IsItemInInventory("K23Bomb" + std::to_string(i)));
  eng.RunSeconds(2);
  EXPECT_FALSE(b5->CurrentlyInRightDirection()) << "both end-zone levers now lead over the bridge";

  // 5. Aboard again: the monster hunts 10 to 11 s later.
  ASSERT_TRUE(WalkToPoint(trainObj->transform().position() + side * 2.2f, 0.4f));
  Board();
  const double boarded = Time::time();
  ASSERT_TRUE(RunUntil([&] { return monster().GetMonsterTrainState() == State::HUNTING_PLAYER; }, 13));
  EXPECT_GE(Time::time() - boarded, 9.0);
  EXPECT_LE(Time::time() - boarded, 11.5);
  EXPECT_EQ(std::count(events.begin(), events.end(), 24), 1);

  // 6. The first crossing, the monster at full strength: only logged.
  Drive();
  ASSERT_TRUE(RideUntil([&] { return bridge->passesRejected() == 1; }, 60)) << "off the bridge";
  EXPECT_FALSE(bridge->explosionStarted());
  EXPECT_TRUE(Logged("DETECTED TRAIN ENTERED BRIDGE AND EXITED, But Conditions Not Met!"));
  EXPECT_GT(monster().CurrentMonsterTrainHealth(), 25);
  Brake();

  // 7. From the gun platform the monster is shot down to a quarter.
  ManTheGun();
  ASSERT_TRUE(RunUntil([&] { return MonsterDistance() < 45; }, 120, [&] { AimAtMonster(); })) << "never came close";
  const std::string fire = FireButtonName();
  HoldHudButton(fire, true);
  ASSERT_TRUE(RunUntil([&] { return monster().CurrentMonsterTrainHealth() <= 25; }, 90, [&] { AimAtMonster(); }))
      << "health " << monster().CurrentMonsterTrainHealth();
  HoldHudButton(fire, false);
  EXPECT_EQ(monster().GetMonsterTrainState(), State::HUNTING_PLAYER) << "it no longer breaks off the chase";
  LeaveTheGun();

  // 8. Round the line and over the bridge again, from the cab.
  Drive();
  ASSERT_TRUE(RideUntil([&] { return bridge->explosionStarted(); }, 400)) << "the second crossing";
  EXPECT_LE(monster().CurrentMonsterTrainHealth(), 25);
  Transform* spanTR = bridgeObj->transform().Find("Deck/BridgeSpan");
  ASSERT_NE(spanTR, nullptr) << "the rails over the ravine ride on the deck";
  GameObject* span = &spanTR->gameObject();
  EXPECT_TRUE(span->activeInHierarchy());
  std::vector<Destructible*> pillarBodies;
  for (int i = 1; i <= 4; ++i) {
    pillarBodies.push_back(bridgeObj->transform().Find("Pillar_" + std::to_string(i))->gameObject().GetComponent<Destructible>());
  }
  ASSERT_TRUE(RunUntil([&] { return pillarBodies.back()->demolished(); }, 12)) << "the blast";
  eng.RunSeconds(2);
  EXPECT_FALSE(span->activeInHierarchy()) << "the rails fell with the deck";
  // The pieces lie in the ravine: none has dropped through its floor.
  for (Destructible* body : pillarBodies) {
    EXPECT_FALSE(body->fragments().empty());
    for (GameObject* piece : body->fragments()) {
      const Vec3 at = piece->transform().position();
      EXPECT_GT(at.y, map.terrain.GridHeight(at.x, at.z) - 3) << piece->name();
    }
  }
  ASSERT_TRUE(RunUntil([&] { return director().CurrentGameplayMilestone() == 17; }, 30));
  EXPECT_EQ(loco->speed(), 0) << "the train stands for the ending";
  for (int i = 1; i <= 4; ++i) {
    auto* body = bridgeObj->transform().Find("Pillar_" + std::to_string(i))->gameObject().GetComponent<Destructible>();
    EXPECT_TRUE(body->demolished()) << "pillar " << i;
  }
  EXPECT_FALSE(monster().visible());

  // 9. Wendel by the train says his last line, and the game is won.
  ASSERT_TRUE(RunUntil([&] { return talk->text.find("You did it, friend") != std::string::npos; }, 10))
      << "Wendel's last line";
  EXPECT_NE(talk->text.find("Wendel"), std::string::npos);
  GameObject* win = director()._gameWinUICanvasObj.get();
  EXPECT_FALSE(win->activeInHierarchy()) << "the win canvas follows the line";
  ASSERT_TRUE(RunUntil([&] { return win->activeInHierarchy(); }, 30));
  EXPECT_EQ(std::count(events.begin(), events.end(), 25), 1);
  // Each reached both analytics services once and is marked as sent.
  for (int e : {24, 25}) {
    EXPECT_EQ(Sent(e), 2) << e;
    EXPECT_EQ(StoredMark(e), 99) << e;
  }
  EXPECT_EQ(ratingAsks, 1);
  EXPECT_EQ(promoAsks, std::vector<bool>{true}) << "the promotion is forced once";
  // Both reached the real services: the stars and the promotion are up over the win.
  EXPECT_TRUE(frostrail::NewRatingManager::instance->popUpShown()) << "the rating prompt";
  EXPECT_TRUE(frostrail::GleyCrossPromoManager::instance->sucessfullyInitialized());
  EXPECT_TRUE(sdk::crosspromo::CrossPromo::Get()->popupShown()) << "the forced promotion";
}

}  // namespace

namespace {

// Wendel's end point rides with the train: from it his last line must reach
// the blocked player wherever he stood in the cab or at the gun.
TEST_F(FinalChasePlay, WendelsEndPointReachesEveryCabSpotAndTheGunSpot) {
  auto* wendel = director()._firstStoryNPCController.get();
  ASSERT_NE(wendel, nullptr);
  GameObject* endPoint = Part("BeforeGettingInTrain");
  ASSERT_NE(endPoint, nullptr);
  wendel->TeleportToPoint(endPoint->transform().position());
  eng.RunFrames(3);
  const Vec3 at = wendel->transform().position();
  auto* body = frostrail::PlayerMoveController::instance->PlayerRigidBody();
  body->SetKinematic(true);
  const float floorY = PartAt("CabLanding").y;
  Transform& t = trainObj->transform();
  std::vector<std::pair<std::string, Vec3>> spots;
  for (const char* n : {"CabSpot", "CabLanding", "InTrainPosOne", "JumpTargetLeftSide", "JumpTargetRightSide"}) {
    spots.emplace_back(n, PartAt(n));
  }
  for (const char* n : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase", "WeaponRack"}) {
    Vec3 p = PartAt(n) - t.forward() * 0.8f;
    spots.emplace_back(std::string("before ") + n, Vec3(p.x, floorY, p.z));
  }
  // The cab floor's corners, a body's width inside its walls.
  for (float x : {-1.1f, 1.1f}) {
    for (float z : {-1.5f, 1.5f}) {
      Vec3 p = t.TransformPoint({x, 0, z});
      spots.emplace_back("cab corner " + std::to_string(x) + " " + std::to_string(z), Vec3(p.x, floorY, p.z));
    }
  }
  Vec3 gun = PartAt("GunPlatformSpot") + t.forward() * 0.9f;
  spots.emplace_back("the gun spot", Vec3(gun.x, floorY, gun.z));
  Vec3 behind = PartAt("GunPlatformSpot") - t.forward() * 0.9f;
  spots.emplace_back("behind the gun spot", Vec3(behind.x, floorY, behind.z));
  const LayerMask playerLayer = LayerBit(scenes::layers::kPlayer);
  for (const auto& [name, p] : spots) {
    player->transform().SetPosition(p);
    eng.RunFrames(2);
    EXPECT_FALSE(Physics::OverlapSphere(at, 5.5f, playerLayer, QueryTriggers::Ignore).empty())
        << name << " is " << glm::distance(at, p) << " m from Wendel";
  }
}

}  // namespace
