// The steam train: body colliders, the locomotive on its first route, the
// points and detectors riding with it, camera shots, and what the player uses
// on it: the cab controls, the spots, the upgrade case, the weapon rack and
// the gun platform's weapons, with the chuff, steam and brakes effects.
#include "scenes/snow/SnowAssembly.h"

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
#include "game/train/TrainUpgradesCase.h"

namespace scenes {

void SnowAssembly::BuildTrain() {
  const TrainStart* fresh = _map.StartForCheckpoint(1);
  const Route* route = _map.FindRoute(fresh ? fresh->route : _map.rails.routes.front().name);
  float dist = fresh ? fresh->distance : 0;
  Vec3 at = route->PointAt(dist), dir = route->TangentAt(dist);
  _train = Make(_scene, names::kSteamTrain, nullptr, at, std::atan2(dir.x, dir.z) * engine::kRad2Deg,
               layers::kSteamTrain);
  _train->SetTag(tags::kSteamTrain);
  AddKinematicBody(_train);
  // Chassis, boiler and cab, tender-wagon with the gun platform.
  AddBoxCollider(_train, {2.8f, 1.2f, 24.0f}, {0, 1.0f, -1.5f});
  AddBoxCollider(_train, {2.2f, 2.2f, 8.0f}, {0, 2.7f, 6.0f});
  AddBoxCollider(_train, {2.9f, 0.2f, 3.8f}, {0, 1.95f, 0.0f});  // cab floor
  auto* loco = _train->AddComponent<engine::Locomotive>();
  loco->routes.emplace_back(_splines[route->name]);
  loco->SetCustomStart(0, dist);
  auto body = std::make_shared<Mesh>(), trim = std::make_shared<Mesh>();
  Quat alongZ = engine::QuatFromEuler({90, 0, 0});
  body->Append(*Mesh::Box({2.4f, 0.9f, 24.0f}), Pose({0, 0.95f, -1.5f}));
  body->Append(*Mesh::Cylinder(1.1f, 8.4f, 12), Pose({0, 2.7f, 6.0f}, alongZ));
  body->Append(*Mesh::Cylinder(0.35f, 1.6f, 8), Pose({0, 4.3f, 8.8f}));  // chimney
  body->Append(*Mesh::Box({3.0f, 0.25f, 3.8f}), Pose({0, 4.6f, 0}));      // cab roof
  for (float x : {-1.4f, 1.4f}) {
    body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, 1.8f}));
    body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, -1.8f}));
  }
  body->Append(*Mesh::Box({2.8f, 1.3f, 0.15f}), Pose({0, 2.6f, 1.85f}));   // cab front
  body->Append(*Mesh::Box({2.8f, 0.5f, 9.5f}), Pose({0, 2.1f, -7.5f}));    // wagon bed
  body->Append(*Mesh::Cylinder(0.9f, 1.0f, 10), Pose({0, 2.85f, -7.5f}));  // gun ring
  for (float z : {-11.5f, -8.0f, -4.0f, 2.5f, 5.5f, 8.5f}) {
    for (float x : {-1.1f, 1.1f}) trim->Append(*Mesh::Cylinder(0.55f, 0.2f, 10), Pose({x, 0.55f, z}, engine::QuatFromEuler({0, 0, 90})));
  }
  trim->Append(*Mesh::Box({2.5f, 0.3f, 0.3f}), Pose({0, 1.3f, 10.4f}));  // buffer beam
  AddRenderer(_train, body, _palette.loco);
  GameObject* wheels = MakeLocal(_scene, "Wheels", &_train->transform(), Vec3(0), layers::kSteamTrain);
  AddRenderer(wheels, trim, _palette.locoTrim);
  // Points the train's and the story's components use, riding with the train.
  for (const auto& [name, local] : _map.train.points) {
    MakeLocal(_scene, name, &_train->transform(), local, layers::kSteamTrain);
  }
  for (const LocalPoints::Box& b : _map.train.boxes) {
    GameObject* d = MakeLocal(_scene, b.name, &_train->transform(), b.center, layers::kIgnoreRaycast);
    AddBoxCollider(d, b.size, Vec3(0), true);
  }
  // Cab controls and spots are interactable: the ray finds them on their layer.
  for (const char* n : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase",
                        "GunPlatformSpot", "GetInSpotLeft", "GetInSpotRight"}) {
    Transform* t = _train->transform().Find(n);
    if (!t) continue;
    t->gameObject().SetLayer(layers::kInteractable);
    t->gameObject().SetTag(tags::kInteractable);
    AddBoxCollider(&t->gameObject(), {0.5f, 0.6f, 0.5f}, Vec3(0));
    GameObject* model = MakeLocal(_scene, "Model", t, Vec3(0), layers::kInteractable);
    AddRenderer(model, Mesh::Box({0.25f, 0.45f, 0.25f}), _palette.Own({0.75f, 0.6f, 0.2f, 1}, std::string(n) + "Mat"));
  }
  for (const char* cam : {"GunPlatformCam", "TutoStepNineCam", "WendelEndingCam"}) {
    if (Transform* t = _train->transform().Find(cam)) {
      t->gameObject().AddComponent<engine::CameraShot>();
      t->gameObject().SetActive(false);
    }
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
  train->_steamTrainSystemManager = loco;
  // Health lost per monster hit by armor level.
  train->_monsterTrainDamagePerHitPerAmorLvl = {5.0f, 4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.75f, 1.5f, 1.25f};

  // The acceleration lever and the brakes: a handle that turns on a pivot.
  auto handle = [&](GameObject* control, const Vec3& euler) {
    GameObject* h = MakeLocal(_scene, "Handle", &control->transform(), {0, 0.05f, 0}, layers::kInteractable);
    h->transform().SetLocalEulerAngles(euler);
    AddRenderer(h, BoxAt({0.06f, 0.55f, 0.06f}, {0, 0.27f, 0}), _palette.locoTrim);
    return h;
  };
  GameObject* accelObj = Point(_train, "AccelerationLever");
  GameObject* brakesObj = Point(_train, "EmergencyBrakesLever");
  GameObject* enginesObj = Point(_train, "EnginesSwitch");
  auto* accel = accelObj->AddComponent<frostrail::TrainAccelerationLever>();
  auto* brakes = brakesObj->AddComponent<frostrail::TrainEmergencyBrakesLever>();
  auto* engines = enginesObj->AddComponent<frostrail::TrainEnginesController>();
  accel->_leverToRotate = handle(accelObj, accel->_localRotAtZero);
  accel->_steamTrainController = loco;
  accel->_trainEmergencyBrakesLever = brakes;
  accel->_onLeverSwitchedSFXPlayer = AddSound(accelObj, "LeverClunk");
  brakes->_leverToRotate = handle(brakesObj, brakes->_localRotAtBrakesOff);
  brakes->_steamTrainController = loco;
  brakes->_trainAccelerationLever = accel;
  brakes->_onLeverSwitchedSFXPlayer = AddSound(brakesObj, "LeverClunk");
  engines->_steamTrainController = loco;
  engines->_trainAccelerationLever = accel;
  engines->_onInteractSFXPlayer = AddSound(enginesObj, "SwitchClick");
  auto light = [&](const char* name, const Vec4& color, float x) {
    GameObject* l = MakeLocal(_scene, name, &enginesObj->transform(), {x, 0.3f, 0}, layers::kSteamTrain);
    auto mat = Material::Create(color, name);
    mat->unlit = true;
    AddRenderer(l, BoxAt({0.1f, 0.1f, 0.05f}, Vec3(0)), mat);
    return l;
  };
  engines->_enginesAreONObj = light("EnginesOnLight", {0.1f, 1.0f, 0.2f, 1}, -0.08f);
  engines->_enginesAreOFFObj = light("EnginesOffLight", {1.0f, 0.15f, 0.1f, 1}, 0.08f);
  train->_trainAccelerationLever = accel;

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
  const Vec4 colors[] = {{0.35f, 0.35f, 0.38f, 1}, {0.3f, 0.4f, 0.25f, 1}, {0.55f, 0.25f, 0.1f, 1}, {0.2f, 0.2f, 0.5f, 1}};
  // The pivot the gun turns carries the models, the muzzle and the gun's camera.
  GameObject* pivot = MakeLocal(_scene, "WeaponPivot", &platform->transform(), {0, 0.9f, 0}, layers::kSteamTrain);
  if (GameObject* cam = Point(_train, "GunPlatformCam")) cam->transform().SetParent(&pivot->transform(), true);
  GameObject* models[4];
  for (int k = 0; k < 4; ++k) {
    models[k] = MakeLocal(_scene, kinds[k], &pivot->transform(), Vec3(0), layers::kSteamTrain);
    auto barrel = std::make_shared<Mesh>();
    barrel->Append(*Mesh::Box({0.5f, 0.45f, 0.8f}), Pose(Vec3(0)));
    barrel->Append(*Mesh::Box({k == 1 ? 0.35f : 0.14f, k == 1 ? 0.35f : 0.14f, 1.6f}), Pose({0, 0.05f, 1.1f}));
    AddRenderer(models[k], barrel, Material::Create(colors[k], std::string(kinds[k]) + "Mat"));
  }
  BuildGunPlatformWeapons(gun, pivot, models);
  GameObject* range = MakeLocal(_scene, "RangeFinder", &platform->transform(), {0, 1.25f, 0.3f}, layers::kSteamTrain);
  auto rangeMat = Material::Create({1, 1, 1, 1}, "RangeFinderGlass");
  rangeMat->unlit = true;
  AddRenderer(range, BoxAt({0.2f, 0.12f, 0.2f}, Vec3(0)), rangeMat);

  // The rack on the cab's back wall: one item per weapon, shown while owned and not mounted.
  GameObject* rack = Point(_train, "WeaponRack");
  auto* arsenal = rack->AddComponent<frostrail::TrainWeaponsManager>();
  arsenal->_playerInMachineGunController = gun;
  arsenal->_rangeGunMatToModify = rangeMat;
  arsenal->_weaponRangeGunColors = {{1, 0.85f, 0.2f, 1}, {1, 0.3f, 0.2f, 1}, {1, 0.55f, 0.1f, 1}, {0.3f, 0.6f, 1, 1}};
  GameObject* items[4];
  for (int k = 0; k < 4; ++k) {
    items[k] = Usable(_scene, std::string("Rack") + kinds[k], &rack->transform(), {0, 0, -0.45f + 0.3f * k},
                      {0.25f, 0.5f, 0.25f});
    auto mat = _palette.Own(colors[k], std::string("Rack") + kinds[k] + "Mat");
    AddRenderer(items[k], BoxAt({0.12f, 0.45f, 0.12f}, Vec3(0)), mat);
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
  GameObject* chimney = MakeLocal(_scene, "ChimneySteam", &_train->transform(), {0, 5.2f, 8.8f}, layers::kSteamTrain);
  fx->_chuffSFXPlayer = AddSound(chimney, "TrainChuffLoop", true);
  fx->_chimneySteamVFX = chimney->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Steam);
  GameObject* wheels = MakeLocal(_scene, "BrakeSparks", &_train->transform(), {0, 0.2f, 2.5f}, layers::kSteamTrain);
  fx->_brakesSFXPlayer = AddSound(wheels, "BrakesScreech", true);
  for (float x : {-1.2f, 1.2f}) {
    GameObject* side = MakeLocal(_scene, x < 0 ? "Left" : "Right", &wheels->transform(), {x, 0, 0}, layers::kSteamTrain);
    fx->_brakeSparksVFX.emplace_back(side->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Sparks));
  }
}

}  // namespace scenes
