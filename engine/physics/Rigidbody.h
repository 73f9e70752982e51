#pragma once
// A rigid body: mass, velocity, forces and impulses (applied at the next
// physics step), kinematic switch, gravity, axis constraints and drag. The
// colliders on its object and below it make its shape.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// World-axis constraints, combinable.
enum RigidbodyConstraints : std::uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass() const { return _mass; }
  void SetMass(float m);
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // Forces and impulses pile up and are applied at the next physics step.
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  bool isKinematic() const { return _kinematic; }
  void SetKinematic(bool k);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool g);
  std::uint32_t constraints() const { return _constraints; }
  void SetConstraints(std::uint32_t c);
  bool freezeRotation() const { return (_constraints & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool f);
  float drag() const { return _drag; }
  void SetDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float d);
  // Kinematic: moves there during the next step (pushing what is in the way).
  // Dynamic: placed there at the next step.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  Vec3 position() const;
  Quat rotation() const;
  bool IsSleeping() const;
  void WakeUp();

  // Called when the body has fallen far below everything solid in the world
  // (PhysicsWorld::fallLimit); its owner puts it back. Without one the body
  // is held at the limit. Either way the fall is logged.
  std::function<void()> onFellOutOfWorld;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _kinematic = false;
  bool _useGravity = true;
  std::uint32_t _constraints = kConstraintsNone;
  // Pending at the next step.
  Vec3 _force{0, 0, 0}, _torque{0, 0, 0};
  Vec3 _deltaV{0, 0, 0}, _deltaW{0, 0, 0};
  bool _hasMovePosition = false, _hasMoveRotation = false;
  Vec3 _movePosition{0, 0, 0};
  Quat _moveRotation{1, 0, 0, 0};
  bool _followMove = false;  // kinematic: the body was moved; its transform follows after the step
  Vec3 _velocity{0, 0, 0}, _angular{0, 0, 0};  // while not in a world
  // World state.
  PhysicsWorld* _world = nullptr;
  std::unique_ptr<btRigidBody> _body;
  std::unique_ptr<btCollisionShape> _compound;
  std::vector<Collider*> _parts;  // compound child i is _parts[i]; null once detached
  std::vector<std::unique_ptr<btCollisionShape>> _retired;  // detached child shapes, freed at rebuild
  Vec3 _syncedPos{0, 0, 0};
  Quat _syncedRot{1, 0, 0, 0};
  std::uint64_t _syncedVersion = ~0ull;  // the transform's world version at the last sync
  bool _dirty = true;
  bool _inWorld = false;
  bool _fallen = false;  // below the fall limit since the last log
};

}  // namespace engine
