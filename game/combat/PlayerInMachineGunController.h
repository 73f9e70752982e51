#pragma once
// The gun platform on the train. For now the look sensitivities that the
// player controller copies in, the manned flag the platform spot sets and the
// mounted-weapon flags the arsenal sets; aiming and firing come later.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class PlayerInMachineGunController : public engine::Component {
 public:
  static inline engine::Ref<PlayerInMachineGunController> instance;

  void Awake() override;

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

  // Weapon preparation and the platform-leave reset; they do their work once
  // the weapons fire.
  void InitializeMachineGunsSparklesPool() { _sparklesPoolInitialized = true; }
  void InitializeR65RocketsLauncher() { _R65LauncherInitialized = true; }
  void DisableBoolInputsAndFire() { _fireDown = _fireHeld = _fireUp = false; }
  void ResetCrossFormPos() {}
  bool SparklesPoolInitialized() const { return _sparklesPoolInitialized; }
  bool R65LauncherInitialized() const { return _R65LauncherInitialized; }

 protected:
  float _horizontalSensitivity = 0;
  float _verticalSensitivity = 0;
  bool _playerIsInMachineGunPlatform = false;
  bool _currentWeaponIsMachineGunOne = true;
  bool _currentWeaponIsR65Launcher = false;
  bool _currentWeaponIsFireThrower = true;
  bool _currentWeaponIsSuperMachineGun = false;
  bool _sparklesPoolInitialized = false;
  bool _R65LauncherInitialized = false;
  bool _fireDown = false, _fireHeld = false, _fireUp = false;
};

}  // namespace frostrail
