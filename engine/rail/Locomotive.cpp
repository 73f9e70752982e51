/*
 * Drives a train along a list of route splines and draws its carriages after it. Each FixedUpdate
 * turns the controls into a signed speed, carries the distance travelled across route joins, then
 * poses the train and samples the track behind it for every carriage. The train's place is the
 * pair _index and _distance, which must change together, since a distance means something only on
 * its own route. The list can grow at its end or be cut and redirected while the train runs, and
 * passed routes stay in it for reversing and for the carriages.
 */
#include "engine/rail/Locomotive.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"

namespace engine {

// Null means either an index outside the list or an entry whose route is gone, so callers need
// only one check.
RouteSpline* Locomotive::RouteAt(int i) const {
  if (i < 0 || i >= static_cast<int>(routes.size())) return nullptr;
  return routes[static_cast<std::size_t>(i)].get();
}

RouteSpline* Locomotive::currentRoute() const { return RouteAt(_index); }

void Locomotive::SetCustomStart(int routeIndex, float distance) {
  customStart.enabled = true;
  customStart.routeIndex = routeIndex;
  customStart.distance = distance;
}

void Locomotive::MoveToStart() {
  if (customStart.enabled) {
    PlaceAt(customStart.routeIndex, customStart.distance);
  } else {
    PlaceAt(0, 0.0f);
  }
}

// Puts the train down at rest. The distance is clamped to the route, so 150 on a route of 120
// becomes 120, and no TrainMoved call is made for the jump.
void Locomotive::PlaceAt(int routeIndex, float distance) {
  _speedKmh = 0;
  _atEnd = false;
  if (routes.empty()) {
    Log::Warning("rail: train \"", name(), "\" has no route to be placed on");
    return;
  }
  const int last = static_cast<int>(routes.size()) - 1;
  if (routeIndex < 0 || routeIndex > last) {
    Log::Warning("rail: train \"", name(), "\": start route ", routeIndex, " is not in its list of ", routes.size(),
                 "; using ", std::clamp(routeIndex, 0, last));
  }
  _index = std::clamp(routeIndex, 0, last);
  RouteSpline* r = RouteAt(_index);
  _distance = r ? std::clamp(distance, 0.0f, r->length()) : 0.0f;
  Place();
  PlaceCarriages();
}

// Cuts the list behind `after` and adds the branch: on A with A, B, C listed, continuing after B
// onto D leaves A, B, D. The search starts at the current route, so the track under the train is
// never cut; if `after` isn't found from there on, the list stays as it was and the result is
// false.
bool Locomotive::ContinueOnto(const RouteSpline* after, RouteSpline* branch) {
  if (!branch || routes.empty()) return false;
  const int n = static_cast<int>(routes.size());
  int at = -1;
  if (!after) {
    at = std::clamp(_index, 0, n - 1);
  } else {
    for (int i = std::clamp(_index, 0, n - 1); i < n; ++i) {
      if (routes[static_cast<std::size_t>(i)].get() == after) {
        at = i;
        break;
      }
    }
  }
  if (at < 0) return false;
  routes.erase(routes.begin() + at + 1, routes.end());
  routes.emplace_back(branch);
  return true;
}

void Locomotive::AttachCarriage(Carriage* c) {
  if (!c) return;
  for (auto& r : _carriages) {
    if (r.get() == c) return;
  }
  _carriages.emplace_back(c);
  // A carriage may attach before or after the train is first placed; if before, MoveToStart
  // positions it later.
  if (_placed) PlaceCarriages();
}

void Locomotive::Start() {
  if (!routes.empty()) MoveToStart();
}

void Locomotive::UpdateSpeed(float dt) {
  const float top = std::max(0.0f, maxSpeed);
  float v = _speedKmh;
  if (emergencyBrakes) {
    v = MoveTowards(v, 0.0f, std::max(0.0f, brakeDeceleration) * dt);
  } else if (enginesOn && accelerationInput != 0.0f) {
    const float target = std::clamp(accelerationInput, -1.0f, 1.0f) * top;
    // True only when speed and target share a direction: at 80 with the limit cut to 50 the train
    // coasts down, while 30 against a target of -50 changes at the acceleration rate, through
    // zero.
    const bool over = v * target > 0 && std::abs(v) > std::abs(target);
    // Above the limit (it was lowered) the train coasts down to it.
    const float rate = over ? coastDeceleration : accelerationRate;
    v = MoveTowards(v, target, std::max(0.0f, rate) * dt);
  } else {
    v = MoveTowards(v, 0.0f, std::max(0.0f, coastDeceleration) * dt);
  }
  _speedKmh = v;
}

// The list has priority over the spline's own `next`. A followed `next` is appended, so the route
// just left stays at _index - 1, where reversing and SampleBehind look for it.
bool Locomotive::NextRoute() {
  if (_index + 1 < static_cast<int>(routes.size())) {
    ++_index;
    return true;
  }
  RouteSpline* r = RouteAt(_index);
  if (r && r->next && !r->closed()) {
    routes.push_back(r->next);
    ++_index;
    return true;
  }
  return false;
}

// Uses up the movement one route at a time: from 98 on a route of 100, 5 metres go to 100, then 3
// are left for the next route from 0. `entered` tells the network that a stretch began at a
// route's end and not partway along.
void Locomotive::Advance(float metres) {
  RailNetwork* net = RailNetwork::Get();
  float remaining = metres;
  bool entered = false;
  bool stopped = false;
  // A bound on routes crossed in one step, against lists of empty routes.
  for (int guard = 0; remaining != 0.0f && guard < 64; ++guard) {
    RouteSpline* r = RouteAt(_index);
    if (!r) break;
    const float len = r->length();
    const float from = _distance;
    float target = _distance + remaining;
    if (remaining > 0) {
      if (target <= len) {
        _distance = target;
        remaining = 0;
      } else {
        _distance = len;
        remaining = target - len;
      }
      // Reported before NextRoute is asked, so a ContinueOnto made during this call decides where
      // the train goes next.
      if (net && _distance != from) net->TrainMoved(*this, r, from, _distance, entered);
      if (remaining == 0) break;
      if (NextRoute()) {
        _distance = 0;
        // A closed route with no listed successor wraps to its start. The length check matters, as
        // a loop of zero length would use up no distance.
        entered = true;
      } else if (r->closed() && len > 0) {
        _distance = 0;
        entered = true;
      } else {
        stopped = true;
        break;
      }
    } else {
      if (target >= 0) {
        _distance = target;
        remaining = 0;
      } else {
        _distance = 0;
        remaining = target;
      }
      if (net && _distance != from) net->TrainMoved(*this, r, from, _distance, entered);
      if (remaining == 0) break;
      if (_index > 0 && RouteAt(_index - 1)) {
        --_index;
        // Reversing enters the previous route at its far end, the mirror of starting the next one
        // at 0.
        _distance = RouteAt(_index)->length();
        entered = true;
      } else if (r->closed() && len > 0) {
        _distance = len;
        entered = true;
      } else {
        stopped = true;
        break;
      }
    }
  }
  if (stopped) {
    _speedKmh = 0;
    // The event fires once on arrival; pushing on against the end stays silent until some Advance
    // gets through without being stopped.
    if (!_atEnd) {
      _atEnd = true;
      onReachedRouteEnd.Invoke();
    }
  } else {
    _atEnd = false;
  }
}

void Locomotive::FixedUpdate() {
  if (!RouteAt(_index)) {
    if (!routes.empty() && _index >= static_cast<int>(routes.size())) {
      // The list was cut behind the train's back: keep to what is left.
      _index = static_cast<int>(routes.size()) - 1;
      if (RouteAt(_index)) _distance = std::clamp(_distance, 0.0f, RouteAt(_index)->length());
    }
    if (!RouteAt(_index)) {
      if (!_warnedNoRoute) {
        Log::Warning("rail: train \"", name(), "\" has no usable route; it stands still");
        _warnedNoRoute = true;
      }
      _speedKmh = 0;
      return;
    }
  }
  _warnedNoRoute = false;
  const float dt = static_cast<float>(Time::deltaTime());
  UpdateSpeed(dt);
  // Km/h to metres for this step: 72 is 20 m/s, which over 0.02 s makes 0.4 m.
  const float metres = _speedKmh / 3.6f * dt;
  if (metres != 0.0f) Advance(metres);
  // Runs even at a standstill, so a change to the spline or heightOffset still shows.
  Place();
  PlaceCarriages();
}

void Locomotive::Place() {
  RouteSpline* r = RouteAt(_index);
  if (!r) return;
  const Vec3 p = r->PointAt(_distance) + kVecUp * heightOffset;
  transform().SetPositionAndRotation(p, LookRotation(r->TangentAt(_distance), kVecUp));
  _placed = true;
}

// Walks back over earlier routes until the distance is no longer negative: 25 behind a train at 10
// gives -15, which on a previous route of 40 becomes 25. A closed route wraps onto itself instead.
void Locomotive::SampleBehind(float back, Vec3& point, Vec3& tangent) const {
  int i = std::clamp(_index, 0, std::max(0, static_cast<int>(routes.size()) - 1));
  RouteSpline* r = RouteAt(i);
  if (!r) {
    point = transform().position() - transform().forward() * back;
    tangent = transform().forward();
    return;
  }
  float d = _distance - std::max(0.0f, back);
  for (int guard = 0; d < 0 && guard < 1024; ++guard) {
    if (i > 0 && RouteAt(i - 1)) {
      --i;
      r = RouteAt(i);
      d += r->length();
    } else if (r->closed() && r->length() > 0) {
      d += r->length();
    } else {
      // Off the start of the track: carry it on straight.
      tangent = r->TangentAt(0);
      // d is negative here, so this extends the line backwards from the route's start.
      point = r->PointAt(0) + tangent * d;
      return;
    }
  }
  tangent = r->TangentAt(d);
  point = r->PointAt(d);
}

void Locomotive::PlaceCarriages() {
  std::erase_if(_carriages, [](const Ref<Carriage>& c) { return !c; });
  for (auto& ref : _carriages) {
    Carriage* c = ref.get();
    // Spacing is measured from the train along the track, not from the carriage in front.
    Vec3 p, t;
    SampleBehind(c->spacing, p, t);
    c->transform().SetPositionAndRotation(p + kVecUp * c->heightOffset, LookRotation(t, kVecUp));
  }
}

void Locomotive::RemapReferences(const CloneMap& map) {
  for (auto& r : routes) r = map.Remap(r);
  for (auto& c : _carriages) c = map.Remap(c);
}

void Locomotive::DumpState(nlohmann::json& out) const {
  RouteSpline* r = currentRoute();
  out["route"] = r ? r->name() : "";
  out["routeIndex"] = _index;
  out["distance"] = _distance;
  out["speedKmh"] = _speedKmh;
  out["maxSpeed"] = maxSpeed;
  out["accelerationRate"] = accelerationRate;
  out["accelerationInput"] = accelerationInput;
  out["enginesOn"] = enginesOn;
  out["emergencyBrakes"] = emergencyBrakes;
  out["atRouteEnd"] = _atEnd;
}

void Carriage::Start() {
  if (Locomotive* l = locomotive.get()) l->AttachCarriage(this);
}

void Carriage::RemapReferences(const CloneMap& map) { locomotive = map.Remap(locomotive); }

}  // namespace engine
