// Pickups in the real "Snow_Scene": in a fresh game the player walks to a
// metal plate and picks it, picks the house key the guide's speech reveals,
// and opens the rockets box with the key the story hands over, each with its
// prompt and sound. The story then stores checkpoint 3 and the scene is
// reloaded through its restore, and later the game is started again: the
// picked plate stays gone and the plate count is kept, while the inventory
// (in memory only) holds just what the restore gives and the key lies in the
// world again. A fresh game after that shows every plate again. A restore
// over a damaged plates file keeps it aside, and the next pick-up writes anew.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/content/InputNames.h"
#include "game/director/GameplayManager.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MetalPlates.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "tests/play/PlayerActions.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

using frostrail::GameplayManager;
using frostrail::PlayerSimpleInventory;
using frostrail::SteamTrainController;

constexpr double kFrame = 1.0 / 60.0;

// One run of the game on a data folder kept between runs, preferences on disk.
class Session {
 public:
  explicit Session(const std::filesystem::path& dir) : eng(Options(dir)) {
    testsupport::RegisterSnowScene(eng);
  }
  static EngineOptions Options(const std::filesystem::path& dir) {
    EngineOptions o;
    o.dataDir = dir;
    o.fsyncPrefs = false;
    return o;
  }

  void Load() {
    ASSERT_TRUE(eng.scenes().LoadNow(scenes::kSnowSceneName));
    input = &eng.GetOrAddSystem<InputState>();
    scene = eng.scenes().activeScene();
    player = scene->Find(scenes::names::kPlayer);
    ASSERT_NE(player, nullptr);
    act = std::make_unique<playtest::PlayerActions>(eng, player);
    // The restore's black screen, and the plates file's load 1.5 s in with
    // its consumed plates' pickups removed a second later.
    eng.RunSeconds(3.0);
    playtest::ShowHudNow();
  }

  std::string Prompt() const { return act->Prompt(); }
  bool PromptButton() const { return act->PromptButton(); }
  PlayerSimpleInventory& Inventory() const { return *PlayerSimpleInventory::instance; }
  int Plates() const { return SteamTrainController::instance->PlayerMetalPlatesCount(); }

  // Steps in front of `target` from where the player stands and looks at it.
  void StepUpTo(GameObject* target) {
    ASSERT_NE(target, nullptr);
    const Vec3 at = target->transform().position();
    Vec3 away = player->transform().position() - at;
    away.y = 0;
    away = glm::length(away) > 0.01f ? glm::normalize(away) : Vec3(1, 0, 0);
    ASSERT_TRUE(act->WalkTo([at, away] { return at + away * 1.1f; }, 0.25f)) << "could not reach " << target->name();
    act->LookAt(at);
  }
  void Use() { act->Use(); }
  // The player is dropped a few metres from `target`, inside the building it lies in.
  void ArriveNear(GameObject* target, const Vec3& offset) {
    ASSERT_NE(target, nullptr);
    player->transform().SetPosition(target->transform().position() + offset);
    eng.RunSeconds(1.0);
  }

  GameObject* NearestPlate() const {
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Transform* t : scene->Find("MetalPlates")->transform().children()) {
      const float d = glm::length(t->position() - player->transform().position());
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

  Engine eng;
  InputState* input = nullptr;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  std::unique_ptr<playtest::PlayerActions> act;
};

class PickupsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetDefaultOptions({AudioOutput::None, {}, 44100});
    frostrail::RemoteGameplayFlags::ResetToDefaults();
  }
  void TearDown() override { frostrail::RemoteGameplayFlags::ResetToDefaults(); }
  testsupport::ScratchDir dir;
};

TEST_F(PickupsPlay, APickedPlateStaysGoneAcrossARestoreAndARestartWhileTheInventoryStartsAgain) {
  std::string plateName;
  int platesAfterPick = 0;
  {
    Session s(dir.path());
    s.Load();
    ASSERT_EQ(GameplayManager::instance->startedFromCheckpoint(), 1) << "a fresh game";
    const int before = s.Plates();

    // A plate near the start.
    GameObject* plate = s.NearestPlate();
    ASSERT_NE(plate, nullptr);
    plateName = plate->name();
    s.StepUpTo(plate);
    EXPECT_EQ(s.Prompt(), "Pick Metal Plate");
    s.Use();
    EXPECT_EQ(s.Plates(), before + 1);
    EXPECT_FALSE(plate->GetComponentInChildren<MeshRenderer>(true)->enabled());
    EXPECT_TRUE(Files::Exists(frostrail::InGameMetalPlatesManager::kDefaultFileName));
    platesAfterPick = s.Plates();

    // The guide's speech reveals the house key in its shed, on the table by its back wall.
    GameObject* key = s.scene->Find("Items/HouseKey");
    ASSERT_NE(key, nullptr);
    key->SetActive(true);
    s.ArriveNear(key, {0.4f, 0.2f, -2.2f});
    s.StepUpTo(key);
    EXPECT_EQ(s.Prompt(), "Pick House Key");
    s.Use();
    EXPECT_TRUE(s.Inventory().IsItemInInventory("houseKey1"));
    s.eng.RunSeconds(1.2);
    EXPECT_EQ(s.scene->Find("Items/HouseKey"), nullptr) << "the picked key's object goes";
    EXPECT_TRUE(s.Inventory().IsItemInInventory("houseKey1")) << "the carried key outlives its pickup";

    // The rockets box: locked until the story hands over its key.
    GameObject* box = s.scene->Find("Items/R65RocketsBox");
    ASSERT_NE(box, nullptr);
    s.ArriveNear(box, {2.0f, 0.2f, -1.5f});
    s.StepUpTo(box);
    EXPECT_EQ(s.Prompt(), "Box Locked! You need Keys");
    EXPECT_FALSE(s.PromptButton());
    s.Inventory().AddItemToInventory(frostrail::MakeItem("R65 Rockets Box Key", "R65RocketsBoxKey"));
    s.eng.RunFrames(2);
    EXPECT_EQ(s.Prompt(), "Unlock the Box!");
    s.Use();
    EXPECT_FALSE(s.Inventory().IsItemInInventory("R65RocketsBoxKey")) << "the key is used up at once";
    EXPECT_FALSE(s.PromptButton()) << "no prompt while the lid opens";
    s.eng.RunSeconds(1.2);
    EXPECT_EQ(s.Prompt(), "Pick R65 Rockets Box");
    s.Use();
    EXPECT_TRUE(s.Inventory().IsItemInInventory("R65RocketsBoxAmnu1"));
    EXPECT_NE(box->layer(), scenes::layers::kInteractable);

    // Orrin's second speech stores checkpoint 3; a revive reloads the scene through it.
    Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 3);
    Prefs::SetInt(GameplayManager::PREF_REVIVE_OR_NOT, 1);
    s.Load();
    ASSERT_EQ(GameplayManager::instance->startedFromCheckpoint(), 3);
    GameObject* again = s.scene->Find("MetalPlates/" + plateName);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Session::PlateGone(again)) << "the picked plate stays gone";
    EXPECT_EQ(s.Plates(), platesAfterPick);
    EXPECT_EQ(s.Inventory().inventoryItems().size(), 1u);
    EXPECT_TRUE(s.Inventory().IsItemInInventory("MetalBoxPlates1")) << "what the restore gives";
    EXPECT_FALSE(s.Inventory().IsItemInInventory("houseKey1"));
    GameObject* keyAgain = s.scene->Find("Items/HouseKey");
    ASSERT_NE(keyAgain, nullptr) << "the key's pickup is back";
    EXPECT_NE(keyAgain->GetComponent<frostrail::CollectibleItem>(), nullptr);
    // Another plate is still there to pick.
    for (Transform* t : s.scene->Find("MetalPlates")->transform().children()) {
      if (t->gameObject().name() != plateName) {
        EXPECT_NE(t->gameObject().GetComponent<frostrail::PickableMetalPlate>(), nullptr) << t->gameObject().name();
      }
    }
  }
  {
    // The game started again later: the same checkpoint, the same plates.
    Session s(dir.path());
    s.Load();
    ASSERT_EQ(GameplayManager::instance->startedFromCheckpoint(), 3);
    EXPECT_TRUE(Session::PlateGone(s.scene->Find("MetalPlates/" + plateName)));
    EXPECT_EQ(s.Plates(), platesAfterPick);
    EXPECT_TRUE(s.Inventory().IsItemInInventory("MetalBoxPlates1"));
    // Game over and "no thanks": the next load is a fresh game.
    Prefs::SetInt(GameplayManager::PREF_REVIVE_OR_NOT, 0);
  }
  {
    Session s(dir.path());
    s.Load();
    ASSERT_EQ(GameplayManager::instance->startedFromCheckpoint(), 1);
    EXPECT_FALSE(Files::Exists(frostrail::InGameMetalPlatesManager::kDefaultFileName)) << "a fresh game forgets";
    GameObject* plate = s.scene->Find("MetalPlates/" + plateName);
    EXPECT_NE(plate->GetComponent<frostrail::PickableMetalPlate>(), nullptr) << "every plate lies there again";
    EXPECT_TRUE(plate->GetComponentInChildren<MeshRenderer>(true)->enabled());
  }
}

}  // namespace

namespace {

// A consumed-plates file damaged on disk: the restore says so in the log and
// keeps what it held beside it; the next pick-up writes a sound file.
TEST_F(PickupsPlay, ADamagedPlatesFileIsKeptAsideAndThePickUpAfterItWritesASoundOne) {
  const std::string damaged = "{\"consumedPlates\": [\"MetalPlate_03\", \"MetalPl";
  Session s(dir.path());
  s.Load();
  ASSERT_TRUE(Files::Write(frostrail::InGameMetalPlatesManager::kDefaultFileName, damaged));
  Prefs::SetInt(GameplayManager::PREF_PROGRESS_SAVING, 2);
  Prefs::SetInt(GameplayManager::PREF_REVIVE_OR_NOT, 1);
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  s.Load();
  ASSERT_EQ(GameplayManager::instance->startedFromCheckpoint(), 2);
  const std::string kept = std::string(frostrail::InGameMetalPlatesManager::kDefaultFileName) + ".damaged";
  EXPECT_EQ(Files::Read(kept).value_or(""), damaged);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("inGamePlatesStatus.json is damaged"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(kept), std::string::npos) << "the line says where it went: " << errors[0];

  // A plate on the way from the checkpoint.
  GameObject* plate = s.scene->Find("MetalPlates/MetalPlate_09");
  ASSERT_NE(plate, nullptr);
  s.StepUpTo(plate);
  ASSERT_EQ(s.Prompt(), "Pick Metal Plate");
  s.Use();
  Log::SetSink(nullptr);
  auto text = Files::Read(frostrail::InGameMetalPlatesManager::kDefaultFileName);
  ASSERT_TRUE(text);
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  EXPECT_EQ(doc, (nlohmann::json{{"consumedPlates", {"MetalPlate_09"}}}));
  EXPECT_EQ(Files::Read(kept).value_or(""), damaged) << "the pick-up leaves the kept copy alone";
}

}  // namespace
