#pragma once
// The storage-house door the player shoots down with the train's machine gun
// at milestone 8: it counts the hits and, past its threshold, breaks into
// fragments once, which marks the story step in analytics.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class Destructible;
}  // namespace engine

namespace frostrail {

class GameplayManager;

class DoorDestroyingByMG : public engine::Component {
 public:
  // The hits the door withstands: it falls to the one after the last.
  static constexpr int kBulletsBeforeExplosion = 50;

  engine::Ref<GameplayManager> _gameplayerManager;
  std::vector<engine::Ref<engine::Collider>> _bigDoorColliders;
  engine::Ref<engine::Destructible> _storageHouseDoorRayFireRigid;
  int _bulletsBeforeExplosion = kBulletsBeforeExplosion;

  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // One machine-gun hit; only those at milestone 8 count.
  void OnBulletDamageTaken();
  bool IsDoorDestroyed() const { return _isDoorDestroyed; }
  int bulletTakenCounter() const { return _bulletTakenCounter; }

 private:
  void DemolishStorageDoor();
  engine::Routine DemolishStorageDoorRoutine();

  int _bulletTakenCounter = 0;
  bool _isDoorDestroyed = false;
};

}  // namespace frostrail
