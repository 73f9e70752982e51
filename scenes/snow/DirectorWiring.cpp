/*
 * Looks up the built snow scene's objects by path, type or name and hands them to the director and
 * the monster's controller. BuildSnowMonster turns the map's data into the monster's rig;
 * WireSnowDirector then builds the director's canvases and sounds, fills the manager through
 * WireDirector and WireDirectorWorld, and finishes with WireMonster. The lookups happen once, so
 * the monster, train, player and props must exist before the wiring runs. An object that is not
 * found mostly ends up as a null field or a skipped list entry, without a report.
 */
#include "scenes/snow/DirectorWiring.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Shapes.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Particles.h"
#include "engine/tween/FeedbackPlayer.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MetalPlates.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerSimpleInventory.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/RailSwitchLevers.h"
#include "game/train/SteamTrainController.h"
#include "scenes/SnowScene.h"
#include "scenes/snow/MonsterBesideTrain.h"
#include "scenes/snow/DirectorRig.h"

namespace scenes {

using engine::GameObject;

namespace {

// Paths are exact, parent to child with slashes, so renaming an object in a builder also means
// changing the path here.
GameObject* Find(engine::Scene& s, const std::string& path) { return s.Find(path); }

// The switch control on the object named after the switch it reacts to.
frostrail::AfterTrainSwitchControl* SwitchControlNamed(engine::Scene& s, const std::string& name) {
  // Passing true includes inactive objects. The first match is returned, so switch names need to
  // be unique.
  for (auto* c : s.FindObjectsOfType<frostrail::AfterTrainSwitchControl>(true)) {
    if (c->gameObject().name() == name) return c;
  }
  return nullptr;
}

// Goes from checkpoint number to the train's start, from there to the route's name, and then to
// the object of that name under the rails root. A break at any step gives null.
engine::RouteSpline* RouteFor(engine::Scene& s, const MapData& map, int checkpoint) {
  const TrainStart* start = map.StartForCheckpoint(checkpoint);
  GameObject* go = start ? Find(s, std::string(names::kRailsRoot) + "/" + start->route) : nullptr;
  return go ? go->GetComponent<engine::RouteSpline>() : nullptr;
}

// What the train's solid body and walls cover on the ground, in its own
// frame (the things used aboard stick out at its sides on their own layer).
Footprint FootprintOf(const GameObject& train) {
  // The box below only grows from the Footprint's starting values, so a train without matching
  // colliders returns those unchanged.
  Footprint f;
  for (const engine::BoxCollider* c : train.GetComponentsInChildren<engine::BoxCollider>()) {
    // Triggers block nothing, and parts on another layer than the train's root are not counted as
    // its body.
    if (c->isTrigger() || c->gameObject().layer() != train.layer()) continue;
    // The centre is taken through world space into the train's frame, so nested parts are placed
    // correctly. The size is then added unturned and unscaled, which holds for boxes aligned with
    // the train at scale 1.
    const engine::Vec3 at = train.transform().InverseTransformPoint(c->transform().TransformPoint(c->center()));
    // One half-width serves both sides, so the farther side decides: a wall centred at x = -1.4
    // and 0.2 wide gives 1.5.
    f.halfWidth = std::max(f.halfWidth, std::abs(at.x) + c->size().x * 0.5f);
    // `back` and `front` are coordinates along z, not lengths. A box centred at z = -3 and 4 long
    // reaches from -5 to -1.
    f.back = std::min(f.back, at.z - c->size().z * 0.5f);
    f.front = std::max(f.front, at.z + c->size().z * 0.5f);
  }
  return f;
}

// How far out from its middle the monster's feet stand (its models' "LegNFoot"
// points, as they stand when built), with the pads under them.
float MonsterFeetReach(const GameObject& monster) {
  float reach = 0;
  // Walks the whole hierarchy with an explicit stack. The visiting order does not matter, because
  // only the largest reach is kept.
  std::vector<const engine::Transform*> open{&monster.transform()};
  while (!open.empty()) {
    const engine::Transform* t = open.back();
    open.pop_back();
    const std::string& n = t->gameObject().name();
    // Accepts names that start with "Leg", end with "Foot" and have at least one character
    // between: "Leg1Foot" has 8 and passes, "LegFoot" has 7 and does not.
    if (n.size() > 7 && n.rfind("Leg", 0) == 0 && n.compare(n.size() - 4, 4, "Foot") == 0) {
      // Measured sideways in the monster's own frame, so its heading has no effect. A foot at x =
      // -2.1 counts as 2.4 with its pad. With no feet found the result is 0, and the body's width
      // alone decides in WireSnowDirector.
      reach = std::max(reach, std::abs(monster.transform().InverseTransformPoint(t->position()).x) + 0.3f);
    }
    for (const engine::Transform* c : t->children()) open.push_back(c);
  }
  return reach;
}

}  // namespace

// Packs the map's points and volumes, the layers and the materials into the rig's options. The map
// must contain a place named "MonsterHome", as its position is read without a test.
MonsterTrainRig BuildSnowMonster(engine::Scene& s, const MapData& map, bool agentEnabled,
                                 std::shared_ptr<engine::Material> blue, std::shared_ptr<engine::Material> red,
                                 std::shared_ptr<engine::Material> legs) {
  const Place* home = map.FindPlace("MonsterHome");
  MonsterTrainRigOptions o;
  o.contactLayer = layers::kMonsterContact;
  o.ramLayer = layers::kMonsterRam;
  o.agentEnabled = agentEnabled;
  o.points.assign(map.monster.points.begin(), map.monster.points.end());
  // Boxes are matched by name and others are ignored. If one of the two is absent from the map,
  // the option keeps its default centre and size.
  for (const LocalPoints::Box& b : map.monster.boxes) {
    if (b.name == "ContactVolume") {
      o.contactCenter = b.center;
      o.contactSize = b.size;
    } else if (b.name == "RamVolume") {
      o.ramCenter = b.center;
      o.ramSize = b.size;
    }
  }
  o.blueMaterial = std::move(blue);
  o.redMaterial = std::move(red);
  o.legsMaterial = std::move(legs);
  return BuildMonsterTrainRig(s, names::kMonsterTrain, home->position, 200, o);
}

// Needs a GameplayManager on `directorObj` and does nothing without one; the other objects are
// optional. Each call builds new canvases and sources, so it should run once per scene.
void WireSnowDirector(engine::Scene& s, const MapData& map, GameObject* directorObj) {
  auto* gm = directorObj ? directorObj->GetComponent<frostrail::GameplayManager>() : nullptr;
  if (!gm) return;
  // These searches also include inactive objects, so something hidden at the start is still wired.
  auto* player = s.FindObjectOfType<frostrail::PlayerMoveController>(true);
  auto* hud = s.FindObjectOfType<frostrail::MobileRigBtnsRefs>(true);
  auto* train = s.FindObjectOfType<frostrail::SteamTrainController>(true);
  auto* engines = s.FindObjectOfType<frostrail::TrainEnginesController>(true);
  auto* lever = s.FindObjectOfType<frostrail::TrainAccelerationLever>(true);
  auto* monster = s.FindObjectOfType<frostrail::MonsterTrainAIController>(true);

  // The canvases and sounds are built first because WireDirector copies their pointers. A missing
  // player means a null camera, which BuildDirectorSound accepts.
  DirectorCanvases canvases = BuildDirectorCanvases(s);
  DirectorSound sound = BuildDirectorSound(directorObj, player ? player->fppCamera.get() : nullptr);
  WireDirector(*gm, canvases, sound);

  GameObject* trainObj = Find(s, names::kSteamTrain);
  // The routes come from the train's starts for checkpoints 2 and 5, each paired with the switch
  // control of the matching name. Those names must equal the scene objects' names exactly, or the
  // field stays null.
  WireDirectorWorld(*gm, {.player = player,
                          .hud = hud,
                          .train = train,
                          .locomotive = trainObj ? trainObj->GetComponent<engine::Locomotive>() : nullptr,
                          .aTwoRoute = RouteFor(s, map, 2),
                          .aTwoSwitch = SwitchControlNamed(s, "A1 to A2"),
                          .bInvRoute = RouteFor(s, map, 5),
                          .bInvSwitch = SwitchControlNamed(s, "B6-INV to B1-INV"),
                          .weapons = s.FindObjectOfType<frostrail::TrainWeaponsManager>(true),
                          .engines = engines,
                          .lever = lever,
                          .gun = s.FindObjectOfType<frostrail::PlayerInMachineGunController>(true),
                          .plates = s.FindObjectOfType<frostrail::InGameMetalPlatesManager>(true),
                          .monster = monster});
  // A restore gives back the items its checkpoint implies, named as in the world.
  engine::Ref<frostrail::PlayerSimpleInventory> inventory = s.FindObjectOfType<frostrail::PlayerSimpleInventory>(true);
  std::map<std::string, std::string> itemNames;
  // Keyed by the item's ID; if several items share one, the last in the map gives the name.
  for (const ItemDesc& it : map.items) itemNames[it.itemUniqueID] = it.itemName;
  // The listener runs long after this function has returned, so it owns a copy of the names
  // instead of referring to `map`, and it checks the inventory reference each time.
  gm->_itemGivenByRestore.AddPersistentListener([inventory, itemNames](const std::string& id) {
    auto* inv = inventory.get();
    if (!inv) return;
    auto named = itemNames.find(id);
    // An ID that no map item has is still given, with the ID itself as its name.
    inv->AddItemToInventory(frostrail::MakeItem(named == itemNames.end() ? id : named->second, id));
  });
  gm->_firstNPCObj = Find(s, names::kWendel);
  gm->_firstTutorialBoundaries = Find(s, "Volumes/FirstTutorialBoundaries");
  gm->_trainBigHouseObj = Find(s, "Buildings/BigTrainHouse");
  gm->_finalBridgeObj = Find(s, map.bridge.name);
  gm->_gameStartTempLightObj = Find(s, "Props/GameStartTempLight");
  gm->_targetDoorToDestroy = Find(s, "Buildings/StorageHouse/StorageHouseDoor");
  gm->_targetMetalBoxObj = Find(s, "Items/MetalPlatesBoxOne");
  gm->_r65RocketsBoxObj = Find(s, "Items/R65RocketsBox");
  gm->_onTableR65RocketsLauncherObj = Find(s, "Props/OnTableR65RocketsLauncher");
  gm->_crazyManHouseDoor = Find(s, "Buildings/TobiahHouse/TobiahHouseDoor");
  if (GameObject* fire = Find(s, "Props/TobiahHouseFire")) {
    auto* vfx = fire->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Fire);
    // Keeps the fire from starting with the scene; the director gets the emitter and can start it
    // later.
    vfx->playOnAwake = false;
    gm->_bigManHouseBigFireVFX = vfx;
  }

  // The director is fully wired by this point, so a scene without a monster loses only what
  // follows.
  if (!monster) return;
  MonsterWorld mw{.director = gm, .hud = hud, .train = train, .engines = engines, .lever = lever};
  // Keeps the map's order and skips places without an object, so the lists hold no null entries.
  for (const Place* p : map.PlacesOfKind("patrol")) {
    if (GameObject* go = Find(s, "Points/Patrol/" + p->name)) mw.patrol.push_back(go);
  }
  for (const Place* p : map.PlacesOfKind("hide")) {
    if (GameObject* go = Find(s, "Points/Hide/" + p->name)) mw.hiding.push_back(go);
  }
  // Without a train the follow and attack lists stay empty, but the monster is still wired with
  // its patrol and hiding points.
  if (trainObj) {
    // The chase points are placed where the monster's body clears the train's.
    auto* around = trainObj->AddComponent<MonsterBesideTrain>();
    around->monster = &monster->gameObject();
    around->train = FootprintOf(*trainObj);
    // Takes the outline covering the solid parts of both variants, so the spacing fits whichever
    // is larger at each side. A part centred at z = 1 and 6 long stretches it to at least -2 and
    // 4.
    for (bool red : {false, true}) {
      for (const MonsterSolidPart& part : MonsterSolidParts(red)) {
        around->body.halfWidth = std::max(around->body.halfWidth, part.size.x * 0.5f);
        around->body.back = std::min(around->body.back, part.center.z - part.size.z * 0.5f);
        around->body.front = std::max(around->body.front, part.center.z + part.size.z * 0.5f);
      }
    }
    // Its legs reach out over the ground to their feet, wider than its body.
    around->body.halfWidth = std::max(around->body.halfWidth, MonsterFeetReach(monster->gameObject()));
    for (int i = 1; i <= 3; ++i) {
      // The number is appended to form names such as "FollowPoint1", and the first letter then
      // picks the list. Renaming either kind affects both steps.
      for (const char* kind : {"FollowPoint", "AttackPoint"}) {
        engine::Transform* t = trainObj->transform().Find(kind + std::to_string(i));
        // A missing point is passed over and the remaining numbers are still tried.
        if (!t) continue;
        (*kind == 'F' ? mw.following : mw.attacking).push_back(&t->gameObject());
        // Records the local position as built along with the object, so the original spot stays
        // known if the point is moved.
        around->points.push_back({&t->gameObject(), t->localPosition()});
      }
    }
  }
  // Has to come after the loops above, because WireMonster copies the lists as they are now.
  WireMonster(*monster, mw);
  // Eaten: the view goes dark as the jaws close, then the game-over screen.
  auto* eaten = monster->gameObject().AddComponent<engine::FeedbackPlayer>();
  // Darkens over 0.6 s, holds for 1 s and clears over 1.5 s, 3.1 s in all. At 0.9 the scene still
  // shows faintly.
  engine::ScreenFadeEffect dark;
  dark.color = {0.25f, 0.0f, 0.0f};
  dark.fromAlpha = 0.0f;
  dark.toAlpha = 0.9f;
  dark.duration = 0.6f;
  dark.returnDuration = 1.5f;
  dark.holdTime = 1.0f;
  eaten->AddScreenFade(dark);
  // The shake needs the first-person camera; without it the fade plays alone.
  if (player && player->fppCamera) {
    engine::CameraShakeEffect shake;
    shake.camera = player->fppCamera;
    shake.duration = 0.8f;
    eaten->AddCameraShake(shake);
  }
  monster->_OnEatingPlayerFeedback = eaten;
}

// Plain assignment of every field, so a null in `w` overwrites whatever the manager held. Calling
// it again replaces the references and adds nothing.
void WireDirectorWorld(frostrail::GameplayManager& gm, const DirectorWorld& w) {
  gm._playerMoveController = w.player;
  gm._mobileRigBtnsRefs = w.hud;
  gm._steamTrainController = w.train;
  gm._seamTrainSplineController = w.locomotive;
  gm._ATwoRouteSpline = w.aTwoRoute;
  gm._afterAOneToATwoSwitchControl = w.aTwoSwitch;
  gm._bInvRouteSpline = w.bInvRoute;
  gm._afterBInvSwitchControl = w.bInvSwitch;
  gm._trainWeaponsManager = w.weapons;
  gm._trainEnginesCotnroller = w.engines;
  gm._trainAccelerationLeverController = w.lever;
  gm._playerInWeaponPlatormController = w.gun;
  gm._inGameMetalPlatesManager = w.plates;
  gm._mainMonsterTrainAIController = w.monster;
}

// Assigns the lists instead of appending, so a second call replaces the earlier points.
void WireMonster(frostrail::MonsterTrainAIController& m, const MonsterWorld& w) {
  m._gameplayerManager = w.director;
  m._mobileRigBtnsRefs = w.hud;
  m._steamTrainController = w.train;
  m._trainEnginesController = w.engines;
  m._trainAccelerationLever = w.lever;
  // Turns raw pointers into engine references in the same order, so index 0 stays the first point
  // collected.
  auto refs = [](const std::vector<GameObject*>& points) {
    return std::vector<engine::Ref<GameObject>>(points.begin(), points.end());
  };
  m._patrolingPoints = refs(w.patrol);
  m._hidingPoints = refs(w.hiding);
  m._followingPlayerTrainTRs = refs(w.following);
  m._attackingPlayerTrainTRs = refs(w.attacking);
}

}  // namespace scenes
