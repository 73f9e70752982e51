/*
 * Breaks a box-shaped object into a grid of rigid-body pieces. GridFor picks the cuts, Prepare
 * creates inactive pieces and keeps them in _pieces with their local centres, and Demolish, which
 * runs Prepare if needed, places them at the object's current pose, throws them and disables the
 * object. The _demolished flag also tells OnDestroy whether the pieces still go with the object.
 */
#include "engine/destruction/Destructible.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Enough for a collapsing bridge; more would only cost physics time.
constexpr int kMaxFragments = 512;
}  // namespace

// Adds one cut at a time along the axis whose cells are longest, until the grid has at least
// `count` cells. A 4x2x1 box asked for 8 goes 1x1x1, 2x1x1, 3x1x1, 3x2x1, 4x2x1. The result can
// exceed the request: a cube asked for 5 gives 2x2x2.
glm::ivec3 Destructible::GridFor(const Vec3& size, int count) {
  glm::ivec3 n(1, 1, 1);
  const Vec3 s = glm::max(size, Vec3(1e-3f));
  count = std::clamp(count, 1, kMaxFragments);
  while (n.x * n.y * n.z < count) {
    const Vec3 cell = s / Vec3(n);
    if (cell.x >= cell.y && cell.x >= cell.z) {
      ++n.x;
    } else if (cell.y >= cell.z) {
      ++n.y;
    } else {
      ++n.z;
    }
  }
  return n;
}

void Destructible::Prepare() {
  if (_prepared) return;
  _prepared = true;
  if (fragmentCount < 1 || fragmentCount > kMaxFragments) {
    Log::Warning("destruction: \"", name(), "\" asks for ", fragmentCount, " fragments; using ",
                 std::clamp(fragmentCount, 1, kMaxFragments));
  }
  const glm::ivec3 n = GridFor(size, fragmentCount);
  const int total = n.x * n.y * n.z;
  const Vec3 cell = size / Vec3(n);
  const Vec3 scale = transform().lossyScale();
  // The collider size takes the scale as it is now, and abs keeps a mirrored object from giving
  // negative sizes. Local centres stay unscaled because Demolish passes them through
  // TransformPoint.
  const Vec3 worldCell = glm::abs(cell * scale);
  const int layer = fragmentLayer >= 0 ? fragmentLayer : gameObject().layer();
  Scene& scene = gameObject().scene();
  _pieces.reserve(static_cast<std::size_t>(total));
  for (int x = 0; x < n.x; ++x) {
    for (int y = 0; y < n.y; ++y) {
      for (int z = 0; z < n.z; ++z) {
        const Vec3 local = center - size * 0.5f + cell * (Vec3(x, y, z) + 0.5f);
        GameObject* go = scene.CreateObject(name() + "_Fragment_" + std::to_string(_pieces.size()));
        go->SetActive(false);  // nothing runs, nothing collides, until the break
        go->SetLayer(layer);
        go->SetTag(gameObject().tag());
        auto* mark = go->AddComponent<DestructionFragment>();
        mark->source = &gameObject();
        mark->size = worldCell;
        go->AddComponent<BoxCollider>(worldCell);
        auto* rb = go->AddComponent<Rigidbody>();
        // Divided by the real grid total, not fragmentCount: 50 kg over 8 cells is 6.25 kg each.
        // The floor keeps a tiny share from becoming zero.
        rb->SetMass(std::max(0.01f, totalMass / static_cast<float>(total)));
        _pieces.push_back({go, local});
      }
    }
  }
}

void Destructible::Demolish() { Demolish(transform().TransformPoint(center), force); }

void Destructible::Demolish(const Vec3& worldCenter, float outwardSpeed) {
  if (_demolished) return;
  Prepare();
  _demolished = true;
  const Quat rot = transform().rotation();
  for (Piece& p : _pieces) {
    GameObject* go = p.object.get();
    if (!go) continue;
    // Placed from where the object stands now, not where it stood when prepared.
    const Vec3 pos = transform().TransformPoint(p.localCenter);
    // Must come before SetActive, or the piece would start colliding at the wrong place.
    go->transform().SetPositionAndRotation(pos, rot);
    go->SetActive(true);
    if (auto* rb = go->GetComponent<Rigidbody>()) {
      Vec3 out = pos - worldCenter;
      // A piece centred on the break point, such as the middle one of a 3x3x3 grid, has no
      // direction to normalise, so it goes up.
      out = glm::length2(out) > 1e-8f ? glm::normalize(out) : kVecUp;
      rb->AddForce(out * outwardSpeed, ForceMode::VelocityChange);
      rb->SetAngularVelocity(Vec3(Random::Range(-spin, spin), Random::Range(-spin, spin), Random::Range(-spin, spin)));
    }
    Destroy(go, std::max(0.0f, fragmentLifetime));
  }
  gameObject().SetActive(false);
  // Raised last, so listeners find the pieces active and demolished() already true.
  onDemolished.Invoke();
}

std::vector<GameObject*> Destructible::fragments() const {
  std::vector<GameObject*> out;
  for (const Piece& p : _pieces) {
    if (GameObject* go = p.object.get(); go && !go->destroyRequested()) out.push_back(go);
  }
  return out;
}

void Destructible::OnDestroy() {
  if (_demolished) return;
  // Next frame, not now: an object destroyed from inside another's OnDestroy
  // is dropped by the scene without its own handlers running.
  for (Piece& p : _pieces) {
    if (GameObject* go = p.object.get()) Destroy(go, 1e-6);
  }
}

void Destructible::DumpState(nlohmann::json& out) const {
  out["prepared"] = _prepared;
  out["demolished"] = _demolished;
  out["fragments"] = fragments().size();
}

}  // namespace engine
