// The layer collision matrix and layer names.
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Keeps a 32 by 32 symmetric bit matrix of ignored layer pairs beside a table of 32 names.
// Changing a pair also marks colliders, bodies and the structure dirty; lookups only read the
// arrays. Layer numbers are range-checked before they index or shift.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers ", a, " and ", b, " must be 0..31");
    return;
  }
  if (ignore) {
    // Ignoring 2 and 5 sets bit 5 in row 2 and bit 2 in row 5, so GetIgnoreLayerCollision can read
    // just one row.
    _ignore[a] |= 1u << b;
    _ignore[b] |= 1u << a;
  } else {
    _ignore[a] &= ~(1u << b);
    _ignore[b] &= ~(1u << a);
  }
  // Pairs are made when bodies meet in the broadphase: rebuild so the change holds at once.
  for (Collider* c : _impl->colliders) c->_dirty = true;
  for (Rigidbody* rb : _impl->bodies) rb->_dirty = true;
  _impl->structureDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (_ignore[a] >> b) & 1u;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::Error("SetLayerName: layer ", layer, " must be 0..31");
    return;
  }
  _layerNames[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  // An empty name would otherwise match the first layer whose name is empty.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i) {
    if (_layerNames[i] == name) return i;
  }
  return -1;
}

const std::string& PhysicsWorld::LayerToName(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < 32 ? _layerNames[layer] : kNone;
}

}  // namespace engine
