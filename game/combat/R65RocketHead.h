#pragma once
// One rocket of the R65 launcher: made hidden and frozen in the launcher,
// launched by a physics impulse or by a scripted accelerating flight along
// its -right direction, and exploding on its first contact with one of its
// collideable layers (or on its time-out), hurting the monster when it hit
// the monster's layer. It explodes once, and goes 4 s after that.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/TrainWeaponScriptableObject.h"
#include "game/common/LayersAndTags.h"

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
class ParticleEmitter;
class Rigidbody;
}  // namespace engine

namespace frostrail {

class R65RocketHead : public engine::Component {
 public:
  static constexpr double kTimeOut = 12.5;  // launch to explosion with no contact
  static constexpr double kDestroyDelay = 4;
  static constexpr double kExplosionVFXLife = 3;
  // Flight mode's speed at launch, then doubled and twice raised by half
  // (20, 30, 45 m/s): fast enough to leave the running train it is fired from.
  static constexpr float kFlyingSpeed = 10.0f;

  // Template settings.
  TrainWeaponScriptableObject _r65RocketsLauncherWeaponData;
  engine::Ref<engine::MeshRenderer> _rocketHeadRenderer;
  engine::Ref<engine::Rigidbody> _rocketWarHeadRb;
  engine::Ref<engine::ParticleEmitter> _startLaunchVFX;
  engine::Ref<engine::ParticleEmitter> _explosionVFX;
  std::vector<int> _collideableLayers;
  engine::Ref<engine::AudioSource> _rocketLaunchSFXPlayer;
  engine::Ref<engine::AudioSource> _rocketExplosionSFXPlayer;
  engine::Ref<engine::Collider> _rocketCollider;
  engine::Ref<engine::GameObject> _rocketNoseTR;
  int _monsterTrainLayerIndex = layers::kMonsterTrain;
  bool _moveUsingPhysics = false;
  float _forceAmount = 150;
  bool _moveUsingSpeed = false;
  float _flyingSpeed = kFlyingSpeed;

  engine::MeshRenderer* RocketHeadRenderer() const { return _rocketHeadRenderer.get(); }
  engine::Rigidbody* RocketWarHeadRb() const { return _rocketWarHeadRb.get(); }

  void PrepareForLaunch();
  void LaunchRocketHead();

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void RemapReferences(const engine::CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  bool isFlying() const { return _isFlying; }
  bool exploded() const { return _exploded; }
  bool hitMonster() const { return _hitMonster; }
  float flyingSpeed() const { return _flyingSpeed; }
  engine::Vec3 impactPoint() const { return _impactPoint; }

 private:
  void OnContact(engine::Collider& other, const engine::Vec3& point);
  void ExplodeRocketHead();
  engine::Routine AccelerationRoutine();
  engine::Routine TimeOutRoutine();

  engine::Vec3 _impactPoint{0, 0, 0};
  engine::Ref<engine::Collider> _hitCollider;
  bool _isFlying = false;
  bool _exploded = false;
  bool _hitMonster = false;
  engine::RoutineHandle _accelerationRoutine;
};

}  // namespace frostrail
