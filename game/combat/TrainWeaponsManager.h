#pragma once
// The train's arsenal: which weapons the player owns and which one is mounted
// on the gun platform, kept in the preference store, and the rack items that
// show the owned weapons that are not mounted. The normal machine gun is
// always owned.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/SimpleInteractable.h"

namespace engine {
class Material;
}

namespace frostrail {

class PlayerInMachineGunController;

class TrainWeaponsManager : public engine::Component {
 public:
  // Each new one takes over.
  static inline engine::Ref<TrainWeaponsManager> instance;

  // What the store holds for the mounted weapon.
  enum class TrainWeaponKind : int {
    MACHINE_GUN_ONE = 0,
    R65_ROCKETS_LAUNCHER = 1,
    FIRE_THROWER = 2,
    SUPER_MACHINE_GUN = 3,
  };
  static constexpr int kWeaponKinds = 4;

  // A weapon is owned while its key exists, whatever it holds.
  static constexpr const char* PREF_MACHINE_GUN_ONE = "PREF_MachineGunOneOK";
  static constexpr const char* PREF_R65_ROCKETS_LAUNCHER = "PREF_R65RocketsLauncherOK";
  static constexpr const char* PREF_FIRE_THROWER = "PREF_FireThrowerOK";
  static constexpr const char* PREF_SUPER_MACHINE_GUN = "PREF_SuperMachineGunOK";
  // The mounted kind; absent means the normal machine gun.
  static constexpr const char* PREF_LAST_USED_TRAIN_WEAPON = "PREF_LastUsedTrainWeapon";

  // Scene references, in kind order.
  engine::Ref<PlayerInMachineGunController> _playerInMachineGunController;
  engine::Ref<engine::GameObject> _onCrochetMachineGunOneObj, _onCrochetRocketsLauncherObj,
      _onCrochetFireThrowerObj, _onCrochetSuperMachineGunObj;
  engine::Ref<engine::GameObject> _onPlatformMachineGunOneObj, _onPlatformRocketsLauncherObj,
      _onPlatformFirethrowerObj, _onPlatformSuperMachineGunObj;
  std::shared_ptr<engine::Material> _rangeGunMatToModify;
  std::vector<engine::Vec4> _weaponRangeGunColors;  // one per kind

  void Awake() override;
  void Start() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void AddWeaponToTrainArsenal(TrainWeaponKind kind);
  // The normal machine gun stays; the mounted weapon goes back to it.
  void RemoveWeaponFromTrainArsenal(TrainWeaponKind kind);
  // Ownership, not what the platform carries.
  bool TrainHasWeaponMounted(TrainWeaponKind kind) const;
  void DeletedSavedPrefsData();
  void OnUsedTrainWeaponChangedEvent(TrainWeaponKind kind);
  static std::string GetCorrectWeaponName(TrainWeaponKind kind);

  TrainWeaponKind CurrentTrainWeapon() const { return _currentTrainWeapon; }

 private:
  void RefreshMountedWeapons();
  static const char* OwnedKey(TrainWeaponKind kind);
  engine::GameObject* RackItem(int kind) const;
  engine::GameObject* PlatformModel(int kind) const;

  TrainWeaponKind _currentTrainWeapon = TrainWeaponKind::MACHINE_GUN_ONE;
};

// A rack item: aimed at it glows, used it mounts its weapon.
class TrainWeaponHandler : public SimpleInteractable {
 public:
  // Scene settings.
  engine::Ref<TrainWeaponsManager> _trainWeaponsManager;
  TrainWeaponsManager::TrainWeaponKind _trainWeaponHandler = TrainWeaponsManager::TrainWeaponKind::MACHINE_GUN_ONE;
  std::shared_ptr<engine::Material> _matToEmissionatize;  // may be empty

  void OnHoveringOverObjectStarted() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void OnHoveringOverObjectEnded() override;
  bool HasSpecialEffectsOnHovering() override { return _matToEmissionatize != nullptr; }
  void InteractWithObject() override;
  std::string GetHelpingDescription() override;
};

}  // namespace frostrail
