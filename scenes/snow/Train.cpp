// The steam train: body colliders, the locomotive on its first route, the
// points and detectors riding with it, camera shots, and what the player uses
// on it: the cab controls, the spots, the upgrade case, the weapon rack and
// the gun platform's weapons, with the chuff, steam and brakes effects.
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/TrainWiring.h"

#include "engine/render/Model.h"
#include "scenes/snow/Models.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "game/content/HudMarks.h"
#include "game/content/SoundBank.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/TrainWeaponsManager.h"
#include "game/director/GameplayManager.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "game/train/SteamTrainEffects.h"
#include "game/train/SteamTrainWheels.h"
#include "game/train/TrainUpgradesCase.h"

namespace scenes {

// The gun's pivot above the turret's top: its barrels clear the cab's roof.
constexpr float kGunPivotHeight = 2.75f;
// The cab's floor stands where the tutorial's cab spot puts the player's feet.
constexpr float kCabFloor = 3.0f;
constexpr float kChassisTop = 1.6f;

namespace {

// The walls the model draws (tools/models/locomotive.py, the same measures),
// solid and thicker than drawn, so a walking player never slips through.
// The ways through stay open: the cab's doorways (z -0.4..0.8), its back
// onto the wagon, the wagon's gate from the cab (x -0.5..0.5) and its side
// gates (z -5.1..-3.9). They ride on an untagged part of the train: the
// monster rams the train's body, not each wall it brushes along.
void AddTrainWalls(Scene& scene, GameObject* train) {
  GameObject* walls = MakeLocal(scene, "Walls", &train->transform(), Vec3(0), layers::kSteamTrain);
  constexpr float kThick = 0.16f;
  constexpr float kCabTop = kCabFloor + 2.55f, kCabHalf = 1.42f;
  constexpr float kWall = 0.7f, kWagonHalf = 1.34f, kFront = -2.35f, kGate = 0.5f;
  struct Span {
    float z0, z1;
  };
  const float cabH = kCabTop - kCabFloor, cabY = (kCabTop + kCabFloor) * 0.5f;
  AddBoxCollider(walls, {2 * kCabHalf + kThick, cabH, kThick}, {0, cabY, 1.93f});
  const float wallY = kCabFloor + kWall * 0.5f;
  for (float sx : {-1.0f, 1.0f}) {
    for (const Span& s : {Span{0.8f, 1.97f}, Span{-1.95f, -0.4f}}) {
      AddBoxCollider(walls, {kThick, cabH, s.z1 - s.z0}, {sx * kCabHalf, cabY, (s.z0 + s.z1) * 0.5f});
    }
    for (const Span& s : {Span{-10.4f, -5.1f}, Span{-3.9f, -2.3f}}) {
      AddBoxCollider(walls, {kThick, kWall, s.z1 - s.z0}, {sx * kWagonHalf, wallY, (s.z0 + s.z1) * 0.5f});
    }
    AddBoxCollider(walls, {1.375f - kGate, kWall, kThick}, {sx * (1.375f + kGate) * 0.5f, wallY, kFront});
  }
  // The gun's post, below its pivot, and the two ammunition boxes.
  AddBoxCollider(walls, {0.4f, 2.2f, 0.4f}, {0, kCabFloor + 0.3f + 1.1f, -7.5f});
  for (float z : {-8.9f, -6.1f}) AddBoxCollider(walls, {0.6f, 0.4f, 0.45f}, {0.9f, kCabFloor + 0.2f, z});
}

}  // namespace

void SnowAssembly::BuildTrain() {
  const TrainStart* fresh = _map.StartForCheckpoint(1);
  const Route* route = _map.FindRoute(fresh ? fresh->route : _map.rails.routes.front().name);
  float dist = fresh ? fresh->distance : 0;
  Vec3 at = route->PointAt(dist), dir = route->TangentAt(dist);
  _train = Make(_scene, names::kSteamTrain, nullptr, at, std::atan2(dir.x, dir.z) * engine::kRad2Deg,
               layers::kSteamTrain);
  _train->SetTag(tags::kSteamTrain);
  AddKinematicBody(_train);
  // Chassis, boiler and smokebox, the cab on its base and the wagon's hull
  // (its deck level with the cab's floor, as the model has them) with its
  // water tank.
  AddBoxCollider(_train, {2.8f, 1.2f, 25.1f}, {0, 1.0f, -1.25f});  // buffers to plough
  AddBoxCollider(_train, {1.9f, 1.9f, 8.4f}, {0, 2.6f, 6.1f});
  const float base = kCabFloor - kChassisTop;
  AddBoxCollider(_train, {2.9f, base, 3.8f}, {0, kChassisTop + base * 0.5f, 0.0f});
  AddBoxCollider(_train, {2.7f, base, 11.4f}, {0, kChassisTop + base * 0.5f, -7.6f});
  AddBoxCollider(_train, {2.5f, 1.2f, 2.7f}, {0, kCabFloor + 0.6f, -11.85f});
  AddTrainWalls(_scene, _train);
  auto* loco = _train->AddComponent<engine::Locomotive>();
  loco->routes.emplace_back(_splines[route->name]);
  loco->SetCustomStart(0, dist);
  // The engine, its cab and wagon (tools/models/locomotive.py); its running gear turns with the speed.
  GameObject* model = PlaceModel(_scene, "locomotive.glb", &_train->transform(), layers::kSteamTrain, "Locomotive");
  auto* gear = _train->AddComponent<frostrail::SteamTrainWheels>();
  gear->_locomotive = loco;
  for (const char* axle : {"DriverAxle0", "DriverAxle1", "DriverAxle2"}) {
    if (GameObject* a = engine::FindInModel(model, axle)) gear->_axles.emplace_back(a);
  }
  for (const char* side : {"L", "R"}) {
    GameObject* rod = engine::FindInModel(model, std::string("CouplingRod") + side);
    GameObject* main = engine::FindInModel(model, std::string("MainRod") + side);
    GameObject* head = engine::FindInModel(model, std::string("Crosshead") + side);
    if (!rod || !main || !head) continue;
    gear->_couplingRods.emplace_back(rod);
    gear->_mainRods.emplace_back(main);
    gear->_crossheads.emplace_back(head);
  }
  // Points the train's and the story's components use, riding with the train.
  for (const auto& [name, local] : _map.train.points) {
    MakeLocal(_scene, name, &_train->transform(), local, layers::kSteamTrain);
  }
  for (const LocalPoints::Box& b : _map.train.boxes) {
    GameObject* d = MakeLocal(_scene, b.name, &_train->transform(), b.center, layers::kIgnoreRaycast);
    AddBoxCollider(d, b.size, Vec3(0), true);
  }
  // Cab controls and spots are interactable: the ray finds them on their
  // layer. Each wears its own model, with materials of its own for the hover's glow.
  // The get-in spots are the cab's steps and grab rails, drawn with the body.
  const std::pair<const char*, const char*> looks[] = {
      {"EnginesSwitch", "EnginesSwitchBox"}, {"AccelerationLever", "AccelerationStand"},
      {"EmergencyBrakesLever", "BrakesStand"}, {"UpgradesCase", "UpgradesCase"},
      {"GunPlatformSpot", "GunSpotSign"},     {"GetInSpotLeft", ""},
      {"GetInSpotRight", ""}};
  for (const auto& [n, look] : looks) {
    Transform* t = _train->transform().Find(n);
    if (!t) continue;
    t->gameObject().SetLayer(layers::kInteractable);
    t->gameObject().SetTag(tags::kInteractable);
    // Small enough that the ray aimed at one control does not catch its neighbour.
    AddBoxCollider(&t->gameObject(), {0.4f, 0.5f, 0.4f}, Vec3(0));
    if (*look) PlaceItemModel(_scene, "locomotive.glb", t, layers::kInteractable, look);
  }
  for (const char* cam : {"GunPlatformCam", "TutoStepNineCam", "WendelEndingCam"}) {
    if (Transform* t = _train->transform().Find(cam)) {
      t->gameObject().AddComponent<engine::CameraShot>();
      t->gameObject().SetActive(false);
    }
  }
  // The gun lesson's shot looks to the left, into the loop the train laps
  // round the storage house.
  if (Transform* t = _train->transform().Find("TutoStepNineCam")) t->SetLocalEulerAngles({5, -90, 0});
  // The ending's shot has Wendel, where the ending stands him beside the cab,
  // right of its middle and the locomotive beside him: the victory's words
  // and button come up over the middle and must not cover him.
  Transform* ending = _train->transform().Find("WendelEndingCam");
  if (Transform* spot = _train->transform().Find("BeforeGettingInTrain"); ending && spot) {
    const Vec3 local = _train->transform().InverseTransformPoint(spot->position());
    ending->LookAt(_train->transform().TransformPoint(local + Vec3(0, 1.4f, 3.5f)));
  }
  BuildTrainControls(loco);
}

namespace {

using Kind = frostrail::TrainWeaponsManager::TrainWeaponKind;

GameObject* Point(GameObject* train, const char* name) {
  Transform* t = train->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

// A thing the ray finds: on the interactable layer, tagged, with a box to hit.
GameObject* Usable(Scene& scene, const std::string& name, Transform* parent, const Vec3& local, const Vec3& size) {
  GameObject* go = MakeLocal(scene, name, parent, local, layers::kInteractable);
  go->SetTag(tags::kInteractable);
  AddBoxCollider(go, size, Vec3(0));
  return go;
}

}  // namespace

// The train's state, its cab, its spots and its weapons. The player's side of
// the wiring (the player, its footsteps, the HUD) joins in BuildPlayer.
void SnowAssembly::BuildTrainControls(engine::Locomotive* loco) {
  auto* train = _train->AddComponent<frostrail::SteamTrainController>();
  // Health lost per monster hit by armor level.
  train->_monsterTrainDamagePerHitPerAmorLvl = {5.0f, 4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.75f, 1.5f, 1.25f};

  // The acceleration lever and the brakes: a handle that turns on a pivot.
  auto handle = [&](GameObject* control, const Vec3& euler, const char* look) {
    GameObject* h = MakeLocal(_scene, "Handle", &control->transform(), {0, 0.05f, 0}, layers::kInteractable);
    h->transform().SetLocalEulerAngles(euler);
    PlaceItemModel(_scene, "locomotive.glb", &h->transform(), layers::kInteractable, look);
    return h;
  };
  GameObject* accelObj = Point(_train, "AccelerationLever");
  GameObject* brakesObj = Point(_train, "EmergencyBrakesLever");
  GameObject* enginesObj = Point(_train, "EnginesSwitch");
  auto* accel = accelObj->AddComponent<frostrail::TrainAccelerationLever>();
  auto* brakes = brakesObj->AddComponent<frostrail::TrainEmergencyBrakesLever>();
  auto* engines = enginesObj->AddComponent<frostrail::TrainEnginesController>();
  // Each state shows its lamp and the switch's toggle thrown its way.
  auto light = [&](const char* name, float x) {
    GameObject* l = MakeLocal(_scene, name, &enginesObj->transform(), {x, 0.3f, 0}, layers::kSteamTrain);
    PlaceModel(_scene, "locomotive.glb", &l->transform(), layers::kSteamTrain, name);
    return l;
  };
  GameObject* leverHandle = handle(accelObj, accel->_localRotAtZero, "AccelerationHandle");
  engine::AudioSource* leverSound = AddSound(accelObj, "LeverClunk");
  GameObject* brakesHandle = handle(brakesObj, brakes->_localRotAtBrakesOff, "BrakesHandle");
  engine::AudioSource* brakesSound = AddSound(brakesObj, "LeverClunk");
  engine::AudioSource* switchSound = AddSound(enginesObj, "SwitchClick");
  GameObject* onLight = light("EnginesOnLight", -0.08f);
  GameObject* offLight = light("EnginesOffLight", 0.08f);
  WireCabControls({.locomotive = loco,
                   .train = train,
                   .lever = accel,
                   .leverHandle = leverHandle,
                   .leverSound = leverSound,
                   .brakes = brakes,
                   .brakesHandle = brakesHandle,
                   .brakesSound = brakesSound,
                   .engines = engines,
                   .enginesOnLight = onLight,
                   .enginesOffLight = offLight,
                   .switchSound = switchSound});

  // Jumping in from either side lands on the cab floor.
  for (const char* side : {"Left", "Right"}) {
    GameObject* spot = Point(_train, (std::string("GetInSpot") + side).c_str());
    auto* getIn = spot->AddComponent<frostrail::GetPlayerInTrain>();
    getIn->_steamTrainController = train;
    getIn->_jumpDestination = Point(_train, (std::string("JumpTarget") + side + "Side").c_str());
  }

  // The gun platform: its controller, its four weapon models and the range finder.
  GameObject* platform = Point(_train, "GunPlatform");
  auto* gun = platform->AddComponent<frostrail::PlayerInMachineGunController>();
  auto* gunSpot = Point(_train, "GunPlatformSpot")->AddComponent<frostrail::GetIntoArmsPlatform>();
  gunSpot->_gameplayManager = _director->GetComponent<frostrail::GameplayManager>();
  gunSpot->_machineGunViewCam = Point(_train, "GunPlatformCam");
  gunSpot->_playerInMachineGunController = gun;
  gunSpot->_crossFormCircleSprite = frostrail::GunCrossSprite();

  // The upgrade case opens the shop's panel; the shop fills it, its close button hides it.
  GameObject* caseObj = Point(_train, "UpgradesCase");
  auto* upgrades = caseObj->AddComponent<frostrail::TrainUpgradesCase>();
  if (auto* r = caseObj->GetComponentInChildren<engine::MeshRenderer>(true)) upgrades->_itemMat = r->material;
  GameObject* shopCanvas = _scene.CreateObject("TrainUpgradesUICanvas");
  shopCanvas->AddComponent<engine::Canvas>()->sortOrder = 20;
  GameObject* panel = _scene.CreateObject("TrainUpgradeUIPanel", &shopCanvas->transform());
  panel->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {1100, 760}, {0.5f, 0.5f});
  panel->AddComponent<engine::UIImage>()->color = {0.08f, 0.09f, 0.12f, 1};
  GameObject* title = _scene.CreateObject("Title", &panel->transform());
  title->AddComponent<engine::UIRect>()->Place({0.5f, 0}, {0, 50}, {900, 60}, {0.5f, 0.5f});
  title->AddComponent<engine::UIText>("TRAIN UPGRADES", 44)->alignment = engine::TextAnchor::MiddleCenter;
  GameObject* close = _scene.CreateObject("CloseUpgradesButton", &panel->transform());
  close->AddComponent<engine::UIRect>()->Place({1, 0}, {-50, 50}, {70, 70}, {0.5f, 0.5f});
  close->AddComponent<engine::UIImage>()->color = {0.7f, 0.15f, 0.1f, 1};
  GameObject* closeLabel = _scene.CreateObject("Label", &close->transform());
  closeLabel->AddComponent<engine::UIRect>()->Stretch();
  closeLabel->AddComponent<engine::UIText>("X", 40)->alignment = engine::TextAnchor::MiddleCenter;
  engine::Ref<GameObject> panelRef(panel);
  auto* closeBtn = close->AddComponent<engine::UIButton>();
  closeBtn->onClick.AddPersistentListener([panelRef] {
    if (GameObject* p = panelRef.get()) p->SetActive(false);
  });
  panel->AddComponent<engine::UIModal>()->closeButton = closeBtn;
  upgrades->_trainUpgradeUICanvas = panel;

  // The weapon models on the platform, one shown at a time, and the range finder's glass.
  const char* kinds[] = {"MachineGunOne", "RocketsLauncher", "FireThrower", "SuperMachineGun"};
  // The pivot the gun turns carries the models, the muzzle and the gun's
  // camera; it stands on its mount high enough that the gun, aimed ahead,
  // fires over the cab's roof.
  PlaceModel(_scene, "locomotive.glb", &platform->transform(), layers::kSteamTrain, "GunMount");
  GameObject* pivot = MakeLocal(_scene, "WeaponPivot", &platform->transform(), {0, kGunPivotHeight, 0}, layers::kSteamTrain);
  // The gun's eye sits above and behind the barrels, looking down a little
  // so that its centre meets their line some 30 m out.
  if (GameObject* cam = Point(_train, "GunPlatformCam")) {
    cam->transform().SetParent(&pivot->transform(), true);
    cam->transform().SetLocalEulerAngles({2.5f, 0, 0});
  }
  GameObject* models[4];
  for (int k = 0; k < 4; ++k) {
    models[k] = MakeLocal(_scene, kinds[k], &pivot->transform(), Vec3(0), layers::kSteamTrain);
    PlaceModel(_scene, "weapons.glb", &models[k]->transform(), layers::kSteamTrain, kinds[k]);
  }
  BuildGunPlatformWeapons(gun, pivot, models);
  GameObject* range = MakeLocal(_scene, "RangeFinder", &platform->transform(), {0.24f, kGunPivotHeight - 0.3f, 0.2f},
                                layers::kSteamTrain);
  auto rangeMat = Material::Create({1, 1, 1, 1}, "RangeFinderGlass");
  rangeMat->unlit = true;
  AddRenderer(range, BoxAt({0.12f, 0.12f, 0.12f}, Vec3(0)), rangeMat);

  // The rack on the cab's back wall: one item per weapon, shown while owned and not mounted.
  GameObject* rack = Point(_train, "WeaponRack");
  PlaceModel(_scene, "locomotive.glb", &rack->transform(), layers::kSteamTrain, "WeaponRackBoard");
  auto* arsenal = rack->AddComponent<frostrail::TrainWeaponsManager>();
  arsenal->_playerInMachineGunController = gun;
  arsenal->_rangeGunMatToModify = rangeMat;
  arsenal->_weaponRangeGunColors = {{1, 0.85f, 0.2f, 1}, {1, 0.3f, 0.2f, 1}, {1, 0.55f, 0.1f, 1}, {0.3f, 0.6f, 1, 1}};
  GameObject* items[4];
  for (int k = 0; k < 4; ++k) {
    items[k] = Usable(_scene, std::string("Rack") + kinds[k], &rack->transform(), {0, 0, -0.45f + 0.3f * k},
                      {0.25f, 0.5f, 0.25f});
    // The same weapon, small, standing on its butt on the rack.
    GameObject* small = PlaceItemModel(_scene, "weapons.glb", &items[k]->transform(), layers::kInteractable, kinds[k]);
    std::shared_ptr<Material> mat;
    if (small) {
      small->transform().SetLocalPosition({0, -0.2f, 0});
      small->transform().SetLocalEulerAngles({-90, 0, 0});
      small->transform().SetLocalScale(Vec3(0.3f));
      if (auto* r = small->GetComponentInChildren<engine::MeshRenderer>(true)) mat = r->material;
    }
    if (!mat) mat = _palette.Own({0.4f, 0.4f, 0.42f, 1}, std::string("Rack") + kinds[k] + "Mat");
    auto* handler = items[k]->AddComponent<frostrail::TrainWeaponHandler>();
    handler->_trainWeaponsManager = arsenal;
    handler->_trainWeaponHandler = static_cast<Kind>(k);
    handler->_matToEmissionatize = mat;
  }
  arsenal->_onCrochetMachineGunOneObj = items[0];
  arsenal->_onCrochetRocketsLauncherObj = items[1];
  arsenal->_onCrochetFireThrowerObj = items[2];
  arsenal->_onCrochetSuperMachineGunObj = items[3];
  arsenal->_onPlatformMachineGunOneObj = models[0];
  arsenal->_onPlatformRocketsLauncherObj = models[1];
  arsenal->_onPlatformFirethrowerObj = models[2];
  arsenal->_onPlatformSuperMachineGunObj = models[3];

  // Chuff and steam from the chimney, screech and sparks from the wheels.
  auto* fx = _train->AddComponent<frostrail::SteamTrainEffects>();
  fx->_locomotive = loco;
  GameObject* chimney = MakeLocal(_scene, "ChimneySteam", &_train->transform(), {0, 4.75f, 9.55f}, layers::kSteamTrain);
  fx->_chuffSFXPlayer = AddSound(chimney, "TrainChuffLoop", true);
  auto* steam = chimney->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Steam);
  // It climbs clear of the wagon: a gunner looks behind the train past it,
  // not through its whole trail.
  steam->settings.speedMin = 4.5f;
  steam->settings.speedMax = 6.0f;
  steam->settings.drag = 0.9f;
  steam->settings.drift.y = 0.8f;
  fx->_chimneySteamVFX = steam;
  GameObject* wheels = MakeLocal(_scene, "BrakeSparks", &_train->transform(), {0, 0.2f, 2.5f}, layers::kSteamTrain);
  fx->_brakesSFXPlayer = AddSound(wheels, "BrakesScreech", true);
  for (float x : {-1.2f, 1.2f}) {
    GameObject* side = MakeLocal(_scene, x < 0 ? "Left" : "Right", &wheels->transform(), {x, 0, 0}, layers::kSteamTrain);
    fx->_brakeSparksVFX.emplace_back(side->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Sparks));
  }
}

}  // namespace scenes
