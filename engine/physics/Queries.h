#pragma once
// Results and trigger handling of ray, sphere and sweep queries. Queries hit
// trigger colliders by default (`Physics::queriesHitTriggers`), pass
// QueryTriggers::Ignore to skip them.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace engine
