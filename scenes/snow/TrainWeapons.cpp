// The gun platform's weapons: the pivot the gun turns, the muzzle with its
// flash, sound and overheat smoke, the hit-spark pool, the rocket launcher's
// dummy rocket and rocket template, the fire thrower's nozzle, flame, sound
// and flame zone, the burn effect, and each weapon's damage table.
#include "scenes/snow/SnowAssembly.h"

#include "scenes/snow/Models.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/combat/FireThrowerDetector.h"
#include "game/combat/ObjectsPool.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/combat/R65RocketHead.h"

namespace scenes {

namespace {

engine::ParticleEmitter* Effect(GameObject* go, engine::ParticlePreset preset, bool playOnAwake = false) {
  auto* fx = go->AddComponent<engine::ParticleEmitter>(preset);
  fx->playOnAwake = playOnAwake;
  return fx;
}

// One hit's damage at train damage levels 1 to 10.
frostrail::TrainWeaponScriptableObject Weapon(const char* name, float atLevelOne, float atLevelTen) {
  frostrail::TrainWeaponScriptableObject w;
  w.weaponName = name;
  for (int k = 0; k < 10; ++k) w._weaponDamagerPerHitPerTrainLevel.push_back(atLevelOne + (atLevelTen - atLevelOne) * k / 9.0f);
  return w;
}

// Emitters throw along their up axis: this turns up to the pivot's forward.
const Quat kUpToForward = engine::LookRotation({0, -1, 0}, {0, 0, 1});

}  // namespace

void SnowAssembly::BuildGunPlatformWeapons(frostrail::PlayerInMachineGunController* gun, GameObject* pivot,
                                           GameObject* const models[4]) {
  using engine::LayerBit;
  gun->_targetRotationsTransform = pivot;
  gun->_hitScanWeaponsTargetLayers = LayerBit(layers::kDefault) | layers::kTerrainLayers |
                                     LayerBit(layers::kMonsterTrain) | LayerBit(layers::kDestructibleByWeapon) |
                                     LayerBit(layers::kProps);
  gun->_monsterTrainLayer = LayerBit(layers::kMonsterTrain);
  gun->_machineGunOneWeaponData = Weapon("Normal machine gun", 0.2f, 0.6f);
  gun->_superMachineGunWeaponData = Weapon("Super machine gun", 0.3f, 0.9f);
  gun->_fireThrowerWeaponData = Weapon("Dragon fire thrower", 5.0f, 14.0f);
  // The effects the weapons copy, kept switched off.
  GameObject* templates = _scene.CreateObject("CombatTemplates");
  templates->SetActive(false);

  // Both machine guns fire from one muzzle at the barrels' end.
  GameObject* muzzle = MakeLocal(_scene, "MachineGunFirePoint", &pivot->transform(), {0, 0.05f, 1.95f}, layers::kSteamTrain);
  muzzle->transform().SetLocalRotation(kUpToForward);
  GameObject* flash = MakeLocal(_scene, "MuzzleFlash", &muzzle->transform(), Vec3(0), layers::kSteamTrain);
  gun->_firePointMachineGunVFX = Effect(flash, engine::ParticlePreset::MuzzleFlash);
  gun->_machinegunShootingSFX = AddSound(muzzle, "MachineGunFireLoop", true, 4.0f);
  GameObject* smoke = MakeLocal(_scene, "OverheatSmoke", &muzzle->transform(), Vec3(0), layers::kSteamTrain);
  auto* smokeFX = Effect(smoke, engine::ParticlePreset::Smoke);
  smokeFX->settings.drift = {0, 1.2f, 0};
  gun->_overheatedMachineGunOneVFX = smokeFX;
  gun->_machineGunFirePoint = muzzle;
  // The super machine gun's barrels spin while it fires.
  gun->_rotationSection = ModelPart(_scene, models[3], "RotationSection", &models[3]->transform(), {0, 0.05f, 0.3f});

  // Sparks where the bullets land, in the world, reused from a pool.
  GameObject* sparkTemplate = MakeLocal(_scene, "MachineGunHitSparkles", &templates->transform(), Vec3(0), layers::kIgnoreRaycast);
  Effect(sparkTemplate, engine::ParticlePreset::Sparks, true);
  auto* ricochet = AddSound(sparkTemplate, "BulletHit", false, 4.0f);
  ricochet->playOnAwake = true;  // each time a copy is taken from the pool
  ricochet->volume = 0.5f;
  sparkTemplate->AddComponent<frostrail::ObjectAutoDisabler>();
  GameObject* poolObj = _scene.CreateObject("MachineGunSparklesPool");
  auto* pool = poolObj->AddComponent<frostrail::ObjectsPool>();
  pool->_objectToPool = sparkTemplate;
  pool->_amountToPool = 32;  // 20 shots a second, each spark lives 1.5 s
  pool->_poolParentTransform = poolObj;
  gun->_machineGunSparklesPool = pool;

  // The rocket launcher: its tube's -x points down the barrel; the dummy
  // rocket shown in it is replaced by the loaded rocket at launch.
  GameObject* tube = MakeLocal(_scene, "LauncherTube", &models[1]->transform(), {0, 0.05f, 1.1f}, layers::kSteamTrain);
  tube->transform().SetLocalRotation(engine::LookRotation({1, 0, 0}, {0, 1, 0}));
  GameObject* dummy = MakeLocal(_scene, "FakeRocketWarHead", &tube->transform(), Vec3(0), layers::kSteamTrain);
  PlaceModel(_scene, "weapons.glb", &dummy->transform(), layers::kSteamTrain, "R65Rocket");
  gun->_fakeRocketWarHead = dummy;

  GameObject* rocketObj = MakeLocal(_scene, "R65WarHead", &templates->transform(), Vec3(0), layers::kIgnoreRaycast);
  auto* rocket = rocketObj->AddComponent<frostrail::R65RocketHead>();
  rocketObj->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  rocket->_rocketWarHeadRb = rocketObj->GetComponent<engine::Rigidbody>();
  // A trigger until launched: the loaded rocket pushes nothing in the tube.
  rocket->_rocketCollider = AddBoxCollider(rocketObj, {0.9f, 0.2f, 0.2f}, Vec3(0), true);
  if (GameObject* look = PlaceModel(_scene, "weapons.glb", &rocketObj->transform(), layers::kIgnoreRaycast, "R65Rocket")) {
    rocket->_rocketHeadRenderer = look->GetComponentInChildren<engine::MeshRenderer>(true);
  }
  rocket->_rocketNoseTR = MakeLocal(_scene, "Nose", &rocketObj->transform(), {-0.45f, 0, 0}, layers::kIgnoreRaycast);
  GameObject* exhaust = MakeLocal(_scene, "Exhaust", &rocketObj->transform(), {0.45f, 0, 0}, layers::kIgnoreRaycast);
  exhaust->transform().SetLocalRotation(engine::AngleAxis(-90, {0, 0, 1}));  // up: out of the tail
  rocket->_startLaunchVFX = Effect(exhaust, engine::ParticlePreset::Smoke);
  GameObject* blast = MakeLocal(_scene, "Explosion", &rocketObj->transform(), Vec3(0), layers::kIgnoreRaycast);
  rocket->_explosionVFX = Effect(blast, engine::ParticlePreset::Explosion);
  rocket->_rocketExplosionSFXPlayer = AddSound(blast, "Explosion", false, 15.0f);
  rocket->_rocketLaunchSFXPlayer = AddSound(rocketObj, "RocketLaunch", false, 4.0f);
  rocket->_r65RocketsLauncherWeaponData = Weapon("R65 rockets launcher", 8.0f, 22.0f);
  rocket->_collideableLayers = {layers::kDefault,      layers::kTerrain, layers::kFpvCameraIgnore, layers::kMonsterTrain,
                                layers::kDestructibleByWeapon, layers::kProps};
  rocket->_moveUsingSpeed = true;
  gun->_R65WarHeadPrefab = rocketObj;

  // The fire thrower: the flame from its nozzle, and the zone it burns.
  GameObject* nozzle = MakeLocal(_scene, "FlameNozzle", &pivot->transform(), {0, 0.05f, 1.9f}, layers::kSteamTrain);
  GameObject* flame = MakeLocal(_scene, "Flame", &nozzle->transform(), Vec3(0), layers::kSteamTrain);
  flame->transform().SetLocalRotation(kUpToForward);
  auto* flameFX = Effect(flame, engine::ParticlePreset::Fire);
  flameFX->settings.speedMin = 9;
  flameFX->settings.speedMax = 13;
  flameFX->settings.lifetimeMin = 0.6f;
  flameFX->settings.lifetimeMax = 0.9f;
  flameFX->settings.sizeStart = 0.4f;
  flameFX->settings.sizeEnd = 1.4f;
  flameFX->settings.rate = 160;
  gun->_weaponFireVFX = flameFX;
  gun->_flameThrowingSFXPlayer = AddSound(nozzle, "FlameLoop", true, 4.0f);
  gun->_flameThrowerCenterRaycastOrigin = nozzle;
  GameObject* zone = MakeLocal(_scene, "FlameZone", &pivot->transform(), {0, 0, 8.0f}, layers::kIgnoreRaycast);
  AddBoxCollider(zone, {4.0f, 4.0f, 12.0f}, Vec3(0), true);
  gun->_burningAreaDetector = zone->AddComponent<frostrail::FireThrowerDetector>();
  GameObject* burn = MakeLocal(_scene, "FireBurn", &templates->transform(), Vec3(0), layers::kIgnoreRaycast);
  auto* burnFX = Effect(burn, engine::ParticlePreset::Fire);
  burnFX->settings.speedMin = 0.5f;
  burnFX->settings.speedMax = 1.5f;
  burnFX->settings.rate = 40;
  gun->_fireBurnVFXPrefab = burn;
}

}  // namespace scenes
