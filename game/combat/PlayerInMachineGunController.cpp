/*
 * Runs the train's weapons from one Update: input is read, the pivot turned, the aiming ray cast,
 * and then one handler works the mounted weapon. The handlers start and stop coroutines, which do
 * the timed work over later frames. The rays leave their result in members, where the shots pick
 * it up. Damage is looked up per weapon and goes through HitMonster to the director. The two
 * machine guns share one coroutine, sound and smoke effect but keep separate heat.
 */
#include "game/combat/PlayerInMachineGunController.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRect.h"
#include "game/combat/FireThrowerDetector.h"
#include "game/combat/ObjectsPool.h"
#include "game/combat/R65RocketHead.h"
#include "game/common/GameLog.h"
#include "game/common/LayersAndTags.h"
#include "game/content/InputNames.h"
#include "game/world/DoorDestroyingByMG.h"
#include "game/director/GameplayManager.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

namespace {

constexpr const char* kMonsterTag = tags::kMonsterTrain;
constexpr float kPointBlankRadius = 0.05f;

// An effect or sound left unset is skipped, so the weapon still works without it.
void PlayVFX(const engine::Ref<engine::ParticleEmitter>& fx) {
  if (auto* p = fx.get()) p->Play();
}
void StopVFX(const engine::Ref<engine::ParticleEmitter>& fx) {
  if (auto* p = fx.get()) p->Stop();
}
void PlaySFX(const engine::Ref<engine::AudioSource>& s) {
  if (auto* p = s.get()) p->Play();
}
void StopSFX(const engine::Ref<engine::AudioSource>& s) {
  if (auto* p = s.get()) p->Stop();
}

}  // namespace

void PlayerInMachineGunController::Awake() { engine::ClaimFirst(instance, this); }

void PlayerInMachineGunController::Start() {
  _screenCenterX = static_cast<float>(engine::Screen::width()) * 0.5f;
  _screenCenterY = static_cast<float>(engine::Screen::height()) * 0.5f;
  if (auto* hud = _mobileRigBtnsRefs.get(); hud && hud->CenterCircleSprite()) {
    _centerCircleRect = hud->CenterCircleSprite()->GetComponent<engine::UIRect>();
  }
  _gameplayManager = GameplayManager::instance;
}

// Takes over the sensitivities of the player on foot. With no player the old ones stay; they start
// at 0, which keeps the gun from turning until they are set.
void PlayerInMachineGunController::UpdateSensitivities() {
  if (auto* player = PlayerMoveController::instance.get()) {
    SetSensitivities(player->HorizontalRotationSensitivity(), player->VerticalRotationSensitivity());
  }
}

void PlayerInMachineGunController::ResetCrossFormPos() {
  _crossPosX = _screenCenterX;
  _crossPosY = _screenCenterY;
}

void PlayerInMachineGunController::Update() {
  // A rack change takes the flame away with the fire thrower, also off the platform.
  if (_flameRoutine && !_currentWeaponIsFireThrower) StopFlame();
  // Comes before the platform check, so the barrel turns for as long as _rotate is set. At 720
  // degrees per second a frame of 1/60 s turns it by 12 degrees.
  if (_rotate) {
    if (auto* section = _rotationSection.get()) {
      section->transform().Rotate({0, 0, _rotationSectionSpeed * static_cast<float>(engine::Time::deltaTime())});
    }
  }
  if (!_playerIsInMachineGunPlatform) return;
  // The turn comes before the ray so that this frame's aim is the one cast, and the ray before the
  // handlers so that they start with a fresh hit.
  ReadInputs();
  RotateWeapon();
  CastAimingRays();
  // The machine guns are tested first and win if several weapon flags are set, as with the
  // defaults, where machine gun one and the fire thrower are both on.
  if (MachineGunMounted()) {
    HandleMachineGuns();
  } else if (_currentWeaponIsR65Launcher) {
    HandleR65Launcher();
  } else if (_currentWeaponIsFireThrower) {
    HandleFlameThrower();
  }
}

void PlayerInMachineGunController::ReadInputs() {
  _mouseXInput = engine::Input::GetAxis(input_names::kMouseX);
  _mouseYInput = engine::Input::GetAxis(input_names::kMouseY);
  // The gun fires while a talk or a lesson hides the HUD too: a hunt does not wait for it.
  _fireDown = engine::Input::GetButtonDown(input_names::kFire1);
  _fireHeld = engine::Input::GetButton(input_names::kFire1);
  _fireUp = engine::Input::GetButtonUp(input_names::kFire1);
}

void PlayerInMachineGunController::RotateWeapon() {
  engine::GameObject* pivot = _targetRotationsTransform.get();
  if (!pivot) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  _yawDelta = _horizontalSensitivity * _mouseXInput * dt;
  // The touch pad keeps the gun's own formula; the mouse (and a pad's stick)
  // aims the way it turns the head on foot: up aims up.
  const float touchY = engine::Input::GetTouchAxis(input_names::kMouseY);
  // Splits the axis into its touch part and the rest and gives them opposite signs. Touch 1 with
  // axis 1 gives 1 - 0 = 1, which pitches the gun down; a mouse at 1 without touch gives 0 - 1 =
  // -1, which pitches it up.
  _pitchDelta = _verticalSensitivity * (touchY - (_mouseYInput - touchY)) * dt;
  const engine::Vec3 e = pivot->transform().localEulerAngles();
  // Pitch is compared in its 0 to 360 form: up to 180 is below level, beyond that above it. With
  // both limits at 60, 70 becomes 60 and 290 becomes 300, while 330, which is 30 up, stays.
  float p = engine::WrapAngle360(e.x) + _pitchDelta;
  const float upperBound = 360 - _upperVerticalRotationLimit;
  if (p >= 0 && p <= 180) {
    p = std::min(p, _lowerVerticalRotationLimit);
  } else if (p > 180 && p < 360 && p < upperBound) {
    p = upperBound;
  }
  // Exact comparison works because the clamps above assign these very values.
  _verticalLimitReached = p == _lowerVerticalRotationLimit || p == upperBound;
  pivot->transform().SetLocalEulerAngles({p, e.y + _yawDelta, 0});
}

void PlayerInMachineGunController::CastAimingRays() {
  if (MachineGunMounted()) {
    // Cleared first, so a ray that misses or an unset fire point leaves no old target for the next
    // shot.
    _machineGunRayHit = false;
    _machineGunHitCollider = {};
    if (auto* muzzle = _machineGunFirePoint.get()) {
      engine::RaycastHit hit;
      _machineGunRayHit = engine::Physics::Raycast(muzzle->transform().position(), muzzle->transform().up(), &hit,
                                                   _maxMachineGunDistance, _hitScanWeaponsTargetLayers,
                                                   engine::QueryTriggers::Collide);
      if (_machineGunRayHit) {
        _machineGunHitPoint = hit.point;
        _machineGunHitCollider = hit.collider;
      }
      // A ray does not see the collider it starts in: when the monster presses
      // so close that the muzzle is inside its body, the bullets hit it point-blank.
      const engine::Vec3 at = muzzle->transform().position();
      // Triggers are left out here though the ray takes them, so a trigger volume around the
      // muzzle is no point-blank hit. A match replaces whatever the ray found, and the muzzle
      // itself becomes the hit point.
      for (engine::Collider* c : engine::Physics::OverlapSphere(at, kPointBlankRadius, _hitScanWeaponsTargetLayers,
                                                                engine::QueryTriggers::Ignore)) {
        if (!c->gameObject().CompareTag(kMonsterTag)) continue;
        _machineGunRayHit = true;
        _machineGunHitPoint = at;
        _machineGunHitCollider = c;
        break;
      }
    }
  } else if (_currentWeaponIsR65Launcher) {
    _r65RayHit = false;
    _r65HitCollider = {};
    if (auto* dummy = _fakeRocketWarHead.get()) {
      engine::RaycastHit hit;
      _r65RayHit = engine::Physics::Raycast(dummy->transform().position(), -dummy->transform().right(), &hit,
                                            kR65RayLength, _hitScanWeaponsTargetLayers);
      if (_r65RayHit) {
        _r65HitPoint = hit.point;
        _r65HitCollider = hit.collider;
      }
    }
  }
}

float PlayerInMachineGunController::DamageOf(const TrainWeaponScriptableObject& weapon) {
  auto* train = SteamTrainController::instance.get();
  return weapon.DamagePerHitAtLevel(train ? train->TrainDamageLevelForTables() : 1);
}

void PlayerInMachineGunController::HitMonster(float damage) {
  GameplayManager* director = _gameplayManager ? _gameplayManager.get() : GameplayManager::instance.get();
  if (director) director->OnPlayerHitBigMonsterAIByTrainWeapon(damage);
}

// ---- machine guns ---------------------------------------------------------------

void PlayerInMachineGunController::InitializeMachineGunsSparklesPool() {
  // Called each frame while a machine gun is mounted, so the flag is what keeps the copies from
  // being made again.
  if (_sparklesPoolInitialized) return;
  if (auto* pool = _machineGunSparklesPool.get()) pool->InitializePool();
  _sparklesPoolInitialized = true;
}

void PlayerInMachineGunController::HandleMachineGuns() {
  InitializeMachineGunsSparklesPool();
  // The handle stays set through the overheating rest, so a new press cannot start a second
  // routine that skips the rest.
  if (_fireDown && !_machineGunFireRoutine) _machineGunFireRoutine = StartRoutine(MachineGunFireRoutine());
  const bool resting = _currentWeaponIsMachineGunOne ? _machineGunOverheated : _superMachineGunOverheated;
  // Letting go during the rest must not stop the routine, as only its last steps clear the heat
  // and the overheated flag.
  if (!_fireHeld && _machineGunFireRoutine && !resting) StopMachineGunFire();
}

void PlayerInMachineGunController::StopMachineGunFire() {
  _machineGunFireRoutine.Stop();
  _machineGunFireRoutine = {};
  SetRotate(false);
  StopSFX(_machinegunShootingSFX);
  StopVFX(_firePointMachineGunVFX);
}

engine::Routine PlayerInMachineGunController::MachineGunFireRoutine() {
  PlaySFX(_machinegunShootingSFX);
  SetRotate(true);
  const engine::Vec3 local = _currentWeaponIsMachineGunOne ? engine::Vec3(0) : engine::Vec3(0, -0.001f, 0);
  if (auto* smoke = _overheatedMachineGunOneVFX.get()) smoke->transform().SetLocalPosition(local);
  if (auto* flash = _firePointMachineGunVFX.get()) flash->transform().SetLocalPosition(local);
  for (;;) {
    MachineGunShot();
    if (!MachineGunMounted()) co_return;
    co_await engine::WaitForSeconds(_machinegunShootingInterval);
    const bool normal = _currentWeaponIsMachineGunOne;
    // These refer to members of the gun mounted now and are used again after the rest, so the rest
    // is credited to the gun that overheated even if the weapon changes meanwhile.
    float& fireTime = normal ? _machineGunFireTime : _superMachineGunFireTime;
    bool& overheated = normal ? _machineGunOverheated : _superMachineGunOverheated;
    // Heat adds up over separate bursts, as letting go does not lower it. At 0.05 s a shot,
    // machine gun one overheats after about 150 shots (7.5 s) and the super machine gun after
    // about 170 (8.5 s).
    fireTime += _machinegunShootingInterval;
    if (fireTime > (normal ? _machineGunMaxFireTime : _superMachineGunMaxFireTime)) {
      overheated = true;
      StopSFX(_machinegunShootingSFX);
      StopVFX(_firePointMachineGunVFX);
      PlayVFX(_overheatedMachineGunOneVFX);
      if (!normal) SetRotate(false);
      co_await engine::WaitForSeconds(normal ? _machineGunRestTime : _superMachineGunRestTime);
      fireTime = 0;
      StopVFX(_overheatedMachineGunOneVFX);
      overheated = false;
      if (engine::Input::GetButton(input_names::kFire1)) {
        PlaySFX(_machinegunShootingSFX);
        PlayVFX(_firePointMachineGunVFX);
        if (!normal) SetRotate(true);
      }
    }
  }
}

void PlayerInMachineGunController::MachineGunShot() {
  ++_shotsFired;
  PlayVFX(_firePointMachineGunVFX);
  if (!_machineGunRayHit) return;
  ObjectsPool* pool = _machineGunSparklesPool.get();
  // Both look-ups come before SetActive: once this copy is active the pool would offer the next
  // free one, and object and effect would no longer match.
  engine::GameObject* spark = pool ? pool->GetPooledObject() : nullptr;
  engine::ParticleEmitter* sparkVFX = pool ? pool->GetPooledVFXObject() : nullptr;
  if (spark) {
    spark->transform().SetPosition(_machineGunHitPoint);
    spark->SetActive(true);
    if (sparkVFX) sparkVFX->Play();
  } else {
    // An exhausted pool costs only the spark; the damage below still counts. If a copy lasts 1.5
    // s, a shot every 0.05 s keeps about 30 busy.
    GameLog::LogError("ERROR: Tried to get a machine sparkle from pool,  but failed...");
  }
  engine::Collider* hit = _machineGunHitCollider.get();
  // The collider may be gone by now, as the routine fires on its own clock and not right after the
  // ray.
  if (!hit) return;
  if (hit->gameObject().CompareTag(kMonsterTag)) {
    HitMonster(DamageOf(_currentWeaponIsMachineGunOne ? _machineGunOneWeaponData : _superMachineGunWeaponData));
  }
  // At milestone 8 the storage door wears down under the fire.
  GameplayManager* director = _gameplayManager ? _gameplayManager.get() : GameplayManager::instance.get();
  if (director && director->CurrentGameplayMilestone() == 8 &&
      hit->gameObject().layer() == engine::Physics::NameToLayer("DestructibleByWeapon")) {
    DoorDestroyingByMG* door = director->TargetDoorToDestroy();
    if (door && !door->IsDoorDestroyed()) door->OnBulletDamageTaken();
  }
}

// ---- rocket launcher ------------------------------------------------------------

void PlayerInMachineGunController::InitializeR65RocketsLauncher() {
  engine::GameObject* dummy = _fakeRocketWarHead.get();
  // Runs every frame with the launcher mounted but builds a rocket only when none is held. The
  // copy takes the dummy's parent and pose, so it sits where the dummy does.
  if (!_currentReadyR65WarHead && _R65WarHeadPrefab && dummy) {
    engine::Transform* parent = dummy->transform().parent();
    engine::GameObject* copy = engine::Instantiate(*_R65WarHeadPrefab, parent);
    copy->SetActive(true);
    copy->transform().SetLocalPosition(dummy->transform().localPosition());
    copy->transform().SetLocalRotation(dummy->transform().localRotation());
    if (auto* rocket = copy->GetComponent<R65RocketHead>()) {
      rocket->PrepareForLaunch();
      _currentReadyR65WarHead = rocket;
    } else {
      GameLog::LogError("PlayerInMachineGunController: the rocket template has no rocket head");
      engine::Destroy(copy);
    }
  }
  _R65LauncherInitialized = true;
}

void PlayerInMachineGunController::HandleR65Launcher() {
  if (auto* smoke = _overheatedMachineGunOneVFX.get(); smoke && smoke->isPlaying()) smoke->Stop();
  InitializeR65RocketsLauncher();
  if (_fireDown && _r65Ready) {
    _r65LaunchRoutine.Stop();
    _r65LaunchRoutine = StartRoutine(R65LaunchRoutine());
  }
}

void PlayerInMachineGunController::UpdateExplosionPoint() {
  engine::Collider* hit = _r65HitCollider.get();
  // Only a hit on the monster's layer moves the explosion marker; otherwise it stays where it last
  // was.
  if (!_r65RayHit || !hit || hit->gameObject().layer() != layers::kMonsterTrain) return;
  auto* monster = MonsterTrainAIController::instance.get();
  if (engine::GameObject* at = monster ? monster->R65RocketExplosionTransform() : nullptr) {
    at->transform().SetPosition(_r65HitPoint);
  }
}

engine::Routine PlayerInMachineGunController::R65LaunchRoutine() {
  // Lowered before the first wait, so presses during the launch are ignored. With a rocket loaded,
  // the next shot is possible after about 0.025 + 2 = 2.025 s.
  _r65Ready = false;
  // Local references keep this launch on its own rocket and dummy over the waits, whatever the
  // members hold by then.
  engine::Ref<R65RocketHead> rocket = _currentReadyR65WarHead;
  engine::Ref<engine::GameObject> dummy = _fakeRocketWarHead;
  if (rocket && dummy) {
    engine::Transform& rt = rocket->transform();
    rt.SetParent(dummy->transform().parent(), false);
    rt.SetLocalPosition(dummy->transform().localPosition());
    rt.SetLocalEulerAngles(dummy->transform().localEulerAngles());
    if (auto* r = rocket->RocketHeadRenderer()) r->SetEnabled(true);
    dummy->SetActive(false);
    UpdateExplosionPoint();
    engine::Tween slide = engine::Tweens::MoveLocalX(rt, kRocketSlideX, kRocketSlideTime).SetEase(engine::Ease::Linear);
    co_await slide.WaitForCompletion();
    if (rocket) {
      // Taken out of the gun's hierarchy, so turning the gun no longer drags the flying rocket
      // along.
      rocket->transform().SetParent(nullptr, true);
      rocket->LaunchRocketHead();
      ++_rocketsLaunched;
    }
  }
  co_await engine::WaitForSeconds(kRocketReloadTime);
  // The empty reference makes the next InitializeR65RocketsLauncher build a fresh rocket.
  _currentReadyR65WarHead = {};
  if (dummy) dummy->SetActive(true);
  _r65Ready = true;
}

// ---- fire thrower ---------------------------------------------------------------

void PlayerInMachineGunController::HandleFlameThrower() {
  if (auto* smoke = _overheatedMachineGunOneVFX.get(); smoke && smoke->isPlaying()) smoke->Stop();
  if (_fireDown && !_flameRoutine) _flameRoutine = StartRoutine(FlameRoutine());
  if (!_fireHeld && _flameRoutine) StopFlame();
}

void PlayerInMachineGunController::StopFlame() {
  _flameRoutine.Stop();
  _flameRoutine = {};
  StopVFX(_weaponFireVFX);
  StopSFX(_flameThrowingSFXPlayer);
}

engine::Routine PlayerInMachineGunController::FlameRoutine() {
  PlayVFX(_weaponFireVFX);
  PlaySFX(_flameThrowingSFXPlayer);
  // A burst let go within 0.15 s is stopped in this wait and adds no flame time; a longer one has
  // the whole warm-up counted afterwards.
  co_await engine::WaitForSeconds(kFlameWarmUp);
  AddFlameTime(static_cast<float>(kFlameWarmUp));
  for (;;) {
    co_await engine::NextFrame();
    AddFlameTime(static_cast<float>(engine::Time::deltaTime()));
  }
}

void PlayerInMachineGunController::AddFlameTime(float seconds) {
  _flameDamageTimer += seconds;
  auto* zone = _burningAreaDetector.get();
  // The timer carries over between bursts and also runs while the monster is outside the flame.
  // With an interval of 2, a burst of 1.2 s means a hit about 0.8 s into the next; after 3 s of
  // flame into empty air, the first update with the monster in the zone hits.
  if (!zone || !zone->IsBurningMonsterTrain() || _flameDamageTimer < _intervalToApplyFlameDamage) return;
  _flameDamageTimer = 0;
  ++_flameHits;
  HitMonster(DamageOf(_fireThrowerWeaponData));
  SpawnBurnEffect();
}

void PlayerInMachineGunController::SpawnBurnEffect() {
  engine::GameObject* origin = _flameThrowerCenterRaycastOrigin.get();
  if (!_currentWeaponIsFireThrower || !origin || !_fireBurnVFXPrefab) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin->transform().position(), origin->transform().forward(), &hit, kBurnRayLength,
                                _monsterTrainLayer) ||
      !hit.collider) {
    return;
  }
  // The burn rides on the monster the ray met.
  auto* monster = hit.collider->GetComponentInParent<MonsterTrainAIController>();
  // Without a monster controller above the collider, the burn is attached to the collider's own
  // object.
  engine::Transform& m = monster ? monster->transform() : hit.collider->transform();
  engine::GameObject* burn = engine::Instantiate(*_fireBurnVFXPrefab, &m);
  burn->SetActive(true);
  burn->transform().SetPosition(hit.point + m.forward() * 0.05f + m.up() * 0.05f);
  burn->transform().SetLocalEulerAngles({0, 0, 0});
  if (auto* fx = burn->GetComponentInChildren<engine::ParticleEmitter>()) fx->Play();
  // Each burn is removed after 7.75 to 9.75 s, so at one hit every 2 s about four or five overlap.
  engine::Destroy(burn, engine::Random::Range(7.75f, 9.75f));
  ++_burnEffectsSpawned;
}

// ---- leaving ----------------------------------------------------------------------

void PlayerInMachineGunController::DisableBoolInputsAndFire() {
  // ReadInputs does not run off the platform, so the last flags would otherwise stay set.
  _fireDown = _fireHeld = _fireUp = false;
  StopMachineGunFire();
  StopVFX(_weaponFireVFX);
}

// "firing" is the routine's state and not the button's, so it also covers the rest of an
// overheated gun.
void PlayerInMachineGunController::DumpState(nlohmann::json& out) const {
  out["onPlatform"] = _playerIsInMachineGunPlatform;
  out["machineGunFireTime"] = _machineGunFireTime;
  out["machineGunOverheated"] = _machineGunOverheated;
  out["superMachineGunFireTime"] = _superMachineGunFireTime;
  out["superMachineGunOverheated"] = _superMachineGunOverheated;
  out["firing"] = firing();
  out["shots"] = _shotsFired;
  out["r65Ready"] = _r65Ready;
  out["rockets"] = _rocketsLaunched;
  out["flameOn"] = flameOn();
  out["flameDamageTimer"] = _flameDamageTimer;
}

// The methods above still check each of these for null before using it, so an unset one drops only
// its own part.
void PlayerInMachineGunController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _mobileRigBtnsRefs);
  SCENE_NEED(r, _targetRotationsTransform);
  SCENE_NEED(r, _machineGunFirePoint);
  SCENE_NEED(r, _firePointMachineGunVFX);
  SCENE_NEED(r, _machinegunShootingSFX);
  SCENE_NEED(r, _machineGunSparklesPool);
  SCENE_NEED(r, _overheatedMachineGunOneVFX);
  SCENE_NEED(r, _rotationSection);
  SCENE_NEED(r, _R65WarHeadPrefab);
  SCENE_NEED(r, _fakeRocketWarHead);
  SCENE_NEED(r, _weaponFireVFX);
  SCENE_NEED(r, _burningAreaDetector);
  SCENE_NEED(r, _flameThrowingSFXPlayer);
  SCENE_NEED(r, _flameThrowerCenterRaycastOrigin);
  SCENE_NEED(r, _fireBurnVFXPrefab);
}

}  // namespace frostrail
