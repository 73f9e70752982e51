// Pickups in the real "Snow_Scene": in a fresh game the player walks to a
// metal plate and picks it, and picks the house key the guide's speech
// reveals, each with its prompt. A game saved at checkpoint 3 (as Orrin's
// second speech stores it) is loaded next, and later the game is started
// again: the picked plate stays gone and the plate count is kept, while the
// inventory (in memory only) holds just what the restore gives and the key
// lies in the world again. Eaten by the monster, "no thanks" starts a fresh
// game that shows every plate again. The rockets box, reached by train, is
// locked to a player without its key. A restore over a damaged plates file
// keeps it aside, and the next pick-up writes anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MetalPlates.h"
#include "tests/play/Walkthrough.h"

namespace storywalk {
namespace {

using frostrail::PlayerSimpleInventory;

// The player's side of the pickups: a run of the game, on a data folder a
// test keeps between runs or on a scratch one.
class PickupsPlay : public WholeStory {
 public:
  PickupsPlay() { snow.trees = false; }
  explicit PickupsPlay(const std::filesystem::path& dir) : WholeStory(dir) { snow.trees = false; }

 protected:
  // The snow map loaded on what is saved; past the restore's black screen,
  // and the plates file's load 1.5 s in with its consumed plates' pickups
  // removed a second later.
  void Load() { EnterTheSnow(3.0); }
  PlayerSimpleInventory& Inventory() const { return *PlayerSimpleInventory::instance; }
  int Plates() const { return train()->PlayerMetalPlatesCount(); }

  // Steps in front of `target` from where the player stands and picks it with its prompt.
  bool PickUp(GameObject* target, const std::string& prompt) {
    if (!target) return false;
    const Vec3 at = routewalk::CentreOf(*target);
    Vec3 away = walker.Feet() - at;
    away.y = 0;
    away = glm::length(away) > 0.01f ? glm::normalize(away) : Vec3(1, 0, 0);
    return walker.WalkTo([at, away] { return at + away * 1.1f; }, 0.25f) && walker.Use(target, prompt);
  }
  GameObject* NearestPlate() const {
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Transform* t : Find("MetalPlates")->transform().children()) {
      const float d = glm::length(t->position() - walker.Feet());
      if (d < bestD) {
        bestD = d;
        best = &t->gameObject();
      }
    }
    return best;
  }
  static bool PlateGone(GameObject* plate) {
    auto* r = plate->GetComponentInChildren<MeshRenderer>(true);
    return !plate->GetComponent<frostrail::PickableMetalPlate>() && r && !r->enabled() &&
           plate->layer() != scenes::layers::kInteractable;
  }
};

// What one run leaves for the next.
struct Picked {
  std::string plate;
  int plates = 0;
};

// Runs of the game on one data folder.
class PickupsRun : public PickupsPlay {
 public:
  explicit PickupsRun(const std::filesystem::path& dir) : PickupsPlay(dir) { SetUp(); }
  ~PickupsRun() override { TearDown(); }
  void TestBody() override {}

  // A fresh game: a plate near the start, then the house key the guide's
  // second speech reveals. The next load finds a game saved at checkpoint 3,
  // as Orrin's second speech stores it, and restores it.
  void FirstRun(Picked& picked) {
    TutorialsOffByTheConfiguration();
    Load();
    ASSERT_EQ(gm()->startedFromCheckpoint(), 1) << "a fresh game";
    // Wendel's first speech over, the player is free and the HUD back.
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 2 && walker.Free() && !walker.Hud()->hidingActive(); }, 120));
    const int before = Plates();
    GameObject* plate = NearestPlate();
    ASSERT_NE(plate, nullptr);
    picked.plate = plate->name();
    ASSERT_TRUE(PickUp(plate, "Pick Metal Plate"));
    EXPECT_EQ(Plates(), before + 1);
    EXPECT_FALSE(plate->GetComponentInChildren<MeshRenderer>(true)->enabled());
    EXPECT_TRUE(Files::Exists(frostrail::InGameMetalPlatesManager::kDefaultFileName));
    picked.plates = Plates();

    WalkUpToWendel();
    ASSERT_TRUE(walker.Until([&] { return Milestone() == 3 && walker.Free(); }, 80));
    FetchTheKey();
    EXPECT_TRUE(Inventory().IsItemInInventory("houseKey1"));
    walker.Wait(1.2);
    EXPECT_EQ(Find("Items/HouseKey"), nullptr) << "the picked key's object goes";
    EXPECT_TRUE(Inventory().IsItemInInventory("houseKey1")) << "the carried key outlives its pickup";

    Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 3);
    Prefs::SetInt(GameplayManager::PREF_REVIVE_OR_NOT, 1);
    Load();
    ExpectCheckpointThreeWith(picked);
    EXPECT_EQ(Inventory().inventoryItems().size(), 1u);
    EXPECT_FALSE(Inventory().IsItemInInventory("houseKey1"));
    GameObject* keyAgain = Find("Items/HouseKey");
    ASSERT_NE(keyAgain, nullptr) << "the key's pickup is back";
    EXPECT_NE(keyAgain->GetComponent<frostrail::CollectibleItem>(), nullptr);
    // Another plate is still there to pick.
    for (Transform* t : Find("MetalPlates")->transform().children()) {
      if (t->gameObject().name() != picked.plate) {
        EXPECT_NE(t->gameObject().GetComponent<frostrail::PickableMetalPlate>(), nullptr) << t->gameObject().name();
      }
    }
  }
  // The game started again later: the same checkpoint, the same plates.
  // Eaten by the monster, and "no thanks": the game starts afresh and forgets.
  void SecondRun(const Picked& picked) {
    Load();
    ExpectCheckpointThreeWith(picked);
    BeEatenByTheMonster(false);
    walker.Wait(5.2);
    ASSERT_TRUE(walker.Tap("NoThanksButton"));
    WaitForTheNextLoad(3);
    walker.Wait(3.0);
    ASSERT_EQ(gm()->startedFromCheckpoint(), 1);
    EXPECT_FALSE(Files::Exists(frostrail::InGameMetalPlatesManager::kDefaultFileName)) << "a fresh game forgets";
    GameObject* plate = Find("MetalPlates/" + picked.plate);
    EXPECT_NE(plate->GetComponent<frostrail::PickableMetalPlate>(), nullptr) << "every plate lies there again";
    EXPECT_TRUE(plate->GetComponentInChildren<MeshRenderer>(true)->enabled());
  }
  void ExpectCheckpointThreeWith(const Picked& picked) {
    ASSERT_EQ(gm()->startedFromCheckpoint(), 3);
    GameObject* again = Find("MetalPlates/" + picked.plate);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(PlateGone(again)) << "the picked plate stays gone";
    EXPECT_EQ(Plates(), picked.plates);
    EXPECT_TRUE(Inventory().IsItemInInventory("MetalBoxPlates1")) << "what the restore gives";
  }
};

TEST(PickupsRuns, APickedPlateStaysGoneAcrossARestoreAndARestartWhileTheInventoryStartsAgain) {
  testsupport::ScratchDir dir("runs");
  Picked picked;
  {
    PickupsRun first(dir.path());
    first.FirstRun(picked);
  }
  ASSERT_FALSE(HasFatalFailure());
  PickupsRun second(dir.path());
  second.SecondRun(picked);
}

// Continued at checkpoint 3, before Orrin hands over its key, the player
// rides to the rockets hut: its box is locked to him.
TEST_F(PickupsPlay, TheRocketsBoxIsLockedWithoutItsKey) {
  Saved(3, {.plates = 15, .health = "75.00"});
  Load();
  RideToTheRocketsHutAndOpenIt();
  GameObject* box = Find("Items/R65RocketsBox");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(walker.LookAt(routewalk::CentreOf(*box)));
  ASSERT_TRUE(walker.Until([&] { return walker.Aimed() == box; }, 1));
  EXPECT_EQ(walker.Prompt(), "Box Locked! You need Keys");
  EXPECT_FALSE(walker.UseShown());
}

// A consumed-plates file damaged on disk: the restore says so in the log and
// keeps what it held beside it; the next pick-up writes a sound file.
TEST_F(PickupsPlay, ADamagedPlatesFileIsKeptAsideAndThePickUpAfterItWritesASoundOne) {
  const std::string damaged = "{\"consumedPlates\": [\"MetalPlate_03\", \"MetalPl";
  Load();
  // What the next load finds: the damaged file, and a game saved at checkpoint 2.
  ASSERT_TRUE(Files::Write(frostrail::InGameMetalPlatesManager::kDefaultFileName, damaged));
  Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 2);
  Prefs::SetInt(GameplayManager::PREF_REVIVE_OR_NOT, 1);
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  Load();
  ASSERT_EQ(gm()->startedFromCheckpoint(), 2);
  const std::string kept = std::string(frostrail::InGameMetalPlatesManager::kDefaultFileName) + ".damaged";
  EXPECT_EQ(Files::Read(kept).value_or(""), damaged);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("inGamePlatesStatus.json is damaged"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(kept), std::string::npos) << "the line says where it went: " << errors[0];

  // A plate on the way from the checkpoint.
  EXPECT_TRUE(PickUp(Find("MetalPlates/MetalPlate_09"), "Pick Metal Plate"));
  Log::SetSink(nullptr);
  auto text = Files::Read(frostrail::InGameMetalPlatesManager::kDefaultFileName);
  ASSERT_TRUE(text);
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  EXPECT_EQ(doc, (nlohmann::json{{"consumedPlates", {"MetalPlate_09"}}}));
  EXPECT_EQ(Files::Read(kept).value_or(""), damaged) << "the pick-up leaves the kept copy alone";
}

}  // namespace
}  // namespace storywalk
