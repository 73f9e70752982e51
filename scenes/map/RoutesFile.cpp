// routes.json: routes sampled along their curves, junctions, levers, the
// bridge and the train's starts; then the rail beds cut into the ground.
#include "scenes/map/MapFiles.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace scenes::mapfile {

namespace {

// Centripetal-free uniform Catmull-Rom with mirrored end points, so a route
// leaves its first point along its first segment and arrives along its last.
Vec2 CatmullRom(const std::vector<Vec2>& p, int seg, float t) {
  // Needs at least two points. The point before the first is the second one mirrored: for 0 and 10
  // it is -10, which makes the starting tangent equal to the first segment.
  int n = static_cast<int>(p.size());
  auto at = [&](int i) -> Vec2 {
    if (i < 0) return p[0] * 2.0f - p[1];
    if (i >= n) return p[n - 1] * 2.0f - p[n - 2];
    return p[i];
  };
  // The curve runs from p1 at t = 0 to p2 at t = 1, so a route passes through each of its control
  // points.
  Vec2 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Arc-length samples of a route with its raw ground heights.
void SampleRoute(Route& route, float step) {
  // Equal steps of t are not equal distances on the curve. So the curve is first cut into short
  // chords, about two per metre, their lengths are summed, and the samples are placed along that
  // sum. `step` must be above zero, as the loop below advances by it.
  std::vector<Vec2> dense;
  int segs = static_cast<int>(route.control.size()) - 1;
  for (int s = 0; s < segs; ++s) {
    float len = glm::length(route.control[s + 1] - route.control[s]);
    int n = std::max(4, static_cast<int>(len / 0.5f));
    // k stops before n because the next segment begins with that same point; the route's very last
    // point is added after the loop.
    for (int k = 0; k < n; ++k) dense.push_back(CatmullRom(route.control, s, static_cast<float>(k) / n));
  }
  dense.push_back(route.control.back());
  std::vector<float> cum(dense.size(), 0);
  for (std::size_t i = 1; i < dense.size(); ++i) cum[i] = cum[i - 1] + glm::length(dense[i] - dense[i - 1]);
  route.length = cum.back();
  route.step = step;
  route.samples.clear();
  // Only moves forward, since s grows: all samples are placed in one pass over the chords.
  std::size_t k = 0;
  for (float s = 0;; s += step) {
    // The last sample sits exactly at the route's end. The millimetre of slack avoids a sliver of
    // an interval when the length is almost a multiple of the step.
    bool last = s >= route.length - 1e-3f;
    if (last) s = route.length;
    while (k + 1 < dense.size() && cum[k + 1] < s) ++k;
    Vec2 p = dense.back();
    if (k + 1 < dense.size()) {
      float span = cum[k + 1] - cum[k];
      float t = span > 0 ? (s - cum[k]) / span : 0;
      p = glm::mix(dense[k], dense[k + 1], std::clamp(t, 0.0f, 1.0f));
    }
    // The height stays 0 here, since sampling works in plan only; ProfileRoute works out the bed
    // later from these x and z.
    route.samples.push_back({p.x, 0, p.y});
    if (last) break;
  }
  route.onBridge.assign(route.samples.size(), false);
  route.bedY.assign(route.samples.size(), 0);
}

}  // namespace

// Smoothed bed heights: a moving average whose window shrinks toward the
// ends, so every route meets its junctions at the ground height there.
void ProfileRoute(Route& route, const Terrain& t, const BridgeDesc* bridge) {
  std::size_t n = route.samples.size();
  std::vector<float> raw(n);
  // Uses the ground without rail beds, because the beds are what is being computed.
  // Terrain::Prepare must have run, or ravine, pads and anchors are not in these heights.
  for (std::size_t i = 0; i < n; ++i) raw[i] = t.NaturalHeight(route.samples[i].x, route.samples[i].z);
  std::size_t b0 = 0, b1 = 0;
  bool hasBridge = bridge && bridge->route == route.name && bridge->s1 > bridge->s0;
  if (hasBridge) {
    // Rounded outward so the marked samples cover the whole bridge: s0 = 21 and s1 = 47 with a
    // step of 2 give samples 10 to 24.
    b0 = static_cast<std::size_t>(bridge->s0 / route.step);
    b1 = std::min(n - 1, static_cast<std::size_t>(std::ceil(bridge->s1 / route.step)));
    // The bed does not dip into the ravine: the span is straight between its ends.
    for (std::size_t i = b0; i <= b1; ++i) {
      float f = b1 > b0 ? static_cast<float>(i - b0) / (b1 - b0) : 0.0f;
      // Overwriting in place works because the two end values are replaced only by themselves, at
      // f = 0 and f = 1.
      raw[i] = glm::mix(raw[b0], raw[b1], f);
      route.onBridge[i] = true;
    }
  }
  // Running sums make each average one subtraction, whatever the window. They are doubles so that
  // small height differences survive in a large sum.
  std::vector<double> prefix(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + raw[i];
  int w = static_cast<int>(t.railBed.smoothing / route.step);
  for (std::size_t i = 0; i < n; ++i) {
    // The window stays symmetric and inside the route. With w = 10, sample 0 averages itself
    // alone, sample 3 averages 7 samples, and sample 10 the full 21 if the far end is as distant.
    int wi = std::min({w, static_cast<int>(i), static_cast<int>(n - 1 - i)});
    std::size_t lo = i - wi, hi = i + wi;
    route.bedY[i] = static_cast<float>((prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi - lo + 1)) -
                    t.railBed.depth;
  }
  if (hasBridge) {
    // Smoothing mixes in the ground beyond the banks and bends the span near its ends, so it is
    // drawn straight again between the smoothed end heights.
    for (std::size_t i = b0; i <= b1; ++i) {
      float f = b1 > b0 ? static_cast<float>(i - b0) / (b1 - b0) : 0.0f;
      route.bedY[i] = glm::mix(route.bedY[b0], route.bedY[b1], f);
    }
  }
}

void LoadRoutes(Reader& r, MapData& m) {
  // Routes are read first, since junctions, the bridge and the train starts look them up by name.
  // The terrain must be loaded before this, as points are tested against its bounds and its sample
  // step is used. After a failure reading goes on, so one load can report several mistakes.
  const json& d = r.doc();
  r.NumIn(d, "gauge", "gauge", &m.rails.gauge, 0.5f, 5);
  r.NumIn(d, "railHeight", "railHeight", &m.rails.railHeight, 0, 5);
  std::set<std::string> names;
  float totalLength = 0;  // of the control polygons: bounds the samples of every route
  if (const json* list = r.Array(d, "routes", "routes", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("routes", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      Route route;
      // The single & evaluates both reads, so a missing name does not hide a missing zone. The
      // same holds for the other reads joined this way.
      bool ok = r.Str(o, "name", e, &route.name) & r.Str(o, "zone", e, &route.zone);
      r.Bool(o, "endZone", e, &route.endZone);
      if (const json* pts = r.Array(o, "points", e, true, kMaxPathPoints)) {
        for (std::size_t k = 0; k < pts->size(); ++k) {
          Vec2 p;
          // A rejected point is not stored, so the next one is compared with the last accepted
          // point.
          if (!r.XZ((*pts)[k], e, ("points[" + std::to_string(k) + "]").c_str(), &p)) {
            ok = false;
          } else if (!m.terrain.Inside(p.x, p.y)) {
            r.Fail(e, "points[" + std::to_string(k) + "] lies outside the map");
            ok = false;
          } else if (!route.control.empty() && glm::length(p - route.control.back()) < 0.5f) {
            r.Fail(e, "points[" + std::to_string(k) + "] repeats the point before it");
            ok = false;
          } else {
            if (!route.control.empty()) totalLength += glm::length(p - route.control.back());
            route.control.push_back(p);
          }
        }
        if (route.control.size() < 2) {
          r.Fail(e, "needs at least two points");
          ok = false;
        }
      } else {
        ok = false;
      }
      // Tested before sampling, so an oversized file is stopped before its samples take memory.
      // The sum also counts the points of routes that were rejected, and no later route is read.
      if (ok && totalLength > kMaxRouteLength) {
        r.Fail(e, "brings the routes to more than " + Reader::Number(kMaxRouteLength) + " m");
        break;
      }
      // A rejected route is not stored, so whatever refers to it is reported as naming an unknown
      // route.
      if (ok && UniqueName(r, names, e, route.name)) {
        SampleRoute(route, m.terrain.railBed.sampleStep);
        m.rails.routes.push_back(std::move(route));
      }
    }
  }

  auto routeExists = [&](const std::string& n) { return m.FindRoute(n) != nullptr; };
  std::set<std::string> junctionNames, leverZones;
  if (const json* list = r.Array(d, "junctions", "junctions", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("junctions", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      Junction j;
      bool ok = r.Str(o, "name", e, &j.name);
      auto at = o.find("at");
      if (at == o.end()) {
        r.Fail(e, "missing \"at\"");
        ok = false;
      } else if (!r.XZ(*at, e, "\"at\"", &j.at)) {
        ok = false;
      }
      if (!ok || !UniqueName(r, junctionNames, e, j.name)) continue;
      // Adds a link only if both of its routes exist. The event text is built here, and CheckRails
      // compares it letter by letter with the required events: from "yard" to "mill" gives "yard
      // to mill".
      auto addLink = [&](const std::string& from, const std::string& to, const std::string& lever, bool right) {
        for (const std::string& n : {from, to}) {
          if (!routeExists(n)) {
            r.Fail(e, "unknown route \"" + n + "\"");
            return;
          }
        }
        j.links.push_back({j.name, from, to, from + " to " + to, lever, right});
      };
      if (const json* links = r.Array(o, "links", e, false, 16)) {
        for (std::size_t k = 0; k < links->size(); ++k) {
          const json& l = (*links)[k];
          std::string le = e + ": links[" + std::to_string(k) + "]";
          std::string from, to;
          if (l.is_object() && r.Str(l, "from", le, &from) & r.Str(l, "to", le, &to)) addLink(from, to, "", false);
        }
      }
      if (const json* levers = r.Array(o, "levers", e, false, 16)) {
        for (std::size_t k = 0; k < levers->size(); ++k) {
          const json& l = (*levers)[k];
          std::string le = e + ": levers[" + std::to_string(k) + "]";
          Lever lv;
          lv.junction = j.name;
          if (!l.is_object() || !(r.Str(l, "zone", le, &lv.zone) & r.Str(l, "from", le, &lv.from) &
                                  r.Str(l, "right", le, &lv.right) & r.Str(l, "left", le, &lv.left))) {
            continue;
          }
          if (lv.right == lv.left) r.Fail(le, "right and left lead to the same route");
          // The set spans all junctions, so a lever's zone is unique on the whole map, not just
          // within its junction.
          if (!leverZones.insert(lv.zone).second) {
            r.Fail(le, "a lever of zone \"" + lv.zone + "\" exists already");
            continue;
          }
          // One lever becomes two links that share `from` and differ in the flag, so each position
          // has an event of its own.
          addLink(lv.from, lv.right, lv.zone, true);
          addLink(lv.from, lv.left, lv.zone, false);
          j.levers.push_back(lv);
        }
      }
      if (j.links.empty()) r.Fail(e, "joins no routes");
      // One way out of every route end, unless a lever chooses.
      std::map<std::string, int> fixedFrom;
      // Links made by a lever carry its zone and are not counted, leaving the ways that are open
      // without a choice.
      for (const Link& l : j.links) {
        if (l.lever.empty()) ++fixedFrom[l.from];
      }
      for (const Lever& lv : j.levers) {
        if (fixedFrom.count(lv.from)) r.Fail(e, "route \"" + lv.from + "\" has both a lever and a fixed link");
      }
      for (auto& [from, count] : fixedFrom) {
        if (count > 1) r.Fail(e, "route \"" + from + "\" has " + std::to_string(count) + " fixed links");
      }
      m.junctions.push_back(std::move(j));
    }
  }
  if (const json* ev = r.Array(d, "requiredEvents", "requiredEvents", true, kMaxGroundShapes)) {
    for (const json& v : *ev) {
      if (v.is_string()) m.requiredEvents.push_back(v.get<std::string>());
    }
  }
  if (const json* b = r.Object(d, "bridge", "bridge")) {
    BridgeDesc& br = m.bridge;
    // Back to the struct's defaults, a deck 7 m wide and 1.2 m thick on four pillars. This also
    // empties the pillar lists, which FinishBridge appends to.
    br = {};
    auto s = b->find("start"), en = b->find("end");
    bool ok = r.Str(*b, "name", "bridge", &br.name) & r.Str(*b, "route", "bridge", &br.route);
    if (s == b->end() || en == b->end()) {
      r.Fail("bridge", "needs \"start\" and \"end\"");
      ok = false;
    } else {
      ok &= r.XZ(*s, "bridge", "\"start\"", &br.start) & r.XZ(*en, "bridge", "\"end\"", &br.end);
    }
    r.NumIn(*b, "deckWidth", "bridge", &br.deckWidth, 0.5f, 50, false);
    r.NumIn(*b, "deckThickness", "bridge", &br.deckThickness, 0.1f, 10, false);
    if (r.IntIn(*b, "pillars", "bridge", &br.pillars, 1, kMaxPillars, false) && br.pillars != kBombPillars) {
      // One K23 bomb, one blast and one sound per pillar; the deck is the fifth body.
      r.Fail("bridge", "has " + std::to_string(br.pillars) + " pillars; the final chase needs exactly " +
                           std::to_string(kBombPillars));
    }
    if (ok && !routeExists(br.route)) r.Fail("bridge", "unknown route \"" + br.route + "\"");
  }
  if (const json* list = r.Array(d, "trainStarts", "trainStarts", true, 64)) {
    // Shared by all starts, so that a checkpoint leads to one start only.
    std::set<int> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("trainStarts", i, o);
      TrainStart ts;
      if (!o.is_object() || !(r.Str(o, "name", e, &ts.name) & r.Str(o, "route", e, &ts.route) &
                              r.Num(o, "distance", e, &ts.distance))) {
        continue;
      }
      if (const json* cps = r.Array(o, "checkpoints", e, true, 64)) {
        for (const json& c : *cps) {
          // The type is tested first, because get throws on a value that is no number. Reading 64
          // bits before the range test keeps a huge value from being cut down to one that would
          // pass.
          if (!c.is_number_integer() || c.get<std::int64_t>() < 0 || c.get<std::int64_t>() > 1000) {
            r.Fail(e, "checkpoints must be integers within 0..1000");
            continue;
          }
          int cp = c.get<int>();
          if (!seen.insert(cp).second) r.Fail(e, "checkpoint " + std::to_string(cp) + " has another start already");
          ts.checkpoints.push_back(cp);
        }
      }
      // The start is kept even when its route is unknown, so later users must allow for a failed
      // lookup, as CheckRails does.
      if (!routeExists(ts.route)) r.Fail(e, "unknown route \"" + ts.route + "\"");
      m.trainStarts.push_back(ts);
    }
  }
}


void PlaceBridge(Reader& r, MapData& m) {
  BridgeDesc& b = m.bridge;
  const Route* route = m.FindRoute(b.route);
  if (!route) return;
  float d0, d1;
  // Needs the sampled routes, and must come before ProfileRoute, which flattens the bed between s0
  // and s1. The ends are matched in plan and may lie up to 5 m off the curve.
  b.s0 = route->Project(b.start, &d0);
  b.s1 = route->Project(b.end, &d1);
  if (d0 > 5 || d1 > 5) r.Fail("bridge", "its ends are not on route \"" + b.route + "\"");
  // The file may name the ends against the route's direction: ends at 180 and 140 become s0 = 140
  // and s1 = 180. ProfileRoute ignores a bridge whose s1 is not the larger.
  if (b.s1 < b.s0) std::swap(b.s0, b.s1);
  if (b.s1 - b.s0 < 10) r.Fail("bridge", "is shorter than 10 m");
}

void FinishBridge(Reader& r, MapData& m) {
  BridgeDesc& b = m.bridge;
  const Route* route = m.FindRoute(b.route);
  if (!route) return;
  // Relies on the samples already holding rail top heights and on the baked ground, so this step
  // belongs after both.
  b.a = route->PointAt(b.s0);
  b.b = route->PointAt(b.s1);
  // The deck must clear the ravine: the ground under its middle lies well below.
  Vec3 mid = route->PointAt((b.s0 + b.s1) * 0.5f);
  if (m.terrain.GridHeight(mid.x, mid.z) > mid.y - 5) r.Fail("bridge", "does not span a ravine");
  // The pillars stand where the ground lies well below the deck: spread
  // evenly over that part of the span, none is buried in a bank.
  auto clearance = [&](float s) {
    // From rail top down to the underside of the deck, then to the ground: a rail at 20 with 0.35
    // of rail height and a 1.2 deck leaves 18.45 less the ground height.
    Vec3 p = route->PointAt(s);
    return p.y - m.rails.railHeight - b.deckThickness - m.terrain.GridHeight(p.x, p.z);
  };
  // The limits start crossed over, so a span without any deep enough ground leaves c1 below c0 and
  // is caught after the loop.
  float c0 = b.s1, c1 = b.s0;
  for (float s = b.s0; s <= b.s1; s += 1.0f) {
    if (clearance(s) < kMinPillarHeight) continue;
    c0 = std::min(c0, s);
    c1 = std::max(c1, s);
  }
  if (c1 <= c0) {
    r.Fail("bridge", "has no ground " + std::to_string(static_cast<int>(kMinPillarHeight)) +
                         " m below its deck for its pillars to stand on");
    return;
  }
  for (int k = 0; k < b.pillars; ++k) {
    // Dividing by one more than the count keeps pillars off both limits: four pillars between 100
    // and 150 stand at 110, 120, 130 and 140.
    float f = static_cast<float>(k + 1) / (b.pillars + 1);
    Vec3 p = route->PointAt(glm::mix(c0, c1, f));
    p.y -= m.rails.railHeight + b.deckThickness;
    b.pillarTops.push_back(p);
    b.pillarBottoms.push_back(m.terrain.GridHeight(p.x, p.z));
  }
}

}  // namespace scenes::mapfile
