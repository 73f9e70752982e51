// Metal plates in the world: picked through the ray they pay one plate, and
// the consumed-plates file keeps them gone across scene loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UIText.h"
#include "game/content/SoundBank.h"
#include "game/player/MetalPlates.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/train/SteamTrainController.h"
#include "PlayerTestWorld.h"

namespace {

using frostrail::InGameMetalPlatesManager;
using frostrail::PickableMetalPlate;
using frostrail::SteamTrainController;

constexpr const char* kFile = "inGamePlatesStatus.json";

// Three plates: "Plate_Front" right before the player's eyes, two further off.
struct PlatesWorld {
  // The lambda builds the scene again on each load, so Reload() brings back all three plates as
  // new, and only what was stored in files and prefs carries over. Pointers taken before a reload
  // must not be used after it; the helpers below look objects up by name on each call.
  PlatesWorld()
      : w({.lever = false, .extra = [this](engine::Scene& s) {
             s.CreateObject("SteamTrain")->AddComponent<SteamTrainController>();
             s.CreateObject("PlatesManager")->AddComponent<InGameMetalPlatesManager>();
             // The front plate sits at eye height 1 m ahead, so the interact ray meets it without
             // any look input; the other two are 20 m ahead and 8 m to the side, off that ray.
             const engine::Vec3 spots[] = {{0, frostrail::kPlayerEyeHeight, 1.0f}, {8, 0.2f, 20}, {-8, 0.2f, 20}};
             const char* names[] = {"Plate_Front", "Plate_Left", "Plate_Right"};
             for (int i = 0; i < 3; ++i) {
               auto* go = playertest::Box(s, names[i], spots[i], {0.3f, 0.05f, 0.3f},
                                          frostrail::SimpleInteractable::kInteractableLayer);
               go->SetTag(frostrail::SimpleInteractable::kInteractableTag);
               auto mat = engine::Material::Create({0.5f, 0.55f, 0.6f, 1});
               auto* look = go->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.3f, 0.05f, 0.3f}), mat);
               auto* plate = go->AddComponent<PickableMetalPlate>();
               plate->_metalPlateRenderers = {look};
               plate->_metalPlateMat = mat;
             }
           }}) {
    frostrail::SoundBank::Install();
  }

  engine::Scene& scene() { return *w.eng.scenes().activeScene(); }
  engine::GameObject* plateObject(const char* name) { return scene().Find(name); }
  // Null means either no such object or an object whose pickup component is already destroyed;
  // plateObject() tells the two apart.
  PickableMetalPlate* plate(const char* name) {
    auto* go = plateObject(name);
    return go ? go->GetComponent<PickableMetalPlate>() : nullptr;
  }
  bool visible(const char* name) { return plateObject(name)->GetComponent<engine::MeshRenderer>()->enabled(); }
  int plates() { return SteamTrainController::instance->PlayerMetalPlatesCount(); }
  void Reload() { ASSERT_TRUE(w.eng.scenes().LoadNow("PlayerTest")); }
  // A missing file gives an empty list. Text that is not JSON, or lacks the key, throws here and
  // fails the calling test.
  std::vector<std::string> fileNames() {
    auto text = engine::Files::Read(kFile);
    if (!text) return {};
    return nlohmann::json::parse(*text).at("consumedPlates").get<std::vector<std::string>>();
  }

  playertest::PlayerWorld w;
};

TEST(MetalPlates, APickedPlatePaysOnceAndStaysGoneAfterAReload) {
  PlatesWorld p;
  // Two seconds take the scene past the load at 1.5 s, so this pick comes after a finished load.
  p.w.Run(2.0);
  EXPECT_EQ(p.w.rig.hud.refs->HelpingDescription()->text, "Pick Metal Plate");
  p.w.Tap("Interact");
  EXPECT_EQ(p.plates(), 1);
  EXPECT_EQ(p.w.Played("itemPick2D"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("PrefLastSavedPlayerMPlates"), 1) << "saved at once";
  EXPECT_FALSE(p.visible("Plate_Front"));
  EXPECT_EQ(p.plateObject("Plate_Front")->layer(), 0);
  EXPECT_EQ(p.fileNames(), std::vector<std::string>{"Plate_Front"});
  auto text = *engine::Files::Read(kFile);
  EXPECT_NE(text.find("\n  \"consumedPlates\""), std::string::npos) << "indented by two spaces: " << text;
  p.w.Run(1.1);
  EXPECT_EQ(p.plate("Plate_Front"), nullptr) << "the pickup goes after 1 s";
  EXPECT_NE(p.plateObject("Plate_Front"), nullptr) << "its object stays";

  p.Reload();
  p.w.Run(1.4);
  EXPECT_TRUE(p.visible("Plate_Front")) << "the file is read 1.5 s in";
  p.w.Run(0.2);
  EXPECT_FALSE(p.visible("Plate_Front"));
  EXPECT_TRUE(p.visible("Plate_Left"));
  // The plate was paid for before the reload; paying again while hiding it would give 2.
  EXPECT_EQ(p.plates(), 1) << "a plate found in the file pays nothing";
  EXPECT_EQ(p.w.eng.scenes().activeScene()->FindObjectOfType<InGameMetalPlatesManager>()->remainingPlates(), 2u);

  InGameMetalPlatesManager::instance->DeletePreviouslySavedData();
  EXPECT_FALSE(engine::Files::Exists(kFile));
  p.Reload();
  p.w.Run(2.0);
  EXPECT_TRUE(p.visible("Plate_Front")) << "a new game shows every plate again";
}

TEST(MetalPlates, PicksBeforeTheLoadFollowTheRecord) {
  PlatesWorld p;
  p.w.Run(0.3);
  p.w.Tap("Interact");  // picked before the load: its pickup is gone by 1.5 s
  // Picked at about 0.3 s, the pickup is destroyed 1 s later, near 1.3 s. The load at 1.5 s then
  // finds the name in the file but no pickup behind it, logs the error and pays nothing more.
  p.w.Run(1.5);
  EXPECT_TRUE(p.w.Logged("ERROR: Found a NULL Previously Consumed Plate"));
  EXPECT_EQ(p.plates(), 1);

  // Listed from an earlier run and picked again before the load: pays again,
  // named once in the file.
  p.Reload();
  p.w.logs.clear();
  p.w.Run(0.3);
  p.w.Tap("Interact");
  // The record is not read until 1.5 s, so shortly after 0.3 s the recreated plate can still be
  // picked: 1 + 1 = 2, while the file keeps the name single.
  EXPECT_EQ(p.plates(), 2);
  EXPECT_EQ(p.fileNames(), std::vector<std::string>{"Plate_Front"});
}

TEST(MetalPlates, DamagedOrForeignFileEntries) {
  // The first row puts an unknown name before a known one: the unknown one is logged and
  // Plate_Left is still hidden. The other rows, broken JSON, a missing key and an empty file, hide
  // nothing.
  struct Case {
    const char* file;
    bool leftGone;
    bool logged;
    const char* log;
  } cases[] = {
      {R"({"consumedPlates": ["Plate_Gone", "Plate_Left"]})", true, true, "ERROR: Found a NULL Previously Consumed Plate"},
      {"{not json", false, true, "is damaged"},
      {R"({"consumed": []})", false, true, "is damaged"},
      {"", false, true, "is damaged"},
  };
  for (const auto& c : cases) {
    PlatesWorld p;
    ASSERT_TRUE(engine::Files::Write(kFile, c.file));
    // The reload starts a new scene whose load, 1.5 s in, reads the file just written.
    p.Reload();
    p.w.logs.clear();
    p.w.Run(2.0);
    EXPECT_EQ(!p.visible("Plate_Left"), c.leftGone) << c.file;
    EXPECT_TRUE(p.visible("Plate_Right")) << c.file;
    EXPECT_EQ(p.w.Logged(c.log), c.logged) << c.file;
    p.w.Tap("Interact");
    auto names = p.fileNames();  // the next save writes a whole, readable file
    EXPECT_NE(std::find(names.begin(), names.end(), "Plate_Front"), names.end()) << c.file;
  }
}

}  // namespace
