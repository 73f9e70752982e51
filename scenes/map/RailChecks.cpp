// Checks of the rail network once the routes are sampled and the ground is baked.
#include "scenes/map/MapFiles.h"

#include <algorithm>
#include <cmath>

namespace scenes::mapfile {

namespace {

// A vector with almost no length has no direction, so the answer is 180 degrees, which fails the
// tolerance. The cosine is clamped because rounding can carry it just past 1, where acos gives
// NaN.
float HeadingDifference(const Vec2& a, const Vec2& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 180;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * engine::kRad2Deg;
}

}  // namespace

// Geometry checks that need the sampled routes and the ground.
void CheckRails(Reader& r, MapData& m, float leverSetBack, float leverSide) {
  const float kJoin = 0.25f;   // metres
  const float kHeading = 3.0f;  // degrees
  for (Junction& j : m.junctions) {
    std::string e = "junctions \"" + j.name + "\"";
    // Sets, since a lever gives two links with the same `from`: each route end is checked once.
    std::set<std::string> in, out;
    for (const Link& l : j.links) {
      in.insert(l.from);
      out.insert(l.to);
    }
    // The first route that lies close enough sets the heading and later ones are compared with it,
    // not with each other. Two routes 2 degrees off on opposite sides both pass, though they
    // differ by 4.
    Vec2 heading(0);
    bool haveHeading = false;
    auto check = [&](const Route& route, bool atEnd) {
      Vec2 p = atEnd ? route.control.back() : route.control.front();
      if (glm::length(p - j.at) > kJoin) {
        r.Fail(e, "route \"" + route.name + "\" " + (atEnd ? "ends" : "starts") + " " +
                      std::to_string(glm::length(p - j.at)) + " m away from the junction");
        return;
      }
      // LoadRoutes keeps only routes with two points or more, so both indices exist. The end
      // segments give the exact heading, as the curve leaves and arrives along them.
      std::size_t n = route.control.size();
      Vec2 dir = atEnd ? route.control[n - 1] - route.control[n - 2] : route.control[1] - route.control[0];
      if (!haveHeading) {
        heading = dir;
        haveHeading = true;
      } else if (HeadingDifference(heading, dir) > kHeading) {
        r.Fail(e, "route \"" + route.name + "\" meets it at " + std::to_string(HeadingDifference(heading, dir)) +
                      " degrees off the junction's heading");
      }
    };
    for (const std::string& n : in) {
      if (const Route* route = m.FindRoute(n)) check(*route, true);
    }
    for (const std::string& n : out) {
      if (const Route* route = m.FindRoute(n)) check(*route, false);
    }
    j.position = {j.at.x, 0, j.at.y};
    for (Lever& lv : j.levers) {
      const Route* from = m.FindRoute(lv.from);
      // LoadRoutes reports an unknown route but keeps its lever, so the pointer can be null here.
      if (!from) continue;
      // A route shorter than the set-back gets its lever at its start. With 50 m of route and a
      // set-back of 12, the lever stands at 38.
      float s = std::max(0.0f, from->length - leverSetBack);
      Vec3 p = from->PointAt(s), t = from->TangentAt(s);
      Vec3 rightDir(t.z, 0, -t.x);  // +X is right of +Z
      p += rightDir * leverSide;
      // The height is read after the sideways shift, because the ground beside the track differs
      // from the bed.
      p.y = m.terrain.GridHeight(p.x, p.z);
      lv.position = p;
      lv.yaw = std::atan2(t.x, t.z) * engine::kRad2Deg;
      // Copied only once position and yaw are set; a copy made earlier would keep zeros.
      m.levers.push_back(lv);
    }
    for (const Link& l : j.links) m.links.push_back(l);
  }
  std::set<std::string> events;
  for (const Link& l : m.links) events.insert(l.event);
  for (const std::string& ev : m.requiredEvents) {
    if (!events.count(ev)) r.Fail("requiredEvents", "no junction raises \"" + ev + "\"");
  }
  // Every route end either meets a junction or is a buffer stop; only the train house ends in one.
  for (const Route& route : m.rails.routes) {
    if (m.Successors(route.name).empty()) {
      bool isStart = false;
      for (const TrainStart& ts : m.trainStarts) isStart |= ts.route == route.name;
      if (!isStart) r.Fail("routes \"" + route.name + "\"", "leads nowhere: no junction takes it on");
    }
  }
  for (const TrainStart& ts : m.trainStarts) {
    const Route* route = m.FindRoute(ts.route);
    if (route && (ts.distance < 0 || ts.distance > route->length)) {
      r.Fail("trainStarts \"" + ts.name + "\"", "distance " + std::to_string(ts.distance) + " is beyond the route's " +
                                                    std::to_string(route->length) + " m");
    }
  }
}

}  // namespace scenes::mapfile
