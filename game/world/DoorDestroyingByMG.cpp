/*
 * Hits taken at milestone 8 raise a counter, and passing the threshold starts a single timed
 * routine. That routine prepares the body, waits, clears the colliders, asks the director for the
 * later clean-up and then breaks the door.
 */
#include "game/world/DoorDestroyingByMG.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "game/director/GameplayManager.h"
#include "game/director/ProgressionEvents.h"

namespace frostrail {

void DoorDestroyingByMG::OnBulletDamageTaken() {
  auto* gm = _gameplayerManager.get();
  if (!gm || gm->CurrentGameplayMilestone() != 8) return;
  ++_bulletTakenCounter;
  // With the default of 50, the 51st hit gets through. The flag is set before the routine starts,
  // so hits landing during its one-second wait cannot start a second one.
  if (_bulletTakenCounter > _bulletsBeforeExplosion && !_isDoorDestroyed) {
    _isDoorDestroyed = true;
    DemolishStorageDoor();
  }
}

void DoorDestroyingByMG::DemolishStorageDoor() { StartRoutine(DemolishStorageDoorRoutine()); }

engine::Routine DoorDestroyingByMG::DemolishStorageDoorRoutine() {
  if (auto* door = _storageHouseDoorRayFireRigid.get()) door->Prepare();
  co_await engine::WaitForSeconds(1);
  for (const auto& c : _bigDoorColliders) {
    if (auto* collider = c.get()) collider->SetEnabled(false);
  }
  auto* gm = _gameplayerManager.get();
  if (gm) {
    if (auto* sound = gm->StorageHouseDestroySFXPlayer()) sound->Play();
    // The 3.5 seconds run from here, just before Demolish, so the fragments stay visible for about
    // that long.
    gm->CleanRayFireStorageFragments(3.5f);
  }
  if (auto* door = _storageHouseDoorRayFireRigid.get()) door->Demolish();
  if (gm) gm->_oneTimeProgressionEvent.Invoke(progression::kStorageDoorDemolished);
}

void DoorDestroyingByMG::DumpState(nlohmann::json& out) const {
  out["hits"] = _bulletTakenCounter;
  out["destroyed"] = _isDoorDestroyed;
}

void DoorDestroyingByMG::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _gameplayerManager);
  SCENE_NEED(r, _bigDoorColliders);
  SCENE_NEED(r, _storageHouseDoorRayFireRigid);
}

}  // namespace frostrail
