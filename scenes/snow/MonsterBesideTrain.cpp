#include "scenes/snow/MonsterBesideTrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Shapes.h"

namespace scenes {

using engine::Vec3;

namespace {

// The monster stays this far out of the keep-out box when it runs round it.
constexpr float kLaneOffset = 0.6f;

struct Box {
  float x, z0, z1;  // |x| < x and z0 < z < z1
};

// Whether the segment a-b passes through the inside of the box (Liang-Barsky).
bool Crosses(const Vec3& a, const Vec3& b, const Box& k) {
  float t0 = 0, t1 = 1;
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float p[4] = {-dx, dx, -dz, dz};
  const float q[4] = {a.x + k.x, k.x - a.x, a.z - k.z0, k.z1 - a.z};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 >= t1) return false;
  }
  return true;
}

float SideOf(float x, float otherwise) { return x > 0.05f ? 1.0f : x < -0.05f ? -1.0f : otherwise; }

// A footprint laid on the ground where its object stands.
struct Rect {
  Vec3 centre, across, along;
  float halfWidth, halfLength;
};

Rect RectOf(const engine::Transform& t, const Footprint& f) {
  Vec3 across = t.right(), along = t.forward();
  across.y = along.y = 0;
  Rect r{t.TransformPoint({0, 0, (f.back + f.front) * 0.5f}), glm::normalize(across), glm::normalize(along),
         f.halfWidth, (f.front - f.back) * 0.5f};
  r.centre.y = 0;
  return r;
}

// The depth of b in a along the axis that parts them soonest (separating
// axes), and that axis pointing from a to b; depth <= 0 when apart.
float Penetration(const Rect& a, const Rect& b, Vec3* out) {
  float best = 1e30f;
  const Vec3 d = b.centre - a.centre;
  for (const Vec3& axis : {a.across, a.along, b.across, b.along}) {
    auto reach = [&axis](const Rect& r) {
      return std::abs(glm::dot(r.across, axis)) * r.halfWidth + std::abs(glm::dot(r.along, axis)) * r.halfLength;
    };
    const float gap = glm::dot(d, axis);
    const float depth = reach(a) + reach(b) - std::abs(gap);
    if (depth < best) {
      best = depth;
      if (out) *out = gap < 0 ? -axis : axis;
    }
  }
  return best;
}

}  // namespace

Vec3 MonsterBesideTrain::Waypoint(const Vec3& at, const Vec3& anchor, const std::function<bool(const Vec3&)>& free) const {
  // Where the monster's origin puts its body into the train's (the two side
  // by side, the same way round), and the lanes round it, `margin` out.
  const Box solid{train.halfWidth + body.halfWidth, train.back - body.front, train.front - body.back};
  const float laneX = solid.x + margin + kLaneOffset, behind = solid.z0 - margin - kLaneOffset,
              ahead = solid.z1 + margin + kLaneOffset;
  const float lane = std::max(std::abs(anchor.x), laneX);
  // Checked against a box a little smaller, so a run along its edge is clear.
  const Box inner{solid.x - 0.05f, solid.z0 + 0.05f, solid.z1 - 0.05f};
  // A point behind the train comes no nearer than its buffers; one beside
  // it where the ground gives no room is behind it instead.
  const float flush = solid.z0 - 0.05f;
  Vec3 goal = anchor;
  if (std::abs(anchor.x) < solid.x && anchor.z < solid.z1) {
    goal.z = std::min(anchor.z, flush);
  } else if (!free(anchor)) {
    goal = Vec3(0, anchor.y, std::min(anchor.z, flush));
  }
  const bool inside = std::abs(at.x) < inner.x && at.z > inner.z0 && at.z < inner.z1;
  if (!inside && !Crosses(at, goal, inner)) return goal;
  const float side = SideOf(at.x, SideOf(goal.x, 1));
  if (inside) {
    // Out by the nearer way: sideways where there is ground, else back.
    const Vec3 aside(side * lane, anchor.y, at.z);
    const bool out = solid.x - std::abs(at.x) < at.z - solid.z0 && free(aside);
    return out ? aside : Vec3(at.x, anchor.y, behind);
  }
  if (at.z <= solid.z0) return Vec3(SideOf(goal.x, side) * lane, anchor.y, behind);  // round the back corner
  if (at.z >= solid.z1) {
    const float s = free(Vec3(side * lane, anchor.y, ahead)) ? side : -side;
    return Vec3(s * lane, anchor.y, ahead);  // out of its way, in front
  }
  return Vec3(side * lane, anchor.y, behind);  // beside it: back along this side first
}

bool MonsterBesideTrain::Walkable(const Vec3& at, Vec3* onMesh) const {
  auto* nav = engine::Engine::Current() ? engine::Engine::Current()->GetSystem<engine::NavMeshSystem>() : nullptr;
  if (!nav || !nav->built()) {
    *onMesh = at;
    return true;
  }
  if (!nav->SamplePosition(at, 3.0f, onMesh)) return false;
  const Vec3 d = *onMesh - at;
  return std::sqrt(d.x * d.x + d.z * d.z) < 1.0f && std::abs(d.y) < 2.5f;
}

bool MonsterBesideTrain::GroundHolds(const Vec3& local) const {
  Vec3 onMesh;
  return Walkable(transform().TransformPoint({local.x, 0, local.z}), &onMesh);
}

float MonsterBesideTrain::Overlap() const {
  const engine::GameObject* m = monster.get();
  return m ? std::max(0.0f, Penetration(RectOf(transform(), train), RectOf(m->transform(), body), nullptr)) : 0.0f;
}

void MonsterBesideTrain::LateUpdate() {
  engine::GameObject* m = monster.get();
  if (!m || !m->activeInHierarchy()) return;
  // Only a body that is there: a hidden monster's colliders are off.
  bool solid = false;
  for (const engine::BoxCollider* c : m->GetComponentsInChildren<engine::BoxCollider>()) {
    solid = solid || (!c->isTrigger() && c->enabled());
  }
  if (!solid) return;
  const Rect t = RectOf(transform(), train);
  Vec3 out;
  const float depth = Penetration(t, RectOf(m->transform(), body), &out);
  if (depth <= 0) return;
  // Out the shortest way, or along the track where that leaves the ground.
  const Vec3 at = m->transform().position();
  Vec3 to = at + out * (depth + 0.05f), onMesh;
  if (!Walkable(to, &onMesh)) {
    const Rect mr = RectOf(m->transform(), body);
    const float gap = glm::dot(mr.centre - t.centre, t.along);
    const float reach = t.halfLength + std::abs(glm::dot(mr.across, t.along)) * mr.halfWidth +
                        std::abs(glm::dot(mr.along, t.along)) * mr.halfLength;
    to = at + t.along * ((gap < 0 ? -1.0f : 1.0f) * (reach - std::abs(gap) + 0.05f));
    if (!Walkable(to, &onMesh)) return;
  }
  m->transform().SetPosition({to.x, at.y, to.z});
}

void MonsterBesideTrain::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, monster);
  r.Require("points", !points.empty());
}

void MonsterBesideTrain::Update() {
  engine::GameObject* m = monster.get();
  if (!m) return;
  const Vec3 at = transform().InverseTransformPoint(m->transform().position());
  // The ground round the train is looked up once a frame for each spot asked.
  struct Asked {
    float x, z;
    bool holds;
  };
  std::vector<Asked> asked;
  auto free = [&](const Vec3& local) {
    for (const Asked& a : asked) {
      if (a.x == local.x && a.z == local.z) return a.holds;
    }
    asked.push_back({local.x, local.z, GroundHolds(local)});
    return asked.back().holds;
  };
  for (const Point& p : points) {
    if (engine::GameObject* go = p.point.get()) go->transform().SetLocalPosition(Waypoint(at, p.anchor, free));
  }
}

}  // namespace scenes
