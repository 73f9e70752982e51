#pragma once
// Rigid bodies, colliders, triggers, ray casts and layers on top of Bullet:
// this header brings them all, and the static facade the game calls.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shapes.h"

namespace engine {

// Static facade over the current engine's PhysicsWorld.
class Physics {
 public:
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  // Global default for QueryTriggers::UseGlobal; true unless changed.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance = 1e30f,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Sorted by distance.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                                            LayerMask mask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance = 1e30f, LayerMask mask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);

  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SetLayerName(int layer, std::string name);
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are logged and skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static void SyncTransforms();

  static PhysicsWorld* world();  // null (and logged) without an engine
};

}  // namespace engine
