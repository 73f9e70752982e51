// Keyed items: the inventory's rules, and a player picking up an item and
// opening a locked box with its key through the interaction ray and the HUD.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIText.h"
#include "game/content/SoundBank.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerSimpleInventory.h"
#include "PlayerTestWorld.h"

namespace {

using frostrail::CollectibleItem;
using frostrail::LockedBox;
using frostrail::MakeItem;
using frostrail::PlayerSimpleInventory;
using playertest::PlayerWorld;

// Checks the item store on its own and then through play, where a player looks at a pickup or a
// locked box, presses interact and ends up with a record in the inventory. PickupWorld builds
// either object with the same material, callback counter and item data, so both kinds are checked
// through the same helpers. Items are matched by id when looked up, but by identity when a record
// is passed for removal. The box needs its key in the inventory first, uses it up, and then acts
// as a pickup for its content.
TEST(Inventory, IdsStayUniqueAndRemovalIsByIdentity) {
  PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                   s.CreateObject("Inventory")->AddComponent<PlayerSimpleInventory>();
                 }});
  auto* inv = PlayerSimpleInventory::instance.get();
  ASSERT_NE(inv, nullptr);
  auto key = MakeItem("House Key", "houseKey1");
  auto copy = MakeItem("Another Key", "houseKey1");
  inv->AddItemToInventory(key);
  inv->AddItemToInventory(copy);
  EXPECT_TRUE(w.Logged("ERROR: Item ID is already in Inventory!"));
  ASSERT_EQ(inv->inventoryItems().size(), 1u);
  EXPECT_EQ(inv->CheckIfItemInInventory("houseKey1"), key) << "the first one stays";
  EXPECT_FALSE(inv->IsItemInInventory("HouseKey1")) << "ids are case-sensitive";

  // The duplicate error above would otherwise make the empty-log check below fail.
  w.logs.clear();
  inv->removeItemFromInventory(copy);
  EXPECT_TRUE(inv->IsItemInInventory("houseKey1")) << "another record with the same id removes nothing";
  EXPECT_TRUE(w.logs.empty());

  // Removal by id, unlike removal by record, logs an error when nothing matches.
  inv->removeItemFromInventory("K23Bomb1");
  EXPECT_TRUE(w.Logged("ERROR: Item ID Is Not EXISTING IN Inventory and you want to remove it...!"));
  inv->removeItemFromInventory("houseKey1");
  EXPECT_TRUE(inv->inventoryItems().empty());
}

// A player world with one pickup at eye height, a metre ahead: a locked box with lid and content,
// or a plain key. The scene builder and the callback both hold this object's address, so it must
// stay where it was constructed.
struct PickupWorld {
  explicit PickupWorld(bool box, bool destroyOnPickUp = false)
      : w({.lever = false, .extra = [this, box, destroyOnPickUp](engine::Scene& s) {
             s.CreateObject("Inventory")->AddComponent<PlayerSimpleInventory>();
             obj = playertest::Box(s, box ? "RocketsBox" : "HouseKey", {0, frostrail::kPlayerEyeHeight, 1.0f},
                                   {0.4f, 0.4f, 0.4f}, frostrail::SimpleInteractable::kInteractableLayer);
             obj->SetTag(frostrail::SimpleInteractable::kInteractableTag);
             mat = engine::Material::Create({0.6f, 0.4f, 0.2f, 1});
             auto* look = obj->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.4f, 0.4f, 0.4f}), mat);
             // Points at whichever kind is built, so the set-up they share is written once after
             // the branch.
             frostrail::ItemPickup* pickup = nullptr;
             if (box) {
               auto* b = obj->AddComponent<LockedBox>();
               auto* lid = s.CreateObject("Lid", &obj->transform());
               // The lid is a child of the box and the only part that turns; its open angle is
               // local to the box.
               b->_openTransform = lid;
               b->_localOpenStateRot = {-110, 0, 0};
               auto* content = s.CreateObject("Rockets", &obj->transform());
               contents = content->template AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.2f, 0.2f, 0.2f}), mat);
               b->_boxContentsRenderers = {contents};
               b->_itemData = MakeItem("Rockets Ammo", "R65RocketsBoxAmnu1", destroyOnPickUp);
               lockedBox = b;
               pickup = b;
             } else {
               auto* c = obj->AddComponent<CollectibleItem>();
               c->_itemData = MakeItem("House Key", "houseKey1", destroyOnPickUp);
               collectible = c;
               pickup = c;
             }
             pickup->_itemRenderers = {look};
             pickup->_itemMat = mat;
             pickup->CallBackFunction().AddPersistentListener([this] { ++callbacks; });
             renderer = look;
           }}) {
    // Needed for the counts of played sounds. It runs in the body, when the world and its engine
    // already exist.
    frostrail::SoundBank::Install();
  }

  PlayerSimpleInventory& inv() { return *PlayerSimpleInventory::instance.get(); }
  frostrail::MobileRigBtnsRefs& hud() { return *w.rig.hud.refs; }
  std::string prompt() { return hud().HelpingDescription()->text; }
  bool button() { return w.Shown(hud().InteractButton()); }

  // Filled by the scene builder, so declared before the world that runs it.
  engine::GameObject* obj = nullptr;
  std::shared_ptr<engine::Material> mat;
  engine::MeshRenderer* renderer = nullptr;
  engine::MeshRenderer* contents = nullptr;
  CollectibleItem* collectible = nullptr;
  LockedBox* lockedBox = nullptr;
  int callbacks = 0;
  // Last, so it is also destroyed first, while the material and the counter that the scene refers
  // to are still alive.
  PlayerWorld w;
};

TEST(Collectible, PickedOnceWithItsPromptSoundAndCallback) {
  // Both settings must behave alike up to the pick-up; they differ only in whether the object is
  // still in the scene afterwards.
  for (bool destroy : {false, true}) {
    PickupWorld p(false, destroy);
    p.w.Run(0.5);
    EXPECT_EQ(p.prompt(), "Pick House Key");
    EXPECT_TRUE(p.button());
    EXPECT_TRUE(p.mat->emissionEnabled()) << "hovered";

    p.w.Tap("Interact");
    EXPECT_TRUE(p.inv().IsItemInInventory("houseKey1"));
    EXPECT_EQ(p.w.Played("itemPick2D"), 1);
    EXPECT_FALSE(p.renderer->enabled());
    EXPECT_FALSE(p.mat->emissionEnabled());
    EXPECT_EQ(p.obj->layer(), 0) << "off the ray's layer";
    EXPECT_EQ(p.callbacks, 1);
    // Called directly, because the object has left the ray's layer and a key press would no longer
    // reach it.
    p.collectible->InteractWithObject();  // again, before it goes
    EXPECT_EQ(p.callbacks, 1) << "the callback fires once";

    p.w.Run(0.5);
    EXPECT_FALSE(p.button());
    p.w.Run(1.0);
    // Removal is delayed, so the scene is searched 1.5 s after the pick-up. The object must be
    // gone exactly when destroyOnPickUp is set; otherwise it stays, unseen. From here p.obj may
    // point to a destroyed object.
    EXPECT_EQ(p.w.eng.scenes().activeScene()->Find("HouseKey") == nullptr, destroy) << "destroyOnPickUp " << destroy;
    EXPECT_TRUE(p.inv().IsItemInInventory("houseKey1")) << "the record outlives its pickup";
  }
}

TEST(LockedBox, NeedsTheKeyOpensForASecondThenGivesItsContent) {
  PickupWorld p(true);
  p.w.Run(0.5);
  EXPECT_EQ(p.prompt(), "Box Locked! You need Keys");
  EXPECT_FALSE(p.button()) << "no button without the key";
  EXPECT_FALSE(p.contents->enabled());
  // Pressing without the key must leave the box locked, not just hide the button.
  p.w.Tap("Interact");
  EXPECT_TRUE(p.lockedBox->_boxIsLocked);

  // The fixture gives the box no key id, so this has to match the one the box asks for by default.
  p.inv().AddItemToInventory(MakeItem("Rockets Box Key", "R65RocketsBoxKey"));
  p.w.Run(0.2);
  EXPECT_EQ(p.prompt(), "Unlock the Box!");
  EXPECT_TRUE(p.button());
  p.w.Tap("Interact");
  EXPECT_FALSE(p.inv().IsItemInInventory("R65RocketsBoxKey")) << "the key goes at once";
  EXPECT_EQ(p.w.Played("itemPick2D"), 1) << "unlocking";
  // The content appears as soon as the lid starts to turn, not when it has finished.
  EXPECT_TRUE(p.contents->enabled());
  EXPECT_TRUE(p.lockedBox->isOpening());
  p.w.Run(0.5);
  EXPECT_FALSE(p.button()) << "no prompt while the lid turns";
  EXPECT_EQ(p.lockedBox->GetHelpingDescription(), "");
  // Together with the 0.5 s above this makes 1.2 s, past the one second the lid takes.
  p.w.Run(0.7);
  EXPECT_FALSE(p.lockedBox->_boxIsLocked);
  // The open angle of -110 degrees is read back wrapped into 0 to 360: 360 - 110 = 250.
  EXPECT_NEAR(p.lockedBox->_openTransform->transform().localEulerAngles().x, 250.0f, 0.5f);
  EXPECT_EQ(p.prompt(), "Pick Rockets Ammo");
  EXPECT_TRUE(p.button());

  // The second press on the same object now takes the content, since the box is open.
  p.w.Tap("Interact");
  EXPECT_TRUE(p.inv().IsItemInInventory("R65RocketsBoxAmnu1"));
  EXPECT_EQ(p.w.Played("itemPick2D"), 2) << "and taking the content";
  EXPECT_FALSE(p.contents->enabled());
  EXPECT_FALSE(p.renderer->enabled());
  EXPECT_EQ(p.callbacks, 1);
  EXPECT_EQ(p.obj->layer(), 0);
}

TEST(LockedBox, ASecondKeyAfterOpeningIsRefused) {
  PickupWorld p(true);
  p.inv().AddItemToInventory(MakeItem("Key", "R65RocketsBoxKey"));
  p.w.Run(0.3);
  p.w.Tap("Interact");
  p.w.Run(1.2);
  // The first key went with the unlocking, so the same id can be added again without a duplicate
  // error.
  p.inv().AddItemToInventory(MakeItem("Key", "R65RocketsBoxKey"));
  // Opened but not yet emptied, the box offers its content only while no key is held. With a key
  // back in the inventory it refuses and gives no text. Both are asked of the box directly, so no
  // frame is needed.
  EXPECT_FALSE(p.lockedBox->CanBeInteractedWith());
  EXPECT_EQ(p.lockedBox->GetHelpingDescription(), "");
}

}  // namespace
