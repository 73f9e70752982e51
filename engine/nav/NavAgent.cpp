// Path-finding agent: plans with Detour, follows the path through a
// dtPathCorridor at its own speed, brakes over the slow-down time and turns
// toward where it goes at its rotation speed.
#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourPathCorridor.h>

#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"

namespace engine {

namespace {
// Sizes both the corridor and the buffer Plan() hands to findPath(), so a found path fits the
// corridor it is copied into.
constexpr int kMaxPath = 2048;
constexpr int kMaxCorners = 256;
constexpr float kRetargetRange = 2.0f;  // marker hops shorter than this slide the path's end instead of replanning

// Distance on the ground plane, so a height gap between the mesh surface and a requested point
// does not count as missing it.
float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

// Path state of one agent. `corners` and `length` are a cache over `corridor`, good only while
// `cornersValid` is set, so code that changes the corridor must clear that flag.
struct NavAgent::State {
  State() { corridor.init(kMaxPath); }
  dtPathCorridor corridor;
  bool cornersValid = false;
  std::vector<Vec3> corners;  // from the agent (excluded) to the end
  float length = 0;
  Vec3 plannedFor{0, 0, 0};   // destination of the current path
};

NavAgent::NavAgent() : _s(std::make_unique<State>()) {}

// Copies settings and destination but not the path, the placement or the registration with the
// system: `_sys` stays null, so the copy registers in its own OnEnable() and plans its own path if
// there is a destination.
NavAgent::NavAgent(const NavAgent& o)
    : Component(o),
      _s(std::make_unique<State>()),
      _target(o._target),
      _destination(o._destination),
      _hasDestination(o._hasDestination),
      _maxSpeed(o._maxSpeed),
      _rotationSpeed(o._rotationSpeed),
      _slowdownTime(o._slowdownTime),
      _endReachedDistance(o._endReachedDistance),
      _baseOffset(o._baseOffset),
      _canMove(o._canMove),
      _isStopped(o._isStopped),
      _pathPending(o._hasDestination) {}

// The system lists agents by raw pointer, so one destroyed while still registered has to take
// itself out.
NavAgent::~NavAgent() {
  if (_sys) {
    auto& v = _sys->_agents;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void NavAgent::OnEnable() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("NavAgent ", gameObject().name(), ": no engine running");
    return;
  }
  if (!_sys) {
    _sys = &e->GetOrAddSystem<NavMeshSystem>();
    _sys->_agents.push_back(this);
  }
  // The object may have moved while disabled, so the next Step() must look up its polygon again
  // before planning.
  _placed = false;
  if (_hasDestination) _pathPending = true;
}

void NavAgent::OnDisable() {
  if (_sys) {
    auto& v = _sys->_agents;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    _sys = nullptr;
  }
  _velocity = kVecZero;
  _placed = false;
}

void NavAgent::SetDestination(const Vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    Log::Warning("NavAgent ", gameObject().name(), ": destination is not a finite point; ignored");
    return;
  }
  // Step() passes the marker's position here every time, so an unchanged point must not trigger a
  // new plan. After Stop() there is neither a path nor a pending one, and the same point is
  // accepted again.
  if (_hasDestination && p == _destination && (_hasPath || _pathPending)) return;
  _destination = p;
  _hasDestination = true;
  _pathPending = true;
}

void NavAgent::SetStopped(bool s) {
  if (_isStopped == s) return;
  _isStopped = s;
  // Only a halt through Stop() loses the path and needs a new plan here; after a plain
  // SetStopped(true) the agent goes on along the path it kept.
  if (!s && !_hasPath && _hasDestination) _pathPending = true;
}

void NavAgent::Stop() {
  _isStopped = true;
  ClearPath();
  _pathPending = false;
  _velocity = kVecZero;
}

// Shrinks the corridor to the polygon the agent stands on, so it stays placed and can plan again
// without a new mesh lookup.
void NavAgent::ClearPath() {
  _hasPath = false;
  _partial = false;
  _s->cornersValid = false;
  if (_placed && _s->corridor.getPathCount() > 0) {
    Vec3 pos(_s->corridor.getPos()[0], _s->corridor.getPos()[1], _s->corridor.getPos()[2]);
    _s->corridor.reset(_s->corridor.getFirstPoly(), &pos.x);
  }
}

// Leaves the corridor's contents alone but out of use: with `_placed` false, Step() calls Place()
// before it plans or moves.
void NavAgent::Unplace() {
  _placed = false;
  _hasPath = false;
  _s->cornersValid = false;
  if (_hasDestination) _pathPending = true;
}

// `p` is the object's origin, so the base offset comes off before the search: with an offset of 1,
// an origin at y = 5 looks for mesh around y = 4. Success cuts the corridor down to one polygon,
// which drops any route it held.
bool NavAgent::Place(NavMeshSystem& sys, const Vec3& p) {
  Vec3 nearest;
  const dtPolyRef ref = sys._impl->Nearest(p - Vec3(0, _baseOffset, 0), sys._impl->extents, &nearest);
  _s->cornersValid = false;
  if (!ref) {
    _placed = false;
    return false;
  }
  _s->corridor.reset(ref, &nearest.x);
  _placed = true;
  return true;
}

void NavAgent::Teleport(const Vec3& p, bool clearPath) {
  transform().SetPosition(p);
  // Recorded so that the next Step() does not take the jump for a move from outside and place the
  // agent again.
  _lastPos = transform().position();
  _velocity = kVecZero;
  if (_sys && _sys->built()) {
    Place(*_sys, p);
  } else {
    _placed = false;
  }
  // The corridor starts again from the new spot, so a kept path is planned anew too.
  if (clearPath) {
    _hasPath = false;
    _partial = false;
  }
  if (_hasDestination) _pathPending = true;
}

// Needs a placed agent, since the start comes from the corridor. Every outcome leaves `_hasPath`
// set and nothing pending; a failed search becomes a partial path ending at the agent, so it is
// not searched again each step.
void NavAgent::Plan(NavMeshSystem& sys) {
  _pathPending = false;
  _s->cornersValid = false;
  NavMeshSystem::Impl& nm = *sys._impl;
  dtPathCorridor& cor = _s->corridor;
  // A marker that moved a little: slide the end of the path along the mesh.
  if (_hasPath && !_partial && cor.getPathCount() > 0 &&
      glm::distance(_destination, _s->plannedFor) < kRetargetRange) {
    if (cor.moveTargetPosition(&_destination.x, nm.query, &nm.filter)) {
      const float* t = cor.getTarget();
      // The slide can stop at a mesh edge, so it counts only if it ended within 5 cm of the
      // destination; otherwise the full search below runs.
      if (FlatDistance(Vec3(t[0], t[1], t[2]), _destination) <= 0.05f) {
        // Moves the reference point along, so the range limits each hop and not the total drift: a
        // marker moving 0.5 m at a time can be followed by slides alone.
        _s->plannedFor = _destination;
        return;
      }
    }
  }
  const Vec3 start(cor.getPos()[0], cor.getPos()[1], cor.getPos()[2]);
  const dtPolyRef startRef = cor.getFirstPoly();
  Vec3 end;
  const dtPolyRef endRef = nm.Nearest(_destination, nm.extents, &end);
  _s->plannedFor = _destination;
  _hasPath = true;
  if (!endRef) {
    // Nowhere near the mesh: a path that ends where we stand.
    cor.reset(startRef, &start.x);
    _partial = true;
    return;
  }
  static thread_local std::vector<dtPolyRef> polys(kMaxPath);
  int n = 0;
  const dtStatus st = nm.query->findPath(startRef, endRef, &start.x, &end.x, &nm.filter, polys.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) {
    cor.reset(startRef, &start.x);
    _partial = true;
    return;
  }
  // Detour may succeed with a route to the closest polygon it could reach, so the last polygon is
  // compared too. The end is then moved onto that polygon. Further down, an end more than
  // `_endReachedDistance` plus one cell from the destination is also partial, 0.2 + 0.5 = 0.7 m by
  // default.
  _partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
  if (_partial) nm.query->closestPointOnPoly(polys[n - 1], &_destination.x, &end.x, nullptr);
  // A destination off the mesh's edge counts as not reached.
  if (FlatDistance(end, _destination) > _endReachedDistance + sys.settings().cellSize) _partial = true;
  cor.setCorridor(&end.x, polys.data(), n);
}

const std::vector<Vec3>& NavAgent::Corners() const {
  State& s = *_s;
  if (s.cornersValid) return s.corners;
  // Set before the early return, so an empty result is cached as well.
  s.cornersValid = true;
  s.corners.clear();
  s.length = 0;
  if (!_placed || !_hasPath || !_sys || !_sys->built()) return s.corners;
  float verts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  const int n = s.corridor.findCorners(verts, flags, refs, kMaxCorners, _sys->_impl->query, &_sys->_impl->filter);
  Vec3 prev(s.corridor.getPos()[0], s.corridor.getPos()[1], s.corridor.getPos()[2]);
  for (int i = 0; i < n; ++i) {
    Vec3 c(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    // Length runs from the corridor's position through each corner: from (0,0,0) by (3,0,4) to
    // (3,0,10) it is 5 + 6 = 11.
    s.length += glm::distance(prev, c);
    s.corners.push_back(c);
    prev = c;
  }
  return s.corners;
}

// The order matters: the marker sets the destination, the mesh must exist, Place() gives the
// corridor a start polygon, Plan() searches from it, and only then does the agent move.
void NavAgent::Step(NavMeshSystem& sys, float dt) {
  Transform& t = transform();
  if (GameObject* m = _target.get()) SetDestination(m->transform().position());
  if (!sys.EnsureBuilt()) {
    _velocity = kVecZero;
    return;
  }
  const Vec3 pos = t.position();
  // The distance is squared, so 1e-8 stands for a shift of 0.1 mm.
  if (!_placed || glm::distance2(pos, _lastPos) > 1e-8f) {
    // First step, or moved from outside: carry on from where we now are.
    const bool hadPath = _hasPath;
    if (!Place(sys, pos)) {
      _velocity = kVecZero;
      _lastPos = pos;
      return;
    }
    // Place() has reset the corridor, so Plan() must do a full search and not slide the end of a
    // route that is gone.
    if (hadPath) _hasPath = false;
    if (_hasDestination) _pathPending = true;
  }
  if (_pathPending && _hasDestination) Plan(sys);

  _velocity = kVecZero;
  if (_hasPath && _canMove && !_isStopped && _maxSpeed > 0 && dt > 0) {
    const std::vector<Vec3> corners = Corners();
    const float remaining = _s->length;
    float speed = _maxSpeed;
    if (_slowdownTime > 0) {
      // Brake evenly so that speed reaches zero at the end of the path.
      const float decel = _maxSpeed / _slowdownTime;
      // From v² = 2·a·d. With the defaults the deceleration is 3.5 / 0.5 = 7 m/s², so braking
      // starts 0.875 m before the end, and 0.14 m before it the speed is 1.4 m/s.
      speed = std::min(speed, std::sqrt(2.0f * decel * remaining));
    }
    // Distance to spend this step, carried over corners: with 0.07 m left and a corner 0.05 m
    // away, the last 0.02 m go toward the next corner.
    float left = speed * dt;
    const float* cp = _s->corridor.getPos();
    Vec3 from(cp[0], cp[1], cp[2]);
    const Vec3 start = from;
    Vec3 goal = from;
    for (const Vec3& c : corners) {
      const float d = glm::distance(from, c);
      if (d >= left) {
        // `d` is zero here only when nothing is left to walk; the test avoids 0 / 0.
        goal = from + (c - from) * (d > 0 ? left / d : 0.0f);
        left = 0;
        break;
      }
      left -= d;
      from = goal = c;
    }
    if (goal != start) {
      // The corridor keeps the move on the mesh and may end short of `goal`, so velocity and
      // position are taken from where it really stopped.
      _s->corridor.movePosition(&goal.x, sys._impl->query, &sys._impl->filter);
      _s->cornersValid = false;
      const float* np = _s->corridor.getPos();
      const Vec3 now(np[0], np[1], np[2]);
      _velocity = (now - start) / dt;
      t.SetPosition(now + Vec3(0, _baseOffset, 0));
      const Vec3 flat(_velocity.x, 0, _velocity.z);
      if (glm::length2(flat) > 1e-8f) {
        const Quat want = LookRotation(glm::normalize(flat), kVecUp);
        // Only the flat direction counts, so slopes do not tilt the object. At 360 deg/s and a
        // 0.02 s step it turns at most 7.2 degrees; a negative rotation speed acts as zero.
        t.SetRotation(RotateTowards(t.rotation(), want, std::max(0.0f, _rotationSpeed) * dt));
      }
    }
  }
  // Remembers the agent's own move, so that only a change made elsewhere trips the test at the top
  // of the next step.
  _lastPos = t.position();
}

float NavAgent::remainingDistance() const {
  if (!_hasDestination) return std::numeric_limits<float>::infinity();
  if (_pathPending || !_hasPath || !_placed) return glm::distance(transform().position(), _destination);
  // Called for its side effect: it brings `_s->length` up to date.
  Corners();
  return _s->length;
}

// After a failed plan the path ends at the agent, so with the default distance this is true at
// once, while reachedDestination() stays false through `_partial`.
bool NavAgent::reachedEndOfPath() const {
  if (_pathPending || !_hasPath || !_placed) return false;
  Corners();
  return _s->length <= _endReachedDistance;
}

bool NavAgent::reachedDestination() const { return reachedEndOfPath() && !_partial; }

Vec3 NavAgent::steeringTarget() const {
  const auto& c = Corners();
  return c.empty() ? transform().position() : c.front();
}

std::vector<Vec3> NavAgent::pathCorners() const {
  std::vector<Vec3> out;
  // Corners() leaves out the agent's own position, so it goes first; a placed agent without a path
  // yields just this point.
  if (_placed) out.emplace_back(_s->corridor.getPos()[0], _s->corridor.getPos()[1], _s->corridor.getPos()[2]);
  const auto& c = Corners();
  out.insert(out.end(), c.begin(), c.end());
  return out;
}

}  // namespace engine
