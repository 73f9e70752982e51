#pragma once
// The gun platform on the train. While the player mans it, it reads the look
// axes and "Fire1" each frame, turns the weapon pivot within its pitch limits,
// casts the mounted weapon's aiming ray and runs that weapon: both machine
// guns fire hit-scan shots and overheat, the rocket launcher slides out a
// rocket and reloads, the fire thrower burns the monster standing in its
// flame zone. Hits go through the director, which passes them on to the
// monster only while it hunts the player aboard.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/TrainWeaponScriptableObject.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEmitter;
class UIRect;
}  // namespace engine

namespace frostrail {

class FireThrowerDetector;
class GameplayManager;
class MobileRigBtnsRefs;
class ObjectsPool;
class R65RocketHead;

class PlayerInMachineGunController : public engine::Component {
 public:
  static inline engine::Ref<PlayerInMachineGunController> instance;

  static constexpr float kR65RayLength = 150;
  static constexpr float kBurnRayLength = 11.9f;
  static constexpr float kRocketSlideX = -0.9235f;
  static constexpr double kRocketSlideTime = 0.025;
  static constexpr double kRocketReloadTime = 2;
  static constexpr double kFlameWarmUp = 0.15;

  // ---- scene settings ----
  engine::Ref<MobileRigBtnsRefs> _mobileRigBtnsRefs;
  engine::Ref<engine::GameObject> _targetRotationsTransform;  // the weapon pivot
  float _lowerVerticalRotationLimit = 60;
  float _upperVerticalRotationLimit = 60;
  engine::LayerMask _hitScanWeaponsTargetLayers = engine::kAllLayers;
  // Both machine guns.
  TrainWeaponScriptableObject _machineGunOneWeaponData;
  engine::Ref<engine::GameObject> _machineGunFirePoint;  // its up is the firing direction
  engine::Ref<engine::ParticleEmitter> _firePointMachineGunVFX;
  engine::Ref<engine::AudioSource> _machinegunShootingSFX;
  float _machinegunShootingInterval = 0.05f;
  float _maxMachineGunDistance = 50;
  engine::Ref<ObjectsPool> _machineGunSparklesPool;
  float _machineGunMaxFireTime = 7.5f;
  float _machineGunRestTime = 3.75f;
  engine::Ref<engine::ParticleEmitter> _overheatedMachineGunOneVFX;
  TrainWeaponScriptableObject _superMachineGunWeaponData;
  float _superMachineGunMaxFireTime = 8.5f;
  float _superMachineGunRestTime = 1.5f;
  // The super machine gun's spinning barrel section, turned while "Rotate" is on.
  engine::Ref<engine::GameObject> _rotationSection;
  float _rotationSectionSpeed = 720;  // degrees per second
  // Rocket launcher.
  engine::Ref<engine::GameObject> _R65WarHeadPrefab;
  engine::Ref<engine::GameObject> _fakeRocketWarHead;  // its -right is the launch direction
  // Fire thrower.
  engine::Ref<engine::ParticleEmitter> _weaponFireVFX;
  engine::Ref<FireThrowerDetector> _burningAreaDetector;
  engine::Ref<engine::AudioSource> _flameThrowingSFXPlayer;
  TrainWeaponScriptableObject _fireThrowerWeaponData;
  engine::LayerMask _monsterTrainLayer = 0;
  engine::Ref<engine::GameObject> _flameThrowerCenterRaycastOrigin;
  engine::Ref<engine::GameObject> _fireBurnVFXPrefab;
  float _intervalToApplyFlameDamage = 2;

  void Awake() override;
  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // ---- properties ----
  float HorizontalSensitivity() const { return _horizontalSensitivity; }
  float VerticalSensitivity() const { return _verticalSensitivity; }
  void SetSensitivities(float horizontal, float vertical) {
    _horizontalSensitivity = horizontal;
    _verticalSensitivity = vertical;
  }
  bool PlayerIsInMachineGunPlatform() const { return _playerIsInMachineGunPlatform; }
  void SetPlayerIsInMachineGunPlatform(bool on) { _playerIsInMachineGunPlatform = on; }
  bool CurrentWeaponIsMachineGunOne() const { return _currentWeaponIsMachineGunOne; }
  void SetCurrentWeaponIsMachineGunOne(bool on) { _currentWeaponIsMachineGunOne = on; }
  bool CurrentWeaponIsR65Launcher() const { return _currentWeaponIsR65Launcher; }
  void SetCurrentWeaponIsR65Launcher(bool on) { _currentWeaponIsR65Launcher = on; }
  bool CurrentWeaponIsFireThrower() const { return _currentWeaponIsFireThrower; }
  void SetCurrentWeaponIsFireThrower(bool on) { _currentWeaponIsFireThrower = on; }
  bool CurrentWeaponIsSuperMachineGun() const { return _currentWeaponIsSuperMachineGun; }
  void SetCurrentWeaponIsSuperMachineGun(bool on) { _currentWeaponIsSuperMachineGun = on; }

  // ---- operations ----
  void InitializeMachineGunsSparklesPool();
  void InitializeR65RocketsLauncher();
  // On leaving the platform and at game over: a running flame routine and
  // its sound carry on.
  void DisableBoolInputsAndFire();
  void ResetCrossFormPos();
  void UpdateSensitivities();

  // ---- read by tests and the dump ----
  bool SparklesPoolInitialized() const { return _sparklesPoolInitialized; }
  bool R65LauncherInitialized() const { return _R65LauncherInitialized; }
  float yawDelta() const { return _yawDelta; }
  float pitchDelta() const { return _pitchDelta; }
  bool verticalLimitReached() const { return _verticalLimitReached; }
  float machineGunFireTime() const { return _machineGunFireTime; }
  float superMachineGunFireTime() const { return _superMachineGunFireTime; }
  bool machineGunOverheated() const { return _machineGunOverheated; }
  bool superMachineGunOverheated() const { return _superMachineGunOverheated; }
  bool firing() const { return _machineGunFireRoutine.running(); }
  bool barrelRotating() const { return _rotate; }
  int shotsFired() const { return _shotsFired; }
  bool r65Ready() const { return _r65Ready; }
  R65RocketHead* currentReadyR65WarHead() const { return _currentReadyR65WarHead.get(); }
  int rocketsLaunched() const { return _rocketsLaunched; }
  bool flameOn() const { return _flameRoutine.running(); }
  float flameDamageTimer() const { return _flameDamageTimer; }
  int flameHits() const { return _flameHits; }
  int burnEffectsSpawned() const { return _burnEffectsSpawned; }
  engine::Vec2 crossPos() const { return {_crossPosX, _crossPosY}; }

 private:
  void ReadInputs();
  void RotateWeapon();
  void CastAimingRays();
  void HandleMachineGuns();
  void HandleR65Launcher();
  void HandleFlameThrower();
  void StopMachineGunFire();
  void StopFlame();
  void MachineGunShot();
  void UpdateExplosionPoint();
  void AddFlameTime(float seconds);
  void SpawnBurnEffect();
  void SetRotate(bool on) { _rotate = on; }
  bool MachineGunMounted() const { return _currentWeaponIsMachineGunOne || _currentWeaponIsSuperMachineGun; }
  // The damage of a hit of this weapon at the train's damage level now.
  static float DamageOf(const TrainWeaponScriptableObject& weapon);
  void HitMonster(float damage);
  engine::Routine MachineGunFireRoutine();
  engine::Routine R65LaunchRoutine();
  engine::Routine FlameRoutine();

  bool _playerIsInMachineGunPlatform = false;
  float _yawDelta = 0, _pitchDelta = 0;
  bool _verticalLimitReached = false;
  float _horizontalSensitivity = 0, _verticalSensitivity = 0;
  float _mouseXInput = 0, _mouseYInput = 0;
  bool _fireDown = false, _fireHeld = false, _fireUp = false;
  float _screenCenterX = 0, _screenCenterY = 0;
  float _crossPosX = 0, _crossPosY = 0;
  engine::Ref<engine::UIRect> _centerCircleRect;
  engine::Ref<GameplayManager> _gameplayManager;
  bool _currentWeaponIsMachineGunOne = true;
  bool _sparklesPoolInitialized = false;
  float _machineGunFireTime = 0;
  bool _machineGunOverheated = false;
  engine::RoutineHandle _machineGunFireRoutine;
  bool _machineGunRayHit = false;
  engine::Vec3 _machineGunHitPoint{0, 0, 0};
  engine::Ref<engine::Collider> _machineGunHitCollider;
  bool _currentWeaponIsSuperMachineGun = false;
  bool _rotate = false;
  float _superMachineGunFireTime = 0;
  bool _superMachineGunOverheated = false;
  bool _currentWeaponIsR65Launcher = false;
  bool _R65LauncherInitialized = false;
  engine::Ref<R65RocketHead> _currentReadyR65WarHead;
  bool _r65Ready = true;
  engine::RoutineHandle _r65LaunchRoutine;
  bool _r65RayHit = false;
  engine::Vec3 _r65HitPoint{0, 0, 0};
  engine::Ref<engine::Collider> _r65HitCollider;
  bool _currentWeaponIsFireThrower = true;
  float _flameDamageTimer = 0;
  engine::RoutineHandle _flameRoutine;
  int _shotsFired = 0;
  int _rocketsLaunched = 0;
  int _flameHits = 0;
  int _burnEffectsSpawned = 0;
};

}  // namespace frostrail
