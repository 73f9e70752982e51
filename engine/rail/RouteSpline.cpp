/*
 * Makes a curve through control points addressable in metres. EnsureTable brings the points into
 * world space and walks the curve, summing short chords into a table of distance, segment and
 * parameter; Locate searches that table, and PointAt and TangentAt evaluate the curve at what it
 * finds. The table is built on first use and again after SetPoints, SetClosed or, for local
 * points, a change of the object's matrix. Const queries therefore write mutable members, so
 * threads sharing a route need their own locking. The curve helpers read the world points directly
 * and rely on EnsureTable having run.
 */
#include "engine/rail/RouteSpline.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/spline.hpp>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Samples per curve segment in the arc-length table: rail curves are gentle,
// and points between samples are evaluated on the curve itself.
constexpr int kSamplesPerSegment = 24;
}  // namespace

// The cached table is left out: the copy starts dirty and builds its own from its own transform at
// the first query.
RouteSpline::RouteSpline(const RouteSpline& o)
    : Component(o), next(o.next), _points(o._points), _space(o._space), _closed(o._closed) {}

void RouteSpline::SetPoints(std::vector<Vec3> points, Space space) {
  _points = std::move(points);
  _space = space;
  _dirty = true;
  _warned = false;
}

void RouteSpline::SetClosed(bool closed) {
  _closed = closed;
  _dirty = true;
}

int RouteSpline::segmentCount() const {
  // Counts the world points, so it is right only once they are filled. Four points make three
  // segments when open and four when closed.
  const int n = static_cast<int>(_world.size());
  if (n < 2) return 0;
  return _closed ? n : n - 1;
}

Vec3 RouteSpline::ControlPoint(int i) const {
  const int n = static_cast<int>(_world.size());
  // The second modulo brings negative indices into range: with n = 4, i = -1 gives -1, then 3, the
  // last point.
  if (_closed) return _world[((i % n) + n) % n];
  // Open ends: mirror the neighbour so the curve leaves the end point straight.
  if (i < 0) return 2.0f * _world[0] - _world[1];
  if (i >= n) return 2.0f * _world[n - 1] - _world[n - 2];
  return _world[i];
}

Vec3 RouteSpline::Evaluate(int s, float t) const {
  // The segment runs from point s at t = 0 to point s + 1 at t = 1; the outer two points only
  // shape its ends.
  return glm::catmullRom(ControlPoint(s - 1), ControlPoint(s), ControlPoint(s + 1), ControlPoint(s + 2), t);
}

Vec3 RouteSpline::Derivative(int s, float t) const {
  const Vec3 p0 = ControlPoint(s - 1), p1 = ControlPoint(s), p2 = ControlPoint(s + 1), p3 = ControlPoint(s + 2);
  // d/dt of the uniform Catmull-Rom basis glm uses.
  return 0.5f * ((p2 - p0) + 2.0f * t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                 3.0f * t * t * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
}

void RouteSpline::EnsureTable() const {
  Mat4 m(1.0f);
  // World-space points keep the identity matrix, so moving the object does not rebuild their
  // table.
  if (_space == Space::Local) m = transform().localToWorldMatrix();
  if (!_dirty && m == _tableMatrix) return;
  _dirty = false;
  _tableMatrix = m;
  _world.clear();
  _world.reserve(_points.size());
  for (const Vec3& p : _points) _world.push_back(_space == Space::Local ? Vec3(m * Vec4(p, 1.0f)) : p);
  _table.clear();
  const int segments = segmentCount();
  // The table stays empty and the queries use their fallbacks. The warning is logged once until
  // SetPoints is called again.
  if (segments == 0) {
    if (!_warned) {
      Log::Warning("rail: route \"", name(), "\" needs at least two points");
      _warned = true;
    }
    return;
  }
  _table.reserve(static_cast<std::size_t>(segments * kSamplesPerSegment + 1));
  float total = 0;
  Vec3 prev = Evaluate(0, 0.0f);
  // The start is the only sample with t = 0; later segment joins are stored once, as t = 1 of the
  // segment before. Three segments give 3 * 24 + 1 = 73 samples.
  _table.push_back({0.0f, 0, 0.0f});
  for (int s = 0; s < segments; ++s) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const float t = static_cast<float>(k) / kSamplesPerSegment;
      const Vec3 p = Evaluate(s, t);
      total += glm::length(p - prev);
      prev = p;
      _table.push_back({total, s, t});
    }
  }
}

float RouteSpline::length() const {
  EnsureTable();
  return _table.empty() ? 0.0f : _table.back().distance;
}

float RouteSpline::Wrap(float d) const {
  const float len = length();
  if (len <= 0) return 0;
  if (_closed) {
    // fmod keeps the sign of d: on a 100 m loop, -30 stays -30 and becomes 70, while 250 gives 50
    // and 100 gives 0.
    d = std::fmod(d, len);
    if (d < 0) d += len;
    return d;
  }
  return std::clamp(d, 0.0f, len);
}

void RouteSpline::Locate(float distance, int& segment, float& t) const {
  const float d = Wrap(distance);
  // Finds the first sample at or beyond d, so d lies between it and the one before.
  auto it = std::lower_bound(_table.begin(), _table.end(), d,
                             [](const Sample& s, float v) { return s.distance < v; });
  if (it == _table.begin()) {
    segment = 0;
    t = 0;
    return;
  }
  if (it == _table.end()) {
    segment = _table.back().segment;
    t = _table.back().t;
    return;
  }
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float k = span > 0 ? (d - a.distance) / span : 0.0f;
  // Both samples lie on b's segment unless a closes the previous one (t = 1).
  const float ta = a.segment == b.segment ? a.t : 0.0f;
  // If a closes segment 1 at 40 m and b is at 41 m on segment 2 with t = 1/24, then d = 40.5 gives
  // k = 0.5 and t = 1/48 on segment 2.
  segment = b.segment;
  t = ta + (b.t - ta) * k;
}

Vec3 RouteSpline::PointAt(float distance) const {
  EnsureTable();
  // A single point stands for the whole route; with no points the object's own position is used.
  if (_table.empty()) return _world.empty() ? transform().position() : _world.front();
  int s;
  float t;
  Locate(distance, s, t);
  return Evaluate(s, t);
}

Vec3 RouteSpline::TangentAt(float distance) const {
  EnsureTable();
  if (_table.empty()) return transform().forward();
  int s;
  float t;
  Locate(distance, s, t);
  Vec3 d = Derivative(s, t);
  if (glm::length2(d) < 1e-12f) {
    // Repeated points: fall back to the chord of the segment.
    d = ControlPoint(s + 1) - ControlPoint(s);
  }
  return SafeNormalize(d);
}

float RouteSpline::NearestDistance(const Vec3& p) const {
  EnsureTable();
  if (_table.empty()) return 0;
  float best = 0;
  // Negative means no candidate yet, as a squared distance cannot be below 0.
  float bestD2 = -1;
  Vec3 prev = Evaluate(_table[0].segment, _table[0].t);
  for (std::size_t i = 1; i < _table.size(); ++i) {
    const Vec3 cur = Evaluate(_table[i].segment, _table[i].t);
    // Closest point on the chord between two samples.
    const Vec3 ab = cur - prev;
    const float len2 = glm::length2(ab);
    // Clamping keeps the candidate on the chord; a chord of zero length uses its start, avoiding a
    // division by zero.
    const float k = len2 > 0 ? std::clamp(glm::dot(p - prev, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d2 = glm::length2(prev + ab * k - p);
    // Strictly less, so of equally near places the one with the lower distance is kept.
    if (bestD2 < 0 || d2 < bestD2) {
      bestD2 = d2;
      best = _table[i - 1].distance + (_table[i].distance - _table[i - 1].distance) * k;
    }
    prev = cur;
  }
  return best;
}

void RouteSpline::RemapReferences(const CloneMap& map) { next = map.Remap(next); }

void RouteSpline::DumpState(nlohmann::json& out) const {
  out["points"] = _points.size();
  // May build the table, and so log the too-few-points warning.
  out["length"] = length();
  out["closed"] = _closed;
  if (next) out["next"] = next->name();
}

}  // namespace engine
