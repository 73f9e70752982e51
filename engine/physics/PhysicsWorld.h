#pragma once
// The world: steps the simulation, keeps it in step with
// the transforms, holds the layer matrix and answers queries.
//
// The Transform is the truth between steps: moving an object (or one of its
// parents) teleports its body at the next step or query; after a step every
// awake dynamic body writes its pose back. A dynamic body whose object is a
// child of a moving object therefore rides along with it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Queries.h"

namespace engine {

class Collider;
class Rigidbody;

// The Bullet world of an engine. Added on first use; colliders and bodies
// join it when enabled.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  int order() const override { return Engine::SystemOrder::Physics; }
  void PhysicsStep(double dt) override;
  void OnSceneUnloading(Scene& s) override;
  void DumpState(nlohmann::json& out) const override;

  Vec3 gravity() const { return _gravity; }
  void SetGravity(const Vec3& g);
  // How far below the lowest solid fixed collider a body counts as fallen out
  // of the world; and that height (lowest when nothing solid is fixed).
  static constexpr float kFallMargin = 50.0f;
  float fallLimit() const;
  bool queriesHitTriggers = true;

  // Layer collision matrix: ignored pairs never collide nor trigger.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void SetLayerName(int layer, std::string name);
  int NameToLayer(std::string_view name) const;  // -1 when unknown
  const std::string& LayerToName(int layer) const;

  // Brings Bullet up to date with the transforms (done before every step and query).
  void SyncTransforms();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggers triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                     QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  LayerMask mask, QueryTriggers triggers);

  // Every enabled collider (for the navigation mesh build).
  std::vector<Collider*> colliders() const;
  std::size_t bodyCount() const;
  std::size_t triggerPairCount() const;

  struct Impl;  // Bullet side, private to the physics sources

 private:
  friend class Rigidbody;
  friend class Collider;
  // The one ray query behind Raycast (nearest hit) and RaycastAll (every hit).
  std::vector<RaycastHit> CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                  QueryTriggers triggers, bool all);
  std::unique_ptr<Impl> _impl;
  Vec3 _gravity{0, -9.81f, 0};
  std::array<std::uint32_t, 32> _ignore{};  // bit b of _ignore[a]: a and b ignore each other
  std::array<std::string, 32> _layerNames{};
};

}  // namespace engine
