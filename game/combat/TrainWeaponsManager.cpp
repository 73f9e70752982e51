/*
 * Keeps the owned weapons and the mounted kind in the preference store and makes the scene match
 * it. Adding, removing or switching a weapon writes the store first and then calls
 * RefreshMountedWeapons, which rebuilds the rack, the platform, the gun controller's flags and the
 * range material from what it reads back. Start does the first such pass, after Awake has made
 * sure the normal machine gun is owned. A rack item hands its kind to the manager when used, and
 * the manager does the rest.
 */
#include "game/combat/TrainWeaponsManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "engine/render/Material.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/common/GameLog.h"

namespace frostrail {

namespace {

using Kind = TrainWeaponsManager::TrainWeaponKind;

int ToInt(Kind k) { return static_cast<int>(k); }

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void TrainWeaponsManager::Awake() {
  engine::ClaimLast(instance, this);
  engine::Prefs::SetInt(PREF_MACHINE_GUN_ONE, 1);
}

void TrainWeaponsManager::Start() { RefreshMountedWeapons(); }

// Gives null for a value outside the enum; callers that take a kind from elsewhere check for that
// before touching the store.
const char* TrainWeaponsManager::OwnedKey(Kind kind) {
  switch (kind) {
    case Kind::MACHINE_GUN_ONE: return PREF_MACHINE_GUN_ONE;
    case Kind::R65_ROCKETS_LAUNCHER: return PREF_R65_ROCKETS_LAUNCHER;
    case Kind::FIRE_THROWER: return PREF_FIRE_THROWER;
    case Kind::SUPER_MACHINE_GUN: return PREF_SUPER_MACHINE_GUN;
  }
  return nullptr;
}

std::string TrainWeaponsManager::GetCorrectWeaponName(Kind kind) {
  switch (kind) {
    case Kind::MACHINE_GUN_ONE: return "NORMAL MACHINE GUN";
    case Kind::R65_ROCKETS_LAUNCHER: return "R65 ROCKETS LAUNCHER";
    case Kind::FIRE_THROWER: return "DRAGON FIRE THROWER";
    case Kind::SUPER_MACHINE_GUN: return "SUPER MACHINE GUN";
  }
  return {};
}

// The array order must follow the enum values, since the kind is the index. A kind out of range
// gives null, which Show skips.
engine::GameObject* TrainWeaponsManager::RackItem(int kind) const {
  const engine::Ref<engine::GameObject>* items[] = {&_onCrochetMachineGunOneObj, &_onCrochetRocketsLauncherObj,
                                                    &_onCrochetFireThrowerObj, &_onCrochetSuperMachineGunObj};
  return kind >= 0 && kind < kWeaponKinds ? items[kind]->get() : nullptr;
}

engine::GameObject* TrainWeaponsManager::PlatformModel(int kind) const {
  const engine::Ref<engine::GameObject>* models[] = {&_onPlatformMachineGunOneObj, &_onPlatformRocketsLauncherObj,
                                                     &_onPlatformFirethrowerObj, &_onPlatformSuperMachineGunObj};
  return kind >= 0 && kind < kWeaponKinds ? models[kind]->get() : nullptr;
}

// This grants ownership only: the new weapon appears on the rack, and the mounted one stays as it
// was.
void TrainWeaponsManager::AddWeaponToTrainArsenal(Kind kind) {
  if (const char* key = OwnedKey(kind)) engine::Prefs::SetInt(key, 1);
  RefreshMountedWeapons();
}

void TrainWeaponsManager::RemoveWeaponFromTrainArsenal(Kind kind) {
  if (kind != Kind::MACHINE_GUN_ONE) {
    if (const char* key = OwnedKey(kind)) engine::Prefs::DeleteKey(key);
  }
  // Done whichever kind is removed: with the fire thrower mounted, removing the rockets launcher
  // also puts the normal machine gun back on the platform.
  engine::Prefs::SetInt(PREF_LAST_USED_TRAIN_WEAPON, ToInt(Kind::MACHINE_GUN_ONE));
  RefreshMountedWeapons();
}

bool TrainWeaponsManager::TrainHasWeaponMounted(Kind kind) const {
  const char* key = OwnedKey(kind);
  return key && engine::Prefs::HasKey(key);
}

// Changes the store alone; the models and _currentTrainWeapon stay as they are until the next
// refresh.
void TrainWeaponsManager::DeletedSavedPrefsData() {
  for (int k = 0; k < kWeaponKinds; ++k) engine::Prefs::DeleteKey(OwnedKey(static_cast<Kind>(k)));
  engine::Prefs::DeleteKey(PREF_LAST_USED_TRAIN_WEAPON);
  // A fresh game still has the normal machine gun on its rack.
  engine::Prefs::SetInt(PREF_MACHINE_GUN_ONE, 1);
}

// Ownership is not checked here, so the caller must pass a kind the player has; a rack item is
// shown only for an owned one.
void TrainWeaponsManager::OnUsedTrainWeaponChangedEvent(Kind kind) {
  if (kind == _currentTrainWeapon) return;
  // Must precede the refresh, which takes the mounted kind from the store and not from
  // _currentTrainWeapon.
  engine::Prefs::SetInt(PREF_LAST_USED_TRAIN_WEAPON, ToInt(kind));
  _currentTrainWeapon = kind;
  RefreshMountedWeapons();
}

void TrainWeaponsManager::RefreshMountedWeapons() {
  for (int k = 0; k < kWeaponKinds; ++k) Show(RackItem(k), TrainHasWeaponMounted(static_cast<Kind>(k)));
  // Everything is switched off first, so that just one platform model and one gun flag are on at
  // the end, whatever was mounted before.
  for (int k = 0; k < kWeaponKinds; ++k) Show(PlatformModel(k), false);
  PlayerInMachineGunController* gun = _playerInMachineGunController.get();
  if (gun) {
    gun->SetCurrentWeaponIsMachineGunOne(false);
    gun->SetCurrentWeaponIsR65Launcher(false);
    gun->SetCurrentWeaponIsFireThrower(false);
    gun->SetCurrentWeaponIsSuperMachineGun(false);
  }

  int stored = 0;
  if (engine::Prefs::HasKey(PREF_LAST_USED_TRAIN_WEAPON)) {
    const int a = engine::Prefs::GetInt(PREF_LAST_USED_TRAIN_WEAPON, 0);
    // Reading with two different defaults exposes an unreadable value: a stored 2 comes back as 2
    // both times, while a value that is no integer falls back to 0 and then 1, and the two differ.
    const int b = engine::Prefs::GetInt(PREF_LAST_USED_TRAIN_WEAPON, 1);
    if (a != b) {
      GameLog::LogError("TrainWeaponsManager: \"PREF_LastUsedTrainWeapon\" is not a weapon kind; mounting the "
                        "normal machine gun");
    } else {
      stored = a;
    }
  }
  // An integer outside 0..3, such as 7, is logged and treated as 0. The store is not corrected, so
  // each refresh logs it again until another kind is written.
  if (stored < 0 || stored >= kWeaponKinds) {
    GameLog::LogError("ERROR: We have fallen in default case!!! what is the reason?!");
    stored = 0;
  }
  const Kind kind = static_cast<Kind>(stored);
  Show(PlatformModel(stored), true);
  // Has to follow the rack loop above, which showed every owned weapon. With kinds 0 and 2 owned
  // and 2 mounted, the rack ends up with 0 and the platform with 2.
  Show(RackItem(stored), false);
  _currentTrainWeapon = kind;
  if (gun) {
    // The two Initialize calls run on each refresh that finds their kind mounted, not only when
    // the weapon changes, so they have to bear being repeated.
    switch (kind) {
      case Kind::MACHINE_GUN_ONE:
        gun->SetCurrentWeaponIsMachineGunOne(true);
        gun->InitializeMachineGunsSparklesPool();
        break;
      case Kind::R65_ROCKETS_LAUNCHER:
        gun->SetCurrentWeaponIsR65Launcher(true);
        gun->InitializeR65RocketsLauncher();
        break;
      case Kind::FIRE_THROWER: gun->SetCurrentWeaponIsFireThrower(true); break;
      case Kind::SUPER_MACHINE_GUN: gun->SetCurrentWeaponIsSuperMachineGun(true); break;
    }
  }
  // A colour list too short for this kind leaves the material's previous colour in place. The
  // material is held by shared pointer, so its other holders see the change too.
  if (_rangeGunMatToModify && stored < static_cast<int>(_weaponRangeGunColors.size())) {
    _rangeGunMatToModify->color = _weaponRangeGunColors[static_cast<std::size_t>(stored)];
  }
}

void TrainWeaponsManager::DumpState(nlohmann::json& out) const {
  out["mounted"] = ToInt(_currentTrainWeapon);
  nlohmann::json owned = nlohmann::json::array();
  // Position k answers for kind k, so owning the normal gun and the fire thrower gives true,
  // false, true, false.
  for (int k = 0; k < kWeaponKinds; ++k) owned.push_back(TrainHasWeaponMounted(static_cast<Kind>(k)));
  out["owned"] = std::move(owned);
}

// ---- rack items -----------------------------------------------------------------

void TrainWeaponHandler::OnHoveringOverObjectStarted() {
  if (_matToEmissionatize) _matToEmissionatize->EnableKeyword(engine::kEmissionKeyword);
}

void TrainWeaponHandler::OnHoveringOverObjectEnded() {
  if (_matToEmissionatize) _matToEmissionatize->DisableKeyword(engine::kEmissionKeyword);
}

void TrainWeaponHandler::InteractWithObject() {
  // The sound plays even when the weapon is already mounted and the manager then ignores the call.
  engine::SoundManager::Play("itemPick2D");
  if (auto* manager = _trainWeaponsManager.get()) manager->OnUsedTrainWeaponChangedEvent(_trainWeaponHandler);
}

std::string TrainWeaponHandler::GetHelpingDescription() {
  return "Use Weapon: " + TrainWeaponsManager::GetCorrectWeaponName(_trainWeaponHandler);
}

void TrainWeaponsManager::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _playerInMachineGunController);
  SCENE_NEED(r, _onCrochetMachineGunOneObj);
  SCENE_NEED(r, _onCrochetRocketsLauncherObj);
  SCENE_NEED(r, _onCrochetFireThrowerObj);
  SCENE_NEED(r, _onCrochetSuperMachineGunObj);
  SCENE_NEED(r, _onPlatformMachineGunOneObj);
  SCENE_NEED(r, _onPlatformRocketsLauncherObj);
  SCENE_NEED(r, _onPlatformFirethrowerObj);
  SCENE_NEED(r, _onPlatformSuperMachineGunObj);
  SCENE_NEED(r, _rangeGunMatToModify);
}

void TrainWeaponHandler::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _trainWeaponsManager);
  // Optional because a rack item without this material simply does not glow; both hover methods
  // check for it.
  SCENE_OPTIONAL(r, _matToEmissionatize);
}

}  // namespace frostrail
