/*
 * Turns the distance a train has just covered into sensor passes, and each pass into changes to
 * that train's planned routes. OnEnable puts a sensor on the engine-wide list and OnDisable takes
 * it off; TrainMoved tests the span travelled against the listed sensors of that route and calls
 * TrainPassed for those it crossed. TrainPassed applies the switches first and raises the event
 * last, so listeners run after the train's route has been changed. A sensor whose distance is
 * negative is skipped until Start has measured its place.
 */
#include "engine/rail/RailSwitch.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/rail/Locomotive.h"
#include "engine/rail/RouteSpline.h"

namespace engine {

bool RailSwitch::Apply(Locomotive& train, const RouteSpline* sensorRoute) {
  if (!enabled()) return false;
  RouteSpline* branch = to.get();
  if (!branch) {
    Log::Warning("rail: switch \"", name(), "\" has no branch route");
    return false;
  }
  // With neither `from` nor a sensor route this is null, which ContinueOnto takes as the train's
  // current route.
  const RouteSpline* after = from ? from.get() : sensorRoute;
  if (!train.ContinueOnto(after, branch)) {
    Log::Warning("rail: switch \"", name(), "\": route \"", after ? after->name() : std::string("?"),
                 "\" is not ahead of train \"", train.name(), "\"");
    return false;
  }
  return true;
}

void RailSwitch::RemapReferences(const CloneMap& map) {
  from = map.Remap(from);
  to = map.Remap(to);
}

void RailSwitch::DumpState(nlohmann::json& out) const {
  out["from"] = from ? from->name() : "";
  out["to"] = to ? to->name() : "";
}

void SwitchSensor::TrainPassed(Locomotive& train) {
  ++_passes;
  auto list = switches;  // a listener may replace the list
  for (auto& s : list) {
    if (RailSwitch* sw = s.get()) sw->Apply(train, route.get());
  }
  onTrainPassed.Invoke(eventName);
}

void SwitchSensor::OnEnable() {
  if (RailNetwork* n = RailNetwork::Get()) n->Register(this);
}

void SwitchSensor::Start() {
  // Measured once and then kept, so moving the sensor's object later does not move the sensor
  // along the route.
  if (distance < 0 && route) distance = route->NearestDistance(transform().position());
}

void SwitchSensor::OnDisable() {
  if (RailNetwork* n = RailNetwork::Get()) n->Unregister(this);
}

void SwitchSensor::RemapReferences(const CloneMap& map) {
  route = map.Remap(route);
  for (auto& s : switches) s = map.Remap(s);
}

void SwitchSensor::DumpState(nlohmann::json& out) const {
  out["route"] = route ? route->name() : "";
  out["distance"] = distance;
  out["event"] = eventName;
  out["passes"] = _passes;
  nlohmann::json sw = nlohmann::json::array();
  for (auto& s : switches) sw.push_back(s ? s->name() : "");
  out["switches"] = std::move(sw);
}

RailNetwork* RailNetwork::Get() {
  Engine* e = Engine::Current();
  return e ? &e->GetOrAddSystem<RailNetwork>() : nullptr;
}

void RailNetwork::Register(SwitchSensor* s) {
  // A sensor listed twice would count and raise every pass twice.
  for (auto& r : _sensors) {
    if (r.get() == s) return;
  }
  _sensors.emplace_back(s);
}

void RailNetwork::Unregister(SwitchSensor* s) {
  std::erase_if(_sensors, [s](const Ref<SwitchSensor>& r) { return !r || r.get() == s; });
}

void RailNetwork::TrainMoved(Locomotive& train, const RouteSpline* route, float from, float to, bool entered) {
  if (!route || from == to) return;
  std::erase_if(_sensors, [](const Ref<SwitchSensor>& r) { return !r; });
  // The copy holds Refs, so a sensor destroyed by an earlier handler reads as null below. Sensors
  // are tested in registration order, not in order along the route.
  auto list = _sensors;  // handlers may switch sensors on and off
  for (auto& ref : list) {
    SwitchSensor* s = ref.get();
    if (!s || s->route.get() != route || s->distance < 0) continue;
    // Moving from 10 to 12, a sensor at 12 is hit and one at 10 is not, having counted when the
    // train arrived there; with `entered` the one at 10 is hit too. Moving back from 12 to 10 hits
    // 10 but not 12.
    const float d = s->distance;
    // Half-open spans: a train standing on a sensor passes it once, and a
    // sensor right where the train comes onto the route still counts.
    const bool hit = to > from ? ((entered ? from <= d : from < d) && d <= to)
                               : (to <= d && (entered ? d <= from : d < from));
    if (hit) s->TrainPassed(train);
  }
}

}  // namespace engine
