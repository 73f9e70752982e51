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
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

class FinalChasePlay : public WholeStory {
 protected:
  void SetUp() override {
    WholeStory::SetUp();
    snow.trees = false;
    // The fastest train: it must still come to rest for the ending. The
    // strongest armor: the monster rams it all the way round the line between
    // the two crossings.
    Saved(6, {.speed = 10, .damage = 5, .armor = 10, .health = "100.00"});
    ASSERT_NO_FATAL_FAILURE(EnterTheSnow());
    bridge = gm()->_finalBridgeDestructionSys.get();
    ASSERT_NE(bridge, nullptr);
    frostrail::GameLog::SetSink([this](frostrail::GameLog::Level, std::string_view m) { logs.emplace_back(m); });
    // What the story asks of the publishing services, counted at the director.
    gm()->_requestGameRating.AddListener([this] { ++ratingAsks; });
    gm()->_showCrossPromoPopUp.AddListener([this](bool force) { promoAsks.push_back(force); });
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
    WholeStory::TearDown();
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
  ASSERT_EQ(Milestone(), 15);
  // 1. To Wendel: he finds the train ready, and Orrin's fourth speech plays.
  EXPECT_FALSE(bridge->BridgeCanBeDestroyed());
  GameObject* firstBomb = Find("Items/ExploDevices/K23Bomb1");
  ASSERT_NE(firstBomb, nullptr);
  EXPECT_FALSE(firstBomb->activeInHierarchy()) << "the bombs wait for the speech";
  const auto ready = WhenFirst([&] { return gm()->PlayerIsReadyForFinalBattle(); });
  HearOrrinsLastSpeech();
  EXPECT_GT(*ready, 0) << "the train found ready";
  const auto& speech = gm()->_orrinNPCSpeechBlockFour;
  ASSERT_NE(speech, nullptr);
  ASSERT_GT(speech->lineCount(), 0);
  for (int i = 0; i < speech->lineCount(); ++i) EXPECT_TRUE(Heard(speech->GetSpeakerLine(i, "Orrin"))) << "line " << i;
  EXPECT_TRUE(firstBomb->activeInHierarchy()) << "the bombs show";
  EXPECT_TRUE(bridge->BridgeCanBeDestroyed()) << "the speech arms the bridge the chase blows";
  EXPECT_EQ(Prefs::GetInt(GameplayManager::PREF_LISTENED_ORRIN_FOUR), 1);
  EXPECT_EQ(Raised(23), 1);
  EXPECT_EQ(StoredMark(23), 99);
  EXPECT_TRUE(gm()->_heavyRocksPlatformPosUpdater->isShowing()) << "the marker leads to the rocks";

  // 2-4. The four bombs from Orrin's table; aboard and along the A line, its
  // lever set toward the bridge, a stop on the bridge's deck, a bomb on each
  // pillar's post; the chase turns B5 toward the bridge.
  auto* b5 = Find("Rails/Levers/Lever_B5")->GetComponent<frostrail::RailShifterController>();
  ASSERT_TRUE(b5->CurrentlyInRightDirection());
  MineTheBridge(true);
  const auto& deck = scenes::SnowMapData({})->bridge;
  EXPECT_GT(loco->distance(), deck.s0 + 3);
  EXPECT_LT(loco->distance(), deck.s1 - 3) << "off the deck's far end";
  EXPECT_TRUE(bridge->steamTrainEnteredBridgeZone());
  EXPECT_TRUE(bridge->waitingForTrain());
  auto* inventory = frostrail::PlayerSimpleInventory::instance.get();
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(inventory->IsItemInInventory("K23Bomb" + std::to_string(i)));
  walker.Wait(2);
  EXPECT_FALSE(b5->CurrentlyInRightDirection()) << "both end-zone levers now lead over the bridge";

  // 5. Aboard again: the monster hunts 10 to 11 s later.
  Board();
  const double boarded = Time::time();
  ASSERT_TRUE(walker.Until([&] { return monster()->GetMonsterTrainState() == MonsterState::HUNTING_PLAYER; }, 13));
  EXPECT_GE(Time::time() - boarded, 9.0);
  EXPECT_LE(Time::time() - boarded, 11.5);
  EXPECT_EQ(Raised(24), 1);

  // 6. The first crossing, the monster at full strength: only logged.
  Drive();
  RideUntil([&] { return bridge->passesRejected() == 1; }, 60, false);
  EXPECT_FALSE(bridge->explosionStarted());
  EXPECT_TRUE(Logged("DETECTED TRAIN ENTERED BRIDGE AND EXITED, But Conditions Not Met!"));
  EXPECT_GT(monster()->CurrentMonsterTrainHealth(), 25);
  Brake();

  // 7. From the gun platform the monster is shot down to a quarter.
  ManTheGun();
  ASSERT_TRUE(ShootTheMonsterUntil([&] { return monster()->CurrentMonsterTrainHealth() <= 25; }, 200))
      << "health " << monster()->CurrentMonsterTrainHealth();
  EXPECT_EQ(monster()->GetMonsterTrainState(), MonsterState::HUNTING_PLAYER) << "it no longer breaks off the chase";
  LeaveTheGun();

  // 8. Round the line and over the bridge again, from the cab.
  Drive();
  RideUntil([&] { return bridge->explosionStarted(); }, 400, false);
  EXPECT_LE(monster()->CurrentMonsterTrainHealth(), 25);
  GameObject* bridgeObj = Find(scenes::SnowMapData({})->bridge.name);
  Transform* spanTR = bridgeObj->transform().Find("Deck/BridgeSpan");
  ASSERT_NE(spanTR, nullptr) << "the rails over the ravine ride on the deck";
  GameObject* span = &spanTR->gameObject();
  EXPECT_TRUE(span->activeInHierarchy());
  std::vector<Destructible*> pillarBodies;
  for (int i = 1; i <= 4; ++i) {
    pillarBodies.push_back(bridgeObj->transform().Find("Pillar_" + std::to_string(i))->gameObject().GetComponent<Destructible>());
  }
  ASSERT_TRUE(walker.Until([&] { return pillarBodies.back()->demolished(); }, 12)) << "the blast";
  walker.Wait(2);
  EXPECT_FALSE(span->activeInHierarchy()) << "the rails fell with the deck";
  // The pieces lie in the ravine: none has dropped through its floor.
  const scenes::MapData& map = *scenes::SnowMapData({});
  for (Destructible* body : pillarBodies) {
    EXPECT_FALSE(body->fragments().empty());
    for (GameObject* piece : body->fragments()) {
      const Vec3 at = piece->transform().position();
      EXPECT_GT(at.y, map.terrain.GridHeight(at.x, at.z) - 3) << piece->name();
    }
  }
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 17; }, 30));
  EXPECT_EQ(TrainSpeed(), 0) << "the train stands for the ending";
  for (Destructible* body : pillarBodies) EXPECT_TRUE(body->demolished());
  EXPECT_FALSE(monster()->visible());

  // 9. Wendel by the train says his last line, and the game is won.
  ASSERT_TRUE(walker.Until([&] { return Subtitle().find("You did it, friend") != std::string::npos; }, 10))
      << "Wendel's last line";
  EXPECT_NE(Subtitle().find("Wendel"), std::string::npos);
  GameObject* win = gm()->_gameWinUICanvasObj.get();
  EXPECT_FALSE(win->activeInHierarchy()) << "the win canvas follows the line";
  ASSERT_TRUE(walker.Until([&] { return win->activeInHierarchy(); }, 30));
  EXPECT_EQ(Raised(25), 1);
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
// the blocked player wherever he stood in the cab or at the gun. A test of
// the scene's layout in isolation: Wendel and the player are put at each spot.
TEST_F(FinalChasePlay, WendelsEndPointReachesEveryCabSpotAndTheGunSpot) {
  GameObject* endPoint = Part("BeforeGettingInTrain");
  ASSERT_NE(endPoint, nullptr);
  wendel->TeleportToPoint(endPoint->transform().position());
  walker.Frame();
  const Vec3 at = wendel->transform().position();
  auto* body = walker.Body()->PlayerRigidBody();
  body->SetKinematic(true);
  auto partAt = [&](const char* n) { return Part(n)->transform().position(); };
  const float floorY = partAt("CabLanding").y;
  Transform& t = trainObj->transform();
  std::vector<std::pair<std::string, Vec3>> spots;
  for (const char* n : {"CabSpot", "CabLanding", "InTrainPosOne", "JumpTargetLeftSide", "JumpTargetRightSide"}) {
    spots.emplace_back(n, partAt(n));
  }
  for (const char* n : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase", "WeaponRack"}) {
    Vec3 p = partAt(n) - t.forward() * 0.8f;
    spots.emplace_back(std::string("before ") + n, Vec3(p.x, floorY, p.z));
  }
  // The cab floor's corners, a body's width inside its walls.
  for (float x : {-1.1f, 1.1f}) {
    for (float z : {-1.5f, 1.5f}) {
      Vec3 p = t.TransformPoint({x, 0, z});
      spots.emplace_back("cab corner " + std::to_string(x) + " " + std::to_string(z), Vec3(p.x, floorY, p.z));
    }
  }
  Vec3 gun = partAt("GunPlatformSpot") + t.forward() * 0.9f;
  spots.emplace_back("the gun spot", Vec3(gun.x, floorY, gun.z));
  Vec3 behind = partAt("GunPlatformSpot") - t.forward() * 0.9f;
  spots.emplace_back("behind the gun spot", Vec3(behind.x, floorY, behind.z));
  const LayerMask playerLayer = LayerBit(scenes::layers::kPlayer);
  for (const auto& [name, p] : spots) {
    player->transform().SetPosition(p);
    walker.Frame();
    walker.Frame();
    EXPECT_FALSE(Physics::OverlapSphere(at, 5.5f, playerLayer, QueryTriggers::Ignore).empty())
        << name << " is " << glm::distance(at, p) << " m from Wendel";
  }
}

}  // namespace
}  // namespace storywalk
