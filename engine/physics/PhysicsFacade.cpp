// The static facade over the current engine's physics world.
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Forwards static calls to the PhysicsWorld that world() looks up afresh from Engine::Current(),
// so no world pointer is kept between calls. Without an engine, world() logs an error and returns
// null; setters then do nothing, and queries give a fallback such as a miss, an empty list or -1.
PhysicsWorld* Physics::world() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Physics: no engine running");
    return nullptr;
  }
  return &e->GetOrAddSystem<PhysicsWorld>();
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = world();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}
void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = world()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = world();
  return w ? w->queriesHitTriggers : true;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = world()) w->queriesHitTriggers = hit;
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = world();
  // With no world the result is false and hit is never written, so read it only after a true
  // return.
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  // A nullptr cannot convert to float, so this picks the overload with the hit pointer and does
  // not recurse.
  return Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w ? w->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w ? w->OverlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}
bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* w = world();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = world()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = world();
  // False also comes back without an engine or for a layer outside 0..31, so it does not prove
  // that the two layers exist.
  return w && w->GetIgnoreLayerCollision(a, b);
}
void Physics::SetLayerName(int layer, std::string name) {
  if (PhysicsWorld* w = world()) w->SetLayerName(layer, std::move(name));
}
int Physics::NameToLayer(std::string_view name) {
  PhysicsWorld* w = world();
  return w ? w->NameToLayer(name) : -1;
}
std::string Physics::LayerToName(int layer) {
  PhysicsWorld* w = world();
  // Returned by value: the world hands out a reference to its own string, and the copy here stays
  // unchanged when the layer is renamed later.
  return w ? w->LayerToName(layer) : std::string();
}
LayerMask Physics::GetMask(std::initializer_list<std::string_view> names) {
  // Starts with no layers, so an empty list, or one with only unknown names, yields 0.
  LayerMask m = 0;
  for (std::string_view n : names) {
    const int l = NameToLayer(n);
    // Negative covers an unknown name, an empty one and a missing engine. In the last case each
    // name logs the error from world() as well as this warning.
    if (l < 0) {
      Log::Warning("Physics::GetMask: no layer named \"", n, "\"");
      continue;
    }
    m |= LayerBit(l);
  }
  return m;
}
void Physics::SyncTransforms() {
  if (PhysicsWorld* w = world()) w->SyncTransforms();
}

}  // namespace engine
