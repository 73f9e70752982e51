#pragma once
// A route of the rail network: a smooth Catmull-Rom curve through authored
// points, measured by arc length so trains move at true speed. Points are local
// to the spline's object unless set in world space; the object's name is the
// route's name ("A2", "B6-INV").
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RouteSpline : public Component {
 public:
  enum class Space { Local, World };

  RouteSpline() = default;
  RouteSpline(const RouteSpline& o);

  void SetPoints(std::vector<Vec3> points, Space space = Space::Local);
  const std::vector<Vec3>& points() const { return _points; }
  Space space() const { return _space; }

  // A closed route joins its last point back to its first.
  void SetClosed(bool closed);
  bool closed() const { return _closed; }
  // Where a train goes on at the end when no switch has chosen otherwise; empty: it stops.
  Ref<RouteSpline> next;

  // Length in metres, and the point (world space) and unit tangent at a
  // distance along the route; distances are clamped to [0, length] (wrapped
  // on a closed route).
  float length() const;
  Vec3 PointAt(float distance) const;
  Vec3 TangentAt(float distance) const;
  // Distance of the route point nearest to a world position.
  float NearestDistance(const Vec3& worldPoint) const;

  void RemapReferences(const CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  struct Sample {
    float distance;
    int segment;
    float t;
  };
  void EnsureTable() const;
  float Wrap(float distance) const;
  // Curve parameter (segment, t) at a distance.
  void Locate(float distance, int& segment, float& t) const;
  Vec3 ControlPoint(int i) const;  // world space, with the end handling
  Vec3 Evaluate(int segment, float t) const;
  Vec3 Derivative(int segment, float t) const;
  int segmentCount() const;

  std::vector<Vec3> _points;
  Space _space = Space::Local;
  bool _closed = false;

  // Arc-length table in world space, rebuilt when the points or the object's
  // pose change.
  mutable std::vector<Vec3> _world;
  mutable std::vector<Sample> _table;
  mutable Mat4 _tableMatrix{1.0f};
  mutable bool _dirty = true;
  mutable bool _warned = false;
};

}  // namespace engine
